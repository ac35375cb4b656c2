// The engine instance: frame loop, time, lifecycle bookkeeping, subsystems.
//
// One frame (Engine::Step), in this order:
//   1. time advances (frame count, scaled and unscaled time and delta)
//   2. start phase: Start for every component enabled since the last start phase
//      (repeated until none is left, so objects activated by a Start start too)
//   3. subsystems, Input phase: input state, pointer and drag events, buttons
//   4. subsystems, Physics phase: the physics step, then contact callbacks
//   5. Update on every enabled component of an active object, in enable order
//      (components enabled during this pass get their first Update next frame)
//   6. timed routines and delayed calls whose waits are over, in start order
//   7. subsystems, LateUpdate phase: tweens, animators, particles
//   8. end of frame: deferred destroys (children first: OnDisable, OnDestroy,
//      routines stopped, memory freed), then requested scene loads
// Rendering is separate (Render subsystems) and reads the state after step 8.
// Focus changes (SendFocus) reach every enabled component of an active object.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/time.h"

namespace ht {

struct EngineConfig {
  std::string assetRoot;  // empty: $HT_ASSETS, else the source tree's assets/
  std::string prefsPath;  // empty: an in-memory store (tests, scripts); the game passes its path
  uint64_t seed = 0;
  double step = 1.0 / 60.0;
  bool headless = true;
  bool offline = false;
};

enum class FramePhase { Input, Physics, LateUpdate, EndFrame };

// Engine services beside the scene (input, physics, tweens, audio, rendering).
// Registered once with HT_SUBSYSTEM; the engine makes one of each, in order.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void OnPhase(FramePhase) {}
  // Before a scene's objects are destroyed.
  virtual void OnSceneUnloading(Scene&) {}
};

using SubsystemFactory = std::unique_ptr<Subsystem> (*)();
bool RegisterSubsystem(int order, std::type_index type, SubsystemFactory factory);

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet() { return current_; }

  const EngineConfig& config() const { return config_; }
  const std::string& assetRoot() const { return assetRoot_; }
  SceneManager& scenes() { return *scenes_; }
  Scheduler& scheduler() { return scheduler_; }

  // Frames.
  void Step();
  void Step(double dt);
  void RunFrames(int n);
  // Steps whole frames until `seconds` of unscaled time have passed.
  void RunFor(double seconds);
  void SendFocus(bool focused);
  // The end of the run: every enabled component of an active object hears it once,
  // while the store and every scene are still there. The engine sends it when it
  // shuts down; later calls do nothing.
  void SendApplicationQuit();

  // Time (see Time for the static accessors game code uses).
  float deltaTime() const { return float(dt_ * timeScale_); }
  float unscaledDeltaTime() const { return float(dt_); }
  double time() const { return time_.now(); }
  double unscaledTime() const { return unscaledTime_.now(); }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return frame_; }
  bool inStep() const { return inStep_; }

  // Destruction happens at the end of the frame.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* obj);
  void FlushDestroyed();

  // Lookups over every loaded scene.
  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : all_)
      if (c && !c->destroyPending_ && c->gameObject() && c->gameObject()->activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : all_)
      if (c && !c->destroyPending_ && c->gameObject() && c->gameObject()->activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  Component* FindObjectOfTypeName(std::string_view typeName) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // A path from a scene root ("Canvas/Bar/Tool", inactive objects included), else the
  // first active object with that name.
  GameObject* Find(std::string_view pathOrName) const;
  // Walks every loaded scene's objects in hierarchy order.
  void ForEachObject(const std::function<void(GameObject*)>& f, bool includeInactive = true) const;

  // Copies `original` and its subtree under `parent` (or beside the original when
  // null); references inside the copy point into the copy.
  GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr,
                          bool worldPositionStays = false);

  template <class T>
  T* GetSubsystem() const {
    for (auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void ForEachSubsystem(const std::function<void(Subsystem&)>& f);

  // Lifecycle bookkeeping used by GameObject and Component.
  void OnComponentCreated(Component* c);
  void OnComponentDeleted(Component* c);
  void Wake(Component* c);     // Awake (once) and OnEnable if enabled
  void Enable(Component* c);   // OnEnable; schedules Start
  void Disable(Component* c);  // OnDisable
  void NotifyObjectDeactivated(GameObject* obj);

 private:
  void RunStarts();
  void RunUpdates();
  void DropUpdating(Component* c);
  void Compact();
  void DestroyNow(GameObject* obj);
  void DestroyNow(Component* c);
  void CallOnDestroy(GameObject* g);

  static Engine* current_;
  EngineConfig config_;
  std::string assetRoot_;
  std::unique_ptr<SceneManager> scenes_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;

  std::vector<Component*> all_;       // creation order, holes until compaction
  std::vector<Component*> updaters_;  // enable order, holes until compaction
  // The live components that have an Update of their own (or are not known to
  // lack one yet), in enable order, holes until compaction: still colliders and
  // the like cost no call and no visit per frame.
  std::vector<Component*> updating_;
  std::vector<Id> startQueue_;
  std::vector<Id> startScratch_;
  std::vector<Id> destroyQueue_;
  bool holes_ = false;

  double dt_ = 0;
  FrameClock time_, unscaledTime_;
  float timeScale_ = 1;
  uint64_t frame_ = 0;
  bool inStep_ = false;
  bool quitSent_ = false;
};

// Game-side shorthands.
inline void Destroy(GameObject* obj) {
  Engine::Get().Destroy(obj);
}
inline void Destroy(Component* c) {
  Engine::Get().Destroy(c);
}
template <class T>
T* FindObjectOfType() {
  return Engine::Get().FindObjectOfType<T>();
}
inline GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr) {
  return Engine::Get().Instantiate(original, parent);
}

}  // namespace ht

#define HT_SUBSYSTEM(Type, order)                                   \
  [[maybe_unused]] static const bool kHtSubsystem_##Type =          \
      ::ht::RegisterSubsystem(order, std::type_index(typeid(Type)), \
                              [] { return std::unique_ptr<::ht::Subsystem>(new Type()); })
