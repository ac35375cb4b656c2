/*
 * Turns the pointer state of a frame into events for UI components. OnPhase raycasts at the
 * current position, climbs from the hit graphic to an object with a handler, records both in
 * data_, and then runs Release, Hover, Press and Drag in an order that fixes the event sequence.
 * These four compare the result with press_ and hover_ from earlier frames and deliver through
 * Send, which passes data_ by reference, so its fields must be set before an event goes out.
 */
#include "engine/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/ui.h"

namespace ht {

namespace {
const PointerEventData kNoEventData{};

// The world matrix of a child: Affine2D::Compose with the local matrix built in
// place, without trigonometry when there is no rotation. Most UI objects are
// unrotated, and this runs for every object of every canvas walked.
Affine2D ChildMatrix(const Affine2D& p, const Transform& t) {
  const Vec3 pos = t.LocalTranslation();
  const Vec3& s = t.localScale();
  // The columns of the local matrix are (la, lb) and (lc, ld). Scale (2, 1) turned by 90 degrees
  // gives la = 0, lb = 2, lc = -1, ld = 0.
  float la = s.x, lb = 0, lc = 0, ld = s.y;
  if (float rz = t.localEulerAngles().z; rz != 0) {
    float r = rz * float(M_PI) / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    la = cs * s.x, lb = sn * s.x, lc = -sn * s.y, ld = cs * s.y;
  }
  return {p.a * la + p.c * lb,
          p.b * la + p.d * lb,
          p.a * lc + p.c * ld,
          p.b * lc + p.d * ld,
          p.a * pos.x + p.c * pos.y + p.tx,
          p.b * pos.x + p.d * pos.y + p.ty,
          p.tz + pos.z};
}

// Maps the point back through the inverse matrix and compares in local units, where the pivot is
// the origin; a rotated rectangle needs no special case.
bool Inside(const Affine2D& m, const RectData& r, Vec2 p) {
  // The test below is negated so that a NaN determinant is rejected too.
  float det = m.a * m.d - m.b * m.c;
  // Scaled to nothing: the inverse would fold the whole screen onto the pivot.
  if (!(std::fabs(det) > 1e-12f)) return false;
  float inv = 1 / det;
  float x = p.x - m.tx, y = p.y - m.ty;
  float lx = (m.d * x - m.c * y) * inv;
  float ly = (m.a * y - m.b * x) * inv;
  // Size 100 x 40 with pivot (0.5, 0.5) spans -50 to 50 and -20 to 20.
  float x0 = -r.pivot.x * r.size.x, y0 = -r.pivot.y * r.size.y;
  return lx >= x0 && lx <= x0 + r.size.x && ly >= y0 && ly <= y0 + r.size.y;
}

// Looks at the component's own state only; whether its object is active is checked separately by
// Visit and Send.
bool Usable(const Component* c) {
  return c->enabled() && !c->destroyPendingFlag();
}
}  // namespace

EventSystem* EventSystem::current_ = nullptr;

EventSystem::EventSystem() {
  current_ = this;
  canvases_.reserve(16);
  receivers_.reserve(8);
}

EventSystem::~EventSystem() {
  // A newer instance may already have taken over, and must stay current.
  if (current_ == this) current_ = nullptr;
}

const PointerEventData& EventSystem::currentEventData() {
  return current_ ? current_->data_ : kNoEventData;
}

// Zero is a valid cached answer (none of the three kinds), which is why unclassified types need a
// marker of their own.
uint8_t EventSystem::KindOf(Component* c) {
  const TypeInfo* t = c->type();
  if (t && t->id < kindsById_.size() && kindsById_[t->id] != kUnknownKind) return kindsById_[t->id];
  uint8_t k = 0;
  if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<Canvas*>(c)) k |= kCanvas;
  if (dynamic_cast<PointerHandler*>(c)) k |= kHandler;
  // An unregistered type has no TypeInfo to key on; it is rare, so not cached.
  if (t) {
    if (t->id >= kindsById_.size()) kindsById_.resize(size_t(t->id) + 1, kUnknownKind);
    kindsById_[t->id] = k;
  }
  return k;
}

GameObject* EventSystem::Visit(GameObject* node, const Affine2D& world, Vec2 p, bool groupRoot) {
  if (!node->activeSelf() || node->destroyPending()) return nullptr;
  bool target = false, canvas = false;
  for (auto& c : node->components()) {
    Component* comp = c.get();
    uint8_t k = KindOf(comp) & (kGraphic | kCanvas);
    if (!k || !Usable(comp)) continue;
    // Only a usable canvas counts: under a disabled nested canvas the walk goes on, and its
    // graphics are tested with the enclosing group.
    canvas |= (k & kCanvas) != 0;
    if ((k & kGraphic) && static_cast<Graphic*>(comp)->raycastTarget) target = true;
  }
  // A nested canvas is visited as a group of its own.
  if (canvas && !groupRoot) return nullptr;
  Affine2D m = groupRoot ? world : ChildMatrix(world, node->transform);
  const auto& kids = node->children();
  // Children are tried whether or not the point is inside this node, so a child that sticks out of
  // its parent can still be hit.
  for (size_t i = kids.size(); i-- > 0;)
    if (GameObject* hit = Visit(kids[i].get(), m, p, false)) return hit;
  if (target && node->transform.rect() && Inside(m, *node->transform.rect(), p)) return node;
  return nullptr;
}

GameObject* EventSystem::Raycast(Vec2 screen) {
  Canvas::PlaceScreenSpaceCanvases();
  canvases_.clear();
  for (Canvas* c : Canvas::live())
    if (c->isActiveAndEnabled() && !c->destroyPendingFlag() && c->gameObject() &&
        !c->gameObject()->destroyPending())
      canvases_.push_back(c);
  // Front to back, so the first hit ends the search: order 5 comes before order 0.
  std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
    return a->loadOrder() > b->loadOrder();
  });
  for (Canvas* c : canvases_) {
    Vec3 w = c->ScreenToWorld(screen);
    GameObject* g = c->gameObject();
    if (GameObject* hit = Visit(g, g->transform.WorldMatrix(), {w.x, w.y}, true)) return hit;
  }
  return nullptr;
}

GameObject* EventSystem::HandlerFor(GameObject* hit) {
  for (GameObject* g = hit; g; g = g->parent())
    for (auto& c : g->components())
      if (Usable(c.get()) && (KindOf(c.get()) & kHandler)) return g;
  return nullptr;
}

void EventSystem::Send(GameObject* target, PointerEventType type) {
  if (!target || !target->activeInHierarchy() || target->destroyPending()) return;
  // Collected first: a handler may add, remove or disable components (its own
  // or its neighbours'), and one removed meanwhile must not be called.
  size_t base = receivers_.size();
  for (auto& c : target->components())
    if (Usable(c.get()) && (KindOf(c.get()) & kHandler)) receivers_.emplace_back(c.get());
  // Goes by index because a handler may cause a nested Send, which appends to receivers_ and can
  // reallocate it; the nested call cuts the list back to its own base before returning.
  for (size_t i = base; i < receivers_.size(); ++i) {
    Component* c = receivers_[i].get();
    if (!c || !c->isActiveAndEnabled() || c->destroyPendingFlag() || target->destroyPending())
      continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c)) h->OnPointerEvent(type, data_);
  }
  receivers_.resize(base);
}

void EventSystem::Press(GameObject* handler) {
  // Set even when handler is null, so that hovering stays suppressed until the release.
  pressing_ = true;
  press_ = handler;
  data_.dragging = false;
  data_.pointerPress = handler;
  if (handler) Send(handler, PointerEventType::PointerDown);
}

void EventSystem::Release(GameObject* under) {
  GameObject* p = press_.get();
  // data_.dragging stays set until the events are out, so pointer-up handlers can still tell a
  // drag from a tap.
  bool dragged = data_.dragging;
  pressing_ = false;
  if (p) {
    Send(p, PointerEventType::PointerUp);
    if (!dragged && under == p) Send(p, PointerEventType::PointerClick);
    if (dragged) Send(p, PointerEventType::EndDrag);
  }
  data_.dragging = false;
  data_.pointerPress = nullptr;
  press_.reset();
}

void EventSystem::Hover(GameObject* under) {
  GameObject* target = pressing_ ? (under == press_.get() ? under : nullptr) : under;
  GameObject* current = hover_.get();
  if (current == target) return;
  // Stored before sending, so hover_ is already up to date if a handler leads back here.
  hover_ = target;
  if (current) Send(current, PointerEventType::PointerExit);
  if (target) Send(target, PointerEventType::PointerEnter);
}

void EventSystem::Drag(bool moved) {
  if (!press_.id().generation) return;  // pressed over no handler: nothing drags
  if (data_.dragging) {
    if (moved) Send(press_.get(), PointerEventType::Drag);
    return;
  }
  // Squared lengths avoid a root. With threshold 10, a move of (6, 8) gives 100 and starts the
  // drag; (6, 7) gives 85 and does not.
  Vec2 d = data_.position - data_.pressPosition;
  if (d.x * d.x + d.y * d.y < pixelDragThreshold * pixelDragThreshold) return;
  data_.dragging = true;
  Send(press_.get(), PointerEventType::BeginDrag);
  Send(press_.get(), PointerEventType::Drag);
}

GameObject* EventSystem::HandlerAt(Vec2 screen) {
  // Valid only after OnPhase has set under_ and underAt_ for this frame.
  if (screen == underAt_) return under_.get();
  return HandlerFor(Raycast(screen));
}

void EventSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  const PointerFrame& f = Input::pointer();
  if (!f.known) return;
  bool moved = !routed_ || !(f.position == lastPosition_);
  // A press that is no longer held gets through even without movement or an up flag, so it can be
  // ended below.
  if (!moved && !f.down && !f.up && (!pressing_ || f.held)) return;
  routed_ = true;
  lastPosition_ = f.position;

  data_.position = f.position;
  data_.delta = f.delta;
  GameObject* raw = Raycast(f.position);
  lastHit_ = raw;
  under_ = HandlerFor(raw);
  underAt_ = f.position;
  data_.rawHit = raw;
  data_.pointerEnter = under_.get();

  // A release that ends an earlier press comes before a new press.
  if (f.up && pressing_) Release(HandlerAt(f.releasePosition));
  if (f.down) {
    data_.pressPosition = f.pressPosition;
    // Looked up before Hover, whose handlers could change the scene under the press position.
    GameObject* pressed = HandlerAt(f.pressPosition);
    Hover(under_.get());
    Press(pressed);
  }
  // Pressed and released before this frame, or a press this system never saw end.
  if (pressing_ && !f.touching) Release(HandlerAt(f.up ? f.releasePosition : f.position));
  // The press state may have changed above, which changes the permitted target; if it did not,
  // this sends nothing.
  Hover(under_.get());
  if (pressing_) Drag(moved);
}

HT_SUBSYSTEM(EventSystem, 110);

}  // namespace ht
