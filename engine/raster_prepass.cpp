#include "engine/raster_prepass.h"

#include <algorithm>
#include <cmath>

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

void Walk(GameObject& g, const Letterbox& lb, Camera* cam, RasterCache& cache) {
  for (auto& c : g.components()) {
    if (auto* img = dynamic_cast<Image*>(c.get()); img && img->sprite) {
      Canvas* canvas = Canvas::Of(&g);
      if (!canvas) continue;
      Vec2 size = g.transform.size();
      Vec2 native = img->sprite.nativeSize();
      if (img->preserveAspect && native.x > 0 && native.y > 0 && size.x > 0 && size.y > 0) {
        float k = std::min(size.x / native.x, size.y / native.y);
        size = native * k;
      }
      Vec2 per = PixelsPerUnit(g.transform.WorldMatrix(),
                               [&](Vec3 w) { return lb.ToOutput(canvas->WorldToScreen(w)); });
      Ask(cache, img->sprite, size, per, lb.scale, !img->isActiveAndEnabled());
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()); sr && sr->sprite && cam) {
      Vec2 per = PixelsPerUnit(g.transform.WorldMatrix(), [&](Vec3 w) {
        Vec3 s = cam->WorldToScreenPoint(w);
        return lb.ToOutput({s.x, s.y});
      });
      Ask(cache, sr->sprite, sr->drawSize(), per, lb.scale / cam->unitsPerPixel(),
          !sr->isActiveAndEnabled());
    }
  }
  for (auto& child : g.children()) Walk(*child, lb, cam, cache);
}

}  // namespace

void RequestSceneRasters(Scene& scene, const Letterbox& lb, RasterCache& cache) {
  Canvas::PlaceScreenSpaceCanvases();
  Camera* cam = Camera::main();
  for (auto& root : scene.roots()) Walk(*root, lb, cam, cache);
}

void RequestLoadedRasters(const Letterbox& lb, RasterCache& cache) {
  for (const Sprite& s : Resources::TakeLoadedSvgSprites())
    if (const SpriteData* d = s.data(); d && !cache.Knows(*d))
      cache.Request(*d, d->nativeSize.x * lb.scale, d->nativeSize.y * lb.scale, true);
}

}  // namespace ht
