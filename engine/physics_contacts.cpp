// Contacts: Box2D's touch counts per collider pair, their net change per phase,
// and delivery to the components of both sides in the order engine/physics.h
// documents, with stand-ins for colliders destroyed before their exit.
#include <algorithm>

#include "engine/physics_world.h"

namespace ht {

using namespace physics;

// Box2D keeps the contacts of solid pairs only; the trigger pass finds the rest.
bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  return !fa->IsSensor() && !fb->IsSensor() && !Related(ColliderOf(fa), ColliderOf(fb));
}

// Counts touching fixture pairs, not colliders: two fixtures of one collider resting on another
// give 2, and the pair ends only when both have let go. The collider with the lower serial becomes
// side a, whichever order the arguments come in.
void PhysicsWorld::Touch(Collider2D* ca, Collider2D* cb, int delta) {
  uint64_t key = PairKey(ca->serial_, cb->serial_);
  auto it = pairs.find(key);
  if (it == pairs.end()) {
    if (delta < 0) return;  // the pair was ended when a collider left
    Pair p;
    p.a = ca->serial_ < cb->serial_ ? ca : cb;
    p.b = p.a == ca ? cb : ca;
    it = pairs.emplace(key, p).first;
  }
  it->second.touching += delta;
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty.push_back(key);
  }
}

void PhysicsWorld::BeginContact(b2Contact* c) {
  Touch(ColliderOf(c->GetFixtureA()), ColliderOf(c->GetFixtureB()), +1);
}

void PhysicsWorld::EndContact(b2Contact* c) {
  Touch(ColliderOf(c->GetFixtureA()), ColliderOf(c->GetFixtureB()), -1);
}

// Ends the collider's pairs while its pointer is still good, since pairs hold raw pointers. They
// go before DetachFromBody, so a -1 that still arrives for one finds nothing in Touch and is
// ignored.
void PhysicsWorld::Leave(Collider2D* c) {
  if (!c->body_) return;
  keyScratch.clear();
  for (auto& [key, p] : pairs)
    if (p.a == c || p.b == c) keyScratch.push_back(key);
  std::sort(keyScratch.begin(), keyScratch.end());
  // Exits caused by a callback join the running queue and go out in the same Deliver; otherwise
  // they wait in outside for the next one.
  std::vector<ContactEvent>& into = delivering ? queue : outside;
  for (uint64_t key : keyScratch) {
    Pair& p = pairs[key];
    if (p.reported) into.push_back(MakeEvent(p, key, false, p.trigger));
    pairs.erase(key);
  }
  DetachFromBody(c);
}

void PhysicsWorld::Snapshot(Collider2D* c) {
  GameObject* g = c->gameObject();
  if (!g) return;
  auto fill = [&](ContactEvent& e) {
    for (Side& s : e.side)
      if (s.collider == c->id() && !s.snapshot) {
        s.name = g->name;
        s.tag = g->tag;
        s.snapshot = true;
      }
  };
  for (auto& e : outside) fill(e);
  for (size_t i = cursor; i < queue.size(); ++i) fill(queue[i]);
}

PhysicsWorld::ContactEvent PhysicsWorld::MakeEvent(const Pair& p, uint64_t key, bool enter,
                                                   bool trigger) {
  ContactEvent e;
  e.enter = enter;
  e.trigger = trigger;
  e.key = key;
  e.episode = p.episode;
  e.side[0].collider = p.a->id();
  e.side[0].object = p.a->gameObject() ? p.a->gameObject()->id() : Id{};
  e.side[1].collider = p.b->id();
  e.side[1].object = p.b->gameObject() ? p.b->gameObject()->id() : Id{};
  return e;
}

// Step 5, first half: the net change of every pair Box2D touched.
void PhysicsWorld::Evaluate() {
  exitsScratch.clear();
  entersScratch.clear();
  for (uint64_t key : dirty) {
    auto it = pairs.find(key);
    if (it == pairs.end()) continue;
    Pair& p = it->second;
    p.dirty = false;
    // Only the net count matters: a -1 followed by a +1 since the last call leaves 1 and raises no
    // event.
    bool now = p.touching > 0;
    bool trigger = p.a->savedTrigger_ || p.b->savedTrigger_;
    // A touching pair whose trigger flag changed gets an exit of the old kind and then, below, an
    // enter of the new kind under a new episode.
    if (p.reported && (!now || trigger != p.trigger)) {
      exitsScratch.push_back(MakeEvent(p, key, false, p.trigger));
      p.reported = false;
    }
    if (now && !p.reported) {
      p.reported = true;
      p.trigger = trigger;
      p.episode = nextEpisode++;
      entersScratch.push_back(MakeEvent(p, key, true, trigger));
    }
    if (!now && !p.reported) pairs.erase(it);
  }
  dirty.clear();
  auto byKey = [](const ContactEvent& x, const ContactEvent& y) { return x.key < y.key; };
  std::sort(exitsScratch.begin(), exitsScratch.end(), byKey);
  std::sort(entersScratch.begin(), entersScratch.end(), byKey);
}

bool PhysicsWorld::Dropped(uint64_t episode, int side) const {
  for (auto& d : dropped)
    if (d.first == episode && d.second == side) return true;
  return false;
}

Collider2D* PhysicsWorld::StandIn(size_t index, int side) {
  Side& s = queue[index].side[side];
  if (!s.standIn) {
    auto g = std::make_unique<GameObject>(s.name);
    g->tag = s.tag;
    g->AddComponent<BoxCollider2D>();
    s.standIn = g.get();
    standIns.push_back(std::move(g));
  }
  return s.standIn->GetComponent<BoxCollider2D>();
}

void PhysicsWorld::DeliverSide(size_t index, int side) {
  const int otherSide = 1 - side;
  ContactEvent* e = &queue[index];
  const bool enter = e->enter;
  // A side whose enter was withheld in this delivery must not hear the matching exit; the episode
  // ties the two together.
  if (!enter && Dropped(e->episode, side)) return;
  if (enter &&
      (!Object::Resolve(e->side[side].collider) || !Object::Resolve(e->side[otherSide].collider))) {
    dropped.emplace_back(e->episode, side);
    return;
  }
  auto* g = static_cast<GameObject*>(Object::Resolve(e->side[side].object));
  if (!g) return;
  // Ids are copied first because a callback may add or remove components: a destroyed one no
  // longer resolves and is skipped, an added one is not called for this event.
  componentScratch.clear();
  for (auto& c : g->components()) componentScratch.push_back(c->id());
  for (size_t k = 0; k < componentScratch.size(); ++k) {
    auto* comp = static_cast<Component*>(Object::Resolve(componentScratch[k]));
    if (!comp || !comp->isActiveAndEnabled()) continue;
    e = &queue[index];  // a callback may have grown the queue
    auto* other = static_cast<Collider2D*>(Object::Resolve(e->side[otherSide].collider));
    if (!other) {
      if (enter) return;
      other = StandIn(index, otherSide);
    }
    if (e->trigger) {
      if (enter)
        comp->OnTriggerEnter2D(*other);
      else
        comp->OnTriggerExit2D(*other);
    } else {
      if (enter)
        comp->OnCollisionEnter2D(*other);
      else
        comp->OnCollisionExit2D(*other);
    }
  }
}

void PhysicsWorld::Deliver() {
  queue.clear();
  for (auto& e : outside) queue.push_back(std::move(e));
  outside.clear();
  for (auto& e : exitsScratch) queue.push_back(std::move(e));
  for (auto& e : entersScratch) queue.push_back(std::move(e));
  exitsScratch.clear();
  entersScratch.clear();
  delivering = true;
  // The size is read anew each turn, since Leave may append exits while callbacks run.
  for (cursor = 0; cursor < queue.size(); ++cursor) {
    DeliverSide(cursor, 0);
    DeliverSide(cursor, 1);
  }
  delivering = false;
  queue.clear();
  cursor = 0;
  dropped.clear();
  standIns.clear();
}

// Reads the live count, not what was reported, so the answer can run ahead of the callbacks. A
// pair at zero may linger in the map until Evaluate, hence the count test.
bool PhysicsWorld::IsTouching(const Collider2D& a, const Collider2D& b) const {
  if (!a.inWorld() || !b.inWorld() || &a == &b) return false;
  auto it = pairs.find(PairKey(a.serial_, b.serial_));
  return it != pairs.end() && it->second.touching > 0;
}

}  // namespace ht
