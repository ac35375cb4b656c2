// Scene objects: a named, tagged node of a scene's hierarchy with a transform
// and an ordered list of components. Children are owned by their parent, roots
// by their scene. Objects are created through Scene / Instantiate and destroyed
// with Destroy (deferred to the end of the frame).
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace ht {

class Scene;

// Rectangle of a UI object: `size` in UI units and the pivot inside it (0..1,
// (0,0) bottom left). The local position's x and y are the anchored position:
// where the pivot sits measured from the anchor, a point of the parent's
// rectangle (0..1, (0,0) its bottom-left corner). Without an anchor (or under a
// parent without a rectangle) it is measured from the parent's pivot. So a
// button anchored at (0, 1) keeps its offset from the top-left corner of a
// canvas however wide or tall the screen makes it.
// A stretched rectangle fills its parent's: its size is the parent's (kept so
// when a canvas fits the screen, see LayOutStretched) and its anchor is its own
// pivot's place in the parent, so layers of a screen-filling canvas fill the
// screen and pass its edges on to the UI anchored inside them.
struct RectData {
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchor{0.5f, 0.5f};
  bool anchored = false;
  bool stretch = false;
};

// 2D affine world transform: rotation about z, scale in x and y; z is carried.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
  Vec3 ApplyVector(Vec3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z}; }
  Affine2D Inverse() const;
  static Affine2D Compose(const Affine2D& parent, const Affine2D& local);
  static Affine2D FromTRS(Vec3 t, float rotationZDegrees, Vec3 s);
};

// Placement changes are reported: every write of a transform value, a rectangle or
// the parent that changes anything lists the object in PlacementChanges, so what
// follows placements (the physics) looks only at what changed. Reads are plain.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  const Vec3& localPosition() const { return localPosition_; }
  const Vec3& localEulerAngles() const {
    return localEulerAngles_;
  }  // degrees; z drives 2D rotation
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) { Assign(localPosition_, p); }
  void SetLocalEulerAngles(Vec3 r) { Assign(localEulerAngles_, r); }
  void SetLocalScale(Vec3 s) { Assign(localScale_, s); }
  // Present on UI objects only.
  const RectData* rect() const { return rect_.get(); }

  GameObject* gameObject() const { return owner_; }
  Affine2D LocalMatrix() const {
    return Affine2D::FromTRS(LocalTranslation(), localEulerAngles_.z, localScale_);
  }
  // Where the anchor lies from the parent's pivot, in the parent's space (zero
  // for an object without an anchor).
  Vec3 AnchorOffset() const;
  // The local position as the parent's space has it: the anchored position
  // plus the anchor's offset.
  Vec3 LocalTranslation() const {
    if (!rect_ || !(rect_->anchored || rect_->stretch)) return localPosition_;
    return localPosition_ + AnchorOffset();
  }
  Affine2D WorldMatrix() const;
  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  float worldRotationZ() const;
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

  // UI rectangle helpers (no-ops on objects without a rectangle).
  bool isRect() const { return rect_ != nullptr; }
  // The rectangle to change, made if missing; the object counts as changed, so
  // write through it at once (not after the next frame phase).
  RectData& EnsureRect();
  void SetRect(const RectData& r);
  Vec2 anchoredPosition() const { return {localPosition_.x, localPosition_.y}; }
  void SetAnchoredPosition(Vec2 p) { SetLocalPosition({p.x, p.y, localPosition_.z}); }
  Vec2 pivot() const { return rect_ ? rect_->pivot : Vec2{0.5f, 0.5f}; }
  void SetPivot(Vec2 p);
  Vec2 size() const { return rect_ ? rect_->size : Vec2{0, 0}; }
  void SetSize(Vec2 s);
  // Moves the anchor; the object stays where it is on screen.
  void SetAnchor(Vec2 a);
  // Gives every stretched rectangle below `root` its parent's size, top down.
  static void LayOutStretched(GameObject* root);

 private:
  void Assign(Vec3& field, Vec3 v);

  GameObject* owner_;
  Vec3 localPosition_{};
  Vec3 localEulerAngles_{};
  Vec3 localScale_{1, 1, 1};
  std::unique_ptr<RectData> rect_;
};

// The objects whose placement may have changed since the last Take: a transform
// value, a rectangle or the parent was written with a different value. Each is
// listed once however often it changes; its subtree moved with it. The physics
// world takes the list in each of its phases.
class PlacementChanges {
 public:
  static void Note(GameObject* g);
  // Hands over the list (in no particular order) and starts a new one.
  static void Take(std::vector<GameObject*>& out);

 private:
  friend class GameObject;
  static void Forget(GameObject* g);
  static inline std::vector<GameObject*> list_;
};

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag;
  Transform transform{this};

  // Active state.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  // Keeps the world placement (position, rotation, scale) unless told otherwise.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  GameObject* FindChild(std::string_view childName) const;
  // "A/B/C" below this object.
  GameObject* FindPath(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Path from the scene root, "Canvas/Bar/Tool".
  std::string Path() const;
  bool IsChildOf(const GameObject* ancestor) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Creates an (active) child at the end of the children; it wakes if this object is active.
  GameObject* CreateChild(std::string childName);

  // Components.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  // Adds a component. It wakes at once if this object is active.
  template <class T>
  T* AddComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  Component* AddComponentByName(std::string_view typeName);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  void Attach(std::unique_ptr<Component> component, bool wake = true);

  bool destroyPending() const { return destroyPending_; }

  // Components that follow this object's placement from elsewhere (colliders in
  // a physics world, which hear of it through PlacementChanges).
  int placementFollowers() const { return placementFollowers_; }
  void AddPlacementFollowers(int delta) { placementFollowers_ += delta; }

  // Used while templates are copied, before the copy joins a live hierarchy.
  void AdoptChildForClone(std::unique_ptr<GameObject> child);
  void SetActiveSelfForClone(bool active) { activeSelf_ = active; }

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneManager;
  friend class SceneLoader;
  void SetSceneRecursive(Scene* s);
  void RefreshActive(bool parentActive);
  std::unique_ptr<GameObject> DetachFromParent();

  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool persistent_ = false;
  int placementSlot_ = -1;  // index in PlacementChanges' list, or -1
  int placementFollowers_ = 0;
  friend class PlacementChanges;
};

inline void PlacementChanges::Note(GameObject* g) {
  if (g->placementSlot_ >= 0) return;
  g->placementSlot_ = int(list_.size());
  list_.push_back(g);
}

// Compared bit for bit: writing the value a field holds is no change, and a
// NaN written over itself is none either.
inline void Transform::Assign(Vec3& field, Vec3 v) {
  if (std::memcmp(&field, &v, sizeof v) == 0) return;
  field = v;
  PlacementChanges::Note(owner_);
}

}  // namespace ht
