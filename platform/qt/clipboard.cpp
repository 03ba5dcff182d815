// The clipboard on Qt: QClipboard's own (on X11 it serves the CLIPBOARD
// selection, waits a bounded time for another owner's answer and hands its
// text to a clipboard manager at exit).
#include <QtGui/qpa/qplatformnativeinterface.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QStringList>
#include <algorithm>

#include "qt_backend.h"

namespace orvane::platform {

namespace {

QClipboard* TheClipboard() { return qApp ? QGuiApplication::clipboard() : nullptr; }

// Qt's xcb plugin takes the selection with the time of the last event it
// saw; the server ignores a time older than the last owner's (a program that
// has had no input since another took the clipboard). The server's time now
// brings Qt's up to date.
void CatchUpServerTime() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!native || !screen) return;
  using SetTime = void (*)(QScreen*, std::uint32_t);
  const auto setTime = reinterpret_cast<SetTime>(native->nativeResourceFunctionForScreen("setapptime"));
  const auto now = std::uint32_t(reinterpret_cast<quintptr>(native->nativeResourceForScreen("gettimestamp", screen)));
  if (setTime && now) setTime(screen, now);
}

// Whether the clipboard offers text. The formats are asked for once: each of
// Qt's own checks asks a silent owner again, and waits again.
bool OffersText(const QMimeData* data) {
  if (!data) return false;
  const QStringList formats = data->formats();
  return std::any_of(formats.begin(), formats.end(), [](const QString& format) {
    return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"));
  });
}

}  // namespace

bool QtBackend::SetClipboardText(const std::string& Utf8) {
  QClipboard* clipboard = TheClipboard();
  if (!clipboard) return false;
  CatchUpServerTime();
  clipboard->setText(QString::fromStdString(Utf8));
  return clipboard->ownsClipboard() || QGuiApplication::platformName() != QLatin1String("xcb");
}

std::optional<std::string> QtBackend::ClipboardText() {
  QClipboard* clipboard = TheClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!OffersText(data)) return std::nullopt;
  // Qt has made the owner's bytes text already: bytes that are not UTF-8
  // come as replacement characters.
  return data->text().toStdString();
}

bool QtBackend::ClipboardHasText() {
  QClipboard* clipboard = TheClipboard();
  return OffersText(clipboard ? clipboard->mimeData() : nullptr);
}

void QtBackend::ClearClipboard() {
  if (QClipboard* clipboard = TheClipboard(); clipboard && clipboard->ownsClipboard()) clipboard->clear();
}

}  // namespace orvane::platform
