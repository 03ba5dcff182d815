// Test access to what the Qt backend puts behind a form: its QWindow, for
// the tests of the Qt backend's own translation; the portable fixture is
// probe.h.
#pragma once

#include <QWindow>

#include "platform/qt/form_window.h"
#include "support/probe.h"

inline QWindow* QtWindowOf(TForm& form) { return QtFormWindow::FromHandle(form.GetHandle()); }

// FormTest, with the form's Qt window.
template <class Form>
class QtFormTest : public FormTest<Form> {
protected:
  void SetUp() override {
    FormTest<Form>::SetUp();
    w = QtWindowOf(*this->form);
  }

  QWindow* w = nullptr;
};
