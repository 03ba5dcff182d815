// Modal boxes on QMessageBox.
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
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
  // Null once destroyed: a handler behind the box may destroy its owner.
  QPointer<QWindow> Owner;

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

// Centres the box's client area on its owner's once QMessageBox has sized it
// to its text, which it does in its own show (Qt places a dialog before that,
// for the size it had).
class CentreOnOwner : public QObject {
public:
  CentreOnOwner(QMessageBox& Box, QWindow& Owner) : QObject(&Box), FBox(Box), FOwner(&Owner) {
    Box.installEventFilter(this);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != &FBox || Event->type() != QEvent::Show) return false;
    FBox.removeEventFilter(this);
    if (!FOwner) return false;                  // the owner went while the box was being made
    QCoreApplication::sendEvent(&FBox, Event);  // the box's own show, which sizes it
    const QRect owner = FOwner->geometry();
    QPoint at = owner.center() - QPoint(FBox.width() / 2, FBox.height() / 2);
    // Kept on the owner's screen, a box as tall as it is too.
    if (const QScreen* screen = FOwner->screen()) {
      const QRect room = screen->availableGeometry();
      at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - FBox.width())));
      at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - FBox.height())));
    }
    FBox.windowHandle()->setPosition(at);
    return true;
  }

private:
  QMessageBox& FBox;
  QPointer<QWindow> FOwner;
};

// Esc's button: Cancel, else No, else the one button (Qt finds the same at
// the show, but tells nobody).
QAbstractButton* EscapeOf(QMessageBox& box) {
  for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
    if (QAbstractButton* button = box.button(b)) return button;
  return nullptr;
}

int RunBox(QMessageBox& box, FormWindow* owner) {
  box.winId();  // gives the box its window, for the owner to hold and the watch to see
  if (owner) {
    box.windowHandle()->setTransientParent(QtFormWindow::Of(owner));
    new CentreOnOwner(box, *QtFormWindow::Of(owner));  // owned by the box
  }
  QAbstractButton* escape = EscapeOf(box);
  box.setEscapeButton(escape);
  // A box that another program destroys or unmaps can never be answered, and
  // the windows behind it would stay blocked: take it as closed with Esc, which
  // for a box with one button is that button.
  const orvane::platform::WindowLossWatch watch(*box.windowHandle(), [escape] { escape->click(); });
  box.exec();
  // Ended without an answer (Quit ends every loop): as Esc, too.
  QAbstractButton* answer = box.clickedButton() ? box.clickedButton() : escape;
  return box.standardButton(answer);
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

// A text taller than the screen is cut, as the X11 box cuts it, so that the
// box and its buttons stay on the screen; the last line left says so.
QString FittedText(const std::string& Text, const QMessageBox& Box) {
  const QString text = QString::fromStdString(Text);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return text;
  // The title bar, the box's margins and its row of buttons.
  constexpr int kAllowance = 160;
  const int lineHeight = std::max(1, QFontMetrics(Box.font()).lineSpacing());
  const qsizetype fits = std::max(2, (screen->availableGeometry().height() - kAllowance) / lineHeight);
  QStringList lines = text.split(u'\n');
  if (lines.size() <= fits) return text;
  const qsizetype cut = lines.size() - fits + 1;
  lines.resize(fits - 1);
  lines.append(QStringLiteral("... (%1 more lines not shown)").arg(cut));
  return lines.join(u'\n');
}

}  // namespace

int QtBackend::MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) {
  OwnedBox box(IconOf(Type), QString::fromStdString(Caption), {}, ButtonsOf(Type));
  box.setText(FittedText(Text, box));
  if (Owner) box.Owner = QtFormWindow::Of(Owner);
  return ResultOf(RunBox(box, Owner));
}

}  // namespace orvane::platform
