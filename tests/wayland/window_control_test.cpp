// The window a program controls, on Qt's Wayland client under weston: the
// size set at run time is honoured, and a minimise, which xdg-shell gives no
// way to undo and weston shows no way to restore, is undone by the program.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <vector>

#include "support/probe.h"

namespace {

class SizeRecorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  std::vector<WPARAM> Kinds;
  int Sizes = 0;

protected:
  void WndProc(TMessage& m) override {
    ProbeForm1::WndProc(m);
    if (m.Msg == WM_SIZE) Kinds.push_back(m.WParam);
  }
};

TEST(WaylandWindowControl, MinimiseAndRestoreAndTheSizeSetAtRunTime) {
  auto* form = MakeForm<SizeRecorder>();
  int resizes = 0;
  form->OnResize = [&](TObject*) { ++resizes; };
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); }));
  Pump(300);
  std::printf("shown: %d resizes, client %dx%d\n", resizes, form->ClientWidth(), form->ClientHeight());
  EXPECT_EQ(resizes, 1) << "one OnResize at start-up";
  const int width = form->ClientWidth(), height = form->ClientHeight();

  form->Kinds.clear();
  form->SetWindowState(wsMinimized);
  Pump(500);
  std::printf("minimised: iconic %d visible %d exposed %d state %d kinds %zu\n", IsIconic(form->GetHandle()),
              IsWindowVisible(form->GetHandle()), WindowOf(*form)->Exposed(), form->WindowState(), form->Kinds.size());
  EXPECT_TRUE(IsIconic(form->GetHandle()));
  EXPECT_EQ(form->WindowState(), wsMinimized);
  ASSERT_FALSE(form->Kinds.empty());
  EXPECT_EQ(form->Kinds.back(), SIZE_MINIMIZED);

  form->Kinds.clear();
  form->SetWindowState(wsNormal);
  EXPECT_TRUE(Pump(3000, [&] { return WindowOf(*form)->Exposed() && form->WindowState() == wsNormal; }))
      << "back on screen";
  Pump(300);
  EXPECT_FALSE(IsIconic(form->GetHandle()));
  ASSERT_FALSE(form->Kinds.empty());
  EXPECT_EQ(form->Kinds.back(), SIZE_RESTORED);
  EXPECT_EQ(form->ClientWidth(), width);
  EXPECT_EQ(form->ClientHeight(), height);

  form->SetWidth(form->Width + 100);
  EXPECT_TRUE(Pump(3000, [&] { return form->ClientWidth() == width + 100; })) << form->ClientWidth();
  delete form;
}

}  // namespace
