// PNG files as libpng writes and reads them: a frame written is read back
// equal by libpng itself, every kind of PNG becomes the icon's pixels, and a
// file that is not a good PNG fails clearly, the icon left as it was.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include <orvane/platform/graphics.h>
#include "platform/png_file.h"

namespace {

namespace fs = std::filesystem;
using orvane::platform::TIcon;

// The directory is shared by the tests and outlives them, so a name may already exist from an
// earlier test or run.
fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / "png-icon";
  fs::create_directories(dir);
  return dir / name;
}

// A picture written by libpng in one of its formats.
void WriteWithLibpng(const fs::path& file, int width, int height, png_uint_32 format,
                     const std::vector<std::uint8_t>& pixels) {
  // libpng requires the rest of the structure to be zero and the version set before the first
  // call. The pixels must fill width x height in the given format, as their count is not checked
  // here.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = format;
  // The zero stride means rows packed without padding. A failed ASSERT returns from this helper
  // only, and the calling test goes on.
  ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

TEST(PngFile, AFrameWrittenIsReadBackEqualByLibpng) {
  // Noise, which no filter flattens, and a flat frame, which deflate takes whole.
  std::mt19937 random(7);
  for (const bool noise : {true, false}) {
    SCOPED_TRACE(noise ? "noise" : "flat");
    // A row is 333 x 3 = 999 bytes, not a multiple of four, so a writer that padded or misjudged
    // its rows would not give the same picture back.
    const int width = 333, height = 77;
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3, 0x40);
    if (noise)
      for (auto& b : rgb) b = std::uint8_t(random());
    // Both passes use one name, so the flat frame must also replace the noise file completely.
    const fs::path file = Scratch("frame.png");
    ASSERT_TRUE(orvane::platform::WritePngFile(file.string(), width, height, rgb));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // This fills in size and format from the file's header. The format is compared before anything
    // changes it, so it is what the file holds and not a conversion asked of libpng.
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << image.message;
    EXPECT_EQ(image.width, png_uint_32(width));
    EXPECT_EQ(image.height, png_uint_32(height));
    EXPECT_EQ(image.format, png_uint_32(PNG_FORMAT_RGB)) << "8-bit RGB, no alpha";
    std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
    EXPECT_TRUE(back == rgb);
  }
}

TEST(PngFile, EveryKindOfPngBecomesTheIconsPixels) {
  struct Case {
    const char* name;
    png_uint_32 format;
    std::vector<std::uint8_t> pixels;  // 2 x 2
    std::vector<std::uint32_t> argb;
  };
  // The expected values are 0xAARRGGBB, with colours not multiplied by alpha: 10, 20, 30 with
  // alpha 1 gives 0x010A141E, and a fully transparent blue keeps its 0xFF. Grey is repeated in all
  // three colours, so 100 becomes 0xFF646464, and formats without alpha get 0xFF.
  const Case cases[] = {
      {"RGBA",
       PNG_FORMAT_RGBA,
       {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 1},
       {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x010A141E}},
      {"RGB",
       PNG_FORMAT_RGB,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252},
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFFFAFBFC}},
      {"grey", PNG_FORMAT_GRAY, {0, 100, 200, 255}, {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFFFFFF}},
      {"grey with alpha",
       PNG_FORMAT_GA,
       {50, 0, 50, 255, 200, 77, 0, 1},
       {0x00323232, 0xFF323232, 0x4DC8C8C8, 0x01000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Scratch("kind.png");
    WriteWithLibpng(file, 2, 2, c.format, c.pixels);
    TIcon icon;
    ASSERT_TRUE(icon.LoadFromFile(file.string()));
    EXPECT_EQ(icon.Width(), 2);
    EXPECT_EQ(icon.Height(), 2);
    EXPECT_EQ(icon.Pixels(), c.argb);
  }
}

TEST(PngFile, AFileThatIsNotAGoodPngFailsAndTheIconStaysAsItWas) {
  // A good file to cut short, and a picture too large for an icon.
  const fs::path good = Scratch("good.png"), large = Scratch("large.png");
  WriteWithLibpng(good, 16, 16, PNG_FORMAT_RGB, std::vector<std::uint8_t>(16 * 16 * 3, 0x99));
  // Only one pixel too wide and one row high, so nothing but the width can be the reason for
  // refusing it.
  WriteWithLibpng(large, TIcon::MaxSize + 1, 1, PNG_FORMAT_GRAY, std::vector<std::uint8_t>(TIcon::MaxSize + 1));
  std::ifstream in(good, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const fs::path text = Scratch("text.png"), truncated = Scratch("truncated.png"), header = Scratch("header.png"),
                 fifo = Scratch("fifo.png");
  std::ofstream(text) << "not a picture\n";
  // The closing IEND chunk takes 12 bytes. Cutting 20 also removes the checksum and last bytes of
  // the image data; cutting 12 would leave the pixels complete.
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() - 20);
  // Exactly the 8-byte PNG signature: enough to be recognised as PNG, so the expected message is
  // about damage and not about the file type.
  std::ofstream(header, std::ios::binary) << bytes.substr(0, 8);
  // mkfifo fails when the name exists, as it does after an earlier run.
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path file;
    const char* why;  // what ReadPngFile says
  };
  const Case cases[] = {
      {Scratch("missing.png"), "No such file or directory"},
      {text, "not a PNG file"},
      {truncated, "a damaged or truncated PNG file"},
      {header, "a damaged or truncated PNG file"},
      {Scratch(""), "not a regular file"},  // the directory
      {fifo, "not a regular file"},         // opened without a writer: no wait
      {large, nullptr},                     // a good PNG, too large for an icon
  };
  const std::uint32_t before[] = {0xFF112233, 0x80445566};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    TIcon icon;
    ASSERT_TRUE(icon.SetPixels(before, 2, 1));
    // Opening a FIFO for reading normally waits for a writer, so the load runs on its own thread
    // and one not finished after five seconds counts as a failure. The future is declared after
    // the icon and is destroyed first, which joins the thread while the icon still exists.
    auto load = std::async(std::launch::async, [&] { return icon.LoadFromFile(c.file.string()); });
    ASSERT_EQ(load.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "hangs";
    // get() also orders the two threads, so the icon may be read from here on.
    EXPECT_FALSE(load.get());
    EXPECT_EQ(icon.Width(), 2);
    EXPECT_EQ(icon.Pixels(), std::vector<std::uint32_t>(before, before + 2));
    // The size limit belongs to the icon, so the reader is not expected to refuse this file.
    if (!c.why) continue;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::string why;
    EXPECT_FALSE(orvane::platform::ReadPngFile(c.file.string(), width, height, rgb, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(Icon, PixelsOfASizeOutOfRangeOrNoneAreRefused) {
  // Large enough for the biggest size in the table, MaxSize x 2, and for the refused MaxSize + 1,
  // so no row with a pointer describes more pixels than exist.
  const std::vector<std::uint32_t> pixels(std::size_t(TIcon::MaxSize + 1) * 2, 0xFF000000);
  struct Case {
    const std::uint32_t* argb;
    int width, height;
    bool taken;
  };
  const Case cases[] = {
      {pixels.data(), 1, 1, true},   {pixels.data(), TIcon::MaxSize, 2, true},      {pixels.data(), 0, 1, false},
      {pixels.data(), 1, -1, false}, {pixels.data(), TIcon::MaxSize + 1, 1, false}, {nullptr, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TIcon icon;
    EXPECT_EQ(icon.SetPixels(c.argb, c.width, c.height), c.taken);
    // Each icon starts empty, so a refused size must leave no width and no pixels behind.
    EXPECT_EQ(icon.Empty(), !c.taken);
    EXPECT_EQ(icon.Width(), c.taken ? c.width : 0);
    EXPECT_EQ(icon.Pixels().size(), c.taken ? std::size_t(c.width) * c.height : 0u);
  }
  TIcon a, b;
  ASSERT_TRUE(a.SetPixels(pixels.data(), 3, 2));
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Pixels(), a.Pixels());
  // Assigning null clears an icon that held pixels, unlike a failed load, which keeps them.
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Width(), 0);
}

}  // namespace
