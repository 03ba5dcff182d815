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

#include "form_window.h"
#include "qt_backend.h"
#include "x11_watch.h"

namespace orvane::platform {

namespace {

using namespace std::chrono_literals;

// Whether the X focus is on no window: None, or PointerRoot (keys to whatever
// is under the pointer), where a closed box's focus reverts.
bool FocusOnNoWindow(xcb_connection_t* c) {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const bool none = !reply || reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT;
  std::free(reply);
  return none;
}

// The keys typed just after a box closes go to its owner, as on Windows, where
// the system activates the owner again. Most window managers focus the owner
// at once. weston's (XWayland) keeps the focus on no window until XWayland
// lets the box's surface go, about a second later, and the keys typed
// meanwhile are lost; it ignores activation requests too. So the owner holds
// the keyboard until the focus is on a window again, at most two seconds
// (longer than XWayland's delay).
void HoldKeysForOwner(QWindow& owner) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || !owner.isVisible() || !FocusOnNoWindow(c)) return;
  owner.requestActivate();  // without a window manager Qt sets the focus itself
  // Owner events on: the keys the program's windows would get anyway stay theirs.
  auto grab = xcb_grab_keyboard_reply(
      c,
      xcb_grab_keyboard(c, 1, xcb_window_t(owner.winId()), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr);
  const bool grabbed = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(grab);
  if (!grabbed) return;
  auto* poll = new QTimer(&owner);
  const auto until = std::chrono::steady_clock::now() + 2s;
  QObject::connect(poll, &QTimer::timeout, poll, [c, poll, until] {
    if (FocusOnNoWindow(c) && std::chrono::steady_clock::now() < until) return;
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    poll->stop();
    poll->deleteLater();
  });
  poll->start(20ms);
}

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
  QMessageBox box(IconOf(Type), QString::fromStdString(Caption), {}, ButtonsOf(Type));
  box.setText(FittedText(Text, box));
  // A handler behind the box may destroy its owner.
  const QPointer<QWindow> owner = Owner ? QtFormWindow::Of(Owner) : nullptr;
  const int result = ResultOf(RunBox(box, Owner));
  if (owner) HoldKeysForOwner(*owner);
  return result;
}

}  // namespace orvane::platform
