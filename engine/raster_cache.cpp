#include "engine/raster_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/resources.h"

namespace ht {

namespace {

// A raster of at most this many pixels a side, whatever the backend allows.
constexpr int kMaxRasterSide = 4096;
// Rasters are made in steps of this many pixels so that small size changes reuse them.
constexpr int kRasterStep = 16;

}  // namespace

size_t Raster::bytes() const {
  size_t one = size_t(w) * size_t(h) * 4;
  return (pixels ? one : 0) + (texture ? one : 0);
}

struct RasterCache::Impl {
  std::unordered_map<std::string, std::vector<std::unique_ptr<Raster>>> files;
  std::function<void(void*)> release;
  bool keepPixels = true;
  int maxSide = kMaxRasterSide;
  size_t budget = size_t(192) << 20;
  uint64_t serial = 0;
  int made = 0;
  size_t bytes = 0;

  void Free(Raster& r) {
    bytes -= r.bytes();
    if (r.pixels) SDL_FreeSurface(r.pixels);
    if (r.texture && release) release(r.texture);
    r.pixels = nullptr;
    r.texture = nullptr;
  }
};

RasterCache::RasterCache() : impl_(std::make_unique<Impl>()) {}

RasterCache::~RasterCache() {
  Clear();
}

void RasterCache::SetTextureRelease(std::function<void(void*)> release) {
  impl_->release = std::move(release);
}

void RasterCache::SetKeepPixels(bool keep) {
  impl_->keepPixels = keep;
}

void RasterCache::SetMaxSide(int side) {
  impl_->maxSide = std::clamp(side, 1, kMaxRasterSide);
}

void RasterCache::SetBudget(size_t bytes) {
  impl_->budget = bytes;
}

void RasterCache::BeginFrame() {
  ++impl_->serial;
  impl_->made = 0;
}

Raster* RasterCache::Get(const SpriteData& d, float needW, float needH, std::string* error) {
  Impl& m = *impl_;
  float nw = d.nativeSize.x, nh = d.nativeSize.y;
  if (!(nw > 0) || !(nh > 0)) {
    if (error) *error = "it has no size";
    return nullptr;
  }
  int cap = m.maxSide;
  // Rasters keep the SVG's aspect; the width that covers both needs.
  float scale = std::max(needW / nw, needH / nh);
  if (nh * scale > float(cap)) scale = float(cap) / nh;
  float want = std::clamp(nw * scale, 1.0f, float(cap));
  int made = std::min(cap, int(std::ceil(want / kRasterStep)) * kRasterStep);
  float ceiling = std::max(want * 4 / 3, float(made));
  auto& list = m.files[d.file];
  Raster* best = nullptr;
  for (auto& r : list)
    if (float(r->w) >= want - 0.5f && float(r->w) <= ceiling + 0.5f && (!best || r->w < best->w))
      best = r.get();
  if (!best) {
    SDL_RWops* rw = SDL_RWFromFile(d.file.c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, made, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
      if (error) *error = SDL_GetError();
      if (list.empty()) m.files.erase(d.file);
      return nullptr;
    }
    auto r = std::make_unique<Raster>();
    r->w = s->w;
    r->h = s->h;
    r->pixels = s;
    m.bytes += r->bytes();
    ++m.made;
    best = r.get();
    list.push_back(std::move(r));
  }
  best->used = m.serial;
  return best;
}

SDL_Surface* RasterCache::TakePixels(Raster& r) {
  Impl& m = *impl_;
  m.bytes -= r.bytes();
  SDL_Surface* s = r.pixels;
  r.pixels = nullptr;
  m.bytes += r.bytes();
  return s;
}

void RasterCache::AttachTexture(Raster& r, void* texture) {
  Impl& m = *impl_;
  m.bytes -= r.bytes();
  if (r.texture && r.texture != texture && m.release) m.release(r.texture);
  r.texture = texture;
  if (texture && !m.keepPixels && r.pixels) {
    SDL_FreeSurface(r.pixels);
    r.pixels = nullptr;
  }
  m.bytes += r.bytes();
}

void RasterCache::Trim() {
  Impl& m = *impl_;
  if (m.bytes <= m.budget) return;
  std::vector<std::pair<uint64_t, Raster*>> order;
  for (auto& [file, list] : m.files)
    for (auto& r : list)
      if (r->used != m.serial) order.push_back({r->used, r.get()});
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [used, r] : order) {
    if (m.bytes <= m.budget) break;
    m.Free(*r);
  }
  for (auto& [file, list] : m.files)
    std::erase_if(list, [](const auto& r) { return !r->pixels && !r->texture; });
  std::erase_if(m.files, [](const auto& kv) { return kv.second.empty(); });
}

void RasterCache::DropTextures() {
  Impl& m = *impl_;
  for (auto& [file, list] : m.files)
    for (auto& r : list) {
      if (!r->texture) continue;
      m.bytes -= r->bytes();
      if (m.release) m.release(r->texture);
      r->texture = nullptr;
      m.bytes += r->bytes();
    }
  for (auto& [file, list] : m.files) std::erase_if(list, [](const auto& r) { return !r->pixels; });
  std::erase_if(m.files, [](const auto& kv) { return kv.second.empty(); });
}

void RasterCache::Clear() {
  Impl& m = *impl_;
  for (auto& [file, list] : m.files)
    for (auto& r : list) m.Free(*r);
  m.files.clear();
  m.bytes = 0;
}

int RasterCache::madeThisFrame() const {
  return impl_->made;
}

int RasterCache::count() const {
  int n = 0;
  for (auto& [file, list] : impl_->files) n += int(list.size());
  return n;
}

size_t RasterCache::bytes() const {
  return impl_->bytes;
}

}  // namespace ht
