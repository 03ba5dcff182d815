#include <QApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../dialogs.h"
#include "accessibility.h"
#include "form_window.h"
#include "x11_watch.h"

namespace orvane::platform {

TApplication* Application = new TApplication;
static TScreen gScreen;
TScreen* Screen = &gScreen;

namespace {

// Never destroyed by a static destructor: Qt calls exit() from inside the loop
// when the X connection breaks, and tearing the application down under its
// live windows there crashes. TApplication's destructor frees it.
std::unique_ptr<QApplication>& gQt = *new std::unique_ptr<QApplication>;
std::exception_ptr gDeferred;

struct StartupMessage {
  QtMsgType Type;
  QByteArray Category;
  QString Text;
};
std::vector<StartupMessage> gStartupMessages;

// Qt ends a start without a display with a fatal message and abort(). Say what
// is wrong in one line instead and end with 1.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    gStartupMessages.push_back({type, context.category, text});
    return;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  if (platform && *platform && QByteArray(platform) != "xcb")
    std::fprintf(stderr, "%s: cannot start the windowing platform \"%s\"\n", program_invocation_short_name, platform);
  else if (!display || !*display)
    std::fprintf(stderr, "%s: no display: DISPLAY is not set\n", program_invocation_short_name);
  else
    std::fprintf(stderr, "%s: cannot open display \"%s\"\n", program_invocation_short_name, display);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void DeferException(std::exception_ptr Error) {
  if (!gDeferred) gDeferred = Error;
  QCoreApplication::exit(1);
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // The forms hold windows and contexts of the Qt application: they go first.
  orvane::platform::WatchMainWindow(nullptr);
  FMainForm = nullptr;
  DestroyComponents();
  gQt.reset();
}

void TApplication::Initialize() {
  if (FInitialized) return;
  FInitialized = true;
  // The program takes no options: Qt sees the program's name only.
  static int argc = 1;
  static char* argv[] = {program_invocation_short_name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  orvane::platform::PrepareX11Watch();
  gQt = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  orvane::platform::WatchX11();
  for (const StartupMessage& m : gStartupMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
    qt_message_output(m.Type, context, m.Text);
  }
  gStartupMessages.clear();
  // The main form's close ends the loop; a closing message box must not.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::AddForm(TForm* Form) {
  if (!FMainForm) FMainForm = Form;
}

void TApplication::RemoveForm(TForm* Form) {
  if (FMainForm != Form) return;
  orvane::platform::WatchMainWindow(nullptr);  // its window goes next, by the program's own hand
  FMainForm = nullptr;
}

void TApplication::Run() {
  if (FMainForm) {
    orvane::platform::HoldAccessibilityRoot();
    FMainForm->Show();
    orvane::platform::WatchMainWindow(orvane::platform::FormWindow::FromHandle(FMainForm->GetHandle()));
    if (!FTerminated && !gDeferred) QApplication::exec();
  }
  if (std::exception_ptr error = std::exchange(gDeferred, nullptr)) std::rethrow_exception(error);
}

void TApplication::Terminate() {
  FTerminated = true;
  QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

String TApplication::Title() const {
  return gQt ? QGuiApplication::applicationDisplayName().toStdString() : String(program_invocation_short_name);
}

void TApplication::ShowException(const Exception* E) {
  const String text = E ? E->Message() : String();
  std::fprintf(stderr, "%s: %s\n", Title().c_str(), text.empty() ? "an exception ended the program" : text.c_str());
  if (!gQt) return;
  if (QThread::currentThread()->loopLevel() > 0) {  // called from inside a loop
    MessageBoxA(nullptr, text.c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  // By now a quit is pending (the destroyed form's quit message) or the loop
  // was told to exit, and either closes a box at once. Drop the pending one and
  // show the box from a fresh loop, which starts with no quit asked for.
  QCoreApplication::removePostedEvents(gQt.get(), QEvent::MetaCall);
  QTimer::singleShot(0, gQt.get(), [&] {
    MessageBoxA(nullptr, text.c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
    QCoreApplication::exit(0);
  });
  QApplication::exec();
}

int TScreen::Width() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int(std::lround(screen->geometry().width() * screen->devicePixelRatio())) : 0;
}

int TScreen::Height() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int(std::lround(screen->geometry().height() * screen->devicePixelRatio())) : 0;
}

void PostQuitMessage(int ExitCode) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [ExitCode] { QCoreApplication::exit(ExitCode); }, Qt::QueuedConnection);
}

}  // namespace orvane::platform
