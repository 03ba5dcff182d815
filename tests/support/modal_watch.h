// Catches the modal boxes that a piece of code opens: the layer tells it each
// box's text as the box opens, and a timer, which keeps ticking inside the
// box's own loop, finds the box on screen as another client does, records
// it and answers it with a real Return.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend_choice.h"
#include "platform/box_watch.h"
#include "support/x_client.h"

// The messages of the three set-up steps that can fail, in their order.
const std::string kPixelFormatMessage = "Nie udało się ustalić formatu pikseli";
const std::string kContextMessage = "Nie udało się pobrać uchwytu kontekstu grafiki";
const std::string kMakeCurrentMessage = "Inicjacja grafiki OpenGL nie powiodła się";

struct SeenBox {
  std::string Text;
  bool Modal = false;
  bool FormWindowVisible = false;  // some other window was on screen meanwhile
};

class ModalWatch {
public:
  // Each box is answered once it is on screen and AnswerAfter has passed
  // since it opened.
  explicit ModalWatch(std::chrono::milliseconds AnswerAfter = std::chrono::milliseconds(0))
      : FAnswerAfter(AnswerAfter) {
    orvane::platform::ListenToMessageBoxes(
        [this](const std::string& text, const std::string& caption, orvane::platform::UINT) {
          FOpening = Opening{text, caption, std::chrono::steady_clock::now()};
        });
    FTimer = orvane::platform::RunningBackend()->CreateTimer([this] { Check(); });
    FTimer->Start(20);
  }
  ~ModalWatch() {
    FTimer->Stop();
    orvane::platform::ListenToMessageBoxes({});
  }
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

  // The boxes seen on screen, in their order.
  std::vector<SeenBox> Boxes;

private:
  struct Opening {
    std::string Text, Caption;
    std::chrono::steady_clock::time_point At;
  };

  void Check() {
    using namespace std::chrono_literals;
    if (FAnswered) {
      // One Return a box; another only if the first was lost.
      if (!xclient::Viewable(FAnswered))
        FAnswered = 0;
      else if (std::chrono::steady_clock::now() - FAnsweredAt > 1s)
        Answer(FAnswered);
      return;
    }
    if (!FOpening || std::chrono::steady_clock::now() - FOpening->At < FAnswerAfter) return;
    const unsigned long box = xclient::FindWindow(FOpening->Caption);
    if (!box) return;
    SeenBox seen{FOpening->Text, false, false};
    const std::vector<std::string> state = xclient::AtomNames(box, "_NET_WM_STATE");
    seen.Modal = std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL") != state.end();
    for (unsigned long w : xclient::TitledWindows())
      if (w != box) seen.FormWindowVisible = true;
    Boxes.push_back(seen);
    FOpening.reset();
    Answer(box);
  }

  void Answer(unsigned long box) {
    xclient::Focus(box);
    xclient::Tap("Return");
    xclient::Sync();
    FAnswered = box;
    FAnsweredAt = std::chrono::steady_clock::now();
  }

  std::chrono::milliseconds FAnswerAfter;
  std::unique_ptr<orvane::platform::LoopTimer> FTimer;
  std::optional<Opening> FOpening;
  unsigned long FAnswered = 0;
  std::chrono::steady_clock::time_point FAnsweredAt;
};

inline std::vector<std::string> TextsOf(const std::vector<SeenBox>& boxes) {
  std::vector<std::string> texts;
  for (const SeenBox& b : boxes) texts.push_back(b.Text);
  return texts;
}
