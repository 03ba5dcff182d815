// The application object's bookkeeping: the forms and the main one, the
// deferred exception, the loop's start and end, and the exception box.
#include <cerrno>
#include <cstdio>
#include <utility>

#include <orvane/platform/forms.h>
#include "backend_choice.h"
#include "deferred_exception.h"
#include "form_link.h"
#include "startup_stamps.h"

namespace orvane::platform {

TApplication* Application = new TApplication;

namespace {

std::exception_ptr gDeferred;
int gOpenBoxes = 0;
int gOpenExceptionBoxes = 0;

String TextOf(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const Exception& E) {
    return E.Message();
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return String();
  }
}

void WriteLine(const String& Text, const char* WhenEmpty) {
  std::fprintf(stderr, "%s: %s\n", Application ? Application->Title().c_str() : program_invocation_short_name,
               Text.empty() ? WhenEmpty : Text.c_str());
}

}  // namespace

void DeferException(std::exception_ptr Error) {
  if (gDeferred || gOpenExceptionBoxes > 0) {
    WriteLine(TextOf(Error), "an exception with no message");
    return;
  }
  gDeferred = Error;
  if (gOpenBoxes == 0) TheBackend().Quit(1);  // else once the box is answered
}

OpenBox::OpenBox(bool ShowsException) : FShowsException(ShowsException) {
  ++gOpenBoxes;
  if (FShowsException) ++gOpenExceptionBoxes;
}

OpenBox::~OpenBox() {
  if (FShowsException) --gOpenExceptionBoxes;
  if (--gOpenBoxes == 0 && gDeferred)
    if (Backend* backend = RunningBackend()) backend->Quit(1);
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // One that no Run threw again (it came while a box shown after Run was up).
  if (std::exception_ptr error = std::exchange(gDeferred, nullptr))
    WriteLine(TextOf(error), "an exception with no message");
  // The forms hold windows and contexts of the backend: they go first.
  if (Backend* backend = RunningBackend()) backend->WatchMainWindow(nullptr);
  FMainForm = nullptr;
  DestroyComponents();
  StopBackend();
}

void TApplication::Initialize() {
  if (FInitialized) return;
  FInitialized = true;
  StartBackend();
  if (!Icon()->Empty()) TheBackend().SetApplicationIcon(PixelsOf(*Icon()));
  StampStartup(StartupPhase::Backend, TheBackend().Name());
}

void TApplication::AddForm(TForm* Form) {
  if (!FMainForm) FMainForm = Form;
}

void TApplication::RemoveForm(TForm* Form) {
  if (FMainForm != Form) return;
  // Its window goes next, by the program's own hand.
  if (Backend* backend = RunningBackend()) backend->WatchMainWindow(nullptr);
  FMainForm = nullptr;
}

void TApplication::Run() {
  if (FMainForm) {
    FMainForm->Show();
    TheBackend().WatchMainWindow(FormWindowOf(FMainForm->GetHandle()));
    if (!FTerminated && !gDeferred) TheBackend().Run();
  }
  if (std::exception_ptr error = std::exchange(gDeferred, nullptr)) std::rethrow_exception(error);
}

void TApplication::Terminate() {
  FTerminated = true;
  if (Backend* backend = RunningBackend()) backend->Quit(0);
}

void TApplication::ProcessMessages() { TheBackend().ProcessEvents(); }

String TApplication::Title() const {
  const Backend* backend = RunningBackend();
  return backend ? backend->ApplicationName() : String(program_invocation_short_name);
}

void TApplication::ShowException(const Exception* E) {
  const String text = E ? E->Message() : String();
  WriteLine(text, "an exception ended the program");
  Backend* running = RunningBackend();
  if (!running) return;
  Backend& backend = *running;
  // Exceptions of the handlers that run behind the box go to standard error.
  const OpenBox box(true);
  if (backend.InLoop()) {
    MessageBoxA(nullptr, text.c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  // By now a quit is pending (the destroyed form's quit message) or the loop
  // was told to end, and either closes a box at once. Drop the pending one and
  // show the box from a fresh loop, which starts with no quit asked for.
  backend.CancelQuit();
  std::unique_ptr<LoopTimer> first;
  first = backend.CreateTimer([&] {
    first->Stop();
    MessageBoxA(nullptr, text.c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
    backend.Quit(0);
  });
  first->Start(0);
  backend.Run();
}

void PostQuitMessage(int ExitCode) {
  if (Backend* backend = RunningBackend()) backend->PostQuit(ExitCode);
}

}  // namespace orvane::platform
