// Files dropped on a form by a real XDND source (the tests' selection_peer):
// OnDropFiles and WM_DROPFILES with DragQueryFile, DragQueryPoint and
// DragFinish; a form that does not accept files refuses the drag; lists
// that are hostile (bad entries, 10,000 entries, a source that never sends
// the list or sends something else) give the valid entries or nothing, in
// bounded time.
#include <orvane/platform/shellapi.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "clipboard/peer_process.h"

namespace {

// A form that reads the drop in its window procedure, as a Windows program
// does, beside the event.
class DropForm : public TForm {
public:
  using TForm::TForm;
  std::vector<std::string> FromWndProc;
  POINT WndProcPoint{};
  BOOL InClient = FALSE;
  int Drops = 0;
  HDROP Last = nullptr;
  std::string Truncated;

protected:
  void WndProc(TMessage& Message) override {
    TForm::WndProc(Message);
    if (Message.Msg != WM_DROPFILES) return;
    ++Drops;
    const auto drop = reinterpret_cast<HDROP>(Message.WParam);
    FromWndProc.clear();
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::string path(DragQueryFile(drop, i, nullptr, 0), '\0');
      std::vector<char> buffer(path.size() + 1);
      EXPECT_EQ(DragQueryFile(drop, i, buffer.data(), UINT(buffer.size())), path.size());
      FromWndProc.emplace_back(buffer.data());
    }
    char small[4];
    DragQueryFile(drop, 0, small, sizeof small);
    Truncated = small;
    InClient = DragQueryPoint(drop, &WndProcPoint);
    Last = drop;
    DragFinish(drop);
  }
};

struct Dropped {
  std::vector<std::string> Files;
  TPoint Pos{};
  int Count = 0;
};

class DropFilesTest : public testing::Test {
protected:
  void SetUp() override {
    form = MakeForm<DropForm>();
    form->SetCaption("drop target");
    form->Width = 300;
    form->Height = 200;
    form->OnDropFiles() = [this](TObject*, const std::vector<String>& files, TPoint pos) {
      dropped.Files = files;
      dropped.Pos = pos;
      ++dropped.Count;
    };
    form->Show();
    ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); }));
    window = XWindowOf(*form);
    list = testing::TempDir() + "orvane-drop-list-" + std::to_string(getpid());
  }
  void TearDown() override {
    delete form;
    std::remove(list.c_str());
  }

  // Drags the list onto the form at (40, 30); the peer's lines.
  PeerRun DragList(const std::string& uris, const char* mode = "good") {
    std::ofstream(list, std::ios::binary) << uris;
    return RunPeer({ORVANE_SELECTION_PEER, "drop", std::to_string(window), "40", "30", list, mode});
  }

  DropForm* form = nullptr;
  unsigned long window = 0;
  std::string list;
  Dropped dropped;
};

TEST_F(DropFilesTest, ThreeFilesWithSpacesAndNonAsciiNames) {
  DragAcceptFiles(form->GetHandle(), TRUE);
  const PeerRun run = DragList(
      "file:///tmp/drop%20test/a%20b.txt\r\n"
      "file:///tmp/drop%20test/%C5%BC%C3%B3%C5%82w%20%E2%82%AC.obj\r\n"
      "# a comment\r\n"
      "file://localhost/tmp/drop%20test/%E6%97%A5%E6%9C%AC.png\r\n");
  EXPECT_EQ(run.Out, "status accept=1\nfinished accept=1\n");
  ASSERT_TRUE(Pump(3000, [&] { return dropped.Count == 1; }));
  const std::vector<std::string> files = {"/tmp/drop test/a b.txt", "/tmp/drop test/żółw €.obj",
                                          "/tmp/drop test/日本.png"};
  EXPECT_EQ(dropped.Files, files);
  EXPECT_EQ(dropped.Pos, (TPoint{40, 30}));
  // The same drop through the window procedure's calls, finished there: the
  // handle is stale after it.
  EXPECT_EQ(form->Drops, 1);
  EXPECT_EQ(form->FromWndProc, files);
  EXPECT_EQ(form->Truncated, "/tm");
  EXPECT_TRUE(form->InClient);
  EXPECT_EQ(form->WndProcPoint.x, 40);
  EXPECT_EQ(form->WndProcPoint.y, 30);
  EXPECT_EQ(DragQueryFile(form->Last, 0xFFFFFFFF, nullptr, 0), 0u);
  POINT stale{};
  EXPECT_FALSE(DragQueryPoint(form->Last, &stale));
  DragFinish(form->Last);  // twice: left alone
}

TEST_F(DropFilesTest, AFormThatDoesNotAcceptFilesRefusesTheDrag) {
  EXPECT_EQ(DragList("file:///tmp/x\r\n").Out, "status accept=0\n");
  DragAcceptFiles(form->GetHandle(), TRUE);
  DragAcceptFiles(form->GetHandle(), FALSE);
  EXPECT_EQ(DragList("file:///tmp/x\r\n").Out, "status accept=0\n");
  Pump(200);
  EXPECT_EQ(dropped.Count, 0);
  EXPECT_EQ(form->Drops, 0);
}

TEST_F(DropFilesTest, HostileListsGiveTheValidEntriesOrNothing) {
  DragAcceptFiles(form->GetHandle(), TRUE);
  // Each entry but the first two is refused.
  DragList(
      "file:///tmp/good\r\n"
      "file:/tmp/also%20good\n"
      "http://example.com/file\r\n"
      "file://elsewhere.example/etc/passwd\r\n"
      "file:///tmp/new%0Aline\r\n"
      "file:///tmp/zero%00byte\r\n"
      "file:///tmp/bad%zzescape\r\n"
      "file:///tmp/cut%4\r\n"
      "file:///tmp/not%FFutf8\r\n"
      "file:relative/path\r\n");
  ASSERT_TRUE(Pump(3000, [&] { return dropped.Count == 1; }));
  EXPECT_EQ(dropped.Files, (std::vector<std::string>{"/tmp/good", "/tmp/also good"}));

  // 10,000 entries: all of them.
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "file:///tmp/many/" + std::to_string(i) + "\r\n";
  EXPECT_EQ(DragList(many).Out, "status accept=1\nfinished accept=1\n");
  ASSERT_TRUE(Pump(3000, [&] { return dropped.Count == 2; }));
  ASSERT_EQ(dropped.Files.size(), 10000u);
  EXPECT_EQ(dropped.Files.back(), "/tmp/many/9999");

  // Nothing valid, a source that never sends its list, one that sends
  // numbers: the drop is refused, nothing raised.
  struct Case {
    const char* mode;
    const char* uris;
  };
  for (const Case& c : {Case{"good", "http://example.com/a\r\n"}, Case{"silent", "file:///tmp/a\r\n"},
                        Case{"wrong-type", "file:///tmp/a\r\n"}}) {
    SCOPED_TRACE(c.mode);
    const PeerRun run = DragList(c.uris, c.mode);
    EXPECT_EQ(run.Out, "status accept=1\nfinished accept=0\n");
    EXPECT_LT(run.Seconds, OnQt() ? 8.0 : 4.0);
    std::printf("%s source: finished in %.2f s\n", c.mode, run.Seconds);
  }
  Pump(200);
  EXPECT_EQ(dropped.Count, 2);
}

}  // namespace
