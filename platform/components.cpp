#include <algorithm>

#include <orvane/platform/classes.h>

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

}  // namespace orvane::platform
