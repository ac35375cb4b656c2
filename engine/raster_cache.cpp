#include "engine/raster_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace ht {

namespace {

// A raster of at most this many pixels a side, whatever the backend allows.
constexpr int kMaxRasterSide = 4096;
// Rasters are made in steps of this many pixels so that small size changes reuse them.
constexpr int kRasterStep = 16;
// Enough to make a scene's rasters while its cover is up, few enough to leave
// the cores to the game and the rest of the device.
constexpr int kWorkers = 3;
// A stand-in holds about this many pixels (16 KiB): blurred for the frames it
// shows, but a scene's worth of them costs next to nothing.
constexpr float kStandInPixels = 64 * 64;

// SDL_image parses the file and runs a rasteriser of its own on every call
// (nanosvg: no state shared between calls), so workers may call it at once.
SDL_Surface* Rasterise(const std::string& file, int width, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, width, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) error = SDL_GetError();
  if (!s && error.empty()) error = "it cannot be rasterised";
  return s;
}

// What a worker makes: shared by the cache's entry and the worker; the fields
// below `width` are guarded by the pool's mutex.
struct Job {
  std::string file;
  int width = 0;
  SDL_Surface* result = nullptr;
  std::string error;
  bool done = false, cancelled = false;
};

struct Entry {
  Raster r;
  std::shared_ptr<Job> job;  // while the raster is on the way
  size_t budgetBytes = 0;
  bool pinned = false;  // a stand-in of a live scene: never trimmed
};

using EntryList = std::vector<std::unique_ptr<Entry>>;

}  // namespace

size_t Raster::bytes() const {
  return (pixels ? size_t(pixels->pitch) * size_t(pixels->h) : 0) + (texture ? textureBytes : 0);
}

struct RasterCache::Impl {
  std::unordered_map<std::string, EntryList> files;
  std::unordered_map<std::string, std::string> failed;  // file -> why
  std::function<void(void*)> release;
  bool keepPixels = true;
  int maxSide = kMaxRasterSide;
  size_t budget = size_t(192) << 20;
  uint64_t serial = 0;
  RasterFrameStats stats;
  size_t bytes = 0;
  int onTheWay = 0;

  // The workers.
  std::mutex mu;
  std::condition_variable work, finished;
  std::deque<std::shared_ptr<Job>> queue;
  std::vector<std::thread> threads;
  bool stop = false;

  ~Impl() {
    {
      std::lock_guard<std::mutex> lock(mu);
      stop = true;
    }
    work.notify_all();
    for (auto& t : threads) t.join();
    for (auto& j : queue)
      if (j->result) SDL_FreeSurface(j->result);
  }

  void Work() {
    for (;;) {
      std::shared_ptr<Job> j;
      {
        std::unique_lock<std::mutex> lock(mu);
        work.wait(lock, [&] { return stop || !queue.empty(); });
        if (stop) break;
        j = std::move(queue.front());
        queue.pop_front();
        if (j->cancelled) {
          j->done = true;
          continue;
        }
      }
      std::string error;
      SDL_Surface* s = Rasterise(j->file, j->width, error);
      {
        std::lock_guard<std::mutex> lock(mu);
        if (j->cancelled) {
          if (s) SDL_FreeSurface(s);
        } else {
          j->result = s;
          j->error = std::move(error);
        }
        j->done = true;
      }
      finished.notify_all();
    }
    // SDL keeps its error text per thread; a thread it did not make frees it here.
    SDL_TLSCleanup();
  }

  // With `mu` held.
  void StartWorkers() {
    if (threads.empty())
      for (int i = 0; i < kWorkers; ++i) threads.emplace_back([this] { Work(); });
  }

  void WaitFor(const std::shared_ptr<Job>& j) {
    std::unique_lock<std::mutex> lock(mu);
    finished.wait(lock, [&] { return j->done; });
  }

  void WaitAll() {
    std::vector<std::shared_ptr<Job>> all;
    for (auto& [file, list] : files)
      for (auto& e : list)
        if (e->job) all.push_back(e->job);
    for (auto& j : all) WaitFor(j);
  }

  // Takes in what the workers finished; a file that failed is remembered as
  // failed and loses its rasters on the way.
  void Collect() {
    if (onTheWay == 0) return;
    std::lock_guard<std::mutex> lock(mu);
    for (auto& [file, list] : files) {
      for (auto& e : list) {
        if (!e->job || !e->job->done) continue;
        Job& j = *e->job;
        if (j.result) {
          // A remake replaces pixels a walk that drew nothing left in place.
          bytes -= e->r.bytes();
          if (e->r.pixels) SDL_FreeSurface(e->r.pixels);
          e->r.pixels = j.result;
          e->r.w = j.result->w;
          e->r.h = j.result->h;
          e->r.cut = false;
          bytes += e->r.bytes();
          ++stats.made;
        } else {
          failed.emplace(file, j.error);
        }
        j.result = nullptr;
        e->job.reset();
        --onTheWay;
      }
      if (failed.count(file))
        std::erase_if(list, [&](const auto& e) {
          if (e->job) {
            e->job->cancelled = true;
            if (e->job->result) SDL_FreeSurface(e->job->result);
            e->job->result = nullptr;
            --onTheWay;
          }
          return !e->r.ready();
        });
    }
    std::erase_if(files, [](const auto& kv) { return kv.second.empty(); });
  }

  // Sizes for `d` at `needW` x `needH`: the width wanted, the width a new raster
  // gets, the widest one that still serves.
  struct Sizes {
    float want = 0;
    int made = 0;
    float ceiling = 0;
  };
  bool SizesFor(const SpriteData& d, float needW, float needH, Sizes& s) const {
    float nw = d.nativeSize.x, nh = d.nativeSize.y;
    if (!(nw > 0) || !(nh > 0)) return false;
    int cap = maxSide;
    // Rasters keep the SVG's aspect; the width that covers both needs.
    float scale = std::max(needW / nw, needH / nh);
    if (!std::isfinite(scale)) scale = float(cap) / std::max(nw, nh);
    if (nh * scale > float(cap)) scale = float(cap) / nh;
    s.want = std::clamp(nw * scale, 1.0f, float(cap));
    s.made = std::min(cap, int(std::ceil(s.want / kRasterStep)) * kRasterStep);
    s.ceiling = std::max(s.want * 4 / 3, float(s.made));
    return true;
  }

  static Entry* Fitting(EntryList& list, const Sizes& s) {
    Entry* best = nullptr;
    for (auto& e : list)
      if (float(e->r.w) >= s.want - 0.5f && float(e->r.w) <= s.ceiling + 0.5f &&
          (!best || e->r.w < best->r.w))
        best = e.get();
    return best;
  }

  Entry& Add(EntryList& list, const SpriteData& d, int width) {
    auto e = std::make_unique<Entry>();
    e->r.w = width;
    e->r.h = std::max(1, int(std::ceil(d.nativeSize.y * float(width) / d.nativeSize.x)));
    e->budgetBytes = size_t(e->r.w) * size_t(e->r.h) * 4;
    list.push_back(std::move(e));
    return *list.back();
  }

  Entry* AddOnTheWay(EntryList& list, const SpriteData& d, int width) {
    Entry& e = Add(list, d, width);
    Queue(e, d.file);
    return &e;
  }

  void Queue(Entry& e, const std::string& file) {
    e.job = std::make_shared<Job>();
    e.job->file = file;
    e.job->width = e.r.w;
    ++onTheWay;
    {
      std::lock_guard<std::mutex> lock(mu);
      StartWorkers();
      queue.push_back(e.job);
    }
    work.notify_one();
  }

  void Free(Entry& e) {
    bytes -= e.r.bytes();
    if (e.r.pixels) SDL_FreeSurface(e.r.pixels);
    if (e.r.texture && release) release(e.r.texture);
    e.r.pixels = nullptr;
    e.r.texture = nullptr;
    if (e.job) {
      std::lock_guard<std::mutex> lock(mu);
      e.job->cancelled = true;
      if (e.job->result) SDL_FreeSurface(e.job->result);
      e.job->result = nullptr;
      e.job.reset();
      --onTheWay;
    }
  }

  void EraseEmpty() {
    for (auto& [file, list] : files)
      std::erase_if(list, [](const auto& e) { return !e->r.ready() && !e->job; });
    std::erase_if(files, [](const auto& kv) { return kv.second.empty(); });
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
  impl_->stats = {};
  impl_->Collect();
}

Raster* RasterCache::Get(const SpriteData& d, float needW, float needH, std::string* error,
                         RasterWait wait) {
  Impl& m = *impl_;
  Impl::Sizes s;
  if (!m.SizesFor(d, needW, needH, s)) {
    if (error) *error = "it has no size";
    return nullptr;
  }
  auto refused = [&]() -> Raster* {
    auto f = m.failed.find(d.file);
    if (error) *error = f->second;
    return nullptr;
  };
  if (m.failed.count(d.file)) return refused();
  EntryList& list = m.files[d.file];
  Entry* fit = Impl::Fitting(list, s);
  if (fit && fit->r.ready()) {
    fit->r.used = m.serial;
    return &fit->r;
  }
  if (!fit && wait == RasterWait::Live && list.empty()) {
    // Nothing of this file was foreseen: made here, at once, and counted.
    std::string why;
    SDL_Surface* px = Rasterise(d.file, s.made, why);
    if (!px) {
      m.files.erase(d.file);
      m.failed.emplace(d.file, why);
      return refused();
    }
    Entry& e = m.Add(list, d, s.made);
    e.r.pixels = px;
    e.r.w = px->w;
    e.r.h = px->h;
    e.r.used = m.serial;
    m.bytes += e.r.bytes();
    ++m.stats.made;
    ++m.stats.mainThread;
    Log::Info("render: \"" + d.path + "\" rasterised on the main thread (not asked for ahead)");
    return &e.r;
  }
  if (!fit) fit = m.AddOnTheWay(list, d, s.made);
  fit->r.used = m.serial;
  if (wait == RasterWait::Exact) {
    m.WaitFor(fit->job);
    // Taking in erases entries only of a file that failed; else `fit` stands.
    m.Collect();
    if (m.failed.count(d.file)) return refused();
    return &fit->r;
  }
  // Live: the nearest ready raster stands in, larger ones first (shrinking
  // keeps it sharp).
  Entry* near = nullptr;
  for (auto& e : list) {
    if (!e->r.ready()) continue;
    bool big = float(e->r.w) >= s.want - 0.5f;
    bool nearBig = near && float(near->r.w) >= s.want - 0.5f;
    if (!near || (big && (!nearBig || e->r.w < near->r.w)) ||
        (!big && !nearBig && e->r.w > near->r.w))
      near = e.get();
  }
  if (!near) {
    ++m.stats.waiting;
    return nullptr;
  }
  near->r.used = m.serial;
  ++m.stats.scaled;
  // Enlarged past a third, a stand-in shows blurred; a sprite growing a step
  // past the raster in hand does not.
  bool blurred = float(near->r.w) * 4 < s.want * 3;
  m.stats.scaledUp += blurred;
  return &near->r;
}

void RasterCache::Request(const SpriteData& d, float needW, float needH, bool standIn) {
  Impl& m = *impl_;
  if (standIn) {
    float k = std::sqrt(kStandInPixels / std::max(1.0f, needW * needH));
    if (k < 1) needW *= k, needH *= k;
  }
  Impl::Sizes s;
  if (!m.SizesFor(d, needW, needH, s) || m.failed.count(d.file)) return;
  EntryList& list = m.files[d.file];
  Entry* e = Impl::Fitting(list, s);
  if (standIn && !e)  // any raster no larger than a stand-in serves as one
    for (auto& x : list)
      if (x->budgetBytes <= size_t(kStandInPixels) * 4 * 2 && (!e || x->r.w < e->r.w)) e = x.get();
  if (!e) e = m.AddOnTheWay(list, d, s.made);
  e->r.used = m.serial;
  e->pinned |= standIn;
}

void RasterCache::UnpinAll() {
  for (auto& [file, list] : impl_->files)
    for (auto& e : list) e->pinned = false;
}

bool RasterCache::Knows(const SpriteData& d) const {
  auto it = impl_->files.find(d.file);
  return it != impl_->files.end() && !it->second.empty();
}

bool RasterCache::Arrived() const {
  Impl& m = *impl_;
  if (m.onTheWay == 0) return false;
  std::lock_guard<std::mutex> lock(m.mu);
  for (auto& [file, list] : m.files)
    for (auto& e : list)
      if (e->job && e->job->done) return true;
  return false;
}

void RasterCache::Collect(bool wait) {
  if (wait) impl_->WaitAll();
  impl_->Collect();
}

SDL_Surface* RasterCache::TakePixels(Raster& r) {
  Impl& m = *impl_;
  m.bytes -= r.bytes();
  SDL_Surface* s = r.pixels;
  r.pixels = nullptr;
  m.bytes += r.bytes();
  return s;
}

bool RasterCache::Remake(const SpriteData& d, Raster& r, RasterWait wait) {
  Impl& m = *impl_;
  auto it = m.files.find(d.file);
  if (it == m.files.end()) return false;
  Entry* e = nullptr;
  for (auto& x : it->second)
    if (&x->r == &r) e = x.get();
  if (!e || !r.ready()) return false;
  if (!e->job) m.Queue(*e, d.file);
  if (wait == RasterWait::Live) {
    ++m.stats.partial;
    return false;
  }
  m.WaitFor(e->job);
  // Taking in erases only rasters that are not ready: `r` stands.
  m.Collect();
  return r.pixels != nullptr;
}

void RasterCache::AttachTexture(Raster& r, void* texture, size_t bytes) {
  Impl& m = *impl_;
  m.bytes -= r.bytes();
  if (r.texture && r.texture != texture && m.release) m.release(r.texture);
  r.texture = texture;
  r.textureBytes = texture ? bytes : 0;
  if (texture && !m.keepPixels && r.pixels) {
    SDL_FreeSurface(r.pixels);
    r.pixels = nullptr;
  }
  m.bytes += r.bytes();
}

void RasterCache::Trim() {
  Impl& m = *impl_;
  size_t total = 0;
  for (auto& [file, list] : m.files)
    for (auto& e : list) total += e->budgetBytes;
  if (total <= m.budget) return;
  std::vector<std::tuple<uint64_t, const std::string*, int, Entry*>> order;
  for (auto& [file, list] : m.files)
    for (auto& e : list)
      if (e->r.used != m.serial && !e->pinned)
        order.emplace_back(e->r.used, &file, e->r.w, e.get());
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
    if (*std::get<1>(a) != *std::get<1>(b)) return *std::get<1>(a) < *std::get<1>(b);
    return std::get<2>(a) < std::get<2>(b);
  });
  for (auto& o : order) {
    if (total <= m.budget) break;
    Entry& e = *std::get<3>(o);
    total -= e.budgetBytes;
    m.Free(e);
  }
  m.EraseEmpty();
}

void RasterCache::DropTextures() {
  Impl& m = *impl_;
  for (auto& [file, list] : m.files)
    for (auto& e : list) {
      if (!e->r.texture) continue;
      m.bytes -= e->r.bytes();
      if (m.release) m.release(e->r.texture);
      e->r.texture = nullptr;
      e->r.textureBytes = 0;
      m.bytes += e->r.bytes();
    }
  m.EraseEmpty();
}

void RasterCache::Clear() {
  Impl& m = *impl_;
  for (auto& [file, list] : m.files)
    for (auto& e : list) m.Free(*e);
  m.files.clear();
  m.failed.clear();
  m.bytes = 0;
  m.onTheWay = 0;
}

const RasterFrameStats& RasterCache::frame() const {
  return impl_->stats;
}

int RasterCache::count() const {
  int n = 0;
  for (auto& [file, list] : impl_->files)
    for (auto& e : list) n += e->r.ready();
  return n;
}

size_t RasterCache::bytes() const {
  Impl& m = *impl_;
  size_t held = m.bytes;
  if (m.onTheWay == 0) return held;
  std::lock_guard<std::mutex> lock(m.mu);
  for (auto& [file, list] : m.files)
    for (auto& e : list)
      if (e->job && e->job->result)
        held += size_t(e->job->result->pitch) * size_t(e->job->result->h);
  return held;
}

}  // namespace ht
