// A form's icon and the application's as another X client reads them
// (_NET_WM_ICON), under a real window manager: from pixels and from a PNG
// file, changed at run time, the application's on every form without one of
// its own, and a file that cannot be loaded leaving the window's icon alone.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

// Pixels that Qt's pixmaps (premultiplied) give back unchanged as well:
// opaque colours, half-transparent full channels, transparent black.
const std::vector<std::uint32_t> kRed = {0xFFFF0000, 0x80FFFFFF, 0x00000000, 0xFF123456, 0x8000FF00, 0xFF0000FF};
const std::vector<std::uint32_t> kBlue = {0xFF0000FF, 0xFF0000FF};
const std::vector<std::uint32_t> kGreen = {0xFF00FF00};
const std::vector<std::uint32_t> kGrey = {0xFF808080, 0x80000000, 0xFF808080, 0x80000000};

// _NET_WM_ICON as it holds an icon: width, height, the pixels.
std::vector<std::uint32_t> Property(int width, int height, const std::vector<std::uint32_t>& argb) {
  std::vector<std::uint32_t> p{std::uint32_t(width), std::uint32_t(height)};
  p.insert(p.end(), argb.begin(), argb.end());
  return p;
}

// Its size and first pixels in hexadecimal.
std::string Show(const std::vector<std::uint32_t>& values) {
  if (values.size() < 2) return "none";
  char text[16];
  std::string s = std::to_string(values[0]) + "x" + std::to_string(values[1]);
  for (std::size_t i = 2; i < values.size() && i < 8; ++i) {
    std::snprintf(text, sizeof text, " %08X", values[i]);
    s += text;
  }
  return s;
}

// Whether the window's icon becomes `expected` within a while.
::testing::AssertionResult IconBecomes(unsigned long id, const std::vector<std::uint32_t>& expected) {
  if (Pump(3000, [&] { return xclient::Cardinals(id, "_NET_WM_ICON") == expected; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "_NET_WM_ICON is " << Show(xclient::Cardinals(id, "_NET_WM_ICON")) << ", not "
                                       << Show(expected);
}

TForm* ShownForm(const String& caption) {
  TForm* form = MakeForm<TForm>();
  form->SetCaption(caption);
  form->Show();
  EXPECT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); })) << caption;
  return form;
}

// kGrey as a 2 x 2 RGBA PNG file, written by libpng.
std::string GreyPng() {
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t p : kGrey)
    rgba.insert(rgba.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)});
  const std::string file = testing::TempDir() + "icon-grey.png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  EXPECT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr)) << image.message;
  return file;
}

// What a window without an icon of the program's has: none, or the window
// manager's own (openbox gives its default to such a window).
std::vector<std::uint32_t> DesktopsOwnIcon() {
  TForm* form = ShownForm("without an icon");
  Pump(300);
  const std::vector<std::uint32_t> icon = xclient::Cardinals(XWindowOf(*form), "_NET_WM_ICON");
  delete form;
  return icon;
}

TEST(Icon, FromPixelsAndFromAPngFileAsAnotherClientReadsIt) {
  const std::vector<std::uint32_t> none = DesktopsOwnIcon();
  TForm* form = ShownForm("icon");
  const unsigned long id = XWindowOf(*form);
  const std::string notPng = testing::TempDir() + "icon-not.png";
  std::ofstream(notPng) << "text\n";
  struct Step {
    const char* name;
    std::function<bool()> act;
    bool done;
    std::vector<std::uint32_t> shown;
  };
  const Step steps[] = {
      {"pixels", [&] { return form->Icon()->SetPixels(kRed.data(), 3, 2); }, true, Property(3, 2, kRed)},
      {"a PNG file", [&] { return form->Icon()->LoadFromFile(GreyPng()); }, true, Property(2, 2, kGrey)},
      {"a missing file", [&] { return form->Icon()->LoadFromFile(notPng + ".missing"); }, false, Property(2, 2, kGrey)},
      {"a file that is not a PNG", [&] { return form->Icon()->LoadFromFile(notPng); }, false, Property(2, 2, kGrey)},
      {"other pixels", [&] { return form->Icon()->SetPixels(kBlue.data(), 1, 2); }, true, Property(1, 2, kBlue)},
      {"emptied",
       [&] {
         form->Icon()->Assign(nullptr);
         return true;
       },
       true, none},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.act(), s.done);
    Pump(100);
    EXPECT_TRUE(IconBecomes(id, s.shown));
  }
  delete form;
}

TEST(Icon, TheApplicationsOnEveryFormWithoutOneOfItsOwn) {
  const std::vector<std::uint32_t> none = DesktopsOwnIcon();
  ASSERT_TRUE(Application->Icon()->SetPixels(kRed.data(), 3, 2));
  TForm* plain = ShownForm("plain");
  TForm* own = MakeForm<TForm>();
  own->SetCaption("own");
  ASSERT_TRUE(own->Icon()->SetPixels(kBlue.data(), 2, 1));  // before its window is made
  own->Show();
  ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*own)->Exposed(); }));
  const unsigned long plainId = XWindowOf(*plain), ownId = XWindowOf(*own);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::uint32_t> plain, own;
  };
  const Step steps[] = {
      {"at the start", [] {}, Property(3, 2, kRed), Property(2, 1, kBlue)},
      {"the application's changed", [] { Application->Icon()->SetPixels(kGreen.data(), 1, 1); }, Property(1, 1, kGreen),
       Property(2, 1, kBlue)},
      {"the own emptied", [&] { own->Icon()->Assign(nullptr); }, Property(1, 1, kGreen), Property(1, 1, kGreen)},
      {"the plain one's own", [&] { plain->Icon()->LoadFromFile(GreyPng()); }, Property(2, 2, kGrey),
       Property(1, 1, kGreen)},
      {"the application's emptied", [] { Application->Icon()->Assign(nullptr); }, Property(2, 2, kGrey), none},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    Pump(100);
    EXPECT_TRUE(IconBecomes(plainId, s.plain)) << "the form without its own at first";
    EXPECT_TRUE(IconBecomes(ownId, s.own)) << "the form with its own at first";
  }
  delete own;
  delete plain;
}

}  // namespace
