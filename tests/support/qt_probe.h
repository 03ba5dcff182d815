// Test access to what the Qt backend puts behind a form: its window, events
// handled for a while, and the portable fixture of probe.h.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <functional>

#include "platform/qt/form_window.h"
#include "support/probe.h"

inline QWindow* WindowOf(TForm& form) { return QtFormWindow::FromHandle(form.GetHandle()); }

// FormTest, with the form's Qt window.
template <class Form>
class QtFormTest : public FormTest<Form> {
protected:
  void SetUp() override {
    FormTest<Form>::SetUp();
    w = WindowOf(*this->form);
  }

  QWindow* w = nullptr;
};

// Handles events for about `ms` milliseconds, or until `done` holds.
inline bool Pump(int ms, const std::function<bool()>& done = {}) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (done && done()) return true;
  }
  return done ? done() : true;
}
