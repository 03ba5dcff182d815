// weston's output window read back from the X server that it runs nested in.
#include "wayland/compositor_picture.h"

#include "support/x_client.h"

QImage CompositorPicture() {
  xclient::Image image;
  const unsigned long output = xclient::FindWindowOfClass("Weston Compositor");
  if (!output || !xclient::Grab(output, image)) return {};
  QImage picture(image.Width, image.Height, QImage::Format_RGB32);
  for (int y = 0; y < image.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < image.Width; ++x) {
      const xclient::Pixel p = image.At(x, y);
      line[x] = qRgb(p.R, p.G, p.B);
    }
  }
  return picture;
}
