// The clipboard with real second clients, xclip and xsel (and, for owners
// that answer badly, the tests' selection_peer): text both ways, large text
// (INCR on X11), the targets offered, and bad data refused with a clear
// result in bounded time.
#include <orvane/platform/clipbrd.h>

#include <chrono>
#include <string>
#include <vector>

#include "clipboard/peer_process.h"

namespace {

struct ClipboardPeer {
  const char* Name;
  std::vector<std::string> Read;  // prints the clipboard
  std::vector<std::string> Own;   // takes the clipboard with its input, serves it until it loses it
};

const ClipboardPeer kPeers[] = {
    {"xclip", {"xclip", "-selection", "clipboard", "-o"}, {"xclip", "-selection", "clipboard", "-i", "-quiet"}},
    {"xsel", {"xsel", "--clipboard", "--output"}, {"xsel", "--clipboard", "--input", "--nodetach"}},
};

std::string Megabyte() {
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += "line " + std::to_string(i) + " żółw €\n";
  return text;
}

// Waits until a peer started after the program let the clipboard go (Clear)
// has it.
bool PeerOwns(Peer& peer) {
  return peer.PumpUntil(5000, [] { return Clipboard()->HasFormat(CF_TEXT); });
}

class ClipboardTest : public testing::Test {
protected:
  void SetUp() override { Clipboard()->Clear(); }
};

TEST_F(ClipboardTest, TextGoesBothWaysWithEachPeer) {
  const std::string texts[] = {"plain", "zażółć gęślą jaźń € 𝄞", "two\nlines\n", Megabyte()};
  for (const ClipboardPeer& peer : kPeers) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(peer.Name) + ", " + std::to_string(text.size()) + " bytes");
      ASSERT_TRUE(Clipboard()->SetAsText(text));
      EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
      EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
      EXPECT_EQ(Clipboard()->AsText(), text);  // the program's own
      const PeerRun read = RunPeer(peer.Read);
      EXPECT_EQ(read.Status, 0);
      EXPECT_TRUE(read.Out == text) << read.Out.size() << " bytes read";

      Clipboard()->Clear();
      Peer owner(peer.Own, text);
      ASSERT_TRUE(PeerOwns(owner));
      const std::string got = Clipboard()->AsText();
      EXPECT_TRUE(got == text) << got.size() << " bytes read";
    }
  }
}

TEST_F(ClipboardTest, OffersItsTargetsAndLatin1WhereTheTextFits) {
  if (OnQt()) GTEST_SKIP() << "Qt offers its own targets";
  ASSERT_TRUE(Clipboard()->SetAsText("café"));
  const PeerRun targets = RunPeer({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"});
  for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT", "TIMESTAMP", "MULTIPLE"})
    EXPECT_NE(targets.Out.find(target), std::string::npos) << target << " in\n" << targets.Out;
  EXPECT_EQ(RunPeer({"xclip", "-selection", "clipboard", "-o", "-t", "STRING"}).Out, "caf\xe9");
  EXPECT_EQ(RunPeer({"xclip", "-selection", "clipboard", "-o", "-t", "TEXT"}).Out, "café");
  // Latin-1 cannot hold the euro sign: STRING is refused, UTF-8 still given.
  ASSERT_TRUE(Clipboard()->SetAsText("5 €"));
  EXPECT_NE(RunPeer({"xclip", "-selection", "clipboard", "-o", "-t", "STRING"}).Status, 0);
  EXPECT_EQ(RunPeer({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}).Out, "5 €");
  // Latin-1 from a peer that offers nothing else becomes UTF-8.
  Clipboard()->Clear();
  Peer latin1({"xclip", "-selection", "clipboard", "-i", "-quiet", "-t", "STRING"}, "caf\xe9");
  ASSERT_TRUE(PeerOwns(latin1));
  EXPECT_EQ(Clipboard()->AsText(), "café");
}

TEST_F(ClipboardTest, ClearGivesTheClipboardUp) {
  ASSERT_TRUE(Clipboard()->SetAsText("gone soon"));
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "");
  EXPECT_NE(RunPeer(kPeers[0].Read).Out, "gone soon");
}

TEST_F(ClipboardTest, RefusesBadDataWithAClearResultInBoundedTime) {
  // What the program is given to put there.
  EXPECT_FALSE(Clipboard()->SetAsText("\xff\xfe not UTF-8"));
  EXPECT_FALSE(Clipboard()->SetAsText("overlong \xc0\xaf"));
  EXPECT_FALSE(Clipboard()->HasFormat(2));  // CF_BITMAP: no such format here

  // What a peer offers: text that claims to be UTF-8 and is not.
  {
    Peer bad({"xclip", "-selection", "clipboard", "-i", "-quiet", "-t", "UTF8_STRING"}, "bad \xff\xfe bytes");
    ASSERT_TRUE(PeerOwns(bad));
    // Qt has decoded the bytes itself, with replacement characters for them.
    EXPECT_EQ(Clipboard()->AsText(), OnQt() ? "bad \xef\xbf\xbd\xef\xbf\xbd bytes" : "");
  }
  // Owners that never answer, or answer with a property they were not asked
  // to write: empty text, soon.
  for (const char* mode : {"silent", "wrong-property"}) {
    SCOPED_TRACE(mode);
    Peer owner({ORVANE_SELECTION_PEER, "own", mode});
    ASSERT_TRUE(owner.PumpUntil(5000, [&] { return owner.Out() == "ready\n"; }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Clipboard()->AsText(), "");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Qt waits 5 s for an owner, the X11 backend a second.
    EXPECT_LT(seconds, OnQt() ? 7.0 : 2.5);
    RecordProperty(std::string("read_seconds_") + mode, std::to_string(seconds));
    std::printf("a %s owner: empty text after %.2f s\n", mode, seconds);
  }
}

}  // namespace
