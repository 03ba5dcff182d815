// Files dropped on a form's window: the target's side of XDND version 5
// (freedesktop.org's protocol). The window is marked XdndAware while the form
// takes files; a drag that offers text/uri-list is accepted as a copy, the
// list read on the drop with a bounded wait, its file: URIs handed on
// decoded, and the source told how the drop ended.
#include <X11/Xatom.h>

#include <algorithm>

#include "../uri_list.h"
#include "clipboard.h"
#include "display_backend.h"
#include "form_window.h"

namespace orvane::platform::x11 {

namespace {

constexpr long kXdndVersion = 5;
// The most types a source's XdndTypeList is read for.
constexpr long kMaxDragTypes = 256;
// The largest list of URIs read for a drop.
constexpr std::size_t kMaxUriListBytes = std::size_t(16) << 20;

void SendToSource(Display* dpy, Window source, Window target, Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = dpy;
  event.xclient.window = source;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(target);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(dpy, source, False, NoEventMask, &event);
  XFlush(dpy);
}

}  // namespace

void X11FormWindow::AcceptFiles(bool Accept) {
  FAcceptsFiles = Accept;
  MarkDropTarget();
}

void X11FormWindow::MarkDropTarget() {
  if (!FId) return;
  const SelectionAtoms& a = FBackend.Clipboard().Atoms();
  if (FAcceptsFiles) {
    const long version = kXdndVersion;
    XChangeProperty(FBackend.X.Dpy, FId, a.XdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
  } else {
    XDeleteProperty(FBackend.X.Dpy, FId, a.XdndAware);
  }
}

bool X11FormWindow::HandleDrag(const XClientMessageEvent& Event) {
  if (Event.format != 32) return false;
  X11Clipboard& clipboard = FBackend.Clipboard();
  const SelectionAtoms& a = clipboard.Atoms();
  const Atom type = Event.message_type;
  if (type != a.XdndEnter && type != a.XdndPosition && type != a.XdndLeave && type != a.XdndDrop) return false;
  Display* dpy = FBackend.X.Dpy;
  const auto source = Window(Event.data.l[0]);

  if (type == a.XdndEnter) {
    FDrag = {};
    FDrag.Source = source;
    FDrag.Version = int(std::min(kXdndVersion, long((unsigned long)Event.data.l[1] >> 24)));
    std::vector<long> types;
    if (Event.data.l[1] & 1)
      types = FBackend.X.Property32(source, a.XdndTypeList, XA_ATOM, kMaxDragTypes);
    else
      types.assign(Event.data.l + 2, Event.data.l + 5);
    FDrag.OffersUris = std::find(types.begin(), types.end(), long(a.UriList)) != types.end();
    return true;
  }
  // Messages of another drag than the one entered are not answered.
  if (!FDrag.Source || source != FDrag.Source) return true;

  if (type == a.XdndLeave) {
    FDrag = {};
    return true;
  }
  if (type == a.XdndPosition) {
    const auto root = (unsigned long)Event.data.l[2];
    FDrag.At = ScreenToClient(POINT{LONG(short(root >> 16)), LONG(short(root & 0xFFFF))});
    FDrag.Accepting = FAcceptsFiles && FDrag.OffersUris && !FGone;
    // Bit 1: positions wanted over the whole window.
    SendToSource(dpy, source, FId, a.XdndStatus, FDrag.Accepting ? 3 : 2, 0, 0,
                 FDrag.Accepting ? long(a.XdndActionCopy) : long(None));
    return true;
  }

  // The drop: the list read from the source, which must answer in time.
  const Drag drag = FDrag;
  FDrag = {};
  std::vector<std::string> paths;
  if (drag.Accepting && FAcceptsFiles) {
    SelectionLimits limits;
    limits.MaxBytes = kMaxUriListBytes;
    const Time when = drag.Version >= 1 ? Time((unsigned long)Event.data.l[2]) : CurrentTime;
    const SelectionValue list =
        ReadSelection(FBackend.X, a, clipboard.Requestor(), a.XdndSelection, a.UriList, when, limits);
    if (list.Outcome == ReadOutcome::Read && list.Format == 8 &&
        (list.Type == a.UriList || list.Type == XA_STRING || list.Type == a.Utf8String))
      paths = LocalPathsOf(list.Data, ThisHostName());
  }
  const bool taken = !paths.empty();
  if (drag.Version >= 2)
    SendToSource(dpy, source, FId, a.XdndFinished, taken ? 1 : 0, taken ? long(a.XdndActionCopy) : long(None), 0, 0);
  if (taken) FEvents.FilesDropped(paths, drag.At);
  return true;
}

}  // namespace orvane::platform::x11
