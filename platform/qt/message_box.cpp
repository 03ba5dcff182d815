// Modal boxes on QMessageBox.
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "form_window.h"
#include "qt_backend.h"
#include "x11_watch.h"

namespace orvane::platform {

namespace {

using namespace std::chrono_literals;

xcb_window_t FocusOf(xcb_connection_t* c) {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
  std::free(reply);
  return focus;
}

// The keys typed just after a box closes go to its owner, as on Windows, where
// the system activates the owner again. Most window managers focus the owner
// at once. weston's (XWayland) keeps the focus on no window until XWayland
// lets the box's surface go, about a second later, and the keys typed
// meanwhile are lost; it ignores activation requests too. So a box that has
// the focus as it closes hands the keyboard to its owner until the focus is on
// another window, at most two seconds (longer than XWayland's delay); without
// a window manager the owner takes the focus itself.
class OwnedBox : public QMessageBox {
public:
  OwnedBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons)
      : QMessageBox(icon, title, text, buttons) {
    // A button (Return and Esc click one) closes the box without done().
    connect(this, &QMessageBox::buttonClicked, this, [this] { HandKeysToOwner(); });
  }
  QWindow* Owner = nullptr;

  void done(int result) override {
    HandKeysToOwner();
    QMessageBox::done(result);
  }

private:
  void HandKeysToOwner() {
    if (!isVisible() || std::exchange(FHanded, true)) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !Owner || !Owner->isVisible() || !windowHandle()) return;
    const auto box = xcb_window_t(windowHandle()->winId());
    if (FocusOf(c) != box) return;  // the user has gone to another window meanwhile
    // Owner events on: the keys the program's windows get anyway stay theirs.
    auto grab = xcb_grab_keyboard_reply(c,
                                        xcb_grab_keyboard(c, 1, xcb_window_t(Owner->winId()), XCB_CURRENT_TIME,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                        nullptr);
    const bool grabbed = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(grab);
    if (!grabbed) return;
    QWindow* owner = Owner;
    const bool managed = FrameExtentsRequest::WindowManagerRuns(*owner);
    const auto until = std::chrono::steady_clock::now() + 2s;
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [c, box, owner, managed, until, poll] {
      // None, or PointerRoot (keys to whatever is under the pointer): where a
      // closed box's focus goes back to.
      const xcb_window_t focus = FocusOf(c);
      const bool onNoWindow = focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT;
      if ((!onNoWindow && focus != box) || std::chrono::steady_clock::now() >= until) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        poll->stop();
        poll->deleteLater();
      } else if (onNoWindow && !managed) {
        owner->requestActivate();  // without a window manager Qt sets the focus itself
      }
    });
    poll->start(20ms);
  }

  bool FHanded = false;
};

int RunBox(QMessageBox& box, FormWindow* owner) {
  box.winId();  // gives the box its window, for the owner to hold and the watch to see
  if (owner) box.windowHandle()->setTransientParent(QtFormWindow::Of(owner));
  // A box that another program destroys or unmaps can never be answered, and
  // the windows behind it would stay blocked: take it as closed with Esc, which
  // for a box with one button is that button.
  const orvane::platform::WindowLossWatch watch(*box.windowHandle(), [&box] {
    if (QAbstractButton* escape = box.escapeButton())
      escape->click();
    else
      box.done(QMessageBox::Ok);
  });
  return box.exec();
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ButtonsOf(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

int ResultOf(int button) {
  switch (button) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
  }
}

}  // namespace

int QtBackend::MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) {
  OwnedBox box(IconOf(Type), QString::fromStdString(Caption), QString::fromStdString(Text), ButtonsOf(Type));
  if (Owner) box.Owner = QtFormWindow::Of(Owner);
  return ResultOf(RunBox(box, Owner));
}

}  // namespace orvane::platform
