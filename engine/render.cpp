#include "engine/render.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <malloc.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/camera.h"
#include "engine/font.h"
#include "engine/limits.h"
#include "engine/log.h"
#include "engine/picture.h"
#include "engine/raster_cache.h"
#include "engine/raster_prepass.h"
#include "engine/scene.h"
#include "engine/soft_compositor.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace ht {

namespace {

Renderer* currentRenderer = nullptr;

// A texture of at most this many pixels a side, whatever the renderer allows.
constexpr int kMaxRasterSide = 4096;
constexpr int kDotSize = 64;

Uint8 Channel(float v) {
  return Uint8(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}
float Dist(Vec2 a, Vec2 b) {
  return (a - b).Length();
}

// An affine map from an object's local space (x, y) to output pixels, taken from
// three points of the world-to-output map (which is affine for every camera and
// canvas mode).
struct LocalToOutput {
  Vec2 o, ex, ey;
  Vec2 operator()(float x, float y) const { return o + ex * x + ey * y; }
  template <class WorldToOutput>
  static LocalToOutput Make(const Affine2D& world, WorldToOutput toOutput) {
    LocalToOutput m;
    m.o = toOutput(world.Apply({0, 0, 0}));
    m.ex = toOutput(world.Apply({1, 0, 0})) - m.o;
    m.ey = toOutput(world.Apply({0, 1, 0})) - m.o;
    return m;
  }
};

// A polygon in the unit square of a rectangle ((0, 0) bottom-left), drawn as a fan
// from its first point. Fixed room (a sector needs at most seven points), so
// drawing allocates nothing.
struct UnitPolygon {
  std::array<Vec2, 8> points{};
  int count = 0;
  UnitPolygon() = default;
  UnitPolygon(std::initializer_list<Vec2> list) {
    for (Vec2 v : list) push_back(v);
  }
  void push_back(Vec2 v) {
    if (count < int(points.size())) points[size_t(count++)] = v;
  }
  size_t size() const { return size_t(count); }
  bool empty() const { return count == 0; }
  const Vec2* begin() const { return points.data(); }
  const Vec2* end() const { return points.data() + count; }
};
const UnitPolygon kWholeRect{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

Vec2 BoxExit(Vec2 c, float degrees) {
  float a = degrees * 3.14159265358979f / 180.0f;
  Vec2 d{std::cos(a), std::sin(a)};
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  Vec2 p = c + d * t;
  return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

// The part of the unit square swept from `start` by `sweep` degrees (negative:
// clockwise) around `c`: c, the exit point at the start, the corners passed on the
// way, the exit point at the end.
UnitPolygon Sector(Vec2 c, float start, float sweep) {
  UnitPolygon p{c, BoxExit(c, start)};
  struct Corner {
    float along;
    Vec2 at;
  };
  std::array<Corner, 4> passed{};
  int n = 0;
  for (Vec2 q : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    if (Dist(q, c) < 1e-6f) continue;
    float ang = std::atan2(q.y - c.y, q.x - c.x) * 180.0f / 3.14159265358979f;
    float along = sweep >= 0 ? ang - start : start - ang;
    along = std::fmod(along, 360.0f);
    if (along < 0) along += 360.0f;
    if (along > 1e-4f && along < std::fabs(sweep) - 1e-4f) passed[size_t(n++)] = {along, q};
  }
  // At most four corners: an insertion sort by how far along the sweep they lie.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && passed[size_t(j)].along < passed[size_t(j - 1)].along; --j)
      std::swap(passed[size_t(j)], passed[size_t(j - 1)]);
  for (int i = 0; i < n; ++i) p.push_back(passed[size_t(i)].at);
  p.push_back(BoxExit(c, start + sweep));
  return p;
}

// The visible part of an image's rectangle; empty when nothing shows.
UnitPolygon FillPolygon(const Image& img) {
  float f = img.fillAmount;
  if (img.type != ImageType::Filled || f >= 1) return kWholeRect;
  if (f <= 0) return {};
  int o = img.fillOrigin;
  switch (img.fillMethod) {
    case FillMethod::Horizontal: {
      float a = o == 1 ? 1 - f : 0, b = o == 1 ? 1 : f;
      return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
    }
    case FillMethod::Vertical: {
      float a = o == 1 ? 1 - f : 0, b = o == 1 ? 1 : f;
      return {{0, a}, {1, a}, {1, b}, {0, b}};
    }
    case FillMethod::Radial90: {
      // Origins: bottom-left, top-left, top-right, bottom-right corners; the
      // quarter between the corner's two edges, from the edge that a clockwise
      // sweep leaves first.
      static const Vec2 centres[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float low[] = {0, -90, 180, 90};
      int i = std::clamp(o, 0, 3);
      return img.fillClockwise ? Sector(centres[i], low[i] + 90, -90 * f)
                               : Sector(centres[i], low[i], 90 * f);
    }
    case FillMethod::Radial180: {
      // Origins: bottom, left, top, right edges, swept around the edge's middle.
      static const Vec2 centres[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float low[] = {0, -90, 180, 90};
      int i = std::clamp(o, 0, 3);
      return img.fillClockwise ? Sector(centres[i], low[i] + 180, -180 * f)
                               : Sector(centres[i], low[i], 180 * f);
    }
    case FillMethod::Radial360: {
      // Origins: bottom, right, top, left: the direction the sweep starts in.
      static const float start[] = {-90, 0, 90, 180};
      int i = std::clamp(o, 0, 3);
      return Sector({0.5f, 0.5f}, start[i], (img.fillClockwise ? -360 : 360) * f);
    }
  }
  return {};
}

// A texture of either drawing path: an SDL_Texture of the owner renderer, or a
// SoftPicture of the compositor.
struct Tex {
  void* tex = nullptr;
  int w = 0, h = 0;
  uint64_t used = 0;  // draw serial of the last use
  size_t held = 0;    // memory it holds (a compositor's picture may keep only part)
};

// A texture to draw with: a Tex's or a raster's.
struct TexRef {
  const void* tex = nullptr;
  int w = 0, h = 0;
  explicit operator bool() const { return tex != nullptr; }
};
TexRef RefOf(const Tex& t) {
  return {t.tex, t.w, t.h};
}

TextAlign AlignOf(TextAnchor a) {
  switch (int(a) % 3) {
    case 0:
      return TextAlign::Left;
    case 1:
      return TextAlign::Center;
    default:
      return TextAlign::Right;
  }
}

}  // namespace

// ---- Renderer state -------------------------------------------------------------------
struct Renderer::Impl {
  SDL_Renderer* window = nullptr;
  // How the textures below were made: pictures for the compositor, or textures of
  // the renderer `owner`. They are dropped when either changes.
  enum class Path { None, Sdl, Soft };
  Path path = Path::None;
  SDL_Renderer* owner = nullptr;
  int maxTexture = kMaxRasterSide;
  std::unique_ptr<SoftCompositor> compositor;
  // The compositor's frame on its way to a software renderer's window.
  SDL_Texture* frame = nullptr;
  SDL_Renderer* frameOwner = nullptr;
  int frameW = 0, frameH = 0;
  // Frames drawn only where they changed (DrawOnto): onto the target last
  // drawn, in place or through a frame of its own for a format that does not fit.
  FrameDamage damage;
  const SDL_Surface* damageTarget = nullptr;
  SDL_Surface* ownFrame = nullptr;
  bool inPlace = false;
  SDL_Window* surfaceWindow = nullptr;  // SetWindowSurface
  // With a GPU the window's frames are drawn into a texture that keeps them,
  // only where they changed, and that is shown whole.
  SDL_Texture* canvas = nullptr;
  int canvasW = 0, canvasH = 0;
  std::vector<const void*> freed;  // textures freed since the window's last frame
  bool manyFreed = false;
  // A GL drawn by the CPU (Mesa's llvmpipe and kin) keeps the back buffer's
  // pixels from frame to frame, and copying a whole texture there costs more
  // than the rest of a frame: the changed parts go straight onto it.
  bool keepsFrames = false;
  std::vector<PixelBox> parts, lastParts;
  bool drawingWindow = false;
  std::vector<SDL_Rect> changedRects;
  DrawList list;
  std::unordered_map<std::string, Tex> bitmaps;  // PNG files
  RasterCache rasters;                           // SVG files, one per size
  std::unordered_map<std::string, Tex> texts;
  Tex dot;
  Tex placeholder;
  std::unordered_set<std::string> failed;  // files reported as undrawable
  std::unique_ptr<FontLibrary> fonts;
  RenderStats stats;
  uint64_t serial = 0;
  bool live = false;         // rasters never waited for in this draw (see RasterWait::Live)
  bool liveSetting = false;  // SetLiveRasters; a window's frames are always live
  bool shooting = false;     // a screenshot of the window: exact
  bool planning = false;     // a walk that only asks for rasters (Prepare)
  bool prepare = false;      // scenes are rasterised ahead (something draws)
  bool checkFrames = false;
  bool incomplete = false;  // the last frame drawn waited for a raster
  RasterCheck check;

  Impl() {
    rasters.SetTextureRelease([this](void* t) { DestroyTexture(t); });
    // Either path's texture is made of the raster's pixels: no second copy.
    rasters.SetKeepPixels(false);
  }

  // The window's next frame through its renderer (DrawWindow), presented.
  void DrawWindowRenderer(bool all);

  SDL_Surface* offSurface = nullptr;
  // The off-screen frame, drawn; owned by the renderer. Null on failure (logged).
  SDL_Surface* Offscreen(int width, int height);

  // The draw in progress.
  SDL_Renderer* target = nullptr;
  Letterbox lb;
  SDL_FRect view{};
  std::vector<SDL_Vertex> verts;
  std::vector<SDL_Vertex> clipped;
  std::vector<int> indices;
  // Scratch kept between draws so that a frame allocates nothing once warm.
  struct WorldItem {
    int layer, order;
    float z;
    int seq;
    SpriteRenderer* sprite;
    ParticleSystem* particles;
  };
  std::vector<WorldItem> items;
  std::vector<Canvas*> canvasOrder;
  std::string textKey;
  std::string clippedText;  // a text cut to the drawing limit

  void DestroyTexture(void* t) {
    if (!t) return;
    if (path == Path::Soft) {
      delete static_cast<SoftPicture*>(t);
    } else {
      SDL_DestroyTexture(static_cast<SDL_Texture*>(t));
      // A texture made later may take its address: should the window's last
      // frame have shown it, the next cannot tell the two apart.
      if (freed.size() < 256)
        freed.push_back(t);
      else
        manyFreed = true;
    }
  }
  void Destroy(Tex& t) {
    DestroyTexture(t.tex);
    t.tex = nullptr;
  }

  void Release() {
    for (auto& [file, t] : bitmaps) Destroy(t);
    for (auto& [key, t] : texts) Destroy(t);
    Destroy(dot);
    Destroy(placeholder);
    if (frame) SDL_DestroyTexture(frame);
    frame = nullptr;
    frameOwner = nullptr;
    if (canvas) SDL_DestroyTexture(canvas);
    canvas = nullptr;
    damageTarget = nullptr;
    damage.Reset();
    freed.clear();
    bitmaps.clear();
    rasters.DropTextures();  // rasters on the way, and pixels no texture took, stay
    texts.clear();
    dot = {};
    placeholder = {};
    owner = nullptr;
    path = Path::None;
  }

  // Textures from now on are made for `p` (and the renderer `r` on SDL's path).
  void Use(Path p, SDL_Renderer* r) {
    if (p == path && (p == Path::Soft || r == owner)) return;
    Release();
    path = p;
    owner = p == Path::Sdl ? r : nullptr;
    maxTexture = kMaxRasterSide;
    SDL_RendererInfo info{};
    if (r && p == Path::Sdl && SDL_GetRendererInfo(r, &info) == 0 && info.max_texture_width > 0)
      maxTexture =
          std::min(info.max_texture_width,
                   info.max_texture_height > 0 ? info.max_texture_height : info.max_texture_width);
    rasters.SetMaxSide(maxTexture);
  }

  void ReportOnce(const SpriteData& d, const std::string& why) {
    if (failed.insert(d.file).second)
      Log::Error("render: cannot draw sprite \"" + d.path + "\" (" + d.file + "): " + why +
                 "; a placeholder is drawn");
  }

  // Makes a texture of `s` and frees it; false (`t` empty) when there is no
  // surface or no texture could be made. `coverageOnly`: the art is white and
  // only its alpha counts (texts, dots); `smooth`: filtered when scaled.
  // `keep`: on the compositor's path, the part of it worth keeping (see
  // SoftPicture::FromSurface).
  bool Upload(SDL_Surface* s, Tex& t, bool coverageOnly = false, bool smooth = true,
              const int* keep = nullptr) {
    t = {};
    if (!s) return false;
    t.w = s->w;
    t.h = s->h;
    if (path == Path::Soft) {
      auto* p = SoftPicture::FromSurface(s, coverageOnly, smooth, keep).release();
      t.tex = p;
      t.held = p ? p->bytes() : 0;
      return t.tex != nullptr;
    }
    // What the renderer holds of it is its own business; four bytes a pixel is
    // what SDL's own renderers keep.
    t.held = size_t(t.w) * size_t(t.h) * 4;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(target, s);
    SDL_FreeSurface(s);
    if (!tex) return false;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    t.tex = tex;
    return true;
  }

  // ---- textures ---------------------------------------------------------------------
  // The texture to draw `d` with when it covers `needW` x `needH` output pixels.
  // `corners`: where an image's rectangle lands on the output (bottom-left,
  // bottom-right, top-right, top-left), when only what shows need be kept.
  TexRef SpriteTexture(const SpriteData& d, float needW, float needH,
                       const Vec2* corners = nullptr) {
    // Empty: draw nothing (its raster is on the way, or a planning walk).
    if (planning && !d.svg) return {};
    if (d.placeholder || failed.count(d.file)) return planning ? TexRef{} : PlaceholderTexture();
    bool waiting = false;
    TexRef t = d.svg ? SvgTexture(d, needW, needH, corners, waiting) : BitmapTexture(d);
    return t || waiting || planning ? t : PlaceholderTexture();
  }

  TexRef BitmapTexture(const SpriteData& d) {
    auto it = bitmaps.find(d.file);
    if (it == bitmaps.end()) {
      Tex t;
      if (!Upload(IMG_Load(d.file.c_str()), t)) {
        ReportOnce(d, SDL_GetError());
        return {};
      }
      it = bitmaps.emplace(d.file, t).first;
    }
    it->second.used = serial;
    return RefOf(it->second);
  }

  TexRef SvgTexture(const SpriteData& d, float needW, float needH, const Vec2* corners,
                    bool& waiting) {
    std::string why;
    Raster* r =
        rasters.Get(d, needW, needH, &why, live || planning ? RasterWait::Live : RasterWait::Exact);
    if (!r) {
      waiting = why.empty();
      if (!waiting) ReportOnce(d, why);
      return {};
    }
    // A backdrop of half the view or more keeps only what shows (and a margin)
    // for the compositor. Should more of it come to show, the workers make it whole
    // again: a live frame draws what it holds meanwhile, an exact one waits.
    // A planning walk (nothing is drawn, so nothing is cut) notes what a draw
    // would have kept, so that it finds the same remakes.
    int keep[4] = {0, 0, r->w, r->h};
    bool soft = path != Path::Sdl;
    bool cut = soft && corners && ShownPart(corners, r->w, r->h, keep);
    bool more = false;
    if (soft && r->texture && !r->pixels)
      more =
          !static_cast<const SoftPicture*>(r->texture)->Holds(keep[0], keep[1], keep[2], keep[3]);
    else if (soft && planning && r->cut)
      more = keep[0] < r->part[0] || keep[1] < r->part[1] || keep[2] > r->part[2] ||
             keep[3] > r->part[3];
    if (more) rasters.Remake(d, *r, live || planning ? RasterWait::Live : RasterWait::Exact);
    if (planning) {
      if (!r->texture && !r->cut && cut) {
        r->cut = true;
        std::copy(keep, keep + 4, r->part);
      }
      return {};
    }
    if (r->pixels) {
      // The texture takes the raster's pixels over (the compositor's in place).
      Tex t;
      if (!Upload(rasters.TakePixels(*r), t, false, true, cut ? keep : nullptr)) {
        ReportOnce(d, SDL_GetError());
        return {};
      }
      rasters.AttachTexture(*r, t.tex, t.held);
    }
    return {r->texture, r->w, r->h};
  }

  // The part of a w x h picture whose rectangle lands on `corners` that shows
  // in the view, widened by a margin, in its pixels (`keep`, left as it is when
  // the rectangle is flat); true when keeping only that part is worth it.
  bool ShownPart(const Vec2* corners, int w, int h, int* keep) const {
    Vec2 o = corners[3], du = corners[1] - corners[0], dv = corners[0] - corners[3];
    float det = du.x * dv.y - du.y * dv.x;
    if (!(std::fabs(det) > 1e-3f)) return false;
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (Vec2 q : {Vec2{view.x, view.y}, Vec2{view.x + view.w, view.y},
                   Vec2{view.x, view.y + view.h}, Vec2{view.x + view.w, view.y + view.h}}) {
      Vec2 d = q - o;
      float u = (d.x * dv.y - d.y * dv.x) / det, v = (du.x * d.y - du.y * d.x) / det;
      u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
    constexpr float kMargin = 64;
    float x0 = std::max(0.0f, u0 * float(w) - kMargin),
          x1 = std::min(float(w), u1 * float(w) + kMargin);
    float y0 = std::max(0.0f, v0 * float(h) - kMargin),
          y1 = std::min(float(h), v1 * float(h) + kMargin);
    if (!(x1 > x0) || !(y1 > y0)) return false;
    keep[0] = int(std::floor(x0)), keep[1] = int(std::floor(y0));
    keep[2] = int(std::ceil(x1)), keep[3] = int(std::ceil(y1));
    if (!(x0 > 0 || y0 > 0 || x1 < float(w) || y1 < float(h))) return false;
    // A picture smaller than half the view costs little whole, and it is most
    // often one that moves across the edge (a balloon, a dragged tool): cut, it
    // would be made again frame after frame as more of it came in. Nor is one
    // cut to spare a quarter of it or less (the compositor's rule).
    if (double(w) * double(h) * 2 < double(view.w) * double(view.h)) return false;
    return (x1 - x0) * (y1 - y0) * 4 <= float(w) * float(h) * 3;
  }

  Tex* TextTexture(const std::string& text, int px, int wrap, TextAlign align) {
    std::string& key = textKey;
    key.assign(text);
    key += '\0';
    key += std::to_string(px);
    key += ',';
    key += std::to_string(wrap);
    key += ',';
    key += std::to_string(int(align));
    auto it = texts.find(key);
    if (it == texts.end()) {
      if (!fonts) {
        Engine* e = Engine::TryGet();
        fonts = std::make_unique<FontLibrary>(e ? e->assetRoot() : std::string());
      }
      Tex t;
      if (!Upload(fonts->Render(text, px, wrap, align), t, true)) return nullptr;
      it = texts.emplace(key, t).first;
    }
    it->second.used = serial;
    return &it->second;
  }

  // A soft pink and white checker with a darker rim: plainly a stand-in, not art, and
  // still something for a child to see and touch where a picture would be.
  TexRef PlaceholderTexture() {
    if (placeholder.tex) return RefOf(placeholder);
    constexpr int kSide = 64, kCell = 16, kRim = 3;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        bool rim = x < kRim || y < kRim || x >= kSide - kRim || y >= kSide - kRim;
        bool pink = ((x / kCell) + (y / kCell)) % 2 == 0;
        Uint32 c = rim    ? SDL_MapRGBA(s->format, 0xb0, 0x3a, 0x7a, 255)
                   : pink ? SDL_MapRGBA(s->format, 0xf4, 0x9a, 0xc8, 255)
                          : SDL_MapRGBA(s->format, 255, 255, 255, 255);
        px[y * (s->pitch / 4) + x] = c;
      }
    Upload(s, placeholder, false, false);
    return RefOf(placeholder);
  }

  TexRef Dot() {
    if (dot.tex) return RefOf(dot);
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kDotSize, kDotSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < kDotSize; ++y)
      for (int x = 0; x < kDotSize; ++x) {
        float dx = (float(x) + 0.5f) / kDotSize * 2 - 1, dy = (float(y) + 0.5f) / kDotSize * 2 - 1;
        float r = std::sqrt(dx * dx + dy * dy);
        // Solid in the middle, a soft rim outside 60 % of the radius.
        float a = std::clamp((1 - r) / 0.4f, 0.0f, 1.0f);
        a = a * a * (3 - 2 * a);
        px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, Channel(a));
      }
    Upload(s, dot, true);
    return RefOf(dot);
  }

  // Drops texts not drawn this time and, past the budget, the least recently
  // drawn rasters (never one drawn this time).
  void Trim() {
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.used != serial) {
        Destroy(it->second);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
    rasters.Trim();
  }

  // ---- drawing ----------------------------------------------------------------------
  bool Visible(const Vec2* pts, int n) const {
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (int i = 1; i < n; ++i) {
      x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x);
      y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
    }
    return x1 > view.x && x0 < view.x + view.w && y1 > view.y && y0 < view.y + view.h;
  }

  // Cuts the convex polygon in `verts` at the output's edges widened by a margin,
  // carrying texture coordinates along (the map is affine, so they interpolate
  // linearly). Whatever the data hands over, the rasteriser then sees only
  // screen-sized, finite triangles. False when nothing is left.
  bool ClipToView() {
    for (const SDL_Vertex& v : verts)
      if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return false;
    const float m = limits::kClipMargin;
    const float lo[2] = {view.x - m, view.y - m},
                hi[2] = {view.x + view.w + m, view.y + view.h + m};
    for (int axis = 0; axis < 2; ++axis)
      for (int side = 0; side < 2; ++side) {
        auto coord = [axis](const SDL_Vertex& v) {
          return axis == 0 ? v.position.x : v.position.y;
        };
        auto inside = [&](const SDL_Vertex& v) {
          return side == 0 ? coord(v) >= lo[axis] : coord(v) <= hi[axis];
        };
        float edge = side == 0 ? lo[axis] : hi[axis];
        clipped.clear();
        for (size_t i = 0; i < verts.size(); ++i) {
          const SDL_Vertex& a = verts[i];
          const SDL_Vertex& b = verts[(i + 1) % verts.size()];
          bool ina = inside(a), inb = inside(b);
          if (ina) clipped.push_back(a);
          if (ina != inb) {
            float t = (edge - coord(a)) / (coord(b) - coord(a));
            SDL_Vertex p = a;
            p.position = {a.position.x + (b.position.x - a.position.x) * t,
                          a.position.y + (b.position.y - a.position.y) * t};
            p.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                           a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
            clipped.push_back(p);
          }
        }
        verts.swap(clipped);
        if (verts.size() < 3) return false;
      }
    return true;
  }

  // Records a rectangle of `map` (its unit square spans x0..x0+w, y0..y0+h)
  // restricted to `poly`, textured with the whole texture (or solid without one).
  void DrawPolygon(const LocalToOutput& map, float x0, float y0, float w, float h,
                   const UnitPolygon& poly, TexRef tex, Color color, bool flipX = false,
                   bool flipY = false) {
    if (poly.size() < 3 || planning) return;
    // The texture's unit square (u right, v down) on the output: the flips and
    // the local y axis (up) folded into the map.
    DrawItem item;
    item.texture = tex.tex;
    item.o = map(x0 + (flipX ? w : 0), y0 + (flipY ? 0 : h));
    item.du = map.ex * (flipX ? -w : w);
    item.dv = map.ey * (flipY ? h : -h);
    // A texture shown upright at its own pixel size sits on whole pixels: crisp
    // on every path, where half a pixel off would blur it all over.
    if (tex && std::fabs(item.du.x - float(tex.w)) < 0.05f &&
        std::fabs(item.dv.y - float(tex.h)) < 0.05f && std::fabs(item.du.y) < 0.05f &&
        std::fabs(item.dv.x) < 0.05f)
      item.o = {std::round(item.o.x), std::round(item.o.y)};
    item.tint = color;
    bool whole = poly.size() == 4 && std::equal(poly.begin(), poly.end(), kWholeRect.begin());
    if (!whole)
      for (Vec2 u : poly)
        item.poly[size_t(item.count++)] = {flipX ? 1 - u.x : u.x, flipY ? u.y : 1 - u.y};
    list.items.push_back(item);
    ++stats.drawn;
  }

  // ---- SDL's renderer ---------------------------------------------------------------
  // Items with the same texture share one geometry call.
  std::vector<SDL_Vertex> batchVerts;
  std::vector<int> batchIndices;
  const void* batchTexture = nullptr;

  void FlushBatch() {
    if (!batchIndices.empty())
      SDL_RenderGeometry(target, static_cast<SDL_Texture*>(const_cast<void*>(batchTexture)),
                         batchVerts.data(), int(batchVerts.size()), batchIndices.data(),
                         int(batchIndices.size()));
    batchVerts.clear();
    batchIndices.clear();
  }

  void SdlItem(const DrawItem& item) {
    static constexpr Vec2 kSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2* uv = item.count ? item.poly.data() : kSquare;
    int count = item.count ? item.count : 4;
    SDL_Color color = ToSdl(item.tint);
    verts.clear();
    indices.clear();
    for (int i = 0; i < count; ++i) {
      Vec2 p = item.o + item.du * uv[i].x + item.dv * uv[i].y;
      verts.push_back({{p.x, p.y}, color, {uv[i].x, uv[i].y}});
    }
    if (!ClipToView()) return;
    int n = int(verts.size());
    for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {0, i, i + 1});
    if (item.texture != batchTexture) FlushBatch();
    batchTexture = item.texture;
    int base = int(batchVerts.size());
    batchVerts.insert(batchVerts.end(), verts.begin(), verts.end());
    for (int i : indices) batchIndices.push_back(base + i);
  }

  // The letterbox, the background and the list through SDL's renderer.
  // `part`: only those pixels, all the rest left as they are.
  void ExecuteSdl(const SDL_Rect* part = nullptr) {
    SDL_RenderSetClipRect(target, part);
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_Color bars = ToSdl(list.bars);
    SDL_SetRenderDrawColor(target, bars.r, bars.g, bars.b, 255);
    if (part)
      SDL_RenderFillRect(target, part);
    else
      SDL_RenderClear(target);
    SDL_Color bg = ToSdl(list.background);
    SDL_SetRenderDrawColor(target, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRectF(target, &view);
    SDL_Rect clip{int(std::lround(lb.x)), int(std::lround(lb.y)), int(std::lround(lb.w)),
                  int(std::lround(lb.h))};
    if (part && !SDL_IntersectRect(&clip, part, &clip)) {
      SDL_RenderSetClipRect(target, nullptr);
      return;
    }
    SDL_RenderSetClipRect(target, &clip);
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    batchTexture = nullptr;
    for (const DrawItem& item : list.items) SdlItem(item);
    FlushBatch();
    SDL_RenderSetClipRect(target, nullptr);
  }

  // ---- the compositor ---------------------------------------------------------------
  int drawThreads = 0;
  SoftCompositor& Compositor() {
    if (!compositor) compositor = std::make_unique<SoftCompositor>(drawThreads);
    return *compositor;
  }

  // The list composited into a streaming texture of the target's size, copied
  // onto the target whole (one plain blit on a software renderer).
  void ExecuteSoft(SDL_Renderer* r, int w, int h) {
    if (frame && (frameOwner != r || frameW != w || frameH != h)) {
      SDL_DestroyTexture(frame);
      frame = nullptr;
    }
    if (!frame) {
      frame = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!frame) {
        Log::Error(std::string("render: no frame texture: ") + SDL_GetError());
        return;
      }
      SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
      frameOwner = r, frameW = w, frameH = h;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame, nullptr, &pixels, &pitch) != 0) return;
    Compositor().Draw(list, static_cast<uint32_t*>(pixels), w, h, pitch);
    SDL_UnlockTexture(frame);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderCopy(r, frame, nullptr, nullptr);
  }

  // Starts a frame of `ow` x `oh` output pixels and records the scene into `list`.
  void Build(int ow, int oh) {
    prepare = true;
    ++serial;
    rasters.BeginFrame();
    stats.drawn = 0;
    Engine* e = Engine::TryGet();
    if (e && ow > 0 && oh > 0) Screen::SetSize(ow, oh);
    lb = Letterbox::Fit(ow, oh);
    view = {lb.x, lb.y, lb.w, lb.h};
    Camera* cam = e ? Camera::main() : nullptr;
    list.Clear();
    list.viewX = lb.x, list.viewY = lb.y, list.viewW = lb.w, list.viewH = lb.h;
    list.bars = kLetterboxColor;
    list.background = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    if (e) {
      DrawWorld(cam);
      DrawCanvases();
    }
  }

  void CountRasters() {
    const RasterFrameStats& f = rasters.frame();
    stats.rasters = f.made;
    stats.mainThreadRasters = f.mainThread;
    stats.waiting = f.waiting;
    stats.scaled = f.scaled;
    stats.scaledUp = f.scaledUp;
    stats.partial = f.partial;
    stats.bytes = rasters.bytes();
  }

  // After a frame: unused textures dropped, the figures brought up to date.
  void Finish() {
    Trim();
    CountRasters();
    incomplete = stats.waiting > 0 || stats.scaled > 0 || stats.partial > 0;
    stats.textures = int(bitmaps.size() + texts.size()) + (dot.tex ? 1 : 0) +
                     (placeholder.tex ? 1 : 0) + rasters.count();
    stats.bytes += dot.held + placeholder.held;
    for (auto& [f, t] : bitmaps) stats.bytes += t.held;
    for (auto& [k, t] : texts) stats.bytes += t.held;
    // The frames of its own it draws into (a window's own surface is SDL's).
    if (frame) stats.bytes += size_t(frameW) * size_t(frameH) * 4;
    if (canvas) stats.bytes += size_t(canvasW) * size_t(canvasH) * 4;
    for (const SDL_Surface* f : {ownFrame, offSurface})
      if (f) stats.bytes += size_t(f->pitch) * size_t(f->h);
  }

  void DrawImage(Image& img, const LocalToOutput& map) {
    Color c = img.drawColor();
    if (!(c.a > 0)) return;
    Transform& t = img.transform();
    Vec2 size = t.size(), pivot = t.pivot();
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, w = size.x, h = size.y;
    const SpriteData* sd = img.sprite.data();
    if (img.preserveAspect && sd && sd->nativeSize.x > 0 && sd->nativeSize.y > 0 && w > 0 &&
        h > 0) {
      float k = std::min(w / sd->nativeSize.x, h / sd->nativeSize.y);
      float fw = sd->nativeSize.x * k, fh = sd->nativeSize.y * k;
      x0 += (w - fw) / 2, y0 += (h - fh) / 2, w = fw, h = fh;
    }
    Vec2 corners[4] = {map(x0, y0), map(x0 + w, y0), map(x0 + w, y0 + h), map(x0, y0 + h)};
    if (!Visible(corners, 4)) return;
    UnitPolygon poly = FillPolygon(img);
    if (poly.empty()) return;
    TexRef tex;
    if (sd) {
      tex = SpriteTexture(*sd, Dist(corners[0], corners[1]), Dist(corners[0], corners[3]), corners);
      if (!tex) return;
    }
    DrawPolygon(map, x0, y0, w, h, poly, tex, c);
  }

  void DrawText(Text& tx, const LocalToOutput& map) {
    Color c = tx.drawColor();
    if (tx.text.empty() || !(c.a > 0) || planning) return;
    Transform& t = tx.transform();
    Vec2 size = t.size(), pivot = t.pivot();
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    float kx = map.ex.Length(), ky = map.ey.Length();
    if (!(kx > 0) || !(ky > 0)) return;
    Vec2 corners[4] = {map(x0, y0), map(x0 + size.x, y0), map(x0 + size.x, y0 + size.y),
                       map(x0, y0 + size.y)};
    if (!Visible(corners, 4)) return;
    float want = float(tx.fontSize) * ky;
    if (!(want >= 0.5f) || !std::isfinite(want)) return;
    // Past the largest raster size the text is drawn at that size and stretched, so
    // its layout stays what the data asked for.
    float shrink = std::min(1.0f, float(limits::kTextPixels) / want);
    int px = int(std::lround(want * shrink));
    float wrapPixels = std::clamp(std::floor(size.x * kx * shrink), 0.0f, 16384.0f);
    int wrap = std::isfinite(wrapPixels) ? int(wrapPixels) : 0;
    TextAlign align = AlignOf(tx.alignment);
    size_t shown = limits::Utf8Prefix(tx.text, limits::kDrawnTextBytes);
    if (shown < tx.text.size()) clippedText.assign(tx.text, 0, shown);
    Tex* tt = TextTexture(shown < tx.text.size() ? clippedText : tx.text, px, wrap, align);
    if (!tt) return;
    float tw = float(tt->w) / (kx * shrink), th = float(tt->h) / (ky * shrink);
    int column = int(tx.alignment) % 3, row = int(tx.alignment) / 3;
    float left = column == 0 ? 0 : column == 1 ? (size.x - tw) / 2 : size.x - tw;
    float bottom = row == 0 ? size.y - th : row == 1 ? (size.y - th) / 2 : 0;
    DrawPolygon(map, x0 + left, y0 + bottom, tw, th, kWholeRect, RefOf(*tt), c);
  }

  Vec2 WorldToOutput(Camera* cam, Vec3 world) const {
    Vec3 s = cam->WorldToScreenPoint(world);
    return lb.ToOutput({s.x, s.y});
  }

  void DrawSprite(SpriteRenderer& sr, Camera* cam) {
    const SpriteData* sd = sr.sprite.data();
    Vec2 size = sr.drawSize();
    if (!sd || !(sr.color.a > 0) || size.x == 0 || size.y == 0) return;
    auto map = LocalToOutput::Make(sr.transform().WorldMatrix(),
                                   [&](Vec3 w) { return WorldToOutput(cam, w); });
    float x0 = -size.x / 2, y0 = -size.y / 2;
    Vec2 corners[4] = {map(x0, y0), map(-x0, y0), map(-x0, -y0), map(x0, -y0)};
    if (!Visible(corners, 4)) return;
    TexRef tex = SpriteTexture(*sd, Dist(corners[0], corners[1]), Dist(corners[0], corners[3]));
    if (!tex) return;
    DrawPolygon(map, x0, y0, size.x, size.y, kWholeRect, tex, sr.color, sr.flipX, sr.flipY);
  }

  void DrawParticles(ParticleSystem& ps, Camera* cam) {
    DrawParticles(
        ps, [&](Vec3 w) { return WorldToOutput(cam, w); }, lb.scale / cam->unitsPerPixel());
  }

  // `toOutput` maps a world point to output pixels; `pixelsPerUnit` sizes the dots.
  template <class ToOutput>
  void DrawParticles(ParticleSystem& ps, ToOutput&& toOutput, float pixelsPerUnit) {
    auto parts = ps.particles();
    if (parts.empty() || planning) return;
    TexRef tex = Dot();
    if (!tex) return;
    Affine2D world = ps.transform().WorldMatrix();
    float localScale =
        ps.worldSpace ? 1 : std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    for (const Particle& p : parts) {
      Vec3 at = ps.worldSpace ? Vec3{p.position.x, p.position.y, 0}
                              : world.Apply({p.position.x, p.position.y, 0});
      Vec2 o = toOutput(at);
      float r = p.size * localScale * pixelsPerUnit / 2;
      if (!(r > 0) || !(p.color.a > 0) || !std::isfinite(o.x) || !std::isfinite(o.y)) continue;
      // A dot far larger than the output looks the same as one that just covers it.
      r = std::min(r, 2 * (view.w + view.h));
      Vec2 box[2] = {{o.x - r, o.y - r}, {o.x + r, o.y + r}};
      if (!Visible(box, 2)) continue;
      DrawItem item;
      item.texture = tex.tex;
      item.o = {o.x - r, o.y - r};
      item.du = {2 * r, 0};
      item.dv = {0, 2 * r};
      item.tint = p.color;
      list.items.push_back(item);
      ++stats.drawn;
    }
  }

  void DrawWorld(Camera* cam) {
    World2D* world = Engine::Get().GetSubsystem<World2D>();
    if (!world || !cam) return;
    items.clear();
    int seq = 0;
    for (SpriteRenderer* r : world->spriteRenderers())
      if (r->isActiveAndEnabled() && !r->destroyPendingFlag())
        items.push_back({SortingLayerIndex(r->sortingLayerName), r->sortingOrder,
                         r->transform().position().z, seq++, r, nullptr});
    for (ParticleSystem* p : world->particleSystems())
      if (p->isActiveAndEnabled() && !p->destroyPendingFlag() && p->particleCount() > 0 &&
          !Canvas::Of(p->gameObject()))  // under a canvas: drawn in its place in the UI
        items.push_back({SortingLayerIndex(p->sortingLayerName), p->sortingOrder,
                         p->transform().position().z, seq++, nullptr, p});
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      return a.seq < b.seq;
    });
    for (auto& it : items) {
      if (it.sprite)
        DrawSprite(*it.sprite, cam);
      else
        DrawParticles(*it.particles, cam);
    }
  }

  void DrawUiTree(GameObject* g, Canvas& canvas, bool root) {
    if (!g->activeInHierarchy() || g->destroyPending()) return;
    if (!root)
      for (auto& c : g->components())
        if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->enabled()) return;  // own group
    for (auto& c : g->components()) {
      auto* graphic = dynamic_cast<Graphic*>(c.get());
      if (!graphic || !graphic->isActiveAndEnabled() || graphic->destroyPendingFlag()) continue;
      auto map = LocalToOutput::Make(g->transform.WorldMatrix(),
                                     [&](Vec3 w) { return lb.ToOutput(canvas.WorldToScreen(w)); });
      if (auto* img = dynamic_cast<Image*>(graphic))
        DrawImage(*img, map);
      else if (auto* text = dynamic_cast<Text*>(graphic))
        DrawText(*text, map);
    }
    // Effects inside a canvas (a celebration over the scene) draw between the
    // graphics before and after them, as the hierarchy orders them.
    for (auto& c : g->components()) {
      auto* ps = dynamic_cast<ParticleSystem*>(c.get());
      if (!ps || !ps->isActiveAndEnabled() || ps->destroyPendingFlag() || ps->particleCount() == 0)
        continue;
      auto toOutput = [&](Vec3 w) { return lb.ToOutput(canvas.WorldToScreen(w)); };
      Vec2 a = toOutput({0, 0, 0}), b = toOutput({1, 0, 0});
      DrawParticles(*ps, toOutput, Dist(a, b));
    }
    for (size_t i = 0; i < g->children().size(); ++i)
      DrawUiTree(g->children()[i].get(), canvas, false);
  }

  void DrawCanvases() {
    Canvas::PlaceScreenSpaceCanvases();
    std::vector<Canvas*>& order = canvasOrder;
    order.assign(Canvas::live().begin(), Canvas::live().end());
    std::sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) {
      if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
      return a->loadOrder() < b->loadOrder();
    });
    for (Canvas* cv : order)
      if (cv->isActiveAndEnabled() && !cv->destroyPendingFlag())
        DrawUiTree(cv->gameObject(), *cv, true);
  }
};

// ---- Renderer ---------------------------------------------------------------------------
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  currentRenderer = this;
  // Rasters and frames are large and come and go with scenes and sizes: each is
  // mapped on its own and given back when freed, not left in the heap where
  // glibc's rising threshold would otherwise put the next ones.
  static const bool kOnce = mallopt(M_MMAP_THRESHOLD, 1 << 20) != 0;
  (void)kOnce;
  // A scene's rasters are asked for the moment it is live, so the workers make
  // them while its cover is up; only once something draws (a headless run that
  // never draws spends nothing on them).
  if (Engine* e = Engine::TryGet())
    e->scenes().sceneLoaded.push_back([this](Scene& scene, LoadSceneMode mode) {
      Impl& m = *impl_;
      if (!m.prepare) return;
      if (mode == LoadSceneMode::Single) m.rasters.UnpinAll();
      Letterbox lb = Letterbox::Fit(Screen::width(), Screen::height());
      RequestSceneRasters(scene, lb, m.rasters);
      RequestLoadedRasters(lb, m.rasters);
    });
}

void Renderer::OnPhase(FramePhase phase) {
  Impl& m = *impl_;
  if (phase != FramePhase::EndFrame) return;
  if (!m.prepare) {
    ForgetShown();
    return;
  }
  Letterbox lb = Letterbox::Fit(Screen::width(), Screen::height());
  // What was set active this frame (a popup, a panel), at its size: its scene
  // had only a stand-in of it.
  RequestShownRasters(lb, m.rasters);
  // Sprites a behaviour loaded this frame, to swap in later.
  RequestLoadedRasters(lb, m.rasters);
  // The last frame drew a stand-in or left a sprite out: the picture changes
  // when its raster arrives, whatever the scene's state says.
  if (m.incomplete && m.rasters.Arrived()) RequestRedraw();
  if (m.checkFrames) {
    Prepare();
    const RenderStats& s = m.stats;
    RasterCheck& c = m.check;
    ++c.frames;
    c.mainThreadRasters += s.mainThreadRasters;
    c.framesWithMainThreadRasters += s.mainThreadRasters > 0;
    c.framesWaiting += s.waiting > 0;
    c.framesScaled += s.scaled > 0;
    c.framesScaledUp += s.scaledUp > 0;
    c.framesPartial += s.partial > 0;
    // As if the workers kept up with the frame rate: what is counted is only what
    // a frame needed that nobody asked for before it, whatever this machine's speed.
    WaitForRasters();
  }
}

void Renderer::Prepare(int width, int height) {
  Impl& m = *impl_;
  if (!Engine::TryGet()) return;
  if (width <= 0 || height <= 0) width = Screen::width(), height = Screen::height();
  m.planning = true;
  m.Build(width, height);
  m.planning = false;
  m.list.Clear();
  m.rasters.Trim();
  m.CountRasters();
}

void Renderer::WaitForRasters() {
  impl_->rasters.Collect(true);
}

void Renderer::SetLiveRasters(bool live) {
  impl_->liveSetting = live;
}

void Renderer::SetCheckFrames(bool on) {
  impl_->checkFrames = on;
  impl_->prepare |= on;
  impl_->check = {};
}

const RasterCheck& Renderer::rasterCheck() const {
  return impl_->check;
}

Renderer::~Renderer() {
  ReleaseTextures();
  if (impl_->offSurface) SDL_FreeSurface(impl_->offSurface);
  if (impl_->ownFrame) SDL_FreeSurface(impl_->ownFrame);
  if (currentRenderer == this) currentRenderer = nullptr;
}

// Whether `r` is SDL's OpenGL renderer on a GL that the CPU draws (its
// context is current once the renderer is made).
bool DrawnByTheCpu(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) ||
      !SDL_GL_GetCurrentContext())
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kRendererName = 0x1F01;  // GL_RENDERER
  const char* name = getString ? reinterpret_cast<const char*>(getString(kRendererName)) : nullptr;
  if (!name) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (std::strstr(name, cpu)) return true;
  return false;
}

Renderer* Renderer::current() {
  return currentRenderer;
}

void Renderer::SetWindowRenderer(SDL_Renderer* r) {
  if (impl_->window == r) return;
  if (impl_->owner && impl_->owner == impl_->window) ReleaseTextures();
  impl_->window = r;
  impl_->keepsFrames = r && DrawnByTheCpu(r);
  impl_->lastParts.clear();
}

SDL_Renderer* Renderer::windowRenderer() const {
  return impl_->window;
}

void Renderer::ReleaseTextures() {
  impl_->Release();
  impl_->stats.textures = 0;
  impl_->stats.bytes = 0;
}

const RenderStats& Renderer::stats() const {
  return impl_->stats;
}

void Renderer::SetRasterBudget(size_t bytes) {
  impl_->rasters.SetBudget(bytes);
}

void Renderer::Draw(SDL_Renderer* target) {
  if (!target) return;
  Impl& m = *impl_;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(target, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  // SDL's software renderer loses triangles of large or turned pictures and
  // blends a pixel at a time: where it is all there is, the compositor draws.
  SDL_RendererInfo info{};
  bool software = true;
  if (SDL_GetRendererInfo(target, &info) == 0)
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
               (info.name && !std::strcmp(info.name, "software"));
  m.target = target;
  m.live = m.liveSetting || (target == m.window && !m.shooting);
  if (software) {
    m.Use(Impl::Path::Soft, nullptr);
    m.Build(ow, oh);
    m.ExecuteSoft(target, ow, oh);
  } else {
    m.Use(Impl::Path::Sdl, target);
    m.Build(ow, oh);
    m.ExecuteSdl();
  }
  m.Finish();
}

void Renderer::SetWindowSurface(SDL_Window* w) {
  Impl& m = *impl_;
  if (m.surfaceWindow == w) return;
  m.surfaceWindow = w;
  m.damageTarget = nullptr;
  m.damage.Reset();
}

void Renderer::Impl::DrawWindowRenderer(bool all) {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(window, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  target = window;
  live = liveSetting || !shooting;
  Use(Path::Sdl, window);
  Build(ow, oh);
  if (!keepsFrames && canvas && (canvasW != ow || canvasH != oh)) {
    SDL_DestroyTexture(canvas);
    canvas = nullptr;
  }
  if (!keepsFrames && !canvas) {
    canvas = SDL_CreateTexture(window, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
    canvasW = ow, canvasH = oh;
    if (canvas) {
      SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(canvas, SDL_ScaleModeNearest);
    }
    all = true;
  }
  stats.damagedPixels = 0;
  if (!keepsFrames && !canvas) {
    // No render targets here: every frame whole.
    ExecuteSdl();
    SDL_RenderPresent(window);
    Finish();
    return;
  }
  for (const void* t : freed) all |= damage.Shows(t);
  all |= manyFreed;
  freed.clear();
  manyFreed = false;
  const std::vector<PixelBox>& boxes = damage.Update(list, ow, oh, all, false);
  // A back buffer that keeps its pixels may be one of two taking turns, holding
  // the frame before last: what changed in the last frame is drawn again too.
  parts.assign(boxes.begin(), boxes.end());
  if (keepsFrames && !damage.full()) parts.insert(parts.end(), lastParts.begin(), lastParts.end());
  if (keepsFrames && !boxes.empty()) lastParts.assign(boxes.begin(), boxes.end());
  if (parts.empty()) {
    Finish();
    return;  // nothing to show
  }
  if (!keepsFrames) SDL_SetRenderTarget(window, canvas);
  for (const PixelBox& b : parts) {
    // A pixel more all round: a GPU's rule for pixels on a rectangle's very
    // edge need not be the compositor's.
    SDL_Rect r{std::max(0, b.x0 - 1), std::max(0, b.y0 - 1), 0, 0};
    r.w = std::min(ow, b.x1 + 1) - r.x, r.h = std::min(oh, b.y1 + 1) - r.y;
    ExecuteSdl(&r);
    stats.damagedPixels += int64_t(r.w) * r.h;
  }
  if (!keepsFrames) {
    SDL_SetRenderTarget(window, nullptr);
    SDL_RenderCopy(window, canvas, nullptr, nullptr);
  }
  SDL_RenderPresent(window);
  Finish();
}

bool Renderer::DrawWindow(bool all) {
  Impl& m = *impl_;
  if (!m.surfaceWindow && m.window) {
    m.DrawWindowRenderer(all);
    return true;
  }
  if (!m.surfaceWindow) return false;
  // Made again after a resize; the same surface from frame to frame otherwise,
  // still holding the last frame.
  SDL_Surface* s = SDL_GetWindowSurface(m.surfaceWindow);
  if (!s) {
    Log::Error(std::string("render: the window has no surface to draw on: ") + SDL_GetError());
    return false;
  }
  m.drawingWindow = true;
  DrawOnto(s, all, &m.changedRects);
  m.drawingWindow = false;
  if (!m.changedRects.empty() &&
      SDL_UpdateWindowSurfaceRects(m.surfaceWindow, m.changedRects.data(),
                                   int(m.changedRects.size())) != 0) {
    Log::Error(std::string("render: cannot show the window's frame: ") + SDL_GetError());
    m.damageTarget = nullptr;  // whole next time
  }
  return true;
}

void Renderer::DrawOnto(SDL_Surface* target, bool all, std::vector<SDL_Rect>* changed) {
  Impl& m = *impl_;
  if (changed) changed->clear();
  m.stats.damagedPixels = 0;
  if (!target || target->w <= 0 || target->h <= 0) return;
  int w = target->w, h = target->h;
  // The compositor's pixels are ARGB; where the target's alpha byte is only
  // padding the same words serve.
  Uint32 format = target->format->format;
  bool inPlace = (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) &&
                 target->pitch % 4 == 0;
  if (!inPlace && (!m.ownFrame || m.ownFrame->w != w || m.ownFrame->h != h)) {
    if (m.ownFrame) SDL_FreeSurface(m.ownFrame);
    m.ownFrame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m.ownFrame) {
      Log::Error(std::string("render: no frame to draw the window's in: ") + SDL_GetError());
      return;
    }
    SDL_SetSurfaceBlendMode(m.ownFrame, SDL_BLENDMODE_NONE);
    all = true;
  }
  all |= target != m.damageTarget || inPlace != m.inPlace;
  m.Use(Impl::Path::Soft, nullptr);
  m.live = m.liveSetting || (m.drawingWindow && !m.shooting);
  m.Build(w, h);
  const std::vector<PixelBox>& boxes = m.damage.Update(m.list, w, h, all);
  m.damageTarget = target;
  m.inPlace = inPlace;
  if (!boxes.empty()) {
    SDL_Surface* into = inPlace ? target : m.ownFrame;
    bool locked = SDL_MUSTLOCK(into) && SDL_LockSurface(into) == 0;
    m.Compositor().Draw(m.list, static_cast<uint32_t*>(into->pixels), w, h, into->pitch, boxes);
    if (locked) SDL_UnlockSurface(into);
    for (const PixelBox& b : boxes) {
      SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
      if (!inPlace) SDL_BlitSurface(m.ownFrame, &r, target, &r);
      if (changed) changed->push_back(r);
      m.stats.damagedPixels += b.area();
    }
  }
  m.Finish();
}

// The size of an off-screen frame (the screen's when either is 0); false
// (logged) when no frame can be that size.
bool OffscreenSize(int& width, int& height) {
  if (width == 0 || height == 0) width = Screen::width(), height = Screen::height();
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Log::Error("render: an off-screen frame of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels cannot be made");
    return false;
  }
  return true;
}

SDL_Surface* Renderer::Impl::Offscreen(int width, int height) {
  if (!OffscreenSize(width, height)) return nullptr;
  if (!offSurface || offSurface->w != width || offSurface->h != height) {
    if (offSurface) SDL_FreeSurface(offSurface);
    offSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!offSurface) {
      Log::Error(std::string("render: no off-screen frame: ") + SDL_GetError());
      return nullptr;
    }
  }
  // Straight onto the surface's pixels: no renderer, no copy.
  Use(Path::Soft, nullptr);
  live = liveSetting;
  Build(width, height);
  Compositor().Draw(list, static_cast<uint32_t*>(offSurface->pixels), width, height,
                    offSurface->pitch);
  Finish();
  return offSurface;
}

void Renderer::SetDrawThreads(int threads) {
  if (threads == impl_->drawThreads) return;
  impl_->drawThreads = threads;
  impl_->compositor.reset();
}

const SDL_Surface* Renderer::DrawOffScreen(int width, int height) {
  return impl_->Offscreen(width, height);
}

SDL_Surface* Renderer::RenderToSurface(int width, int height) {
  SDL_Surface* frame = impl_->Offscreen(width, height);
  if (!frame) return nullptr;
  SDL_Surface* copy = SDL_DuplicateSurface(frame);
  if (!copy) Log::Error(std::string("render: cannot copy the frame: ") + SDL_GetError());
  return copy;
}

// A PNG of `h` rows of ARGB8888 pixels (B, G, R, A in memory), handed over a
// strip of `strip` rows at a time by rows(y, n) so that no whole frame need be
// held. False with `error` set when the file cannot be written.
template <class Rows>
bool WritePng(const std::string& path, int w, int h, int strip, Rows&& rows, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, &error,
      [](png_structp p, png_const_charp message) {
        *static_cast<std::string*>(png_get_error_ptr(p)) = message;
        png_longjmp(p, 1);
      },
      [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // Nothing below holds anything that a jump back here would have to undo.
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < h; y += strip) {
      int n = std::min(strip, h - y), pitch = 0;
      const uint8_t* at = rows(y, n, pitch);
      for (int i = 0; i < n; ++i) png_write_row(png, at + size_t(i) * size_t(pitch));
    }
    png_write_end(png, nullptr);
    ok = true;
  } else if (error.empty()) {
    error = "out of memory";
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}

bool Renderer::SaveScreenshot(const std::string& png) {
  Impl& m = *impl_;
  // Folders are made below the current directory only: a path elsewhere names a
  // folder that must already be there, so a typo never litters the file system.
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(png).parent_path();
  bool below = parent.is_relative();
  for (const auto& part : parent) below &= part != "..";
  std::string error;
  bool ok = false;
  if (m.surfaceWindow && !m.window) {
    m.shooting = true;
    bool drawn = DrawWindow();
    m.shooting = false;
    const SDL_Surface* s = m.inPlace ? m.damageTarget : m.ownFrame;
    if (!drawn || !s) return false;
    if (!parent.empty() && below) std::filesystem::create_directories(parent, ec);
    ok = WritePng(
        png, s->w, s->h, s->h,
        [&](int, int, int& pitch) {
          pitch = s->pitch;
          return static_cast<const uint8_t*>(s->pixels);
        },
        error);
  } else if (m.window) {
    m.shooting = true;
    Draw(m.window);
    m.shooting = false;
    // What the window shows next is drawn whole: the shot's rasters were
    // exact where the window's may have stood in.
    m.damage.Reset();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m.window, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s || SDL_RenderReadPixels(m.window, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                   s->pitch) != 0) {
      Log::Error(std::string("screenshot: cannot read the window: ") + SDL_GetError());
      if (s) SDL_FreeSurface(s);
      return false;
    }
    if (!parent.empty() && below) std::filesystem::create_directories(parent, ec);
    ok = WritePng(
        png, w, h, h,
        [&](int, int, int& pitch) {
          pitch = s->pitch;
          return static_cast<const uint8_t*>(s->pixels);
        },
        error);
    SDL_FreeSurface(s);
  } else {
    // Headless, the frame is drawn and written a strip of rows at a time: the
    // picture of a whole frame is never held at once.
    int w = 0, h = 0;
    if (!OffscreenSize(w, h)) return false;
    if (!parent.empty() && below) std::filesystem::create_directories(parent, ec);
    constexpr int kStrip = 64;
    std::vector<uint32_t> strip(size_t(w) * kStrip);
    m.Use(Impl::Path::Soft, nullptr);
    m.Build(w, h);
    ok = WritePng(
        png, w, h, kStrip,
        [&](int y, int n, int& pitch) {
          pitch = w * 4;
          m.Compositor().Draw(m.list, strip.data(), w, h, pitch, y, n);
          return reinterpret_cast<const uint8_t*>(strip.data());
        },
        error);
    m.Finish();
  }
  if (!ok) Log::Error("screenshot: cannot write \"" + png + "\": " + error);
  return ok;
}

bool SaveScreenshot(const std::string& png) {
  Renderer* r = Engine::TryGet() ? Engine::Get().GetSubsystem<Renderer>() : nullptr;
  if (!r) {
    Log::Error("screenshot: there is no engine to draw");
    return false;
  }
  return r->SaveScreenshot(png);
}

HT_SUBSYSTEM(Renderer, 2000);

}  // namespace ht
