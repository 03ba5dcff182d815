#include <QAbstractButton>
#include <QMessageBox>
#include <QWindow>

#include "../dialogs.h"
#include "form_window.h"
#include "x11_watch.h"

namespace orvane::platform {

namespace {

int RunBox(QMessageBox& box, HWND owner) {
  box.winId();  // gives the box its window, for the owner to hold and the watch to see
  if (owner) box.windowHandle()->setTransientParent(orvane::platform::FormWindow::FromHandle(owner));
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

void ShowMessage(const String& Msg) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(Application->Title()), QString::fromStdString(Msg),
                  QMessageBox::Ok);
  RunBox(box, nullptr);
}

int MessageBoxA(HWND Owner, const char* Text, const char* Caption, UINT Type) {
  QMessageBox box(IconOf(Type), QString::fromUtf8(Caption ? Caption : "Error"), QString::fromUtf8(Text ? Text : ""),
                  ButtonsOf(Type));
  return ResultOf(RunBox(box, Owner));
}

}  // namespace orvane::platform
