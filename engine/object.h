// Scene objects: a named, tagged node of a scene's hierarchy with a transform
// and an ordered list of components. Children are owned by their parent, roots
// by their scene. Objects are created through Scene / Instantiate and destroyed
// with Destroy (deferred to the end of the frame).
#pragma once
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

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vec3 localPosition{};
  Vec3 localEulerAngles{};  // degrees; z drives 2D rotation
  Vec3 localScale{1, 1, 1};
  // Present on UI objects only.
  std::unique_ptr<RectData> rect;

  GameObject* gameObject() const { return owner_; }
  Affine2D LocalMatrix() const {
    return Affine2D::FromTRS(LocalTranslation(), localEulerAngles.z, localScale);
  }
  // Where the anchor lies from the parent's pivot, in the parent's space (zero
  // for an object without an anchor).
  Vec3 AnchorOffset() const;
  // The local position as the parent's space has it: the anchored position
  // plus the anchor's offset.
  Vec3 LocalTranslation() const {
    if (!rect || !(rect->anchored || rect->stretch)) return localPosition;
    return localPosition + AnchorOffset();
  }
  Affine2D WorldMatrix() const;
  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  float worldRotationZ() const;
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

  // UI rectangle helpers (no-ops on objects without a rectangle).
  bool isRect() const { return rect != nullptr; }
  RectData& EnsureRect();
  Vec2 anchoredPosition() const { return {localPosition.x, localPosition.y}; }
  void SetAnchoredPosition(Vec2 p) { localPosition.x = p.x, localPosition.y = p.y; }
  Vec2 pivot() const { return rect ? rect->pivot : Vec2{0.5f, 0.5f}; }
  void SetPivot(Vec2 p) { EnsureRect().pivot = p; }
  Vec2 size() const { return rect ? rect->size : Vec2{0, 0}; }
  void SetSize(Vec2 s) { EnsureRect().size = s; }
  // Moves the anchor; the object stays where it is on screen.
  void SetAnchor(Vec2 a);
  // Gives every stretched rectangle below `root` its parent's size, top down.
  static void LayOutStretched(GameObject* root);

 private:
  GameObject* owner_;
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
};

}  // namespace ht
