/*
 * Boils the loaded scenes down to one 64-bit fingerprint and a flag telling whether something is
 * animating, so that two samples can be compared instead of two images. SamplePicture feeds one
 * running sum with the redraw counter, the screen size, the main camera and the renderer lists,
 * then walks each scene's object tree depth first. The sum depends on order, so the walk must
 * visit things in the same order for an unchanged scene. Pointers go into it too: fingerprints
 * compare only within one run of the program.
 */
#include "engine/picture.h"

#include <atomic>
#include <cstring>
#include <string_view>

#include "engine/camera.h"
#include "engine/component_tween.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/sprite_renderer.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace ht {
namespace {

std::atomic<uint64_t> redrawRequests{0};

// Each step is a bijection of the running sum for a given word, so any single
// changed word changes the result; the shift carries high bits downwards so
// that two changes do not cancel in the top bit.
class Summer {
 public:
  void Add(uint64_t x) {
    h_ = (h_ ^ x) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  void Add(uint32_t x) { Add(uint64_t(x)); }
  // Goes through uint32_t so that a negative value is not sign-extended: -1 adds
  // 0x00000000FFFFFFFF, leaving the upper half clear of the float tag.
  void Add(int x) { Add(uint64_t(uint32_t(x))); }
  void Add(bool b) { Add(uint64_t(b ? 0xB0 : 0xB1)); }
  // Sums the bits, not the value: 0.0f and -0.0f differ, and an unchanged NaN stays equal to
  // itself. The tag in the upper half keeps 0.0f apart from the integer 0.
  void Add(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Add(uint64_t(bits) | (uint64_t(0xF1) << 32));
  }
  void Add(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Add(bits);
  }
  // A plain char pointer would land here and be summed by address, so text has to be passed as a
  // string_view.
  void Add(const void* p) { Add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
  void Add(Vec2 v) { Add(v.x), Add(v.y); }
  void Add(Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
  void Add(Id id) { Add((uint64_t(id.generation) << 32) | id.index); }
  // The length goes first because the tail is padded with zeros. 11 bytes add the length, one full
  // word and a word holding the last 3 bytes.
  void Add(std::string_view s) {
    Add(uint64_t(s.size()));
    uint64_t word = 0;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::memcpy(&word, s.data() + i, 8);
      Add(word);
    }
    word = 0;
    std::memcpy(&word, s.data() + i, s.size() - i);
    Add(word);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0x243F6A8885A308D3ull;
};

// Keeps the first mover met in the walk; later ones only confirm the flag.
void Moving(PictureState& out, const Component& c) {
  if (!out.mover) out.mover = &c;
  out.moving = true;
}

void AddGraphic(Summer& s, const Graphic& g, PictureState& out) {
  s.Add(g.drawColor());
  if (g.isCrossFading()) Moving(out, g);
  if (auto* img = dynamic_cast<const Image*>(&g)) {
    s.Add(img->sprite.data());
    s.Add(int(img->type)), s.Add(int(img->fillMethod)), s.Add(img->fillOrigin);
    s.Add(img->fillClockwise), s.Add(img->fillAmount.value()), s.Add(img->preserveAspect);
  } else if (auto* text = dynamic_cast<const Text*>(&g)) {
    s.Add(std::string_view(text->text)), s.Add(text->fontSize), s.Add(int(text->alignment));
  }
}

void AddComponent(Summer& s, const Component& c, PictureState& out) {
  s.Add(c.id());
  // Summed ahead of the early return, so switching a component off changes the result even though
  // its values then drop out.
  s.Add(c.isActiveAndEnabled());
  if (!c.isActiveAndEnabled() || c.destroyPendingFlag()) return;
  if (auto* g = dynamic_cast<const Graphic*>(&c)) {
    AddGraphic(s, *g, out);
  } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(&c)) {
    s.Add(sr->sprite.data()), s.Add(sr->color), s.Add(sr->flipX), s.Add(sr->flipY);
    s.Add(std::string_view(sr->sortingLayerName)), s.Add(sr->sortingOrder);
    s.Add(int(sr->drawMode)), s.Add(sr->size);
  } else if (auto* ps = dynamic_cast<const ParticleSystem*>(&c)) {
    if (ps->IsAlive()) Moving(out, *ps);
    s.Add(ps->worldSpace), s.Add(std::string_view(ps->sortingLayerName)), s.Add(ps->sortingOrder);
    s.Add(ps->particleCount());
    for (const Particle& p : ps->particles()) s.Add(p.position), s.Add(p.size), s.Add(p.color);
  } else if (auto* a = dynamic_cast<const Animator*>(&c)) {
    if (a->isPlaying()) Moving(out, *a);
  } else if (auto* t = dynamic_cast<const ComponentTween*>(&c)) {
    if (t->isPlaying()) Moving(out, *t);
  } else if (auto* cv = dynamic_cast<const Canvas*>(&c)) {
    s.Add(cv->sortingOrder), s.Add(int(cv->renderMode)), s.Add(cv->worldCamera.get());
    s.Add(uint64_t(cv->loadOrder()));
  } else if (auto* cam = dynamic_cast<const Camera*>(&c)) {
    s.Add(cam->orthographicSize), s.Add(cam->backgroundColor);
  }
}

void AddObject(Summer& s, const GameObject& g, PictureState& out) {
  // An inactive object hides its whole subtree from the sum, so edits below it go unnoticed until
  // it is active again.
  if (!g.activeInHierarchy()) return;
  const Transform& t = g.transform;
  s.Add(g.id());
  s.Add(g.destroyPending());
  // Local values are enough: a moved parent is itself part of the walk.
  s.Add(t.localPosition()), s.Add(t.localEulerAngles()), s.Add(t.localScale());
  if (const RectData* r = t.rect()) {
    s.Add(r->size), s.Add(r->pivot), s.Add(r->anchor), s.Add(r->anchored), s.Add(r->stretch);
  } else {
    s.Add(uint64_t(0x5EC7));
  }
  for (auto& c : g.components()) AddComponent(s, *c, out);
  for (auto& child : g.children()) AddObject(s, *child, out);
  // Closes the children, so that moving an object up a level changes the walk.
  s.Add(uint64_t(0xC105E));
}

}  // namespace

void RequestRedraw() {
  // Relaxed order suffices because only the count matters; it publishes no other data written by
  // the calling thread.
  redrawRequests.fetch_add(1, std::memory_order_relaxed);
}

PictureState SamplePicture() {
  Summer s;
  PictureState out;
  s.Add(redrawRequests.load(std::memory_order_relaxed));
  s.Add(Screen::width()), s.Add(Screen::height());
  Engine* e = Engine::TryGet();
  if (!e) {
    // Without an engine the fingerprint covers just the counter and the screen size, and nothing
    // counts as moving.
    out.fingerprint = s.value();
    return out;
  }
  if (Camera* cam = Camera::main()) {
    s.Add(cam->transform().position()), s.Add(cam->orthographicSize), s.Add(cam->backgroundColor);
  }
  if (auto* world = e->GetSubsystem<World2D>()) {
    // Summed in list order, so a reordering shows even when no object's own values changed.
    for (const SpriteRenderer* r : world->spriteRenderers()) s.Add(r->id());
    for (const ParticleSystem* p : world->particleSystems()) s.Add(p->id());
  }
  // Sets the flag without naming a mover, so `moving` can be true while `mover` is null.
  if (auto* tweens = e->GetSubsystem<Tweens>(); tweens && tweens->activeCount() > 0)
    out.moving = true;
  for (Scene* scene : e->scenes().loadedScenes()) {
    s.Add(static_cast<const void*>(scene));
    for (auto& root : scene->roots()) AddObject(s, *root, out);
  }
  out.fingerprint = s.value();
  return out;
}

}  // namespace ht
