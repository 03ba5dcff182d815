// The clipboard on Qt: QClipboard's own (on X11 it serves the CLIPBOARD
// selection, waits a bounded time for another owner's answer and hands its
// text to a clipboard manager at exit).
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "../text_encoding.h"
#include "qt_backend.h"

namespace orvane::platform {

namespace {

QClipboard* TheClipboard() { return qApp ? QGuiApplication::clipboard() : nullptr; }

}  // namespace

bool QtBackend::SetClipboardText(const std::string& Utf8) {
  QClipboard* clipboard = TheClipboard();
  if (!clipboard) return false;
  clipboard->setText(QString::fromStdString(Utf8));
  return true;
}

std::optional<std::string> QtBackend::ClipboardText() {
  QClipboard* clipboard = TheClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data || !data->hasText()) return std::nullopt;
  // The bytes as the owner gave them: Qt's text would hide bad ones behind
  // replacement characters.
  const QByteArray raw = data->data(QStringLiteral("text/plain;charset=utf-8"));
  if (!raw.isEmpty()) {
    std::string text = raw.toStdString();
    if (!text.empty() && text.back() == '\0') text.pop_back();
    if (!IsUtf8(text)) return std::nullopt;
    return text;
  }
  return data->text().toStdString();
}

bool QtBackend::ClipboardHasText() {
  QClipboard* clipboard = TheClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasText();
}

void QtBackend::ClearClipboard() {
  if (QClipboard* clipboard = TheClipboard(); clipboard && clipboard->ownsClipboard()) clipboard->clear();
}

}  // namespace orvane::platform
