// Whether the picture changed: a fingerprint of everything the renderer reads,
// so that a window draws and presents only when the next frame would differ
// from the one on screen, and sleeps otherwise.
//
// Game code writes transforms, colours, sprites, fill amounts and texts as plain
// fields, so no setter could be relied on to report a change; instead the whole
// drawn state is summed up after a frame's logic (a walk over the active
// objects, far cheaper than drawing them):
//   - every active object in hierarchy order (created, destroyed, activated,
//     re-parented or re-ordered objects change the walk), its local position,
//     rotation, scale and rectangle;
//   - on each of its components the enabled state, and for the enabled ones
//     what they draw: sprite renderers (sprite, colour, flips, sorting, size),
//     images and texts (colour with the fade's alpha, sprite, fill, preserve
//     aspect, text, size, alignment), canvases (sorting, mode, camera, load
//     order), cameras (size, background) and particle systems (every particle);
//   - the main camera, the screen's size, the order the world's renderers were
//     enabled in (it breaks sorting ties), and the redraw requests below.
// The same walk tells whether something is moving or about to: a running or
// waiting tween, a playing component tween, a cross-fade, a playing animator or
// a live particle system. While one is, frames run at the full rate even when a
// frame happens to look like the last (a tween's delay, an animator holding a
// frame).
//
// Whatever the renderer draws from state outside this list (a raster that
// arrives later from a worker, a resource reloaded in place) calls
// RequestRedraw.
#pragma once
#include <cstdint>

namespace ht {

class Component;

struct PictureState {
  uint64_t fingerprint = 0;
  bool moving = false;
  // The first moving component the walk met (null when none, or when only hash
  // or sequence tweens move), to name what keeps a screen busy.
  const Component* mover = nullptr;
};

// The current engine's drawn state; an engine with no scene has a fixed one.
PictureState SamplePicture();

// The next frame differs from the last drawn one whatever the state says.
void RequestRedraw();

}  // namespace ht
