#include "engine/raster_prepass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/raster_cache.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace ht {

namespace {

// Below this many output pixels a side a sprite is taken as scaled to nothing.
constexpr float kVanishing = 2;

// Output pixels per local unit along x and y of `world`, through `toOutput`
// (a world point to output pixels).
template <class ToOutput>
Vec2 PixelsPerUnit(const Affine2D& world, ToOutput toOutput) {
  Vec2 o = toOutput(world.Apply({0, 0, 0}));
  return {(toOutput(world.Apply({1, 0, 0})) - o).Length(),
          (toOutput(world.Apply({0, 1, 0})) - o).Length()};
}

void Ask(RasterCache& cache, const Sprite& sprite, Vec2 size, Vec2 perUnit, float fallback,
         bool standIn) {
  const SpriteData* d = sprite.data();
  if (!d || !d->svg || d->placeholder) return;
  float w = size.x * perUnit.x, h = size.y * perUnit.y;
  if (!(w >= kVanishing) || !(h >= kVanishing) || !std::isfinite(w) || !std::isfinite(h))
    w = size.x * fallback, h = size.y * fallback;
  if (!(w >= 1) || !(h >= 1)) return;
  // Every sprite of the scene keeps a stand-in, so that one dropped past the
  // budget while hidden still has something to show when it comes back.
  cache.Request(*d, w, h, true);
  if (!standIn) cache.Request(*d, w, h);
}

// The rasters of one graphic at its size on `lb`; only its stand-in when
// `standIn`.
void AskFor(Component& c, const Letterbox& lb, Camera* cam, RasterCache& cache, bool standIn) {
  GameObject& g = *c.gameObject();
  if (auto* img = dynamic_cast<Image*>(&c); img && img->sprite) {
    Canvas* canvas = Canvas::Of(&g);
    if (!canvas) return;
    Vec2 size = g.transform.size();
    Vec2 native = img->sprite.nativeSize();
    if (img->preserveAspect && native.x > 0 && native.y > 0 && size.x > 0 && size.y > 0) {
      float k = std::min(size.x / native.x, size.y / native.y);
      size = native * k;
    }
    Vec2 per = PixelsPerUnit(g.transform.WorldMatrix(),
                             [&](Vec3 w) { return lb.ToOutput(canvas->WorldToScreen(w)); });
    Ask(cache, img->sprite, size, per, lb.scale, standIn);
  } else if (auto* sr = dynamic_cast<SpriteRenderer*>(&c); sr && sr->sprite && cam) {
    Vec2 per = PixelsPerUnit(g.transform.WorldMatrix(), [&](Vec3 w) {
      Vec3 s = cam->WorldToScreenPoint(w);
      return lb.ToOutput({s.x, s.y});
    });
    Ask(cache, sr->sprite, sr->drawSize(), per, lb.scale / cam->unitsPerPixel(), standIn);
  }
}

void Walk(GameObject& g, const Letterbox& lb, Camera* cam, RasterCache& cache) {
  for (auto& c : g.components()) AskFor(*c, lb, cam, cache, !c->isActiveAndEnabled());
  for (auto& child : g.children()) Walk(*child, lb, cam, cache);
}

// Ids, not pointers: a graphic shown and destroyed within the frame reads as
// gone. Bounded, so a run that never draws holds little should nothing take them.
std::vector<Id>& Shown() {
  static std::vector<Id> ids;
  return ids;
}
constexpr size_t kMaxShown = 4096;

}  // namespace

void RequestSceneRasters(Scene& scene, const Letterbox& lb, RasterCache& cache) {
  Canvas::PlaceScreenSpaceCanvases();
  Camera* cam = Camera::main();
  for (auto& root : scene.roots()) Walk(*root, lb, cam, cache);
}

void NoteShown(const Component& graphic) {
  if (Shown().size() < kMaxShown) Shown().push_back(graphic.id());
}

void RequestShownRasters(const Letterbox& lb, RasterCache& cache) {
  std::vector<Id>& ids = Shown();
  if (ids.empty()) return;
  Camera* cam = Camera::main();
  for (Id id : ids)
    if (auto* c = dynamic_cast<Component*>(Object::Resolve(id)); c && c->isActiveAndEnabled())
      AskFor(*c, lb, cam, cache, false);
  ids.clear();
}

void ForgetShown() {
  Shown().clear();
}

void RequestLoadedRasters(const Letterbox& lb, RasterCache& cache) {
  for (const Sprite& s : Resources::TakeLoadedSvgSprites())
    if (const SpriteData* d = s.data(); d && !cache.Knows(*d))
      cache.Request(*d, d->nativeSize.x * lb.scale, d->nativeSize.y * lb.scale, true);
}

}  // namespace ht
