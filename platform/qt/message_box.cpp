// Modal boxes on QMessageBox.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWindow>

#include "form_window.h"
#include "qt_backend.h"
#include "x11_watch.h"

namespace orvane::platform {

namespace {

// Centres the box's client area on its owner's once QMessageBox has sized it
// to its text, which it does in its own show (Qt places a dialog before that,
// for the size it had).
class CentreOnOwner : public QObject {
public:
  CentreOnOwner(QMessageBox& Box, QWindow& Owner) : QObject(&Box), FBox(Box), FOwner(Owner) {
    Box.installEventFilter(this);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != &FBox || Event->type() != QEvent::Show) return false;
    FBox.removeEventFilter(this);
    QCoreApplication::sendEvent(&FBox, Event);  // the box's own show, which sizes it
    const QRect owner = FOwner.geometry();
    FBox.windowHandle()->setPosition(owner.center() - QPoint(FBox.width() / 2, FBox.height() / 2));
    return true;
  }

private:
  QMessageBox& FBox;
  QWindow& FOwner;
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

}  // namespace

int QtBackend::MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) {
  QMessageBox box(IconOf(Type), QString::fromStdString(Caption), QString::fromStdString(Text), ButtonsOf(Type));
  return ResultOf(RunBox(box, Owner));
}

}  // namespace orvane::platform
