// The handle calls take null or stale handles without failing the process: they
// report failure or do nothing.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/fault_injection.h"
#include "support/modal_watch.h"
#include "support/posted_quit.h"
#include "support/probe.h"

namespace {

using orvane::platform::InjectSetupFault;
using orvane::platform::SetupFault;

TEST(NullHandles, CallsReportFailureAndDoNothing) {
  ProbeForm1* form = MakeForm<ProbeForm1>();
  HDC dc = form->FDeviceContext;
  HGLRC rc = form->FRenderingContext;
  ASSERT_TRUE(dc && rc);
  GlContext* current = CurrentContext();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), rc);
  PIXELFORMATDESCRIPTOR request{};
  request.nSize = sizeof request;

  struct Call {
    const char* Name;
    long long Result, Expected;
  };
  const Call calls[] = {
      {"GetDC(nullptr)", (long long)(GetDC(nullptr) != nullptr), 0},
      {"ReleaseDC(nullptr, nullptr)", ReleaseDC(nullptr, nullptr), 0},
      {"ReleaseDC(window, nullptr)", ReleaseDC(form->GetHandle(), nullptr), 0},
      {"ChoosePixelFormat(nullptr, ..)", ChoosePixelFormat(nullptr, &request), 0},
      {"SetPixelFormat(nullptr, ..)", SetPixelFormat(nullptr, 1, &request), FALSE},
      {"wglCreateContext(nullptr)", (long long)(wglCreateContext(nullptr) != nullptr), 0},
      {"wglMakeCurrent(dc, nullptr)", wglMakeCurrent(dc, nullptr), FALSE},
      {"wglMakeCurrent(nullptr, rc)", wglMakeCurrent(nullptr, rc), FALSE},
      {"wglDeleteContext(nullptr)", wglDeleteContext(nullptr), FALSE},
      {"SwapBuffers(nullptr)", SwapBuffers(nullptr), FALSE},
      {"ShowWindow(nullptr, SW_SHOWNORMAL)", ShowWindow(nullptr, SW_SHOWNORMAL), FALSE},
      {"ShowWindow(nullptr, SW_SHOWMAXIMIZED)", ShowWindow(nullptr, SW_SHOWMAXIMIZED), FALSE},
      {"ShowWindow(nullptr, SW_MINIMIZE)", ShowWindow(nullptr, SW_MINIMIZE), FALSE},
      {"ShowWindow(nullptr, SW_RESTORE)", ShowWindow(nullptr, SW_RESTORE), FALSE},
      {"ShowWindow(nullptr, SW_HIDE)", ShowWindow(nullptr, SW_HIDE), FALSE},
      {"IsIconic(nullptr)", IsIconic(nullptr), FALSE},
      {"IsWindowVisible(nullptr)", IsWindowVisible(nullptr), FALSE},
  };
  for (const Call& c : calls) EXPECT_EQ(c.Result, c.Expected) << c.Name;
  // A failing make-current leaves the form's context current: it stays from
  // construction to destruction.
  EXPECT_EQ(CurrentContext(), current);

  // No context current: swaps and drawing go nowhere.
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_EQ(CurrentContext(), nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(SwapBuffers(dc), FALSE);
  EXPECT_NO_THROW({
    form->RenderFrame();
    form->SetKolorTla(TColor(0xFFFFFF));
    form->ApplyProjection();
    glClear(GL_COLOR_BUFFER_BIT);
  });
  EXPECT_FALSE(form->GetMgla());
  EXPECT_EQ(CurrentContext(), nullptr);
  EXPECT_EQ(wglMakeCurrent(dc, rc), TRUE) << "the form's context is still whole";
  delete form;
  ConsumeQuitMessage();
}

// The destructor releases what a failed set-up left: a null context and a
// device context without a pixel format.
TEST(NullHandles, DestroyingAFormAfterAFailedSetUpDoesNothingHarmful) {
  InjectSetupFault(SetupFault::CreateContext);
  ProbeForm1* form = nullptr;
  {
    ModalWatch watch;  // answers the set-up's messages
    form = MakeForm<ProbeForm1>();
    EXPECT_EQ(watch.Boxes.size(), 2u);
  }
  InjectSetupFault(SetupFault::None);
  ASSERT_EQ(form->FRenderingContext, nullptr);
  EXPECT_EQ(ReleaseDC(form->GetHandle(), form->FDeviceContext), 1);
  EXPECT_NO_THROW(delete form);
  EXPECT_EQ(CurrentContext(), nullptr);
}

}  // namespace
