// How the layer's own parts log, send analytics events and hold return-to-app
// ads off: through the manager, so one switch silences the layer and every event
// lands in the same sink. Each does nothing when no manager is loaded.
#pragma once
#include <string>

#include "engine/engine.h"
#include "engine/handle.h"

namespace ht::services {
class AdNetwork;
}

namespace ht::layer {

void Log(const std::string& msg);
void Event(const std::string& name);
// The manager's temporary open-ad pause and its 15 s release.
void PauseOpenAds();
void ReleaseOpenAdsPause();
// The manager's test mode (attribution logs in debug mode while it is on).
bool TestMode();
// AdMob when `admob` is set, else MAX.
services::AdNetwork& Network(bool admob);

// The component of type T that answers T::Instance(): the first to wake, where
// the type says so at its Awake, else the first the scenes hold; forgotten when
// it is destroyed.
template <class T>
class Known {
 public:
  T* Get() {
    if (T* t = known_.get()) return t;
    Engine* e = Engine::TryGet();
    T* found = e ? e->FindObjectOfType<T>() : nullptr;
    known_ = found;
    return found;
  }
  void Awake(T* t) {
    if (!known_.get()) known_ = t;
  }
  void Destroyed(const T* t) {
    if (known_.get() == t) known_.reset();
  }

 private:
  Ref<T> known_;
};

}  // namespace ht::layer
