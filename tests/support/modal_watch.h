// Catches the modal boxes that a piece of code opens: a timer, which keeps
// ticking inside the box's own loop, records each box and closes it.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/qt/form_window.h"

// The messages of the three set-up steps that can fail, in their order.
const std::string kPixelFormatMessage = "Nie udało się ustalić formatu pikseli";
const std::string kContextMessage = "Nie udało się pobrać uchwytu kontekstu grafiki";
const std::string kMakeCurrentMessage = "Inicjacja grafiki OpenGL nie powiodła się";

struct SeenBox {
  std::string Text;
  bool Modal = false;
  bool FormWindowVisible = false;  // some form's window was on screen meanwhile
};

class ModalWatch {
public:
  ModalWatch() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
    FTimer.start(20);
  }
  std::vector<SeenBox> Boxes;

private:
  void Check() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    SeenBox seen{box->text().toStdString(), box->isModal(), false};
    for (QWindow* w : QGuiApplication::topLevelWindows())
      if (dynamic_cast<orvane::platform::FormWindow*>(w) && w->isVisible()) seen.FormWindowVisible = true;
    Boxes.push_back(seen);
    box->done(QMessageBox::Ok);
  }
  QTimer FTimer;
};

inline std::vector<std::string> TextsOf(const std::vector<SeenBox>& boxes) {
  std::vector<std::string> texts;
  for (const SeenBox& b : boxes) texts.push_back(b.Text);
  return texts;
}
