#include "engine/soft_compositor.h"

#include <SDL2/SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace ht {

// ---- pictures ---------------------------------------------------------------------------
std::unique_ptr<SoftPicture> SoftPicture::FromSurface(SDL_Surface* s, bool coverageOnly,
                                                      bool smooth) {
  if (!s) return nullptr;
  SDL_Surface* argb = s;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
  }
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  std::unique_ptr<SoftPicture> p(new SoftPicture);
  p->w_ = argb->w;
  p->h_ = argb->h;
  p->coverage_ = coverageOnly;
  p->smooth_ = smooth;
  const auto* rows = static_cast<const uint8_t*>(argb->pixels);
  bool opaque = true;
  if (coverageOnly) {
    // 8-bit alpha, rows padded to whole words as pixman wants them.
    p->stride_ = (p->w_ + 3) & ~3;
    p->own_.assign(size_t(p->stride_ / 4) * size_t(p->h_), 0);
    auto* out = reinterpret_cast<uint8_t*>(p->own_.data());
    for (int y = 0; y < p->h_; ++y) {
      const auto* in = reinterpret_cast<const uint32_t*>(rows + size_t(y) * size_t(argb->pitch));
      for (int x = 0; x < p->w_; ++x)
        out[size_t(y) * size_t(p->stride_) + size_t(x)] = uint8_t(in[x] >> 24);
    }
    p->bits_ = p->own_.data();
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    p->opaque_ = false;
    return p;
  }
  // Premultiplied in place: the surface's pixels are the picture's, no second copy.
  for (int y = 0; y < p->h_; ++y) {
    auto* px = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) +
                                           size_t(y) * size_t(argb->pitch));
    for (int x = 0; x < p->w_; ++x) {
      uint32_t c = px[x], a = c >> 24;
      if (a == 255) continue;
      opaque = false;
      auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
      px[x] = (a << 24) | (mul((c >> 16) & 255) << 16) | (mul((c >> 8) & 255) << 8) | mul(c & 255);
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  p->opaque_ = opaque;
  p->owner_ = argb;
  p->bits_ = static_cast<uint32_t*>(argb->pixels);
  p->stride_ = argb->pitch;
  return p;
}

SoftPicture::~SoftPicture() {
  if (owner_) SDL_FreeSurface(owner_);
}

// ---- drawing ----------------------------------------------------------------------------
namespace {

uint16_t Wide(float v) {
  // Through 8 bits, as the accelerated path rounds its vertex colours.
  float c = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
  return uint16_t(std::lround(c * 255.0f) * 257);
}
float Clamp01(float v) {
  return std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
}
pixman_color_t Premultiplied(Color c) {
  float a = std::round(Clamp01(c.a) * 255) / 255;
  return {Wide(Clamp01(c.r) * a), Wide(Clamp01(c.g) * a), Wide(Clamp01(c.b) * a), Wide(a)};
}

// A pixel coordinate of a finite float, held far outside any output.
int Whole(float v) {
  return int(std::clamp(v, -float(1 << 24), float(1 << 24)));
}

struct Box {
  int x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// A polygon of at most 8 points cut by a box loses or gains at most 4 corners.
struct Poly {
  std::array<Vec2, 16> p{};
  int n = 0;
};

// Cuts `in` to the box widened by a pixel (so triangle coordinates stay small and
// finite whatever the data says). False when nothing is left.
bool ClipPoly(Poly& in, const Box& b) {
  Poly out;
  const float lo[2] = {float(b.x0 - 1), float(b.y0 - 1)};
  const float hi[2] = {float(b.x1 + 1), float(b.y1 + 1)};
  for (int axis = 0; axis < 2; ++axis)
    for (int side = 0; side < 2; ++side) {
      auto coord = [axis](Vec2 v) { return axis == 0 ? v.x : v.y; };
      auto inside = [&](Vec2 v) { return side == 0 ? coord(v) >= lo[axis] : coord(v) <= hi[axis]; };
      float edge = side == 0 ? lo[axis] : hi[axis];
      out.n = 0;
      for (int i = 0; i < in.n; ++i) {
        Vec2 a = in.p[size_t(i)], c = in.p[size_t((i + 1) % in.n)];
        bool ina = inside(a), inc = inside(c);
        if (ina && out.n < 16) out.p[size_t(out.n++)] = a;
        if (ina != inc && out.n < 16) {
          float t = (edge - coord(a)) / (coord(c) - coord(a));
          out.p[size_t(out.n++)] = a + (c - a) * t;
        }
      }
      in = out;
      if (in.n < 3) return false;
    }
  return true;
}

pixman_fixed_t Fixed(float v) {
  return pixman_double_to_fixed(double(v));
}

struct ImageRef {
  pixman_image_t* img = nullptr;
  ImageRef() = default;
  explicit ImageRef(pixman_image_t* i) : img(i) {}
  ImageRef(const ImageRef&) = delete;
  ImageRef& operator=(const ImageRef&) = delete;
  ~ImageRef() {
    if (img) pixman_image_unref(img);
  }
  operator pixman_image_t*() const { return img; }
};

// One band of rows of the target, drawn by one thread.
struct Band {
  int y0 = 0, y1 = 0;              // rows of the target, [y0, y1)
  std::vector<uint32_t> coverage;  // scratch: an a8 mask of a polygon
  std::vector<uint32_t> tinted;    // scratch: a tinted (component-alpha) mask
};

struct Frame {
  const DrawList* list;
  uint32_t* pixels;
  int w, h, pitch;
  Box view;
};

class BandPainter {
 public:
  BandPainter(const Frame& f, Band& b) : f_(f), b_(b) {
    dst_.img =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, f.w, b.y1 - b.y0,
                                 reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(f.pixels) +
                                                             size_t(b.y0) * size_t(f.pitch)),
                                 f.pitch);
    clip_ = {f.view.x0, std::max(f.view.y0, b.y0), f.view.x1, std::min(f.view.y1, b.y1)};
  }

  void Background() {
    const DrawList& l = *f_.list;
    pixman_color_t bars = Premultiplied({l.bars.r, l.bars.g, l.bars.b, 1});
    pixman_color_t bg = Premultiplied({l.background.r, l.background.g, l.background.b, 1});
    // The bars only where the view is not: every pixel is written once.
    pixman_box32_t boxes[4];
    int n = 0;
    int h = b_.y1 - b_.y0;
    if (clip_.empty()) {
      boxes[n++] = {0, 0, f_.w, h};
    } else {
      if (clip_.y0 > b_.y0) boxes[n++] = {0, 0, f_.w, clip_.y0 - b_.y0};
      if (clip_.y1 < b_.y1) boxes[n++] = {0, clip_.y1 - b_.y0, f_.w, h};
      if (clip_.x0 > 0) boxes[n++] = {0, clip_.y0 - b_.y0, clip_.x0, clip_.y1 - b_.y0};
      if (clip_.x1 < f_.w) boxes[n++] = {clip_.x1, clip_.y0 - b_.y0, f_.w, clip_.y1 - b_.y0};
    }
    if (n) pixman_image_fill_boxes(PIXMAN_OP_SRC, dst_, &bars, n, boxes);
    if (!clip_.empty()) {
      pixman_box32_t v{clip_.x0, clip_.y0 - b_.y0, clip_.x1, clip_.y1 - b_.y0};
      pixman_image_fill_boxes(PIXMAN_OP_SRC, dst_, &bg, 1, &v);
    }
  }

  void Item(const DrawItem& it) {
    if (clip_.empty() || !(it.tint.a > 0)) return;
    Poly poly;
    static constexpr Vec2 kSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2* src = it.count ? it.poly.data() : kSquare;
    poly.n = it.count ? it.count : 4;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < poly.n; ++i) {
      Vec2 q = it.o + it.du * src[i].x + it.dv * src[i].y;
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
      poly.p[size_t(i)] = q;
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y),
      y1 = std::max(y1, q.y);
    }
    Box box{std::max(clip_.x0, Whole(std::floor(x0))), std::max(clip_.y0, Whole(std::floor(y0))),
            std::min(clip_.x1, Whole(std::ceil(x1))), std::min(clip_.y1, Whole(std::ceil(y1)))};
    if (box.empty()) return;
    bool upright = std::fabs(it.du.y) < 1e-4f && std::fabs(it.dv.x) < 1e-4f;
    auto* pic = static_cast<const SoftPicture*>(it.texture);
    if (!pic) return Solid(it, poly, box, upright);
    Picture(it, *pic, poly, box);
  }

 private:
  // A solid colour over the polygon: an upright rectangle is filled by whole
  // pixels (pixel centres inside, as a rasteriser does), anything else through an
  // antialiased coverage mask.
  void Solid(const DrawItem& it, Poly& poly, Box box, bool upright) {
    pixman_color_t c = Premultiplied(it.tint);
    bool rect = upright && (poly.n == 4) && IsUprightRect(poly);
    if (rect) {
      float x0 = poly.p[0].x, x1 = x0, y0 = poly.p[0].y, y1 = y0;
      for (int i = 1; i < 4; ++i)
        x0 = std::min(x0, poly.p[size_t(i)].x), x1 = std::max(x1, poly.p[size_t(i)].x),
        y0 = std::min(y0, poly.p[size_t(i)].y), y1 = std::max(y1, poly.p[size_t(i)].y);
      Box r{std::max(clip_.x0, Whole(std::round(x0))), std::max(clip_.y0, Whole(std::round(y0))),
            std::min(clip_.x1, Whole(std::round(x1))), std::min(clip_.y1, Whole(std::round(y1)))};
      if (r.empty()) return;
      pixman_box32_t b{r.x0, r.y0 - b_.y0, r.x1, r.y1 - b_.y0};
      pixman_image_fill_boxes(c.alpha == 0xffff ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, dst_, &c, 1, &b);
      return;
    }
    ImageRef mask(Coverage(poly, box));
    if (!mask) return;
    ImageRef solid(pixman_image_create_solid_fill(&c));
    Composite(PIXMAN_OP_OVER, solid, mask, 0, 0, 0, 0, box);
  }

  static bool IsUprightRect(const Poly& p) {
    for (int i = 0; i < 4; ++i) {
      Vec2 a = p.p[size_t(i)], b = p.p[size_t((i + 1) % 4)];
      if (std::fabs(a.x - b.x) > 1e-3f && std::fabs(a.y - b.y) > 1e-3f) return false;
    }
    return true;
  }

  void Picture(const DrawItem& it, const SoftPicture& pic, Poly& poly, Box box) {
    float w = float(pic.width()), h = float(pic.height());
    // Picture pixels to output pixels.
    double m00 = double(it.du.x) / w, m01 = double(it.dv.x) / h, m10 = double(it.du.y) / w,
           m11 = double(it.dv.y) / h;
    double side = std::max(w, h);
    // Drawn at its own size, upright: no resampling at all (whole-pixel placement),
    // the cheapest composite there is and the crispest text.
    bool unscaled = std::fabs(m00 - 1) * side < 0.05 && std::fabs(m11 - 1) * side < 0.05 &&
                    std::fabs(m01) * side < 0.05 && std::fabs(m10) * side < 0.05;
    ImageRef img(pixman_image_create_bits(pic.coverageOnly() ? PIXMAN_a8 : PIXMAN_a8r8g8b8,
                                          pic.width(), pic.height(), pic.bits(), pic.stride()));
    if (!img) return;
    // Source coordinates of the box's top-left pixel (global rows).
    int sx = box.x0, sy = box.y0;
    if (unscaled) {
      sx = box.x0 - int(std::lround(it.o.x));
      sy = box.y0 - int(std::lround(it.o.y));
    } else {
      pixman_f_transform fwd{}, inv{};
      fwd.m[0][0] = m00, fwd.m[0][1] = m01, fwd.m[0][2] = double(it.o.x);
      fwd.m[1][0] = m10, fwd.m[1][1] = m11, fwd.m[1][2] = double(it.o.y);
      fwd.m[2][2] = 1;
      pixman_transform t;
      if (!pixman_f_transform_invert(&inv, &fwd) ||
          !pixman_transform_from_pixman_f_transform(&t, &inv))
        return;  // degenerate, or too small to see for fixed point
      pixman_image_set_transform(img, &t);
      pixman_image_set_filter(img, pic.smooth() ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                              nullptr, 0);
    }
    ImageRef cover;
    if (it.count) {
      cover.img = Coverage(poly, box);
      if (!cover) return;
    }
    Color t = it.tint;
    if (pic.coverageOnly()) {
      // White art: the colour through the picture's alpha (cut polygons never
      // come with such pictures; texts and dots are whole).
      pixman_color_t c = Premultiplied(t);
      ImageRef solid(pixman_image_create_solid_fill(&c));
      Composite(PIXMAN_OP_OVER, solid, img, 0, 0, sx, sy, box);
      return;
    }
    bool white = Clamp01(t.r) >= 1 && Clamp01(t.g) >= 1 && Clamp01(t.b) >= 1;
    float a = std::round(Clamp01(t.a) * 255) / 255;
    if (white) {
      ImageRef mask;
      int mx = 0, my = 0;
      if (cover) {
        if (a < 1) Scale(cover, a);
        mask.img = pixman_image_ref(cover);
      } else if (a < 1) {
        pixman_color_t ca{0, 0, 0, Wide(a)};
        mask.img = pixman_image_create_solid_fill(&ca);
      }
      Composite(PIXMAN_OP_OVER, img, mask, sx, sy, mx, my, box);
      return;
    }
    // A coloured tint multiplies each channel, which one OVER cannot do: the
    // destination is first darkened by the tinted alpha, then the tinted colour
    // added (the two halves of OVER, each with its own mask).
    pixman_color_t tc = Premultiplied(t);
    ImageRef alpha, colour;
    if (cover) {
      colour.img = Tinted(cover, tc, box);
      if (!colour) return;
      Scale(cover, a);
      alpha.img = pixman_image_ref(cover);
    } else {
      pixman_color_t ca{0, 0, 0, Wide(a)};
      alpha.img = pixman_image_create_solid_fill(&ca);
      colour.img = pixman_image_create_solid_fill(&tc);
    }
    pixman_image_set_component_alpha(colour, 1);
    Composite(PIXMAN_OP_OUT_REVERSE, img, alpha, sx, sy, 0, 0, box);
    Composite(PIXMAN_OP_ADD, img, colour, sx, sy, 0, 0, box);
  }

  // An a8 mask of `poly` over `box` (its pixel (0, 0) is the box's corner).
  pixman_image_t* Coverage(Poly& poly, const Box& box) {
    if (!ClipPoly(poly, box)) return nullptr;
    int w = box.x1 - box.x0, h = box.y1 - box.y0, stride = (w + 3) & ~3;
    b_.coverage.assign(size_t(stride / 4) * size_t(h), 0);
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, w, h, b_.coverage.data(), stride);
    if (!m) return nullptr;
    std::array<pixman_triangle_t, 14> tris{};
    int n = 0;
    for (int i = 1; i + 1 < poly.n; ++i) {
      Vec2 a = poly.p[0], b = poly.p[size_t(i)], c = poly.p[size_t(i + 1)];
      tris[size_t(n++)] = {
          {Fixed(a.x), Fixed(a.y)}, {Fixed(b.x), Fixed(b.y)}, {Fixed(c.x), Fixed(c.y)}};
    }
    pixman_add_triangles(m, -box.x0, -box.y0, n, tris.data());
    return m;
  }

  // Multiplies an a8 mask by `a`.
  static void Scale(pixman_image_t* mask, float a) {
    pixman_color_t c{0, 0, 0, Wide(a)};
    ImageRef s(pixman_image_create_solid_fill(&c));
    pixman_image_composite32(PIXMAN_OP_IN, s, nullptr, mask, 0, 0, 0, 0, 0, 0,
                             pixman_image_get_width(mask), pixman_image_get_height(mask));
  }

  // The tint colour through a coverage mask, per channel (a component-alpha mask).
  pixman_image_t* Tinted(pixman_image_t* cover, const pixman_color_t& tint, const Box& box) {
    int w = box.x1 - box.x0, h = box.y1 - box.y0;
    b_.tinted.assign(size_t(w) * size_t(h), 0);
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, b_.tinted.data(), w * 4);
    if (!m) return nullptr;
    ImageRef s(pixman_image_create_solid_fill(&tint));
    pixman_image_composite32(PIXMAN_OP_SRC, s, cover, m, 0, 0, 0, 0, 0, 0, w, h);
    return m;
  }

  // Composites over `box` (global rows); source and mask coordinates are those of
  // the box's corner.
  void Composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, int sx, int sy, int mx,
                 int my, const Box& box) {
    pixman_image_composite32(op, src, mask, dst_, sx, sy, mx, my, box.x0, box.y0 - b_.y0,
                             box.x1 - box.x0, box.y1 - box.y0);
  }

  const Frame& f_;
  Band& b_;
  ImageRef dst_;
  Box clip_{};
};

void DrawBand(const Frame& f, Band& b) {
  if (b.y1 <= b.y0) return;
  BandPainter p(f, b);
  p.Background();
  for (const DrawItem& it : f.list->items) p.Item(it);
}

}  // namespace

// ---- the compositor and its band threads ------------------------------------------------
struct SoftCompositor::Impl {
  int threads = 1;
  std::vector<Band> bands;
  std::vector<std::thread> workers;
  std::mutex mu;
  std::condition_variable wake, done;
  const Frame* frame = nullptr;
  uint64_t generation = 0;
  int pending = 0;
  bool quit = false;

  void Work(size_t index) {
    uint64_t seen = 0;
    for (;;) {
      const Frame* f;
      {
        std::unique_lock lock(mu);
        wake.wait(lock, [&] { return quit || generation != seen; });
        if (quit) return;
        seen = generation;
        f = frame;
      }
      DrawBand(*f, bands[index]);
      std::lock_guard lock(mu);
      if (--pending == 0) done.notify_one();
    }
  }
};

SoftCompositor::SoftCompositor(int threads) : impl_(std::make_unique<Impl>()) {
  if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  impl_->threads = threads;
  impl_->bands.resize(size_t(threads));
  // The calling thread draws band 0; the others wait for frames.
  for (int i = 1; i < threads; ++i)
    impl_->workers.emplace_back([this, i] { impl_->Work(size_t(i)); });
}

SoftCompositor::~SoftCompositor() {
  {
    std::lock_guard lock(impl_->mu);
    impl_->quit = true;
  }
  impl_->wake.notify_all();
  for (auto& t : impl_->workers) t.join();
}

int SoftCompositor::threads() const {
  return impl_->threads;
}

void SoftCompositor::Draw(const DrawList& list, uint32_t* pixels, int w, int h, int pitch) {
  if (!pixels || w <= 0 || h <= 0) return;
  Impl& m = *impl_;
  Frame f{&list,
          pixels,
          w,
          h,
          pitch,
          {std::clamp(int(std::lround(list.viewX)), 0, w),
           std::clamp(int(std::lround(list.viewY)), 0, h),
           std::clamp(int(std::lround(list.viewX + list.viewW)), 0, w),
           std::clamp(int(std::lround(list.viewY + list.viewH)), 0, h)}};
  // Small frames are not worth waking threads for.
  int n = h * w < 256 * 256 ? 1 : m.threads;
  for (int i = 0; i < m.threads; ++i) {
    m.bands[size_t(i)].y0 = i < n ? h * i / n : h;
    m.bands[size_t(i)].y1 = i < n ? h * (i + 1) / n : h;
  }
  if (n == 1) {
    DrawBand(f, m.bands[0]);
    return;
  }
  {
    std::lock_guard lock(m.mu);
    m.frame = &f;
    m.pending = m.threads - 1;
    ++m.generation;
  }
  m.wake.notify_all();
  DrawBand(f, m.bands[0]);
  std::unique_lock lock(m.mu);
  m.done.wait(lock, [&] { return m.pending == 0; });
}

}  // namespace ht
