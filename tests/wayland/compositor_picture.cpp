// weston's output window read back from the X server that it runs nested in.
#include "wayland/compositor_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace {

// weston's output window (class "Weston Compositor"); 0 when there is none.
Window WestonOutputWindow(Display* display) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (XGetClassHint(display, children[i], &hint)) {
      if (hint.res_class && std::strcmp(hint.res_class, "Weston Compositor") == 0) found = children[i];
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

QImage CompositorPicture() {
  static Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  const Window output = WestonOutputWindow(display);
  XWindowAttributes attributes{};
  if (!output || !XGetWindowAttributes(display, output, &attributes)) return {};
  XImage* image = XGetImage(display, output, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < attributes.width; ++x) line[x] = 0xFF000000 | (XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return picture;
}
