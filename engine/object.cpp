/*
 * Keeps the scene tree consistent: where objects stand in the world, who owns them, and when the
 * engine is told to wake or disable their components. World placement is not cached but worked out
 * by walking up the parents, while writes that change placement list the object in
 * PlacementChanges for a later Take. A move in the tree passes the owning pointer from one list to
 * another, then updates scene pointers and active state down the subtree. Active state flows from
 * parent to child, so an object is active only if its whole chain of parents is.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene.h"

namespace ht {

// ---- Affine2D -----------------------------------------------------------
Affine2D Affine2D::FromTRS(Vec3 t, float rotationZDegrees, Vec3 s) {
  // Scales first, then rotates, then moves. With 90 degrees and scale (2, 1) the matrix is about
  // a=0, b=2, c=-1, d=0, so the local point (1, 0) lands at (0, 2) from t. The z scale has no part
  // in it.
  float r = rotationZDegrees * float(M_PI) / 180.0f;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, t.z};
}

// The result applies l first and then p, so the order of arguments matters. Depth has no scale or
// rotation here and simply adds up.
Affine2D Affine2D::Compose(const Affine2D& p, const Affine2D& l) {
  return {p.a * l.a + p.c * l.b,
          p.b * l.a + p.d * l.b,
          p.a * l.c + p.c * l.d,
          p.b * l.c + p.d * l.d,
          p.a * l.tx + p.c * l.ty + p.tx,
          p.b * l.tx + p.d * l.ty + p.ty,
          p.tz + l.tz};
}

// Inverts the 2x2 part, then runs the negated translation through that inverse. For scale 2 and tx
// 10 this gives a=0.5 and tx=-5, which takes 10 back to 0.
Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) det = det < 0 ? -1e-12f : 1e-12f;  // zero scale: keep finite
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
}

// ---- Transform -------------------------------------------------------------
Affine2D Transform::WorldMatrix() const {
  // Starts at the object and puts each ancestor's matrix on the left, up to the root. The cost
  // grows with depth on every call, so hold on to the result when converting many points.
  Affine2D m = LocalMatrix();
  for (GameObject* p = owner_->parent(); p; p = p->parent())
    m = Affine2D::Compose(p->transform.LocalMatrix(), m);
  return m;
}

Vec3 Transform::position() const {
  return WorldMatrix().Apply({0, 0, 0});
}

void Transform::SetPosition(Vec3 world) {
  GameObject* p = owner_->parent();
  // The stored position is measured from the anchor, so the anchor's offset comes off after the
  // world point is brought into the parent's space. A root has no parent to undo and takes the
  // world point as it is.
  SetLocalPosition(p ? p->transform.WorldMatrix().Inverse().Apply(world) - AnchorOffset() : world);
}

// With a parent of size (200, 100) and pivot (0.5, 0.5), an anchor at (0, 1) gives (-100, 50), the
// parent's top-left corner seen from its pivot. A stretched rectangle uses its own pivot in place
// of the anchor. The result is zero if either rectangle is missing.
Vec3 Transform::AnchorOffset() const {
  if (!rect_ || !(rect_->anchored || rect_->stretch)) return {};
  GameObject* p = owner_->parent();
  if (!p || !p->transform.rect_) return {};
  const RectData& pr = *p->transform.rect_;
  Vec2 a = rect_->stretch ? rect_->pivot : rect_->anchor;
  return {(a.x - pr.pivot.x) * pr.size.x, (a.y - pr.pivot.y) * pr.size.y, 0};
}

void Transform::LayOutStretched(GameObject* root) {
  const RectData* r = root->transform.rect();
  for (auto& child : root->children()) {
    // The child is sized before the recursion, so a stretched grandchild copies the new size and
    // not the old one. An object without a rectangle breaks the chain for its direct children, but
    // the walk still goes on below it.
    if (const RectData* cr = child->transform.rect(); cr && cr->stretch && r)
      child->transform.SetSize(r->size);
    LayOutStretched(child.get());
  }
}

void Transform::SetAnchor(Vec2 a) {
  // Taken before the anchor changes, since LocalTranslation depends on it. If the object is placed
  // at (-90, 40) and the new offset is (-100, 50), the stored position becomes (10, -10) and the
  // object does not move.
  Vec3 placed = LocalTranslation();
  RectData& r = EnsureRect();
  r.anchor = a;
  r.anchored = true;
  r.stretch = false;
  SetLocalPosition(placed - AnchorOffset());
}

// A plain sum of degrees, not wrapped: 270 under 180 gives 450. SetParent subtracts two such sums
// to find a local angle.
float Transform::worldRotationZ() const {
  float r = 0;
  for (const GameObject* o = owner_; o; o = o->parent()) r += o->transform.localEulerAngles_.z;
  return r;
}

// Multiplies the scales axis by axis and ignores rotation, so it describes the world shape exactly
// only where rotation does not mix unequal scales.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) {
    s.x *= p->transform.localScale_.x;
    s.y *= p->transform.localScale_.y;
    s.z *= p->transform.localScale_.z;
  }
  return s;
}

RectData& Transform::EnsureRect() {
  if (!rect_) rect_ = std::make_unique<RectData>();
  PlacementChanges::Note(owner_);
  return *rect_;
}

// Replaces the whole rectangle, so a pointer got earlier from rect() no longer holds. The object
// is listed as changed even when the values are the same.
void Transform::SetRect(const RectData& r) {
  rect_ = std::make_unique<RectData>(r);
  PlacementChanges::Note(owner_);
}

void Transform::SetPivot(Vec2 p) {
  // Compares bits, so an unchanged pivot does not list the object. An object without a rectangle
  // goes on to EnsureRect and gets one.
  if (rect_ && std::memcmp(&rect_->pivot, &p, sizeof p) == 0) return;
  EnsureRect().pivot = p;
}

void Transform::SetSize(Vec2 s) {
  if (rect_ && std::memcmp(&rect_->size, &s, sizeof s) == 0) return;
  EnsureRect().size = s;
}

// ---- PlacementChanges --------------------------------------------------------
void PlacementChanges::Take(std::vector<GameObject*>& out) {
  // The swap leaves the caller's emptied buffer as the new list, so its capacity is used again.
  out.clear();
  out.swap(list_);
  // Frees each object to be listed again; with an old slot left in place, Note would ignore its
  // later changes.
  for (GameObject* g : out) g->placementSlot_ = -1;
}

// Removes in constant time by moving the last entry into the gap and correcting that entry's slot.
// When g is itself the last entry, the slot written in the middle is its own, so the reset to -1
// has to come last.
void PlacementChanges::Forget(GameObject* g) {
  if (g->placementSlot_ < 0) return;
  size_t i = size_t(g->placementSlot_);
  list_[i] = list_.back();
  list_[i]->placementSlot_ = int(i);
  list_.pop_back();
  g->placementSlot_ = -1;
}

// ---- GameObject --------------------------------------------------------------
GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  // The list holds raw pointers, so an object must leave it before its memory goes.
  PlacementChanges::Forget(this);
  // Children and components go first so that their Refs die before ours.
  children_.clear();
  components_.clear();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to follow and takes its state from whether its scene is live.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
  RefreshActive(parentActive);
}

// Stops where the state does not change, which spares the whole subtree below. Waking goes from
// the object's components down to its children; going quiet runs the other way, children first.
void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyPending_;
  if (now == activeInHierarchy_) return;
  Engine& e = Engine::Get();
  if (now) {
    // Set before the wakes so that a component or child added by one of them sees an active owner.
    // The loops test the flag again because a wake may also switch this object off.
    activeInHierarchy_ = true;
    // Index loops: a wake may add components or children.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
      e.Wake(components_[i].get());
    for (size_t i = 0; i < children_.size() && activeInHierarchy_; ++i)
      children_[i]->RefreshActive(true);
  } else {
    activeInHierarchy_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(false);
    for (size_t i = 0; i < components_.size(); ++i) e.Disable(components_[i].get());
    e.NotifyObjectDeactivated(this);
  }
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  if (parent_) {
    auto& v = parent_->children_;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it->get() == this) {
        // Ownership is moved out before the erase; erasing a filled slot would destroy this object
        // in the middle of its own method.
        std::unique_ptr<GameObject> self = std::move(*it);
        v.erase(it);
        parent_ = nullptr;
        return self;
      }
    }
    return nullptr;
  }
  if (scene_) return scene_->ReleaseRoot(this);
  return nullptr;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

// Records the world placement, changes owner, then solves for local values that give the same
// placement under the new parent. Without worldPositionStays the local values are kept and the
// object moves with its new parent.
void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A loop in the tree would leave the objects owning each other and the walks up the parents
  // without an end. IsChildOf counts the object itself, so this refuses self-parenting too.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("cannot make \"" + Path() + "\" a child of its own descendant \"" +
               newParent->Path() + "\"");
    return;
  }
  // Read while the old parent is still linked; after the detach these would give local values
  // only.
  Affine2D world = transform.WorldMatrix();
  float worldRot = transform.worldRotationZ();
  Vec3 worldScale = transform.lossyScale();
  std::unique_ptr<GameObject> self = DetachFromParent();
  if (!self) {
    Log::Error("\"" + name + "\" has no owner and cannot be re-parented");
    return;
  }
  Scene* target = newParent ? newParent->scene_ : scene_;
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else if (target) {
    target->AdoptRoot(std::move(self));
  }
  SetSceneRecursive(target);
  PlacementChanges::Note(this);
  if (worldPositionStays) {
    Vec3 wp{world.tx, world.ty, world.tz};
    Vec3 rot = transform.localEulerAngles();
    if (newParent) {
      Affine2D pm = newParent->transform.WorldMatrix();
      // AnchorOffset already refers to the new parent here, as parent_ was set above.
      transform.SetLocalPosition(pm.Inverse().Apply(wp) - transform.AnchorOffset());
      rot.z = worldRot - newParent->transform.worldRotationZ();
      transform.SetLocalEulerAngles(rot);
      Vec3 ps = newParent->transform.lossyScale();
      // A world scale of 2 under a parent scale of 4 becomes 0.5. Under a parent scale of almost
      // zero no local scale can restore the size, so the world value is kept.
      auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
      transform.SetLocalScale(
          {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    } else {
      transform.SetLocalPosition(wp);
      rot.z = worldRot;
      transform.SetLocalEulerAngles(rot);
      transform.SetLocalScale(worldScale);
    }
  }
  // Comes last so that components woken by the move see the final placement. A move between two
  // active parents changes no state and wakes nothing.
  RefreshActive(newParent ? newParent->activeInHierarchy_ : (scene_ && scene_->live()));
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[size_t(index)].get();
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (auto& c : children_)
    if (c->name == childName && !c->destroyPending_) return c.get();
  return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "A//B" and "/A/B" find the same object as "A/B", and an empty
    // path gives this object. A missing part makes cur null and ends the walk.
    if (!part.empty()) cur = cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// Links the child without refreshing its active state, so nothing wakes while a copy is being put
// together.
void GameObject::AdoptChildForClone(std::unique_ptr<GameObject> child) {
  child->parent_ = this;
  child->SetSceneRecursive(scene_);
  children_.push_back(std::move(child));
}

GameObject* GameObject::CreateChild(std::string childName) {
  auto obj = std::make_unique<GameObject>(std::move(childName));
  GameObject* raw = obj.get();
  raw->parent_ = this;
  raw->scene_ = scene_;
  children_.push_back(std::move(obj));
  raw->RefreshActive(activeInHierarchy_);
  return raw;
}

// Gives roots and children one shared way to be ordered: the parent's list, or the scene's roots,
// or null for an object with neither.
static std::vector<std::unique_ptr<GameObject>>* SiblingList(GameObject* g, Scene* s) {
  if (g->parent())
    return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&g->parent()->children());
  if (s) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&s->roots());
  return nullptr;
}

int GameObject::GetSiblingIndex() const {
  auto* v = SiblingList(const_cast<GameObject*>(this), scene_);
  if (!v) return 0;
  for (size_t i = 0; i < v->size(); ++i)
    if ((*v)[i].get() == this) return int(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* v = SiblingList(this, scene_);
  if (!v || v->empty()) return;
  int from = GetSiblingIndex();
  index = std::clamp(index, 0, int(v->size()) - 1);
  if (from == index) return;
  auto self = std::move((*v)[size_t(from)]);
  // The index is the final place, counted after removal: moving A to 2 in A, B, C, D gives B, C,
  // A, D. The clamp keeps it within the shortened list or at its end.
  v->erase(v->begin() + from);
  v->insert(v->begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() {
  // Relies on the clamp in SetSiblingIndex to bring the huge index down to the last place.
  SetSiblingIndex(1 << 30);
}
void GameObject::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

std::string GameObject::Path() const {
  std::string p = name;
  for (const GameObject* q = parent_; q; q = q->parent_) p = q->name + "/" + p;
  return p;
}

// Takes ownership and sets the owner and type before the engine hears of the component. A
// component given to an inactive object waits until RefreshActive wakes it.
void GameObject::Attach(std::unique_ptr<Component> component, bool wake) {
  Component* c = component.get();
  c->owner_ = this;
  // typeid of the dereferenced pointer gives the most derived type, so a component made through
  // AddComponent is looked up as its real class.
  if (!c->type_) c->type_ = Registry::Find(std::type_index(typeid(*c)));
  components_.push_back(std::move(component));
  Engine& e = Engine::Get();
  e.OnComponentCreated(c);
  if (wake && activeInHierarchy_) e.Wake(c);
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
  auto c = Registry::Create(typeName);
  if (!c) {
    Log::Error("no component type named \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

// ---- Component -----------------------------------------------------------------
Component::Component() = default;

Component::~Component() {
  // TryGet allows for components that outlive the engine, where there is nobody left to tell.
  if (Engine* e = Engine::TryGet()) e->OnComponentDeleted(this);
}

Transform& Component::transform() const {
  return owner_->transform;
}

const std::string& Component::typeName() const {
  // Static because the method returns a reference, which must stay valid after the call.
  static const std::string unknown = "?";
  return type_ ? type_->name : unknown;
}

std::string Component::Where() const {
  return typeName() + " on '" + (owner_ ? owner_->Path() : std::string("?")) + "'";
}

std::string Component::WhereUnquoted() const {
  return typeName() + " on " + (owner_ ? owner_->Path() : std::string("?"));
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored in any case, but on an inactive object the engine is not told.
  if (!owner_ || !owner_->activeInHierarchy()) return;
  Engine& e = Engine::Get();
  if (enabled)
    e.Wake(this);
  else
    e.Disable(this);
}

}  // namespace ht
