// SVG sprites rasterised at the size they cover on the output.
//
// A raster is made at that size rounded up to 16-pixel steps and is reused while
// it is at least the needed size and at most a third larger, so a sprite never
// shows blurred by enlarging and small size changes cost nothing. Past a memory
// budget the least recently drawn rasters are dropped (never one used in the
// current frame). The budget counts one copy of each raster, at the size it was
// asked for, so what is dropped never depends on when workers finish.
//
// Rasters are made by a few worker threads; the results are taken in on the
// calling (main) thread by Collect and Get. Two ways to ask:
//   - Exact: the sprite gets a raster of its size; a missing one is made by the
//     workers (with everything else asked for meanwhile) and waited for. The
//     same calls give the same picture however fast the workers are.
//   - Live: never waits. A sprite whose raster is not ready is drawn from the
//     nearest ready raster of its file (scaled) while the workers make it, or is
//     left out for the frame when its file has a raster on the way but none
//     ready. Only a file with no raster at all, ready or asked for, is
//     rasterised on the calling thread: what a scene's preparation missed.
//
// A raster holds its pixels on the CPU (what a software compositor draws from)
// and, once a drawing backend has made one, that backend's texture; a backend
// that keeps its own copy lets the pixels go (SetKeepPixels(false)). A backend
// may keep only part of a large picture (what shows, and a margin); should more
// of it come to show, Remake has the workers make it whole again, so that no
// raster of a known file is ever made on the calling thread during play.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Surface;

namespace ht {

struct SpriteData;

struct Raster {
  int w = 0, h = 0;               // h is an estimate until the raster is ready
  SDL_Surface* pixels = nullptr;  // null once a backend texture took them over
  void* texture = nullptr;        // the backend's, freed through its release hook
  size_t textureBytes = 0;        // what the backend says its texture holds
  uint64_t used = 0;              // frame serial of the last use
  // The part of the picture (x0, y0, x1, y1 in its pixels) a backend would keep
  // when it keeps only part, noted by a walk that draws nothing (so that what a
  // draw would have cut is known); whole pixels taken in again clear it.
  bool cut = false;
  int part[4] = {0, 0, 0, 0};
  bool ready() const { return pixels || texture; }
  size_t bytes() const;  // memory held: the pixels and the texture
};

enum class RasterWait { Exact, Live };

struct RasterFrameStats {
  int made = 0;        // rasters taken in (or made) since BeginFrame
  int mainThread = 0;  // of them, made on the calling thread
  int waiting = 0;     // live lookups that found nothing ready to draw
  int scaled = 0;      // live lookups drawn from a raster of another size
  int scaledUp = 0;    // of them, from one under 3/4 of the size: blurred
  int partial = 0;     // live remakes: a cut picture drawn as it is meanwhile
};

class RasterCache {
 public:
  RasterCache();
  ~RasterCache();
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // How the backend frees a texture it attached (called on drop and on
  // DropTextures). Without one, textures are left alone.
  void SetTextureRelease(std::function<void(void*)> release);
  // Keep the CPU pixels after a texture is attached (a software compositor needs
  // them; a GPU backend does not). Default true.
  void SetKeepPixels(bool keep);
  // The largest raster side the backend can take (at most 4096).
  void SetMaxSide(int side);
  void SetBudget(size_t bytes);

  // Starts a frame: takes in finished rasters; rasters used from now on are kept
  // by Trim.
  void BeginFrame();
  // The raster to draw `d` with when it covers `needW` x `needH` output pixels.
  // Null when the file cannot be rasterised (`error` says why) or, live, when
  // nothing is ready yet (`error` left empty).
  Raster* Get(const SpriteData& d, float needW, float needH, std::string* error,
              RasterWait wait = RasterWait::Exact);
  // Asks the workers for a raster of `d` at that size unless one that serves is
  // held or on the way. A stand-in is for a sprite that may show later: a small
  // raster (about 64 x 64 pixels' worth; the size itself when smaller, any as
  // small the file has), kept past the budget until UnpinAll, so the sprite
  // always has something to show the frame it appears while its size is made.
  void Request(const SpriteData& d, float needW, float needH, bool standIn = false);
  // The scenes the stand-ins were for are gone.
  void UnpinAll();
  // True when `d` has a raster, ready or on the way, at any size.
  bool Knows(const SpriteData& d) const;
  // Takes in finished rasters; with `wait`, first waits for every one asked for.
  void Collect(bool wait = false);
  // True when a raster on the way is ready to be taken in.
  bool Arrived() const;
  // `r`, a raster of `d` whose backend kept only part of it, made whole again
  // by the workers (asked for once; the whole pixels arrive in `r.pixels`).
  // Exact waits for them and is true when they are there; Live is false until
  // they are taken in (counted as partial meanwhile).
  bool Remake(const SpriteData& d, Raster& r, RasterWait wait);
  // Hands `r`'s pixels to a backend that makes its texture of them in place
  // (attached next); the texture then owns them.
  SDL_Surface* TakePixels(Raster& r);
  // Attaches the backend's texture to `r`, holding `bytes`; drops its pixels
  // unless kept.
  void AttachTexture(Raster& r, void* texture, size_t bytes);
  // Drops, least recently used first, rasters not used this frame until the
  // budget holds.
  void Trim();
  // The backend is going away: its textures are released; rasters left with no
  // pixels are dropped.
  void DropTextures();
  void Clear();

  const RasterFrameStats& frame() const;  // since BeginFrame
  int count() const;                      // rasters ready
  // Memory held: the ready rasters' pixels and textures, and finished ones not
  // taken in yet.
  size_t bytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ht
