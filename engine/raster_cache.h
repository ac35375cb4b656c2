// SVG sprites rasterised at the size they cover on the output.
//
// A raster is made at that size rounded up to 16-pixel steps and is reused while
// it is at least the needed size and at most a third larger, so a sprite never
// shows blurred by enlarging and small size changes cost nothing. Past a memory
// budget the least recently drawn rasters are dropped (never one drawn in the
// current frame).
//
// A raster holds its pixels on the CPU (what a software compositor draws from)
// and, once a drawing backend has made one, that backend's texture; a backend
// that keeps its own copy lets the pixels go (SetKeepPixels(false)).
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
  int w = 0, h = 0;
  SDL_Surface* pixels = nullptr;  // null once a backend texture took them over
  void* texture = nullptr;        // the backend's, freed through its release hook
  uint64_t used = 0;              // frame serial of the last use
  size_t bytes() const;           // memory held: the pixels and the texture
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

  // Starts a frame: rasters used from now on are kept by Trim.
  void BeginFrame();
  // The raster to draw `d` with when it covers `needW` x `needH` output pixels;
  // null when the file cannot be rasterised (`error` says why).
  Raster* Get(const SpriteData& d, float needW, float needH, std::string* error);
  // Hands `r`'s pixels to a backend that makes its texture of them in place
  // (attached next); the texture then owns them.
  SDL_Surface* TakePixels(Raster& r);
  // Attaches the backend's texture to `r`; drops its pixels unless kept.
  void AttachTexture(Raster& r, void* texture);
  // Drops, least recently used first, rasters not used this frame until the
  // budget holds.
  void Trim();
  // The backend is going away: its textures are released; rasters left with no
  // pixels are dropped.
  void DropTextures();
  void Clear();

  int madeThisFrame() const;  // rasters made since BeginFrame
  int count() const;          // rasters held
  size_t bytes() const;       // memory they hold

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ht
