// What other programs hand over, checked before the program sees it: the
// lists of URIs a drop carries, text that must be UTF-8 (or Latin-1 made
// UTF-8), and the drop's handle as a window procedure reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drop_files.h"
#include "platform/text_encoding.h"
#include "platform/uri_list.h"

namespace {

using namespace orvane::platform;
using Paths = std::vector<std::string>;

// Each row is a whole list. A refused entry drops out by itself and its neighbours stay, as /d
// does beside the entry for otherhost.
TEST(UriList, GivesTheLocalPathsAndLeavesOutTheRest) {
  struct Case {
    const char* name;
    std::string list;
    Paths paths;
  };
  const Case cases[] = {
      {"three forms of a local file", "file:///a\r\nfile://localhost/b\r\nfile:/c\r\n", {"/a", "/b", "/c"}},
      {"this machine by name", "file://myhost/d\r\nfile://otherhost/e\r\n", {"/d"}},
      {"escapes decoded", "file:///x%20y/%C5%BC%C3%B3%C5%82w\r\n", {"/x y/żółw"}},
      {"scheme in any case, LF alone, no last end", "FILE:///f\nFile:///g", {"/f", "/g"}},
      {"comments and blank lines", "# c\r\n\r\nfile:///h\r\n", {"/h"}},
      {"other schemes", "http://host/a\r\nsmb://host/b\r\nfilex:///c\r\n", {}},
      {"a newline, a carriage return, a zero, DEL",
       "file:///a%0Ab\r\nfile:///a%0Db\r\nfile:///a%00\r\nfile:///a%7F\r\n",
       {}},
      {"malformed escapes", "file:///a%zz\r\nfile:///a%4\r\nfile:///a%\r\n", {}},
      {"bytes that are not UTF-8", "file:///a%FF\r\nfile:///%C3\r\n", {}},
      {"relative, hostless, query, fragment", "file:a\r\nfile://host\r\nfile:///a?b\r\nfile:///a#b\r\n", {}},
      {"an empty list", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalPathsOf(c.list, "myhost"), c.paths) << c.name;
}

TEST(UriList, StopsAtTheCapAndKeepsTheOrder) {
  std::string list;
  // Ten entries more than the cap, numbered from 0, so the paths kept show that the surplus is cut
  // from the end.
  for (std::size_t i = 0; i < kMaxDroppedFiles + 10; ++i) list += "file:///" + std::to_string(i) + "\r\n";
  const Paths paths = LocalPathsOf(list, "");
  ASSERT_EQ(paths.size(), kMaxDroppedFiles);
  EXPECT_EQ(paths.front(), "/0");
  EXPECT_EQ(paths.back(), "/" + std::to_string(kMaxDroppedFiles - 1));
}

TEST(TextEncoding, TellsUtf8AndConvertsLatin1) {
  for (const char* good : {"", "ascii", "żółw", "€", "𝄞", "\xef\xbf\xbf"}) EXPECT_TRUE(IsUtf8(good)) << good;
  // In order: a byte UTF-8 never uses, two overlong forms, a surrogate, a value above U+10FFFF, a
  // character cut short and a stray continuation byte.
  for (const char* bad : {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc5", "a\x80"})
    EXPECT_FALSE(IsUtf8(bad)) << bad;
  EXPECT_EQ(Utf8FromLatin1("caf\xe9 \xff"), "café ÿ");
  EXPECT_EQ(Latin1FromUtf8("café ÿ"), std::optional<std::string>("caf\xe9 \xff"));
  // The euro sign is U+20AC, above Latin-1's last code 0xFF, so the whole conversion fails instead
  // of dropping the character.
  EXPECT_EQ(Latin1FromUtf8("5 €"), std::nullopt);
  // The limit counts bytes: a takes one and ż two, so a limit of 2 falls back to 1 while 3 holds
  // both.
  EXPECT_EQ(Utf8PrefixLength("aż", 2), 1u);  // not inside the ż
  EXPECT_EQ(Utf8PrefixLength("aż", 3), 3u);
}

TEST(DropHandle, AnswersWhileLiveAndNotAfter) {
  const HDROP drop = MakeDrop({"/a/żółw", "/b"}, POINT{5, -3}, false);
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  // A null buffer asks for the length in bytes without the terminator: 3 for /a/, 2 each for ż, ó
  // and ł, 1 for w.
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 10u);
  char buffer[5];
  // Five bytes leave room for four and the terminator, and the fourth would split the ż.
  EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 3u);  // not half of the ż
  EXPECT_STREQ(buffer, "/a/");
  char whole[6];
  // One byte more and the ż fits: five bytes and the terminator fill the buffer exactly.
  EXPECT_EQ(DragQueryFile(drop, 0, whole, sizeof whole), 5u);
  EXPECT_STREQ(whole, "/a/\xc5\xbc");
  EXPECT_EQ(DragQueryFile(drop, 0, buffer, 0), 0u);
  EXPECT_EQ(DragQueryFile(drop, 2, buffer, sizeof buffer), 0u);
  POINT at{};
  // The result repeats the false given to MakeDrop, yet the point is filled in all the same.
  EXPECT_FALSE(DragQueryPoint(drop, &at));  // outside the client area
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, -3);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_FALSE(DragQueryPoint(drop, &at));
  // Finishing a handle a second time, or finishing null, must pass without effect.
  DragFinish(drop);
  DragFinish(nullptr);
  EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

}  // namespace
