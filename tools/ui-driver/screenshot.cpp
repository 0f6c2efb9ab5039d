// Window capture into a DIB section, written as a bottom-up 24-bit BMP.
#include "screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace uidriver {

// Copies from the screen's DC, so a window lying over the rectangle is captured too. Returns false
// for an empty rectangle, and out is written only once the copy has worked.
bool CaptureScreenRect(const RECT& rect, ScreenPicture* out) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return false;

  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  // A positive height makes the DIB bottom-up, the row order that SaveBitmap writes out unchanged
  // and DistinctColours indexes by.
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
  const int stride = ((w * 3) + 3) & ~3;

  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  HDC mem = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = mem && dib;
  if (ok) {
    HGDIOBJ old = SelectObject(mem, dib);
    ok = BitBlt(mem, 0, 0, w, h, screen, rect.left, rect.top, SRCCOPY) != FALSE;
    // GDI may batch drawing calls, so the blit must be finished before bits is read directly.
    GdiFlush();
    // The DIB has to be out of the DC before DeleteObject can free it.
    SelectObject(mem, old);
  }
  if (ok) {
    out->rect = rect;
    out->stride = stride;
    // The pixels belong to the DIB, so they are copied before it is deleted.
    out->bits.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + size_t(stride) * h);
  }
  if (dib) DeleteObject(dib);
  if (mem) DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool SaveBitmap(const ScreenPicture& picture, const std::wstring& path) {
  const int w = picture.rect.right - picture.rect.left;
  const int h = picture.rect.bottom - picture.rect.top;
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof(ih);
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  ih.biCompression = BI_RGB;
  ih.biSizeImage = static_cast<DWORD>(picture.bits.size());
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(ih);
  fh.bfSize = fh.bfOffBits + ih.biSizeImage;
  FILE* f = _wfopen(path.c_str(), L"wb");
  // A picture without pixels fails here, as fwrite returns 0 for a size of 0.
  bool ok = f && fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&ih, sizeof(ih), 1, f) == 1 &&
            fwrite(picture.bits.data(), picture.bits.size(), 1, f) == 1;
  // Buffered bytes may reach the disk only at fclose, so its failure counts as well.
  if (f && fclose(f) != 0) ok = false;
  return ok;
}

bool SaveWindowBitmap(HWND hwnd, const std::wstring& path) {
  RECT r;
  ScreenPicture picture;
  return GetWindowRect(hwnd, &r) && CaptureScreenRect(r, &picture) && SaveBitmap(picture, path);
}

size_t DistinctColours(const ScreenPicture& picture, const RECT& part) {
  RECT inside;
  if (!IntersectRect(&inside, &part, &picture.rect)) return 0;
  // With a height of 100, the picture's top line is stored as row 99.
  const int height = picture.rect.bottom - picture.rect.top;
  std::vector<DWORD> colours;
  for (int y = inside.top; y < inside.bottom; ++y) {
    // Rows are stored bottom-up.
    const BYTE* row =
        picture.bits.data() + size_t(height - 1 - (y - picture.rect.top)) * picture.stride;
    for (int x = inside.left; x < inside.right; ++x) {
      const BYTE* p = row + 3 * (x - picture.rect.left);
      colours.push_back(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16);
    }
  }
  // std::unique drops only adjacent repeats, hence the sort first.
  std::sort(colours.begin(), colours.end());
  return static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

}  // namespace uidriver
