// What a scene will draw, rasterised before it shows: every SVG sprite of the
// scene is asked of the raster cache at the size it covers on the output, so the
// workers make them while the scene's cover is up.
#pragma once

#include "engine/screen.h"

namespace ht {

class Component;
class RasterCache;
class Scene;

// Each Image and SpriteRenderer of `scene` at the size it covers on an output of
// `lb` as it stands now (at its unscaled size while it is scaled to nothing: it
// is about to grow in), and each a stand-in (RasterCache::Request); those not
// shown yet get only the stand-in, so that a scene's hidden panels cost little
// memory until they open.
void RequestSceneRasters(Scene& scene, const Letterbox& lb, RasterCache& cache);

// The SVG sprites loaded since the last call (by scene data or by a behaviour)
// that the cache holds nothing of get a stand-in at their native size on the
// output: a sprite a behaviour swaps in later has something to show at once.
void RequestLoadedRasters(const Letterbox& lb, RasterCache& cache);

// A graphic (an Image or a SpriteRenderer) became enabled on an active object:
// a popup, a panel or a close-up set active during play, whose scene had it
// hidden and so rasterised only a stand-in of it.
void NoteShown(const Component& graphic);
// The graphics noted since the last call that are still shown are asked for at
// the size they cover on `lb` as the frame left them (at their unscaled size
// while scaled to nothing: about to grow in), before the frame is drawn.
void RequestShownRasters(const Letterbox& lb, RasterCache& cache);
// Forgets the noted graphics (nothing draws).
void ForgetShown();

}  // namespace ht
