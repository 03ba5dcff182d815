#include <algorithm>

#include "classes.h"
#include "fault_injection.h"

namespace orvane::platform {

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) std::erase(FOwner->FComponents, this);
}

// The last created goes first; each one's destructor unlinks it from the list.
void TComponent::DestroyComponents() {
  while (!FComponents.empty()) delete FComponents.back();
}

static SetupFault gFault = SetupFault::None;

void InjectSetupFault(SetupFault Fault) { gFault = Fault; }
bool SetupFaultIs(SetupFault Fault) { return gFault == Fault; }

}  // namespace orvane::platform
