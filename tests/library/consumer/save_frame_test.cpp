// SaveFrame writes what the window shows, and on a name it cannot write
// returns false, leaves nothing behind and the view goes on.
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A scene that is not symmetric in any way: a lit, shaded triangle in the
// upper left of the view over a dark blue background.
void Triangle() {
  // With lighting on, the glColor values would not set the colours drawn. It is switched back on
  // at the end so that the view finds its state unchanged.
  glDisable(GL_LIGHTING);
  glBegin(GL_TRIANGLES);
  glColor3ub(250, 40, 10);
  glVertex3f(-3.2f, 2.2f, 0);
  glColor3ub(20, 230, 60);
  glVertex3f(-0.5f, 2.0f, 0);
  glColor3ub(30, 60, 240);
  glVertex3f(-2.5f, 0.2f, 0);
  glEnd();
  glEnable(GL_LIGHTING);
}

// With the error code, a directory that cannot be opened gives an empty set instead of an
// exception.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(dir, e)) names.insert(entry.path().filename().string());
  return names;
}

// Removes what an earlier run left, because the tests compare the whole listing of the directory.
fs::path FreshDirectory(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

bool SameAsWindow(const QImage& png, const xclient::Image& shown) {
  // Checked first, so that the loops below never ask the PNG for a pixel it does not have.
  if (png.width() != shown.Width || png.height() != shown.Height) return false;
  for (int y = 0; y < shown.Height; ++y)
    for (int x = 0; x < shown.Width; ++x) {
      const QRgb p = png.pixel(x, y);
      // Red, green and blue must match exactly; alpha is not compared.
      if (!(xclient::Pixel{qRed(p), qGreen(p), qBlue(p)} == shown.At(x, y))) return false;
    }
  return true;
}

class SaveFrame : public testing::Test {
protected:
  void SetUp() override {
    if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
    // From the high byte down, 0x402010 is blue 0x40, green 0x20 and red 0x10, which the tests
    // write as qRgb(0x10, 0x20, 0x40).
    view = MakeView("Capture view", {0, 0, 330, 250}, 0x402010);
    view->Scene = Triangle;
    window = ShowView(*view);
    ASSERT_NE(window, 0u);
    dir = FreshDirectory("save-frame");
  }
  void TearDown() override {
    delete view;
    LoopRunsFor(100);
  }

  TTestView* view = nullptr;
  unsigned long window = 0;
  fs::path dir;
};

TEST_F(SaveFrame, WritesThePixelsTheWindowShows) {
  const fs::path file = dir / "frame.png";
  const int frames = view->Frames;
  const unsigned long swaps = GlxCallCount(GlxSwapBuffers, window);
  ASSERT_TRUE(view->SaveFrame(file.string()));
  EXPECT_EQ(view->Frames, frames + 1) << "one frame drawn";
  EXPECT_EQ(GlxCallCount(GlxSwapBuffers, window), swaps + 1) << "and shown";
  // Nothing else may lie beside the file, such as a temporary one used while writing.
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"frame.png"}));

  const QImage png(QString::fromStdString(file.string()), "PNG");
  ASSERT_FALSE(png.isNull()) << "not a PNG file";
  EXPECT_EQ(png.width(), view->ClientWidth());
  EXPECT_EQ(png.height(), view->ClientHeight());
  EXPECT_FALSE(png.hasAlphaChannel());
  // The triangle in the upper left, the background elsewhere.
  EXPECT_EQ(png.pixel(png.width() - 2, png.height() - 2), qRgb(0x10, 0x20, 0x40));
  // The triangle lies wholly in the upper half, so a picture saved upside down would show the
  // background here.
  EXPECT_NE(png.pixel(png.width() / 4, png.height() / 4), qRgb(0x10, 0x20, 0x40));

  xclient::Image shown;
  // Grabs again until the two agree, since the swapped frame may reach the screen a little after
  // SaveFrame returns.
  EXPECT_TRUE(Pump(2000, [&] { return xclient::Grab(window, shown) && SameAsWindow(png, shown); }))
      << "the file differs from the window";
}

TEST_F(SaveFrame, ReplacesAnExistingFileWhole) {
  const fs::path file = dir / "frame.png";
  // The unnamed stream closes at the end of the statement, so the old text is in the file before
  // SaveFrame starts. That text is no PNG, so an image that loads proves it was replaced.
  std::ofstream(file) << "an older file";
  ASSERT_TRUE(view->SaveFrame(file.string()));
  EXPECT_FALSE(QImage(QString::fromStdString(file.string()), "PNG").isNull());
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"frame.png"}));
}

TEST_F(SaveFrame, KeepsWhatIsThereAndItsNameWorksToTheLimit) {
  // A FIFO (and so a device node) is not a file to replace: it stays.
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(view->SaveFrame(fifo.string()));
  EXPECT_TRUE(fs::is_fifo(fifo));
  fs::remove(fifo);
  if (getuid() != 0) {  // as root the check above is the one to rely on
    EXPECT_FALSE(view->SaveFrame("/dev/null"));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A private file stays private.
  const fs::path own = dir / "private.png";
  std::ofstream(own) << "older";
  fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(view->SaveFrame(own.string()));
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(QImage(QString::fromStdString(own.string()), "PNG").isNull());

  // A symbolic link stays one, to the file now written.
  const fs::path link = dir / "link.png";
  fs::create_symlink(own, link);
  ASSERT_TRUE(view->SaveFrame(link.string()));
  EXPECT_TRUE(fs::is_symlink(link));
  fs::remove(link);
  fs::remove(own);

  // A name of 250 bytes, as the file system allows.
  const fs::path longName = dir / (std::string(246, 'n') + ".png");
  ASSERT_TRUE(view->SaveFrame(longName.string()));
  EXPECT_FALSE(QImage(QString::fromStdString(longName.string()), "PNG").isNull());
  EXPECT_EQ(Listing(dir), (std::set<std::string>{longName.filename().string()}));
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SaveFrame, WritesThroughEveryNameOfAHardLinkedFile) {
  // An older file larger than a frame, private, with a second name.
  const fs::path file = dir / "frame.png", other = dir / "other-name.png";
  std::ofstream(file) << std::string(4 << 20, 'x');
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_hard_link(file, other);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  ASSERT_TRUE(view->SaveFrame(file.string()));
  struct stat after {};
  ASSERT_EQ(stat(other.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the link was split";
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  // Both names hold the frame and nothing of the older file after it: the
  // same bytes as the frame written to a new name.
  const fs::path fresh = dir / "fresh.png";
  ASSERT_TRUE(view->SaveFrame(fresh.string()));
  EXPECT_TRUE(Contents(other) == Contents(fresh)) << "the other name holds another file";
  EXPECT_FALSE(QImage(QString::fromStdString(other.string()), "PNG").isNull());
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"frame.png", "other-name.png", "fresh.png"})) << "no temporary left";

  // Reached through a symbolic link, the linked file is written through too.
  const fs::path link = dir / "link.png";
  fs::create_symlink(other, link);
  fs::resize_file(file, 1);
  ASSERT_TRUE(view->SaveFrame(link.string()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(Contents(file) == Contents(fresh)) << "the file was not written through";
}

TEST_F(SaveFrame, FailsOnANameItCannotWriteAndLeavesNothing) {
  const fs::path sub = dir / "directory";
  fs::create_directory(sub);
  // Makes the directory non-empty, so a save that replaced or cleared it would show in the listing
  // of sub.
  std::ofstream(sub / "inside") << "kept";
  struct Case {
    const char* What;
    std::string Name;
  };
  // The kernel accepts no new files in /proc, not even from root, so the first case also fails for
  // a privileged user.
  const Case cases[] = {
      {"a directory that cannot be written to", "/proc/orvane-frame.png"},
      {"a name that is a directory", sub.string()},
      {"a directory's name with a slash", sub.string() + "/"},
      {"a directory that does not exist", (dir / "missing" / "frame.png").string()},
      {"no name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const int frames = view->Frames;
    EXPECT_FALSE(view->SaveFrame(c.Name));
    // Checks for leftover temporary files and also that SaveFrame did not create the missing
    // directory of the fourth case.
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"directory"}));
    EXPECT_EQ(Listing(sub), (std::set<std::string>{"inside"}));
    EXPECT_FALSE(fs::exists("/proc/orvane-frame.png"));
    // And the view goes on drawing.
    view->Invalidate();
    EXPECT_TRUE(Pump(2000, [&] { return view->Frames > frames; }));
  }
  // A good name still works after five failures, so none of them left the view unable to save.
  EXPECT_TRUE(view->SaveFrame((dir / "after.png").string()));
}

}  // namespace
