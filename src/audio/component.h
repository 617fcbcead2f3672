// The little that the audio components need of a component base: a
// component can ask another to tell it when that one is destroyed (a sink
// asks its input, so it never keeps a pointer to a destroyed source).
#pragma once

#include <mutex>
#include <vector>

namespace kelvo {

class TComponent {
 public:
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent();

  // Asks this component to call listener->Notification(this) when it is
  // destroyed. Asking twice registers once.
  void FreeNotification(TComponent* listener);
  void RemoveFreeNotification(TComponent* listener);

 protected:
  // Called when a component this one asked about is being destroyed.
  virtual void Notification(TComponent* removed);

  // Tells every listener that this component goes away, once. A derived
  // class whose listeners may still call into it (a source read by a
  // running sink) calls this first thing in its destructor, while it is
  // still whole; the base destructor calls it otherwise.
  void NotifyRemoval();

 private:
  std::mutex listenersLock_;
  std::vector<TComponent*> listeners_;
  bool removalNotified_ = false;
};

}  // namespace kelvo
