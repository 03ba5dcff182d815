// Test access to forms, on any backend: the view state of TOrvane, frame
// counts, forms made as the program makes them, the window behind a form,
// events handled for a while, and GL read-back. What only the Qt backend has
// is in qt_probe.h.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "demo/Unit1.h"
#include "platform/backend_choice.h"
#include "support/native_window.h"
#include "support/x_client.h"

// The tests name the layer's types and calls as a program does.
using namespace orvane::platform;

// Opens the protected state of a view form class to the tests and counts the
// frames it draws.
template <class Base>
class Probe : public Base {
public:
  using Base::Base;
  int Frames = 0;
  void RenderFrame() override {
    ++Frames;
    Base::RenderFrame();
  }

  using Base::FDeviceContext;
  using Base::FRenderingContext;
  using Base::FMouseDownX;
  using Base::FMouseDownY;
  using Base::FPhi;
  using Base::FTheta;
  using Base::FR;
  using Base::FDragPhi;
  using Base::FDragTheta;
  using Base::FX;
  using Base::FY;
  using Base::FDragX;
  using Base::FDragY;
  using Base::FLastMouseX;
  using Base::FLastMouseY;
  using Base::FMouseSpeedX;
  using Base::FMouseSpeedY;
  using Base::FTimer;
  using Base::FMaximized;
  using Base::ShowStatus;
  using Base::ShowAxes;
  using Base::ApplyProjection;
  using Base::SetupLighting;
  using Base::ShowCameraStatus;
  using Base::FreeRotationStep;
  using Base::ToggleMaximized;
};

using ProbeForm1 = Probe<TForm1>;

// Creates a form through the application, as the program does.
template <class T>
T* MakeForm() {
  T* form = nullptr;
  Application->CreateForm(form);
  return form;
}

// A fresh form of class Form for each test, with its frame count at 0 once
// construction is over.
template <class Form>
class FormTest : public testing::Test {
protected:
  void SetUp() override {
    form = MakeForm<Form>();
    form->Frames = 0;
  }
  void TearDown() override { delete form; }

  Form* form = nullptr;
};

inline FormWindow* WindowOf(TForm& form) { return FormWindowOf(form.GetHandle()); }
// The X window behind the form, for support/x_client.h.
inline unsigned long XWindowOf(TForm& form) { return XWindowOf(WindowOf(form)); }

// Resizes the form's client area to width x height device pixels, as another
// client may; the form hears of it through its events.
inline void ResizeClient(TForm& form, int width, int height) {
  xclient::Resize(XWindowOf(form), width, height);
  xclient::Sync();
}

// Whether the layer runs on the Qt backend, for the cases of Qt's own ways.
inline bool OnQt() { return std::string(RunningBackend()->Name()) == "qt"; }

// The backend's context current on this thread; null when none is.
inline GlContext* CurrentContext() { return RunningBackend()->CurrentContext(); }

// Handles events for about `ms` milliseconds, or until `done` holds.
inline bool Pump(int ms, const std::function<bool()>& done = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    RunningBackend()->ProcessEvents();
    if (done && done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done ? done() : true;
}

inline std::array<float, 16> GetMatrix(GLenum which) {
  std::array<float, 16> m{};
  glGetFloatv(which, m.data());
  return m;
}

// RGB rows of the current read buffer, bottom row first.
inline std::vector<unsigned char> ReadPixels(int width, int height, GLenum buffer = GL_BACK) {
  std::vector<unsigned char> pixels(size_t(width) * height * 3);
  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
