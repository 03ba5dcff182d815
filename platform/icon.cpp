// Icons: a picture from a PNG file or from pixels, and the application's,
// which every form without one of its own shows.
#include <utility>

#include "backend_choice.h"
#include "form_extension.h"
#include "form_link.h"
#include "png_file.h"

namespace orvane::platform {

namespace {

// Both sides run from 1 to TIcon::MaxSize, so zero and negative sizes fail here, before callers
// turn them into a std::size_t pixel count.
bool SizeFits(int Width, int Height) {
  return Width >= 1 && Height >= 1 && Width <= TIcon::MaxSize && Height <= TIcon::MaxSize;
}

}  // namespace

// Loading, setting and assigning all end here. An empty vector forces the size to 0 x 0, and
// FChanged runs last, so a watcher reads the new picture with its matching size.
void TIcon::Take(std::vector<std::uint32_t> Pixels, int AWidth, int AHeight) {
  FPixels = std::move(Pixels);
  FWidth = FPixels.empty() ? 0 : AWidth;
  FHeight = FPixels.empty() ? 0 : AHeight;
  if (FChanged) FChanged();
}

bool TIcon::LoadFromFile(const String& FileName) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::string why;
  // A failed read or a size out of bounds returns before Take: the old picture stays and no
  // watcher runs.
  if (!ReadPngFileRgba(FileName, width, height, rgba, why) || !SizeFits(width, height)) return false;
  std::vector<std::uint32_t> argb(std::size_t(width) * std::size_t(height));
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::uint8_t* p = &rgba[i * 4];
    // Packs the file's R, G, B, A bytes as 0xAARRGGBB: 10 20 30 FF (hex) becomes 0xFF102030.
    argb[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }
  Take(std::move(argb), width, height);
  return true;
}

bool TIcon::SetPixels(const std::uint32_t* Argb, int AWidth, int AHeight) {
  if (!Argb || !SizeFits(AWidth, AHeight)) return false;
  Take(std::vector<std::uint32_t>(Argb, Argb + std::size_t(AWidth) * std::size_t(AHeight)), AWidth, AHeight);
  return true;
}

// A null Source clears the icon and still notifies; assigning an icon to itself does neither.
void TIcon::Assign(const TIcon* Source) {
  if (Source == this) return;
  if (Source)
    Take(Source->FPixels, Source->FWidth, Source->FHeight);
  else
    Take({}, 0, 0);
}

TIcon& TheApplicationIcon() {
  static TIcon icon;
  // The static initializer registers the watcher once, on the first call, after icon is
  // constructed. With no backend running, a change reaches the forms alone.
  static const bool watched = [] {
    IconOwner::Watch(icon, [] {
      FormLink::ForEach([](FormLink& Link) { Link.ShowIcon(); });
      if (Backend* backend = RunningBackend()) backend->SetApplicationIcon(PixelsOf(icon));
    });
    return true;
  }();
  (void)watched;
  return icon;
}

TIcon* TApplication::Icon() const { return &TheApplicationIcon(); }

TIcon* TForm::Icon() const { return &FExtension->Icon; }

// The pixels are borrowed from Icon, not copied for the caller, so use them before the icon
// changes; an empty icon gives null.
IconPixels PixelsOf(const TIcon& Icon) {
  return {Icon.Width(), Icon.Height(), Icon.Empty() ? nullptr : Icon.Pixels().data()};
}

}  // namespace orvane::platform
