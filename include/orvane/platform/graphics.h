// Pictures of the desktop's own: the icon of a form and of the application.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "classes.h"
#include "export.h"
#include "sysutils.h"

namespace orvane::platform {

struct IconOwner;

// A window's icon (TForm::Icon, TApplication::Icon), as the desktop shows it
// in the title bar, the task bar and the window switcher: pixels with an
// alpha channel. Empty until it is loaded or set; an owner's windows take a
// change at once.
class ORVANE_API TIcon : public TObject {
public:
  // The largest side an icon may have, in pixels.
  static constexpr int MaxSize = 1024;

  TIcon() = default;
  TIcon(const TIcon&) = delete;
  TIcon& operator=(const TIcon&) = delete;

  // A PNG file of any kind (grey, palette or RGB, with or without alpha, 8
  // or 16 bits, interlaced). False when the file cannot be read (missing, no
  // permission, not a regular file), is not a PNG file, is damaged or
  // truncated, or is larger than MaxSize a side: the icon stays as it was.
  bool LoadFromFile(const String& FileName);
  // AWidth x AHeight pixels, 0xAARRGGBB each (alpha not premultiplied), rows
  // top first. False, the icon unchanged, for no pixels or a side out of 1 to
  // MaxSize.
  bool SetPixels(const std::uint32_t* Argb, int AWidth, int AHeight);
  // The other icon's picture; null empties this one.
  void Assign(const TIcon* Source);

  bool Empty() const { return FPixels.empty(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Width() x Height() pixels, 0xAARRGGBB, rows top first; none when empty.
  const std::vector<std::uint32_t>& Pixels() const { return FPixels; }

private:
  friend struct IconOwner;
  void Take(std::vector<std::uint32_t> Pixels, int AWidth, int AHeight);

  std::vector<std::uint32_t> FPixels;
  int FWidth = 0;
  int FHeight = 0;
  std::function<void()> FChanged;  // the owner's: its windows take the picture
};

}  // namespace orvane::platform
