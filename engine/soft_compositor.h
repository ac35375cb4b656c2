// The software drawing path: a frame's draw list composited with pixman (the
// compositor under X and cairo: SIMD blending, affine transforms, bilinear
// filtering) onto 32-bit pixels, in horizontal bands on worker threads.
//
// The renderer (engine/render.h) turns the scene into a DrawList once a frame;
// on a GPU the list goes to SDL's accelerated renderer, without one to this
// compositor. Both draw the same picture: every item is a picture (or a solid
// colour) mapped by an affine transform, tinted, and cut to a convex polygon.
//
// Pictures are premultiplied ARGB (what pixman's fast paths take on both sides);
// a picture that is only coverage (a text, a particle dot: white art tinted by
// its colour) is kept as 8-bit alpha, a quarter of the memory, and composited
// as a mask under its colour.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math.h"

struct SDL_Surface;

namespace ht {

// Pixels the compositor draws from. Made from a surface (taken over and freed).
class SoftPicture {
 public:
  // Null (logged by the caller) when `s` is null or cannot be converted.
  // `coverageOnly`: the art is white, only its alpha is kept.
  // `smooth`: bilinear filtering when scaled (false: nearest, for a pixel checker).
  // `keep` (x0, y0, x1, y1 in the picture's pixels, null: all of it): the part
  // worth keeping, what shows on the output; the rest of a large picture is let
  // go unless it is small (see Holds).
  static std::unique_ptr<SoftPicture> FromSurface(SDL_Surface* s, bool coverageOnly, bool smooth,
                                                  const int* keep = nullptr);
  ~SoftPicture();
  SoftPicture(const SoftPicture&) = delete;
  SoftPicture& operator=(const SoftPicture&) = delete;

  int width() const { return w_; }
  int height() const { return h_; }
  size_t bytes() const { return size_t(stride_) * size_t(keptH_); }
  bool coverageOnly() const { return coverage_; }
  bool smooth() const { return smooth_; }
  bool opaque() const { return opaque_; }
  // The pixels kept: a rectangle of the picture at (keptX, keptY); all
  // around it the picture is transparent (a layer of art keeps only its part).
  uint32_t* bits() const { return bits_; }
  int stride() const { return stride_; }
  int keptX() const { return keptX_; }
  int keptY() const { return keptY_; }
  int keptWidth() const { return keptW_; }
  int keptHeight() const { return keptH_; }
  // Whether the pixels of (x0, y0, x1, y1) are all here (let go ones were
  // transparent, or are outside it).
  bool Holds(int x0, int y0, int x1, int y1) const;

  // Where the picture is not wholly transparent, in tiles of kTileRows rows by
  // kTileColumns columns: tile (column c, row band r) holds anything when
  // tiles()[r * tileColumns() + c] is set. Compositing skips the empty ones, which
  // for a full-screen layer of art (a ring of lips, a band of gum) is most of it.
  static constexpr int kTileRows = 16, kTileColumns = 32;
  int tileColumns() const { return (w_ + kTileColumns - 1) / kTileColumns; }
  int tileRows() const { return (h_ + kTileRows - 1) / kTileRows; }
  const std::vector<uint8_t>& tiles() const { return tiles_; }

  // Different for every picture ever made: a picture made where a freed one
  // was is still a different picture to the damage of the next frame.
  uint64_t serial() const { return serial_; }

 private:
  SoftPicture() = default;
  int w_ = 0, h_ = 0, stride_ = 0;
  int keptX_ = 0, keptY_ = 0, keptW_ = 0, keptH_ = 0;
  bool whole_ = true;             // nothing but transparency was let go
  std::array<int, 4> content_{};  // the tiles' rectangle around what shows
  bool coverage_ = false, smooth_ = true, opaque_ = false;
  uint64_t serial_ = 0;
  uint32_t* bits_ = nullptr;
  SDL_Surface* owner_ = nullptr;  // the surface whose pixels these are, or
  std::vector<uint32_t> own_;     // pixels of the picture's own
  std::vector<uint8_t> tiles_;
};

// One thing to draw: the unit square of a picture (u right, v down, (0, 0) its
// top-left pixel corner) mapped to output pixels by o + du*u + dv*v, tinted by a
// straight-alpha colour, cut to a convex polygon of the unit square.
struct DrawItem {
  const void* texture = nullptr;  // the backend's picture; null: solid colour
  Vec2 o, du, dv;
  Color tint;
  std::array<Vec2, 8> poly{};  // in (u, v); count 0: the whole square
  int count = 0;
};

// A frame: the letterbox bars, the view (the art's rectangle) with its
// background, and the items back to front.
struct DrawList {
  float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  Color bars, background;
  std::vector<DrawItem> items;
  void Clear() { items.clear(); }
};

// A rectangle of output pixels, [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * int64_t(y1 - y0); }
  bool operator==(const PixelBox&) const = default;
};

// What changed between the frames of successive draw lists: the pixels that
// items added, removed or changed (moved, turned, tinted, another picture, cut
// otherwise) may touch, in their old places and their new. Items are matched
// in order, so one that changed its place among the others counts as changed
// too; every pixel outside the damage is covered by the same items with the
// same pictures, in the same order, over the same background: the same pixel.
class FrameDamage {
 public:
  // The damage of `next` (textures are SoftPictures) against the list given
  // last, on a w x h frame, as a few rectangles (empty: nothing changed).
  // All of the frame (full() true) the first time, when the size, the view,
  // the background or the bars changed, when `all` (what the frame held is
  // lost), or when the damage covers most of it anyway.
  // `softPictures`: the textures are SoftPictures, told apart by serial;
  // else by address (the caller makes a frame whole when one may have been
  // freed and its address taken by another).
  const std::vector<PixelBox>& Update(const DrawList& next, int w, int h, bool all = false,
                                      bool softPictures = true);
  bool full() const { return full_; }
  // Whether the list given last drew `texture` (told apart by address).
  bool Shows(const void* texture) const;
  // The next Update is a whole frame.
  void Reset() { kept_.clear(), w_ = 0, h_ = 0; }

 private:
  struct Kept {
    uint64_t hash = 0, picture = 0;
    Vec2 o, du, dv;
    Color tint;
    std::array<Vec2, 8> poly{};
    int count = 0;
    PixelBox box;
    bool operator==(const Kept& k) const;
  };
  std::vector<Kept> kept_, next_;
  std::vector<std::pair<uint64_t, int>> oldIndex_, newIndex_;  // (hash, index), sorted
  std::vector<PixelBox> boxes_;
  std::vector<PixelBox> damage_;
  int w_ = 0, h_ = 0;
  float view_[4] = {};
  Color bars_, background_;
  bool full_ = true;
};

class SoftCompositor {
 public:
  // `threads`: bands drawn at once (0: from the machine's cores, at most 8).
  explicit SoftCompositor(int threads = 0);
  ~SoftCompositor();
  SoftCompositor(const SoftCompositor&) = delete;
  SoftCompositor& operator=(const SoftCompositor&) = delete;

  // Draws `list` onto `pixels` (ARGB8888, `pitch` bytes a row), covering all of
  // a w x h frame, or only its rows [firstRow, firstRow + rows) when `pixels`
  // holds just those (rows < 0: to the bottom). Items' textures are SoftPicture
  // pointers.
  void Draw(const DrawList& list, uint32_t* pixels, int w, int h, int pitch, int firstRow = 0,
            int rows = -1);
  // Draws only inside `boxes` of a whole w x h frame at `pixels`; every pixel
  // outside them keeps what it held. What is drawn is exactly what a whole
  // frame would hold there.
  void Draw(const DrawList& list, uint32_t* pixels, int w, int h, int pitch,
            const std::vector<PixelBox>& boxes);

  int threads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ht
