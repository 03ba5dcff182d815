// What another client on the same X server may do to the form's window: sizes
// the driver cannot draw, sizes told by a forged event, a frame told by a
// peer. The program keeps running, and its size and saved frames stay the
// window's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

struct PngSize {
  long Width = -1, Height = -1;
};

// Width and height from the file's header; -1 when it is not a PNG.
PngSize SizeOfPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[12] != 'I') return {};
  const auto at = [&](int i) { return long(head[i]) << 24 | long(head[i + 1]) << 16 | head[i + 2] << 8 | head[i + 3]; };
  return {at(16), at(20)};
}

std::string TemporaryPng() { return "/tmp/orvane-peer-" + std::to_string(getpid()) + ".png"; }

ProbeForm1* ShownForm() {
  auto* form = MakeForm<ProbeForm1>();
  form->Left = 50;
  form->Top = 60;
  form->Width = 500;
  form->Height = 400;
  form->Show();
  EXPECT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); }));
  Pump(100);
  return form;
}

TEST(HostilePeer, AWindowLargerThanTheDriverDrawsIsDrawnAndSavedOnlyUpToItsLimit) {
  ProbeForm1* form = ShownForm();
  GLint largest[2] = {};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
  ResizeClient(*form, 32767, 32767);
  ASSERT_TRUE(Pump(3000, [&] { return form->ClientWidth() == 32767; }));
  form->RenderFrame();  // llvmpipe crashed here in its rasteriser
  glFinish();
  const std::string path = TemporaryPng();
  ASSERT_TRUE(form->SaveFrame(path));
  const PngSize saved = SizeOfPng(path);
  EXPECT_EQ(saved.Width, std::min<long>(32767, largest[0]));
  EXPECT_EQ(saved.Height, std::min<long>(32767, largest[1]));
  std::remove(path.c_str());
  // Back to a size the driver takes: all of it drawn again.
  ResizeClient(*form, 300, 200);
  ASSERT_TRUE(Pump(3000, [&] { return form->ClientWidth() == 300; }));
  ASSERT_TRUE(form->SaveFrame(path));
  EXPECT_EQ(SizeOfPng(path).Width, 300);
  EXPECT_EQ(SizeOfPng(path).Height, 200);
  std::remove(path.c_str());
  delete form;
}

TEST(HostilePeer, AForgedConfigureSetsNeitherTheSizeNorTheSavedFrame) {
  ProbeForm1* form = ShownForm();
  const int width = form->ClientWidth(), height = form->ClientHeight();
  for (const int forged : {65535, 30000, 1}) {
    SCOPED_TRACE(forged);
    xclient::SendConfigure(XWindowOf(*form), forged, forged);
    Pump(300);
    EXPECT_EQ(form->ClientWidth(), width);
    EXPECT_EQ(form->ClientHeight(), height);
  }
  const std::string path = TemporaryPng();
  ASSERT_TRUE(form->SaveFrame(path));
  EXPECT_EQ(SizeOfPng(path).Width, width);
  EXPECT_EQ(SizeOfPng(path).Height, height);
  std::remove(path.c_str());
  // A real resize still counts.
  ResizeClient(*form, 320, 240);
  EXPECT_TRUE(Pump(3000, [&] { return form->ClientWidth() == 320 && form->ClientHeight() == 240; }));
  delete form;
}

// A peer poses as a window manager that tells frames, and tells one no
// window manager would, before the map (the answer to the request) and after.
TEST(HostilePeer, FrameExtentsOutsideReasonAreIgnored) {
  const std::vector<long> kExtents[] = {
      {-20000, -20000, -20000, -20000},
      {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff},
      {long(0x80000000), long(0x80000000), long(0x80000000), long(0x80000000)},
      {5000, 5000, 5000, 5000},  // more than a quarter of the screen
  };
  xclient::PretendWindowManager(
      {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
  for (const std::vector<long>& extents : kExtents) {
    SCOPED_TRACE(extents[0]);
    auto* form = MakeForm<ProbeForm1>();
    form->Left = 50;
    form->Top = 60;
    form->Width = 500;
    form->Height = 400;
    const unsigned long window = XWindowOf(*form);
    ASSERT_NE(window, 0u);
    xclient::SetProperty32(window, "_NET_FRAME_EXTENTS", "CARDINAL", extents);
    form->Show();
    ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); }));
    xclient::SetProperty32(window, "_NET_FRAME_EXTENTS", "CARDINAL", extents);  // after the map too
    Pump(300);
    EXPECT_GE(form->ClientWidth(), 1);
    EXPECT_LE(form->ClientWidth(), 500);
    EXPECT_GE(form->ClientHeight(), 1);
    EXPECT_LE(form->ClientHeight(), 400);
    form->RenderFrame();
    glFinish();
    delete form;
    Pump(100);
  }
  xclient::EndPretendedWindowManager();
}

}  // namespace
