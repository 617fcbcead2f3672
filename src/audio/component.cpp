/*
 * Keeps a duplicate-free list of listeners for each component and calls each listener's
 * Notification once when the component goes away, either in its destructor or earlier through
 * NotifyRemoval.
 */
#include "audio/component.h"

#include <algorithm>

namespace kelvo {

TComponent::~TComponent() { NotifyRemoval(); }

void TComponent::FreeNotification(TComponent* listener) {
  std::lock_guard lock(listenersLock_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void TComponent::RemoveFreeNotification(TComponent* listener) {
  std::lock_guard lock(listenersLock_);
  std::erase(listeners_, listener);
}

void TComponent::Notification(TComponent*) {}

void TComponent::NotifyRemoval() {
  std::vector<TComponent*> listeners;
  {
    std::lock_guard lock(listenersLock_);
    // A second call, such as the base destructor after an explicit call, does nothing.
    if (removalNotified_) return;
    removalNotified_ = true;
    listeners.swap(listeners_);
  }
  // Outside the lock: a listener may call back (RemoveFreeNotification).
  for (TComponent* listener : listeners) listener->Notification(this);
}

}  // namespace kelvo
