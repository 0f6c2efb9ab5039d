// Where the splash screen's controls go at a given DPI. The logo is a bitmap
// of fixed pixels drawn unscaled, while the form is laid out in twips: below
// about 134 DPI its picture box is smaller than the logo. So the splash is
// laid out at the screen's DPI but never below the one where the box holds
// the whole logo; and each label is made large enough for its text.
#pragma once

#include <windows.h>

#include "layout.h"

namespace korvane::ui {

// The DPI to lay the splash out at: the screen's, raised where needed (on
// each axis alike, so the form keeps its proportions) until a box of
// `box` twips holds an image of `image` pixels.
Dpi SplashLayoutDpi(Dpi screen, const TwipRect& box, SIZE image);

// A label's final place: its place from the form, grown to the extent of its
// text. A left-aligned label grows to the right, a right-aligned one to the
// left, neither beyond `bounds` (the inside of the frame); it grows downwards
// to the text's height. A text wider than the bounds gets their whole width.
void FitLabel(RECT& place, SIZE text, bool rightAligned, const RECT& bounds);

}  // namespace korvane::ui
