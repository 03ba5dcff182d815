#include <QApplication>
#include <QScreen>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "accessibility.h"
#include "form_window.h"
#include "qt_backend.h"
#include "x11_watch.h"

namespace orvane::platform {

namespace {

// Never destroyed by a static destructor: Qt calls exit() from inside the loop
// when the X connection breaks, and tearing the application down under its
// live windows there crashes. Shutdown frees it.
std::unique_ptr<QApplication>& gQt = *new std::unique_ptr<QApplication>;

struct StartupMessage {
  QtMsgType Type;
  QByteArray Category;
  QString Text;
};
std::vector<StartupMessage> gStartupMessages;

// Why Qt could not start: the display, or the platform, that it could not reach.
std::string StartFailure() {
  const auto set = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
  };
  const char* platform = set("QT_QPA_PLATFORM");
  const char* display = set("DISPLAY");
  const char* wayland = set("WAYLAND_DISPLAY");
  // Wayland alone: named as the one platform, or the only display there is.
  const bool waylandOnly = platform
                               ? QByteArray(platform).toLower().startsWith("wayland") && !std::strchr(platform, ';')
                               : wayland && !display;
  if (waylandOnly)
    return wayland ? "cannot connect to the Wayland display \"" + std::string(wayland) + "\""
                   : "no Wayland display: WAYLAND_DISPLAY is not set";
  if (platform && std::string(platform) != "xcb")
    return "cannot start the windowing platform \"" + std::string(platform) + "\"";
  if (!display) return "no display: DISPLAY is not set";
  return "cannot open display \"" + std::string(display) + "\"";
}

[[noreturn]] void EndWith(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// Qt ends a start without a display with a fatal message and abort(). Say what
// is wrong in one line instead and end with 1.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) EndWith(StartFailure());
  // A message without a category is Qt's "default" one, which it prints bare.
  gStartupMessages.push_back({type, context.category ? context.category : "default", text});
}

// The windowing platforms that give this program a window on a desktop, with
// OpenGL and message boxes beside it: X11 and Wayland. The others abort (linuxfb
// without a framebuffer device), show nothing anywhere (offscreen, minimal,
// vnc without a viewer) or cannot put a message box beside a GL window (eglfs).
bool DesktopPlatform(const QString& name) { return name == "xcb" || name == "wayland" || name.startsWith("wayland-"); }

// Qt's device pixel ratio, from QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and
// the platform, scales the stored window: at 0 or NaN it is an invisible 1 x 1
// window that never ends, below 0.1 too small to see, and beyond 10 bigger than
// any screen (from about 38 it no longer fits X11, from about 75 the GL driver
// crashes).
constexpr double kSmallestScale = 0.1;
constexpr double kLargestScale = 10;

// The first screen's scale outside that range, with the settings behind it.
std::optional<std::string> UnusableScale() {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const double scale = screen->devicePixelRatio();
    if (scale >= kSmallestScale && scale <= kLargestScale) continue;  // NaN is neither
    std::string text = QByteArray::number(scale, 'g', 6).toStdString();
    std::string settings;
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
      if (const char* value = std::getenv(name); value && *value)
        settings += std::string(settings.empty() ? " (" : ", ") + name + "=" + value;
    return text + (settings.empty() ? "" : settings + ")");
  }
  return std::nullopt;
}

// Whether Qt will take X11: named first in QT_QPA_PLATFORM, or, without it,
// no Wayland display to prefer.
bool ComingOnX11() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return QByteArray(platform).toLower().startsWith("xcb");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !wayland || !*wayland;
}

// On X11 the form scales itself by Xft.dpi (TForm::Scaled) and places its
// window in device pixels, as the X11 backend does: Qt's own scaling by Xft.dpi
// is turned off for the start of the application (where Qt reads it), and the
// environment given back for the program's children. QT_SCALE_FACTOR still
// scales what Qt draws, its message boxes.
class DevicePixelsOnX11 {
public:
  DevicePixelsOnX11() {
    if (!ComingOnX11()) return;
    FActive = true;
    if (const char* value = std::getenv(kName)) FBefore = value;
    setenv(kName, "0", 1);
  }
  ~DevicePixelsOnX11() {
    if (!FActive) return;
    if (FBefore)
      setenv(kName, FBefore->c_str(), 1);
    else
      unsetenv(kName);
  }
  DevicePixelsOnX11(const DevicePixelsOnX11&) = delete;
  DevicePixelsOnX11& operator=(const DevicePixelsOnX11&) = delete;

private:
  static constexpr const char* kName = "QT_ENABLE_HIGHDPI_SCALING";
  bool FActive = false;
  std::optional<std::string> FBefore;
};

}  // namespace

// The backend's entry (platform/backend_choice.cpp).
Backend& TheQtBackend() {
  static QtBackend backend;
  return backend;
}

void QtBackend::Initialize() {
  // The program takes no options: Qt sees the program's name only.
  static int argc = 1;
  static char* argv[] = {program_invocation_short_name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  orvane::platform::PrepareX11Watch();
  {
    const DevicePixelsOnX11 devicePixels;
    gQt = std::make_unique<QApplication>(argc, argv);
  }
  qInstallMessageHandler(previous);
  // The platform Qt took, from QT_QPA_PLATFORM (a list that Qt tries in turn).
  if (const QString platform = QGuiApplication::platformName(); !DesktopPlatform(platform))
    EndWith("the windowing platform \"" + platform.toStdString() +
            "\" (QT_QPA_PLATFORM) gives no desktop window for OpenGL; use xcb or wayland");
  if (const std::optional<std::string> scale = UnusableScale())
    EndWith("the scale factor " + *scale + " is not usable; give one from " +
            QByteArray::number(kSmallestScale).toStdString() + " to " +
            QByteArray::number(kLargestScale).toStdString());
  orvane::platform::WatchX11();
  for (const StartupMessage& m : gStartupMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
    qt_message_output(m.Type, context, m.Text);
  }
  gStartupMessages.clear();
  // The main form's close ends the loop; a closing message box must not.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

void QtBackend::Shutdown() { gQt.reset(); }

std::string QtBackend::ApplicationName() const { return QGuiApplication::applicationDisplayName().toStdString(); }

int QtBackend::ScreenWidth() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int(std::lround(screen->geometry().width() * screen->devicePixelRatio())) : 0;
}

int QtBackend::ScreenHeight() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int(std::lround(screen->geometry().height() * screen->devicePixelRatio())) : 0;
}

// Qt's screens, in device pixels. Their dots per inch on X11 are Qt's logical
// ones, Xft.dpi's or 96 as the X11 backend's (Qt's scaling by Xft.dpi being
// off, and QT_SCALE_FACTOR not the desktop's); elsewhere Qt's logical dots per
// inch times its scale (the compositor's).
std::vector<MonitorArea> QtBackend::Monitors() const {
  std::vector<MonitorArea> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  for (const QScreen* screen : QGuiApplication::screens()) {
    const double ratio = screen->devicePixelRatio();
    const auto device = [ratio](const QRect& r) {
      return RECT{LONG(std::lround(r.left() * ratio)), LONG(std::lround(r.top() * ratio)),
                  LONG(std::lround((r.left() + r.width()) * ratio)), LONG(std::lround((r.top() + r.height()) * ratio))};
    };
    const int dpi = int(std::lround(screen->logicalDotsPerInch() * (x11 ? 1 : ratio)));
    monitors.push_back({device(screen->geometry()), device(screen->availableGeometry()), dpi, screen == primary});
  }
  return monitors;
}

void QtBackend::WatchMainWindow(FormWindow* Window) {
  orvane::platform::WatchMainWindow(Window ? QtFormWindow::Of(Window) : nullptr);
}

int QtBackend::Run() {
  // Qt hands the application to the accessibility bridge as its loop starts.
  orvane::platform::HoldAccessibilityRoot();
  return QApplication::exec();
}

void QtBackend::Quit(int ExitCode) { QCoreApplication::exit(ExitCode); }

// Queued on the application, where CancelQuit finds it.
void QtBackend::PostQuit(int ExitCode) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [ExitCode] { QCoreApplication::exit(ExitCode); }, Qt::QueuedConnection);
}

// Qt keeps a quit asked for outside a loop until its next QApplication::exec,
// which drops it, and ends every box's loop before that.
void QtBackend::CancelQuit() { QCoreApplication::removePostedEvents(gQt.get(), QEvent::MetaCall); }

void QtBackend::ProcessEvents() { QCoreApplication::processEvents(); }

bool QtBackend::InLoop() const { return QThread::currentThread()->loopLevel() > 0; }

}  // namespace orvane::platform
