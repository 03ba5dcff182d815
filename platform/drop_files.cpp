// The shell's drop calls. A drop is a handle a program may keep or pass on
// wrongly: only the live ones are answered.
#include "drop_files.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "text_encoding.h"

namespace orvane::platform {

struct HDROP__ {};

namespace {

struct Drop : HDROP__ {
  std::vector<std::string> Paths;
  POINT At{};
  bool InClient = false;
};

std::unordered_map<const HDROP__*, std::unique_ptr<Drop>>& Drops() {
  static std::unordered_map<const HDROP__*, std::unique_ptr<Drop>> drops;
  return drops;
}

// Compares the handle as a key and never reads through it, so a finished or made-up one gives
// null.
const Drop* Live(HDROP Handle) {
  const auto found = Drops().find(Handle);
  return found == Drops().end() ? nullptr : found->second.get();
}

}  // namespace

HDROP MakeDrop(std::vector<std::string> Paths, POINT At, bool InClient) {
  auto drop = std::make_unique<Drop>();
  drop->Paths = std::move(Paths);
  drop->At = At;
  drop->InClient = InClient;
  // Taken before the move empties drop; the object's address, its key in the map, stays the same.
  HDROP handle = drop.get();
  Drops()[handle] = std::move(drop);
  return handle;
}

UINT DragQueryFile(HDROP Handle, UINT Index, LPSTR Buffer, UINT Size) {
  const Drop* drop = Live(Handle);
  if (!drop) return 0;
  if (Index == 0xFFFFFFFF) return UINT(drop->Paths.size());
  if (Index >= drop->Paths.size()) return 0;
  const std::string& path = drop->Paths[Index];
  // The length leaves out the closing zero, so the caller's buffer needs one byte more.
  if (!Buffer) return UINT(path.size());
  if (Size == 0) return 0;
  // Size 5 leaves 4 bytes for the path and one for the zero; Size 0, turned away above, would wrap
  // here.
  const std::size_t length = Utf8PrefixLength(path, Size - 1);
  std::memcpy(Buffer, path.data(), length);
  Buffer[length] = '\0';
  return UINT(length);
}

// FALSE for a dead handle or null Point writes nothing; FALSE for a drop outside the client area
// still fills Point.
BOOL DragQueryPoint(HDROP Handle, POINT* Point) {
  const Drop* drop = Live(Handle);
  if (!drop || !Point) return FALSE;
  *Point = drop->At;
  return drop->InClient ? TRUE : FALSE;
}

// Frees the drop and its paths; finishing it twice does nothing.
void DragFinish(HDROP Handle) { Drops().erase(Handle); }

}  // namespace orvane::platform
