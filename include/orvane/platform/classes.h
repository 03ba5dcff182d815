// The object model under the forms: components that own components, notify
// events, the modifier set of key and mouse events, points and the colour type.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "export.h"

namespace orvane::platform {

class ORVANE_API TObject {
public:
  virtual ~TObject() = default;
};

// A component destroys the components it owns when it is destroyed itself.
class ORVANE_API TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }

protected:
  void DestroyComponents();

private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// The modifiers and buttons that come with a key or mouse event.
enum TShiftFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

class TShiftState {
public:
  constexpr TShiftState() = default;
  constexpr TShiftState& operator<<(TShiftFlag f) {
    FBits |= 1u << f;
    return *this;
  }
  constexpr bool Contains(TShiftFlag f) const { return (FBits >> f) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TShiftState&) const = default;

private:
  unsigned FBits = 0;
};

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

// Red in bits 0..7, green in 8..15, blue in 16..23; a set top byte marks a
// system colour.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;

}  // namespace orvane::platform
