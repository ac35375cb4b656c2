// Drawing the scene state: onto a window's SDL renderer when there is one, else
// onto an off-screen surface (headless screenshots). The scene becomes a draw
// list (engine/soft_compositor.h) that an accelerated renderer draws itself;
// where there is none (SDL's software renderer, off-screen frames) the pixman
// compositor draws it.
//
// The picture is the reference screen extended to the output's shape (see
// engine/screen.h); beyond what the art reaches, a dark plum letterbox. Drawing
// onto an output makes its size the screen's (Screen::SetSize), so the layout
// always matches the picture. Inside, the main camera's background colour, then,
// back to front:
//   1. the world: sprite renderers and particle systems together, by sorting
//      layer (SortingLayers(), back to front), then sortingOrder, then depth
//      (larger z, further from the camera, first), then the order they were
//      enabled in (sprites before particle systems at a full tie); drawn
//      through Camera::main() (only its position and orthographicSize count).
//   2. canvases, by sortingOrder, ties in load order (later-loaded on top);
//      a canvas nested in another is a group of its own. Within a canvas its UI
//      in hierarchy order: later siblings above earlier ones, children above
//      their parent. Canvas space is world space around the origin mapped onto
//      the reference screen (the canvas covers the screen whatever the camera).
// These are the same rules the event system raycasts by, so what is on top is
// also what takes the pointer.
//
// Each graphic is drawn with its world transform (position, rotation, scale,
// rect pivot), tinted by its colour times its alpha multiplier. An Image without
// a sprite is a solid rectangle of its colour. Filled images clip horizontally
// or vertically, or sweep radially around their fill origin.
//
// Sprites: PNGs are loaded once; SVGs are drawn from the raster cache
// (engine/raster_cache.h) at the size they cover on the output. Once anything
// has been drawn, every scene is rasterised ahead as it loads
// (engine/raster_prepass.h), so its sprites are ready when its cover clears. On
// the compositor's path a picture larger than half the view keeps only what
// shows and a margin; should more of it come to show (it moves, the window
// grows), the workers make it whole again while a window's frames draw what it
// holds. A sprite whose file cannot be drawn is logged once and drawn as the
// placeholder.
// Particle systems have no sprite: each particle is a soft round dot.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/screen.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace ht {

struct RenderStats {
  int drawn = 0;              // quads and fans issued in the last frame
  int rasters = 0;            // SVG rasters taken in (or made) in the last frame
  int mainThreadRasters = 0;  // of them, made on the main thread: a hitch
  int waiting = 0;            // sprites left out: their raster was on the way
  int scaled = 0;             // sprites drawn from a raster of another size meanwhile
  int scaledUp = 0;           // of them, from one under 3/4 the size (a stand-in): blurred
  int partial = 0;            // cut pictures drawn as they are while made whole again
  int textures = 0;           // textures held
  int64_t damagedPixels = 0;  // pixels the last DrawOnto drew (0: nothing changed)
  // Memory the drawing holds: rasters (pixels, and textures or the compositor's
  // pictures at what each keeps), PNGs, texts, and the frames drawn into.
  size_t bytes = 0;
};

// Every frame of a run checked for rasters (SetCheckFrames).
struct RasterCheck {
  int frames = 0;
  int framesWithMainThreadRasters = 0;
  int mainThreadRasters = 0;
  int framesWaiting = 0;   // frames where a sprite was left out for its raster
  int framesScaled = 0;    // frames where a sprite stood in at another size
  int framesScaledUp = 0;  // of them, frames where a stand-in showed enlarged, blurred
  int framesPartial = 0;   // frames where a cut picture was being made whole again
};

class Renderer : public Subsystem {
 public:
  Renderer();
  ~Renderer() override;

  static Renderer* current();
  void OnPhase(FramePhase phase) override;

  // Draws the current state onto `target`, covering its whole output (bars
  // included); the caller presents. Textures are kept for the next call with
  // the same target.
  void Draw(SDL_Renderer* target);

  // The window's renderer (null headless). Screenshots read from it when set.
  void SetWindowRenderer(SDL_Renderer* r);
  SDL_Renderer* windowRenderer() const;

  // Without a GPU the window has no renderer: its frames are composited
  // straight onto the window's own pixels (SDL_GetWindowSurface), only where the
  // picture changed, and only that is presented. Null: no such window.
  void SetWindowSurface(SDL_Window* w);
  // Draws and presents the window's next frame (that window's, else the
  // window renderer's, into a texture that keeps the frame: only what changed
  // is drawn, and the texture shown); `all`: every pixel of it (the window
  // system lost what it showed). False (logged) when there is no window or it
  // has no surface.
  bool DrawWindow(bool all = false);

  // Draws the next frame onto `target`, which still holds what the last call
  // drew onto it, only where the picture changed (all of it when `all`, or when
  // the target or its size is another): what is drawn is exactly what a whole
  // frame would hold there. `changed` (when given) gets those rectangles, none
  // when nothing changed. ARGB8888 and XRGB8888 targets are drawn in place,
  // others through a frame of the renderer's own.
  void DrawOnto(SDL_Surface* target, bool all = false, std::vector<SDL_Rect>* changed = nullptr);

  // One frame drawn off-screen by the compositor at `width` x `height`
  // (the screen's size when either is 0). The caller frees the surface; null on
  // failure (logged).
  SDL_Surface* RenderToSurface(int width = 0, int height = 0);
  // The same without the copy: the renderer's own surface, valid until the next
  // off-screen frame.
  const SDL_Surface* DrawOffScreen(int width = 0, int height = 0);

  // Writes a PNG of the current frame: the window's output when there is a window,
  // else an off-screen frame of the screen's size. False (logged) on failure.
  bool SaveScreenshot(const std::string& png);

  // Threads the compositor draws a frame with, in horizontal bands (0: from the
  // machine's cores, at most 8; the default).
  void SetDrawThreads(int threads);

  // Drops every texture (the window's renderer is going away).
  void ReleaseTextures();
  const RenderStats& stats() const;

  // The SVG raster memory budget in bytes (default 192 MiB).
  void SetRasterBudget(size_t bytes);

  // Rasters: a window's frames never wait for one (the nearest ready raster of
  // the sprite stands in, or it is left out while its raster is on the way); every
  // other draw, and a screenshot, waits, so its picture never depends on how fast
  // the workers are. On, every draw is live.
  void SetLiveRasters(bool live);
  // Walks the current state as Draw would onto an output of that size (the
  // screen's when 0), asking for the rasters it needs, without drawing: stats()
  // then tell what a live draw would have found.
  void Prepare(int width = 0, int height = 0);
  // Waits until every raster asked for is ready.
  void WaitForRasters();
  // After every frame, Prepare and count what a live draw would have found
  // (headless scripts, which do not draw). Turning it on resets the counts.
  void SetCheckFrames(bool on);
  const RasterCheck& rasterCheck() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The engine's renderer's SaveScreenshot; false (logged) without an engine.
bool SaveScreenshot(const std::string& png);

}  // namespace ht
