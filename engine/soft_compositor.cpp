#include "engine/soft_compositor.h"

#include <SDL2/SDL.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace ht {

// ---- pictures ---------------------------------------------------------------------------
std::unique_ptr<SoftPicture> SoftPicture::FromSurface(SDL_Surface* s, bool coverageOnly,
                                                      bool smooth, const int* keep) {
  if (!s) return nullptr;
  // SVG rasters come in RGBA byte order: swapped in place below, no copy.
  bool swap = s->format->format == SDL_PIXELFORMAT_ABGR8888;
  SDL_Surface* argb = s;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888 && !swap) {
    argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
  }
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  static std::atomic<uint64_t> made{0};
  std::unique_ptr<SoftPicture> p(new SoftPicture);
  p->serial_ = ++made;
  p->w_ = argb->w;
  p->h_ = argb->h;
  p->coverage_ = coverageOnly;
  p->smooth_ = smooth;
  int columns = p->tileColumns();
  p->tiles_.assign(size_t(columns) * size_t(p->tileRows()), 0);
  auto note = [&p, columns](int x, int y) {
    p->tiles_[size_t(y / kTileRows) * size_t(columns) + size_t(x / kTileColumns)] = 1;
  };
  auto row = [argb](int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) +
                                       size_t(y) * size_t(argb->pitch));
  };
  p->keptW_ = p->w_;
  p->keptH_ = p->h_;
  if (coverageOnly) {
    // 8-bit alpha, rows padded to whole words as pixman wants them.
    p->stride_ = (p->w_ + 3) & ~3;
    p->own_.assign(size_t(p->stride_ / 4) * size_t(p->h_), 0);
    auto* out = reinterpret_cast<uint8_t*>(p->own_.data());
    for (int y = 0; y < p->h_; ++y) {
      const uint32_t* in = row(y);
      for (int x = 0; x < p->w_; ++x) {
        uint8_t a = uint8_t(in[x] >> 24);
        out[size_t(y) * size_t(p->stride_) + size_t(x)] = a;
        if (a) note(x, y);
      }
    }
    p->bits_ = p->own_.data();
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return p;
  }
  // Premultiplied in place: the surface's pixels are the picture's.
  bool opaque = true;
  for (int y = 0; y < p->h_; ++y) {
    uint32_t* px = row(y);
    for (int x = 0; x < p->w_; ++x) {
      uint32_t c = px[x], a = c >> 24;
      if (swap) c = (c & 0xff00ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16);
      if (a) note(x, y);
      if (a != 255) {
        opaque = false;
        auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
        c = (a << 24) | (mul((c >> 16) & 255) << 16) | (mul((c >> 8) & 255) << 8) | mul(c & 255);
      }
      px[x] = c;
    }
  }
  p->opaque_ = opaque;
  // A layer of art that is mostly transparent keeps only the tiles' rectangle
  // around what it shows.
  int tx0 = columns, ty0 = p->tileRows(), tx1 = 0, ty1 = 0;
  for (int ty = 0; ty < p->tileRows(); ++ty)
    for (int tx = 0; tx < columns; ++tx)
      if (p->tiles_[size_t(ty) * size_t(columns) + size_t(tx)])
        tx0 = std::min(tx0, tx), tx1 = std::max(tx1, tx + 1), ty0 = std::min(ty0, ty),
        ty1 = std::max(ty1, ty + 1);
  int kx0 = std::min(p->w_, tx0 * kTileColumns), kx1 = std::min(p->w_, tx1 * kTileColumns);
  int ky0 = std::min(p->h_, ty0 * kTileRows), ky1 = std::min(p->h_, ty1 * kTileRows);
  p->content_ = {kx0, ky0, kx1, ky1};
  bool cut = false;
  if (keep && kx1 > kx0 && ky1 > ky0) {
    int cx0 = std::max(kx0, keep[0]), cy0 = std::max(ky0, keep[1]);
    int cx1 = std::max(cx0, std::min(kx1, keep[2])), cy1 = std::max(cy0, std::min(ky1, keep[3]));
    cut = cx0 > kx0 || cy0 > ky0 || cx1 < kx1 || cy1 < ky1;
    if (cut && int64_t(cx1 - cx0) * (cy1 - cy0) * 4 <= int64_t(p->w_) * p->h_ * 3)
      kx0 = cx0, ky0 = cy0, kx1 = cx1, ky1 = cy1;
    else
      cut = false;  // not worth a raster again should more show
  }
  p->whole_ = !cut;
  int64_t kept = int64_t(std::max(0, kx1 - kx0)) * std::max(0, ky1 - ky0);
  if (kept * 4 <= int64_t(p->w_) * p->h_ * 3) {
    p->keptX_ = kx1 > kx0 ? kx0 : 0;
    p->keptY_ = ky1 > ky0 ? ky0 : 0;
    p->keptW_ = std::max(0, kx1 - kx0);
    p->keptH_ = std::max(0, ky1 - ky0);
    p->stride_ = std::max(1, p->keptW_) * 4;
    p->own_.resize(size_t(std::max(1, p->keptW_)) * size_t(std::max(1, p->keptH_)));
    for (int y = 0; y < p->keptH_; ++y)
      std::memcpy(p->own_.data() + size_t(y) * size_t(p->keptW_), row(ky0 + y) + kx0,
                  size_t(p->keptW_) * 4);
    p->bits_ = p->own_.data();
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return p;
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  p->owner_ = argb;
  p->bits_ = static_cast<uint32_t*>(argb->pixels);
  p->stride_ = argb->pitch;
  return p;
}

bool SoftPicture::Holds(int x0, int y0, int x1, int y1) const {
  if (whole_) return true;
  // Only what holds anything counts: transparent tiles let go are not missing.
  x0 = std::max(x0, content_[0]), y0 = std::max(y0, content_[1]);
  x1 = std::min(x1, content_[2]), y1 = std::min(y1, content_[3]);
  if (x1 <= x0 || y1 <= y0) return true;
  return x0 >= keptX_ && y0 >= keptY_ && x1 <= keptX_ + keptW_ && y1 <= keptY_ + keptH_;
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
int Whole(double v) {
  return int(std::clamp(v, -double(1 << 24), double(1 << 24)));
}

struct Box : PixelBox {
  Box() = default;
  Box(int a, int b, int c, int d) : PixelBox{a, b, c, d} {}
  explicit Box(const PixelBox& p) : PixelBox(p) {}
  Box operator&(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  bool Inside(const Box& o) const {
    return !o.empty() && x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1;
  }
};

// A polygon of at most 8 points cut by a box loses or gains at most 4 corners.
struct Poly {
  std::array<Vec2, 16> p{};
  int n = 0;
};

// Cuts `in` to the box widened by a pixel (so triangle coordinates stay small and
// finite whatever the data says). False when nothing is left. Only ever cut to
// the view: a cut moves the polygon's corners by a rounding, and a pixel must
// be the same whichever band or damaged part of the frame draws it.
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

// Where an item lands on the output (within the view), worked out once a frame.
struct Placed {
  Poly poly;   // its corners on the output, cut to the view
  Box box;     // the pixels it may touch; empty: nothing to draw
  Box opaque;  // pixels it covers wholly and opaquely (empty when none)
  bool upright = false;
  bool rect = false;  // an upright rectangle
};

bool IsUprightRect(const Poly& p) {
  if (p.n != 4) return false;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = p.p[size_t(i)], b = p.p[size_t((i + 1) % 4)];
    if (std::fabs(a.x - b.x) > 1e-3f && std::fabs(a.y - b.y) > 1e-3f) return false;
  }
  return true;
}

bool White(Color c) {
  return Clamp01(c.r) >= 1 && Clamp01(c.g) >= 1 && Clamp01(c.b) >= 1;
}

Placed Place(const DrawItem& it, const Box& view) {
  Placed pl;
  if (!(it.tint.a > 0)) return pl;
  static constexpr Vec2 kSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vec2* src = it.count ? it.poly.data() : kSquare;
  pl.poly.n = it.count ? it.count : 4;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < pl.poly.n; ++i) {
    Vec2 q = it.o + it.du * src[i].x + it.dv * src[i].y;
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return pl;
    pl.poly.p[size_t(i)] = q;
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  pl.upright = std::fabs(it.du.y) < 1e-4f && std::fabs(it.dv.x) < 1e-4f;
  pl.rect = pl.upright && IsUprightRect(pl.poly);
  if (!ClipPoly(pl.poly, view)) return pl;
  bool opaqueTint = std::round(Clamp01(it.tint.a) * 255) >= 255;
  auto* pic = static_cast<const SoftPicture*>(it.texture);
  if (!pic && pl.rect) {
    // Whole pixels, centres inside, as a rasteriser fills them.
    pl.box = Box{Whole(std::round(x0)), Whole(std::round(y0)), Whole(std::round(x1)),
                 Whole(std::round(y1))} &
             view;
    if (opaqueTint) pl.opaque = pl.box;
    return pl;
  }
  pl.box = Box{Whole(std::floor(x0)), Whole(std::floor(y0)), Whole(std::ceil(x1)),
               Whole(std::ceil(y1))} &
           view;
  if (pic && pic->opaque() && !pic->coverageOnly() && it.count == 0 && pl.upright && opaqueTint &&
      White(it.tint))
    // Inside its edge pixels (which filtering blends with what is beneath).
    pl.opaque = Box{Whole(std::ceil(x0)) + 1, Whole(std::ceil(y0)) + 1, Whole(std::floor(x1)) - 1,
                    Whole(std::floor(y1)) - 1} &
                view;
  return pl;
}

// One band of rows of the target, drawn by one thread.
struct Band {
  int y0 = 0, y1 = 0;              // rows of the target, [y0, y1)
  std::vector<uint32_t> coverage;  // scratch: an a8 mask of a polygon
  std::vector<uint32_t> tinted;    // scratch: a tinted (component-alpha) mask
  std::vector<uint8_t> hidden;     // items wholly under opaque ones in this band
  std::vector<Box> rects;          // scratch: the parts of a picture to composite
};

struct Frame {
  const DrawList* list;
  const std::vector<Placed>* placed;
  uint32_t* pixels;  // row firstRow of the frame
  int firstRow;
  int w, h, pitch;
  Box view;
  const std::vector<PixelBox>* boxes;  // the parts drawn
};

class BandPainter {
 public:
  BandPainter(const Frame& f, Band& b) : f_(f), b_(b) {
    dst_.img = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, f.w, b.y1 - b.y0,
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(f.pixels) +
                                    size_t(b.y0 - f.firstRow) * size_t(f.pitch)),
        f.pitch);
  }

  // Draws `area` (within the band) as a whole frame has it.
  void Paint(const Box& area) {
    area_ = area;
    clip_ = f_.view & area;
    Background(Hide());
    Items();
  }

 private:
  // Marks the items that later opaque ones cover in this part of the band (the two largest
  // opaque areas seen so far are enough for backdrops and panels); true when the
  // view's background is covered too.
  bool Hide() {
    const auto& placed = *f_.placed;
    b_.hidden.assign(placed.size(), 0);
    Box cover[2];
    for (size_t i = placed.size(); i-- > 0;) {
      Box box = placed[i].box & clip_;
      if (box.empty() || box.Inside(cover[0]) || box.Inside(cover[1])) {
        b_.hidden[i] = 1;
        continue;
      }
      Box o = placed[i].opaque & clip_;
      if (o.area() > cover[1].area()) {
        cover[1] = o;
        if (cover[1].area() > cover[0].area()) std::swap(cover[0], cover[1]);
      }
    }
    return !clip_.empty() && (clip_.Inside(cover[0]) || clip_.Inside(cover[1]));
  }

  void Background(bool covered) {
    const DrawList& l = *f_.list;
    pixman_color_t bars = Premultiplied({l.bars.r, l.bars.g, l.bars.b, 1});
    pixman_color_t bg = Premultiplied({l.background.r, l.background.g, l.background.b, 1});
    // The bars only where the view is not: every pixel is written once.
    pixman_box32_t boxes[4];
    int n = 0;
    const Box& a = area_;
    int top = a.y0 - b_.y0, bottom = a.y1 - b_.y0;
    if (clip_.empty()) {
      boxes[n++] = {a.x0, top, a.x1, bottom};
    } else {
      int y0 = clip_.y0 - b_.y0, y1 = clip_.y1 - b_.y0;
      if (clip_.y0 > a.y0) boxes[n++] = {a.x0, top, a.x1, y0};
      if (clip_.y1 < a.y1) boxes[n++] = {a.x0, y1, a.x1, bottom};
      if (clip_.x0 > a.x0) boxes[n++] = {a.x0, y0, clip_.x0, y1};
      if (clip_.x1 < a.x1) boxes[n++] = {clip_.x1, y0, a.x1, y1};
    }
    if (n) pixman_image_fill_boxes(PIXMAN_OP_SRC, dst_, &bars, n, boxes);
    if (!clip_.empty() && !covered) {
      pixman_box32_t v{clip_.x0, clip_.y0 - b_.y0, clip_.x1, clip_.y1 - b_.y0};
      pixman_image_fill_boxes(PIXMAN_OP_SRC, dst_, &bg, 1, &v);
    }
  }

  void Items() {
    const auto& items = f_.list->items;
    const auto& placed = *f_.placed;
    for (size_t i = 0; i < items.size(); ++i) {
      if (b_.hidden[i]) continue;
      const Placed& pl = placed[i];
      Box box = pl.box & clip_;
      auto* pic = static_cast<const SoftPicture*>(items[i].texture);
      if (pic)
        Picture(items[i], *pic, pl, pl.poly, box);
      else
        Solid(items[i], pl, pl.poly, box);
    }
  }

  // A solid colour over the polygon: an upright rectangle is filled by whole
  // pixels, anything else through an antialiased coverage mask.
  void Solid(const DrawItem& it, const Placed& pl, const Poly& poly, const Box& box) {
    pixman_color_t c = Premultiplied(it.tint);
    if (pl.rect) {
      pixman_box32_t b{box.x0, box.y0 - b_.y0, box.x1, box.y1 - b_.y0};
      pixman_image_fill_boxes(c.alpha == 0xffff ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, dst_, &c, 1, &b);
      return;
    }
    ImageRef mask(Coverage(poly, box));
    if (!mask) return;
    ImageRef solid(pixman_image_create_solid_fill(&c));
    pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dst_, 0, 0, 0, 0, box.x0, box.y0 - b_.y0,
                             box.x1 - box.x0, box.y1 - box.y0);
  }

  // The parts of `box` an upright picture may colour: for each band of its
  // tile rows, the runs of tiles with anything in them there or in the bands
  // beside it (which the filter reaches into), widened by a pixel; output rows
  // split between the bands without overlap, alike neighbours merged.
  void Parts(const SoftPicture& pic, double m00, double m11, double ox, double oy, const Box& box) {
    auto& rects = b_.rects;
    rects.clear();
    const auto& tiles = pic.tiles();
    int n = pic.tileRows(), columns = pic.tileColumns(), h = pic.height(), w = pic.width();
    constexpr int kRows = SoftPicture::kTileRows, kColumns = SoftPicture::kTileColumns;
    auto row = [&](int y) { return Whole(std::round(oy + m11 * y)); };
    bool down = m11 > 0;
    size_t previous = 0, previousEnd = 0;  // the last band's rects
    for (int i = 0; i < n; ++i) {
      int ya = row(i * kRows), yb = row(std::min(h, (i + 1) * kRows));
      if (!down) std::swap(ya, yb);
      // The outermost bands take the filtered edge rows beyond the picture.
      if (i == 0) (down ? ya : yb) = down ? box.y0 : box.y1;
      if (i == n - 1) (down ? yb : ya) = down ? box.y1 : box.y0;
      if (std::max(ya, box.y0) >= std::min(yb, box.y1)) continue;
      auto any = [&](int c) {
        for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); ++j)
          if (tiles[size_t(j) * size_t(columns) + size_t(c)]) return true;
        return false;
      };
      size_t start = rects.size();
      for (int c = 0; c < columns;) {
        if (!any(c)) {
          ++c;
          continue;
        }
        int c1 = c + 1;
        while (c1 < columns && any(c1)) ++c1;
        double xa = ox + m00 * (c * kColumns - 1), xb = ox + m00 * (std::min(w, c1 * kColumns) + 1);
        if (xa > xb) std::swap(xa, xb);
        Box r = Box{Whole(std::floor(xa)), ya, Whole(std::ceil(xb)), yb} & box;
        if (!r.empty()) rects.push_back(r);
        c = c1;
      }
      // The same runs as the band before (always adjoining it): one taller rect each.
      size_t count = rects.size() - start;
      if (count && count == previousEnd - previous &&
          std::equal(rects.begin() + long(start), rects.end(), rects.begin() + long(previous),
                     [](const Box& a, const Box& b) { return a.x0 == b.x0 && a.x1 == b.x1; })) {
        for (size_t k = 0; k < count; ++k) {
          Box& into = rects[previous + k];
          into.y0 = std::min(into.y0, rects[start + k].y0);
          into.y1 = std::max(into.y1, rects[start + k].y1);
        }
        rects.resize(start);
      } else {
        previous = start;
        previousEnd = rects.size();
      }
    }
  }

  void Picture(const DrawItem& it, const SoftPicture& pic, const Placed& pl, const Poly& poly,
               const Box& box) {
    float w = float(pic.width()), h = float(pic.height());
    // Picture pixels to output pixels.
    double m00 = double(it.du.x) / w, m01 = double(it.dv.x) / h, m10 = double(it.du.y) / w,
           m11 = double(it.dv.y) / h;
    double side = std::max(w, h);
    // Drawn at its own size, upright: no resampling at all (whole-pixel placement),
    // the cheapest composite there is and the crispest text.
    bool unscaled = std::fabs(m00 - 1) * side < 0.05 && std::fabs(m11 - 1) * side < 0.05 &&
                    std::fabs(m01) * side < 0.05 && std::fabs(m10) * side < 0.05;
    if (pic.keptWidth() <= 0 || pic.keptHeight() <= 0) return;  // nothing to see
    ImageRef img(pixman_image_create_bits(pic.coverageOnly() ? PIXMAN_a8 : PIXMAN_a8r8g8b8,
                                          pic.keptWidth(), pic.keptHeight(), pic.bits(),
                                          pic.stride()));
    if (!img) return;
    // Unscaled, kept pixels' coordinates are output coordinates less (dx, dy);
    // else the transform maps output coordinates (global rows) into them.
    int dx = 0, dy = 0;
    double kx = pic.keptX(), ky = pic.keptY();
    if (unscaled) {
      dx = int(std::lround(it.o.x));
      dy = int(std::lround(it.o.y));
      if (pl.upright) Parts(pic, 1, 1, dx, dy, box);
      dx += pic.keptX();
      dy += pic.keptY();
    } else {
      pixman_f_transform fwd{}, inv{};
      fwd.m[0][0] = m00, fwd.m[0][1] = m01, fwd.m[0][2] = double(it.o.x) + m00 * kx + m01 * ky;
      fwd.m[1][0] = m10, fwd.m[1][1] = m11, fwd.m[1][2] = double(it.o.y) + m10 * kx + m11 * ky;
      fwd.m[2][2] = 1;
      pixman_transform t;
      if (!pixman_f_transform_invert(&inv, &fwd) ||
          !pixman_transform_from_pixman_f_transform(&t, &inv))
        return;  // degenerate, or too small to see for fixed point
      pixman_image_set_transform(img, &t);
      pixman_image_set_filter(img, pic.smooth() ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                              nullptr, 0);
      if (pl.upright) Parts(pic, m00, m11, it.o.x, it.o.y, box);
    }
    if (!pl.upright) b_.rects.assign(1, box);
    if (b_.rects.empty()) return;
    ImageRef cover;
    if (it.count) {
      cover.img = Coverage(poly, box);
      if (!cover) return;
    }
    // Composites over each part, the picture at its coordinates there; masks
    // that are not the picture start at the box's corner.
    auto each = [&](pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, bool maskIsPicture) {
      for (const Box& r : b_.rects) {
        int px = unscaled ? r.x0 - dx : r.x0, py = unscaled ? r.y0 - dy : r.y0;
        int sx = maskIsPicture ? 0 : px, sy = maskIsPicture ? 0 : py;
        int mx = maskIsPicture ? px : r.x0 - box.x0, my = maskIsPicture ? py : r.y0 - box.y0;
        pixman_image_composite32(op, src, mask, dst_, sx, sy, mx, my, r.x0, r.y0 - b_.y0,
                                 r.x1 - r.x0, r.y1 - r.y0);
      }
    };
    Color t = it.tint;
    if (pic.coverageOnly()) {
      // White art: the colour through the picture's alpha (cut polygons never
      // come with such pictures; texts and dots are whole).
      pixman_color_t c = Premultiplied(t);
      ImageRef solid(pixman_image_create_solid_fill(&c));
      each(PIXMAN_OP_OVER, solid, img, true);
      return;
    }
    float a = std::round(Clamp01(t.a) * 255) / 255;
    if (White(t)) {
      ImageRef mask;
      if (cover) {
        if (a < 1) Scale(cover, a);
        mask.img = pixman_image_ref(cover);
      } else if (a < 1) {
        pixman_color_t ca{0, 0, 0, Wide(a)};
        mask.img = pixman_image_create_solid_fill(&ca);
      }
      each(PIXMAN_OP_OVER, img, mask, false);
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
    each(PIXMAN_OP_OUT_REVERSE, img, alpha, false);
    each(PIXMAN_OP_ADD, img, colour, false);
  }

  // An a8 mask of `poly` over `box` (its pixel (0, 0) is the box's corner).
  pixman_image_t* Coverage(const Poly& poly, const Box& box) {
    if (poly.n < 3) return nullptr;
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

  const Frame& f_;
  Band& b_;
  ImageRef dst_;
  Box area_{}, clip_{};  // the part drawn, and of it the view's
};

void DrawBand(const Frame& f, Band& b) {
  if (b.y1 <= b.y0) return;
  BandPainter p(f, b);
  for (const PixelBox& part : *f.boxes) {
    Box area = Box(part) & Box{0, b.y0, f.w, b.y1};
    if (!area.empty()) p.Paint(area);
  }
}

}  // namespace

// ---- damage ---------------------------------------------------------------------------
namespace {

Box ViewBox(const DrawList& l, int w, int h) {
  return {std::clamp(int(std::lround(l.viewX)), 0, w), std::clamp(int(std::lround(l.viewY)), 0, h),
          std::clamp(int(std::lround(l.viewX + l.viewW)), 0, w),
          std::clamp(int(std::lround(l.viewY + l.viewH)), 0, h)};
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The first index from `from` on whose item equals `item`, in (hash, index)
// pairs sorted; -1 when there is none.
template <class Items, class Item>
int NextEqual(const std::vector<std::pair<uint64_t, int>>& index, const Items& items,
              const Item& item, int from) {
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(item.hash, from));
  for (; it != index.end() && it->first == item.hash; ++it)
    if (items[size_t(it->second)] == item) return it->second;
  return -1;
}

}  // namespace

bool FrameDamage::Kept::operator==(const Kept& k) const {
  return hash == k.hash && picture == k.picture && count == k.count && SameBits(o, k.o) &&
         SameBits(du, k.du) && SameBits(dv, k.dv) && SameBits(tint, k.tint) &&
         std::memcmp(poly.data(), k.poly.data(), sizeof(Vec2) * size_t(count)) == 0;
}

bool FrameDamage::Shows(const void* texture) const {
  uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(texture));
  for (const Kept& k : kept_)
    if (k.picture == key) return true;
  return false;
}

const std::vector<PixelBox>& FrameDamage::Update(const DrawList& next, int w, int h, bool all,
                                                 bool softPictures) {
  Box view = ViewBox(next, w, h);
  next_.resize(next.items.size());
  for (size_t i = 0; i < next.items.size(); ++i) {
    const DrawItem& it = next.items[i];
    Kept& k = next_[i];
    k.picture = !it.texture    ? 0
                : softPictures ? static_cast<const SoftPicture*>(it.texture)->serial()
                               : uint64_t(reinterpret_cast<uintptr_t>(it.texture));
    k.o = it.o, k.du = it.du, k.dv = it.dv, k.tint = it.tint;
    k.count = std::clamp(it.count, 0, int(k.poly.size()));
    k.poly = {};
    std::copy(it.poly.begin(), it.poly.begin() + k.count, k.poly.begin());
    uint64_t hash = k.picture * 0x9E3779B97F4A7C15ull;
    auto mix = [&hash](const void* p, size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      for (size_t j = 0; j < n; ++j) hash = (hash ^ b[j]) * 0x100000001B3ull;
    };
    mix(&k.o, sizeof(Vec2) * 3);
    mix(&k.tint, sizeof(Color));
    mix(k.poly.data(), sizeof(Vec2) * size_t(k.count));
    k.hash = hash;
    k.box = Place(it, view).box;
  }
  float v[4] = {next.viewX, next.viewY, next.viewW, next.viewH};
  bool whole = all || w != w_ || h != h_ || !SameBits(v, view_) || !SameBits(next.bars, bars_) ||
               !SameBits(next.background, background_);
  boxes_.clear();
  if (!whole) {
    // Items are matched in order; at a mismatch, the side whose next match is
    // nearer skips ahead to it (an item added, or one removed), and what
    // either side skipped is damage, in its own frame's place.
    int n0 = int(kept_.size()), n1 = int(next_.size());
    int prefix = 0, suffix = 0;
    while (prefix < n0 && prefix < n1 && kept_[size_t(prefix)] == next_[size_t(prefix)]) ++prefix;
    while (suffix < n0 - prefix && suffix < n1 - prefix &&
           kept_[size_t(n0 - 1 - suffix)] == next_[size_t(n1 - 1 - suffix)])
      ++suffix;
    auto fill = [](std::vector<std::pair<uint64_t, int>>& index, const std::vector<Kept>& items,
                   int from, int to) {
      index.clear();
      for (int i = from; i < to; ++i) index.emplace_back(items[size_t(i)].hash, i);
      std::sort(index.begin(), index.end());
    };
    fill(oldIndex_, kept_, prefix, n0 - suffix);
    fill(newIndex_, next_, prefix, n1 - suffix);
    auto damaged = [this](const Kept& k) {
      if (!k.box.empty()) boxes_.push_back(k.box);
    };
    int i = prefix, j = prefix;
    while (i < n0 - suffix && j < n1 - suffix) {
      const Kept &a = kept_[size_t(i)], &b = next_[size_t(j)];
      if (a == b) {
        ++i, ++j;
        continue;
      }
      int inOld = NextEqual(oldIndex_, kept_, b, i), inNew = NextEqual(newIndex_, next_, a, j);
      if (inOld < 0 && inNew < 0) {
        damaged(a), damaged(b);
        ++i, ++j;
      } else if (inNew < 0 || (inOld >= 0 && inOld - i <= inNew - j)) {
        for (; i < inOld; ++i) damaged(kept_[size_t(i)]);
      } else {
        for (; j < inNew; ++j) damaged(next_[size_t(j)]);
      }
    }
    for (; i < n0 - suffix; ++i) damaged(kept_[size_t(i)]);
    for (; j < n1 - suffix; ++j) damaged(next_[size_t(j)]);
  }
  damage_.clear();
  if (!whole && !boxes_.empty()) {
    pixman_region32_t region;
    pixman_region32_init(&region);
    for (const PixelBox& b : boxes_)
      pixman_region32_union_rect(&region, &region, b.x0, b.y0, unsigned(b.x1 - b.x0),
                                 unsigned(b.y1 - b.y0));
    int n = 0;
    const pixman_box32_t* r = pixman_region32_rectangles(&region, &n);
    // Each part is a pass over the list: many small ones (a cloud of
    // particles) go as the rectangle around them.
    constexpr int kMostParts = 16;
    int64_t area = 0;
    if (n > kMostParts) {
      const pixman_box32_t* e = pixman_region32_extents(&region);
      damage_.push_back({e->x1, e->y1, e->x2, e->y2});
    } else {
      for (int k = 0; k < n; ++k) damage_.push_back({r[k].x1, r[k].y1, r[k].x2, r[k].y2});
    }
    pixman_region32_fini(&region);
    for (const PixelBox& b : damage_) area += b.area();
    // Most of the frame anyway: drawn whole, in bands on every thread.
    whole = area * 10 > int64_t(w) * h * 6;
  }
  if (whole) damage_.assign(1, PixelBox{0, 0, w, h});
  full_ = whole;
  std::swap(kept_, next_);
  w_ = w, h_ = h;
  std::copy(v, v + 4, view_);
  bars_ = next.bars, background_ = next.background;
  return damage_;
}

// ---- the compositor and its band threads ------------------------------------------------
struct SoftCompositor::Impl {
  int threads = 1;
  std::vector<Band> bands;
  std::vector<Placed> placed;
  std::vector<std::thread> workers;
  std::mutex mu;
  std::condition_variable wake, done;
  const Frame* frame = nullptr;
  uint64_t generation = 0;
  int pending = 0;
  bool quit = false;
  std::vector<PixelBox> whole;

  void Draw(const DrawList& list, uint32_t* pixels, int firstRow, int w, int h, int pitch,
            const std::vector<PixelBox>& boxes);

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

void SoftCompositor::Draw(const DrawList& list, uint32_t* pixels, int w, int h, int pitch,
                          int firstRow, int rows) {
  if (rows < 0) rows = h - firstRow;
  if (!pixels || w <= 0 || h <= 0 || firstRow < 0 || rows <= 0 || firstRow + rows > h) return;
  impl_->whole.assign(1, PixelBox{0, firstRow, w, firstRow + rows});
  impl_->Draw(list, pixels, firstRow, w, h, pitch, impl_->whole);
}

void SoftCompositor::Draw(const DrawList& list, uint32_t* pixels, int w, int h, int pitch,
                          const std::vector<PixelBox>& boxes) {
  if (!pixels || w <= 0 || h <= 0) return;
  impl_->Draw(list, pixels, 0, w, h, pitch, boxes);
}

void SoftCompositor::Impl::Draw(const DrawList& list, uint32_t* pixels, int firstRow, int w, int h,
                                int pitch, const std::vector<PixelBox>& boxes) {
  // The rows that hold anything to draw, and how much there is.
  int top = h, bottom = 0;
  int64_t area = 0;
  for (const PixelBox& b : boxes) {
    Box part = Box(b) & Box{0, 0, w, h};
    if (part.empty()) continue;
    top = std::min(top, part.y0), bottom = std::max(bottom, part.y1);
    area += part.area();
  }
  if (area == 0) return;
  Frame f{&list,
          &placed,
          pixels,
          firstRow,
          w,
          h,
          pitch,
          {std::clamp(int(std::lround(list.viewX)), 0, w),
           std::clamp(int(std::lround(list.viewY)), 0, h),
           std::clamp(int(std::lround(list.viewX + list.viewW)), 0, w),
           std::clamp(int(std::lround(list.viewY + list.viewH)), 0, h)},
          &boxes};
  placed.resize(list.items.size());
  for (size_t i = 0; i < list.items.size(); ++i) placed[i] = Place(list.items[i], f.view);
  // Small frames (or small parts of one) are not worth waking threads for.
  int rows = bottom - top;
  int n = area < 256 * 256 ? 1 : threads;
  for (int i = 0; i < threads; ++i) {
    bands[size_t(i)].y0 = top + (i < n ? rows * i / n : rows);
    bands[size_t(i)].y1 = top + (i < n ? rows * (i + 1) / n : rows);
  }
  if (n == 1) {
    DrawBand(f, bands[0]);
    return;
  }
  {
    std::lock_guard lock(mu);
    frame = &f;
    pending = threads - 1;
    ++generation;
  }
  wake.notify_all();
  DrawBand(f, bands[0]);
  std::unique_lock lock(mu);
  done.wait(lock, [&] { return pending == 0; });
}

}  // namespace ht
