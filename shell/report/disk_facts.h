// The drive facts both reports read straight from the engine's disk object,
// each in its text form, or nothing when the object is missing or the call
// fails (the caller then leaves that one line out).
#pragma once

#include <optional>

#include "model/results_model.h"

namespace korvane {

using DiskTextGetter = HRESULT (STDMETHODCALLTYPE IDiskTest::*)(BSTR*);
using DiskSingleGetter = HRESULT (STDMETHODCALLTYPE IDiskTest::*)(float*);
using DiskIntegerGetter = HRESULT (STDMETHODCALLTYPE IDiskTest::*)(short*);
using DiskDateGetter = HRESULT (STDMETHODCALLTYPE IDiskTest::*)(DATE*);

// The text as delivered (a null string is empty text).
std::optional<Text> DiskFactText(IDiskTest* disk, DiskTextGetter get);
// Single text of the value.
std::optional<Text> DiskFactText(IDiskTest* disk, DiskSingleGetter get);
// Integer text of the value.
std::optional<Text> DiskFactText(IDiskTest* disk, DiskIntegerGetter get);
// Date text of the value; also nothing when the date has no text form.
std::optional<Text> DiskFactText(IDiskTest* disk, DiskDateGetter get);

}  // namespace korvane
