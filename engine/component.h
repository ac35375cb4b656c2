// Components live on scene objects. The engine drives their lifecycle:
//   Awake      once, the first time the object is active in the hierarchy
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the first Update (in the frame's start phase)
//   Update     every frame while enabled and active
//   OnDisable  when disabled, or when its object leaves the active hierarchy
//   OnDestroy  once, when destroyed (only if it was ever awake)
//   OnApplicationQuit  once, when the run ends, before anything is destroyed
// The full order within a frame is documented in engine/engine.h.
#pragma once
#include <string>

#include "engine/handle.h"

namespace ht {

class GameObject;
class Transform;
class Collider2D;
struct TypeInfo;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const TypeInfo* type() const { return type_; }
  const std::string& typeName() const;
  // How error lines name this component: "Type on 'object/path'". The treatment
  // screens' lines write the path bare ("Type on object/path").
  std::string Where() const;
  std::string WhereUnquoted() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool destroyPendingFlag() const { return destroyPending_; }
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine's own Update marks the component as one without an Update, which
  // is then called no more (an override never calls it).
  virtual void Update() { updates_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Physics contacts, delivered after the physics step.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
  virtual void OnCollisionExit2D(Collider2D& /*other*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Registry;
  friend class SceneLoader;
  friend class Scheduler;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyPending_ = false;
  int updateIndex_ = -1;
  int updatingIndex_ = -1;
  bool updates_ = true;  // false once its Update is known to be the engine's own
  int allIndex_ = -1;
  int liveRoutines_ = 0;
};

}  // namespace ht
