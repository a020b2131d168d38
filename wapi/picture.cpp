// Pictures: bitmap resources copied into a device context, and their sizes.
#include "wapi/wapi.h"

// Steps 1 to 5 of drawing a picture: the bitmap loaded, a memory context holding it, and
// its size. On failure everything taken is given back and the failure reported.
typedef struct tagPictureLoad {
  HBITMAP Bitmap;
  HDC Memory;
  // The bitmap the new memory context came with; it must be selected back before the context is
  // deleted.
  HBITMAP Previous;
  BITMAP Info;
} PictureLoad;

// The name is that of the calling function, for the error text. After a 0 nothing in load is held,
// so FreePicture must not be called.
static int16_t LoadPicture(const char* name, HDC like, uint16_t picture, PictureLoad* load) {
  load->Bitmap = LoadBitmap(WapiState.Instance, MAKEINTRESOURCE(picture));
  if (!load->Bitmap) return ErrorBoxID(ERR_LOADBITMAP, name, static_cast<uint32_t>(picture));
  load->Memory = CreateCompatibleDC(like);
  if (!load->Memory) {
    DeleteObject(load->Bitmap);
    return ErrorBoxID(ERR_CREATEDC, name);
  }
  load->Previous = static_cast<HBITMAP>(SelectObject(load->Memory, load->Bitmap));
  if (!load->Previous) {
    DeleteObject(load->Bitmap);
    DeleteDC(load->Memory);
    return ErrorBoxID(ERR_SELECTBITMAP, name, static_cast<uint32_t>(picture));
  }
  // Both contexts must use the same mapping mode, or BitBlt would stretch the picture or copy a
  // wrong part.
  SetMapMode(load->Memory, GetMapMode(like));
  if (!GetObject(load->Bitmap, sizeof(BITMAP), &load->Info)) {
    SelectObject(load->Memory, load->Previous);
    DeleteObject(load->Bitmap);
    DeleteDC(load->Memory);
    return ErrorBoxID(ERR_GETOBJECT, name, static_cast<uint32_t>(picture));
  }
  return 1;
}

static void FreePicture(PictureLoad* load) {
  // Selecting the previous bitmap releases ours, which could not be deleted while still selected.
  SelectObject(load->Memory, load->Previous);
  DeleteDC(load->Memory);
  DeleteObject(load->Bitmap);
}

// Only the upper left corner of rect counts; the picture is drawn in its own size, neither scaled
// nor cut to rect.
int16_t draw_picture(HDC dc, uint16_t picture, const RECT* rect) {
  PictureLoad load;
  if (!LoadPicture("draw_picture", dc, picture, &load)) return 0;
  POINT size = {load.Info.bmWidth, load.Info.bmHeight};
  POINT origin = {0, 0};
  // BitBlt takes logical units, while the bitmap's size is in pixels.
  DPtoLP(dc, &size, 1);
  DPtoLP(load.Memory, &origin, 1);
  BitBlt(dc, rect->left, rect->top, size.x, size.y, load.Memory, origin.x, origin.y, SRCCOPY);
  FreePicture(&load);
  return 1;
}

// The size is in pixels, and out is written only on success. The screen's context serves just to
// create a matching memory context, and is released on both paths.
int16_t pic_size(uint16_t picture, RECT* out) {
  HDC screen = GetDC(0);
  if (!screen) return ErrorBoxID(ERR_GETDC, "pic_size");
  PictureLoad load;
  if (!LoadPicture("pic_size", screen, picture, &load)) {
    ReleaseDC(0, screen);
    return 0;
  }
  SetRect(out, 0, 0, load.Info.bmWidth, load.Info.bmHeight);
  FreePicture(&load);
  ReleaseDC(0, screen);
  return 1;
}
