// The compositor on its own: a picture that keeps only part of itself, placed
// unscaled, flipped, scaled and turned, and what it skips as hidden.
#include "engine/soft_compositor.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace ht::test {
namespace {

constexpr int kW = 200, kH = 120;
constexpr uint32_t kBlue = 0xff0000ff, kRed = 0xffff0000, kGrey = 0xff808080, kGreen = 0xff00ff00;

// 64 x 64, transparent but for a red 16 x 16 square with its corner at (40, 8).
SDL_Surface* CornerSquare() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  SDL_Rect r{40, 8, 16, 16};
  SDL_FillRect(s, &r, kRed);
  return s;
}

struct Target {
  std::vector<uint32_t> px = std::vector<uint32_t>(kW * kH, 0);
  uint32_t at(int x, int y) const { return px[size_t(y * kW + x)]; }
};

DrawList Frame(Color background = {0.5f, 0.5f, 0.5f, 1}) {
  DrawList l;
  l.viewW = kW, l.viewH = kH;
  l.bars = {0, 0, 0, 1};
  l.background = background;
  return l;
}

DrawItem Item(const void* texture, Vec2 o, Vec2 du, Vec2 dv, Color tint = {}) {
  DrawItem it;
  it.texture = texture;
  it.o = o, it.du = du, it.dv = dv, it.tint = tint;
  return it;
}

TEST(SoftCompositor, APictureKeepingPartOfItselfLandsWhereItsWholeWould) {
  auto pic = SoftPicture::FromSurface(CornerSquare(), false, false);
  ASSERT_NE(pic, nullptr);
  EXPECT_LT(pic->bytes(), size_t(64 * 64 * 4)) << "the transparent rest is not kept";
  struct Case {
    const char* what;
    Vec2 o, du, dv;
    int x0, y0, size;  // where the red square lands on the output
  } cases[] = {
      {"unscaled", {10, 20}, {64, 0}, {0, 64}, 50, 28, 16},
      {"flipped both ways", {110, 90}, {-64, 0}, {0, -64}, 54, 66, 16},
      {"twice the size", {0, 0}, {128, 0}, {0, 128}, 80, 16, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoftCompositor comp(1);
    DrawList l = Frame();
    l.items.push_back(Item(pic.get(), c.o, c.du, c.dv));
    Target t;
    comp.Draw(l, t.px.data(), kW, kH, kW * 4);
    EXPECT_EQ(t.at(c.x0 + 1, c.y0 + 1), kRed);
    EXPECT_EQ(t.at(c.x0 + c.size - 2, c.y0 + c.size - 2), kRed);
    EXPECT_EQ(t.at(c.x0 - 2, c.y0 + c.size / 2), kGrey);
    EXPECT_EQ(t.at(c.x0 + c.size + 1, c.y0 + c.size / 2), kGrey);
    EXPECT_EQ(t.at(c.x0 + c.size / 2, c.y0 - 2), kGrey);
    EXPECT_EQ(t.at(c.x0 + c.size / 2, c.y0 + c.size + 1), kGrey);
  }
}

TEST(SoftCompositor, TurnedPicturesAndTintsBlendAsOverWould) {
  auto pic = SoftPicture::FromSurface(CornerSquare(), false, true);
  SoftCompositor comp(1);
  DrawList l = Frame();
  // A quarter turn: u runs down the output, v runs left.
  l.items.push_back(Item(pic.get(), {100, 0}, {0, 64}, {-64, 0}));
  // Half-transparent blue over the grey, and a solid in a coloured tint.
  l.items.push_back(Item(nullptr, {150, 10}, {20, 0}, {0, 20}, {0, 0, 1, 0.5f}));
  Target t;
  comp.Draw(l, t.px.data(), kW, kH, kW * 4);
  // (u, v) = (48, 16) of the picture lands at x = 100 - 16, y = 48.
  EXPECT_EQ(t.at(84, 48), kRed);
  EXPECT_EQ(t.at(60, 48), kGrey);
  uint32_t mixed = t.at(160, 20);
  EXPECT_NEAR(int(mixed & 0xff), 0x80 / 2 + 0xff / 2, 2);
  EXPECT_NEAR(int((mixed >> 16) & 0xff), 0x80 / 2, 2);
}

TEST(SoftCompositor, WhatAnOpaquePictureHidesIsNotDrawnAndTheRestIs) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, kGreen);
  auto opaque = SoftPicture::FromSurface(s, false, true);
  ASSERT_TRUE(opaque->opaque());
  SoftCompositor comp(2);
  DrawList l = Frame();
  l.items.push_back(Item(nullptr, {20, 20}, {30, 0}, {0, 30}, {1, 0, 0, 1}));  // hidden
  l.items.push_back(Item(nullptr, {60, 20}, {30, 0}, {0, 30}, {1, 0, 0, 1}));  // half out
  l.items.push_back(Item(opaque.get(), {-4, -4}, {80, 0}, {0, 80}));
  Target t;
  comp.Draw(l, t.px.data(), kW, kH, kW * 4);
  EXPECT_EQ(t.at(30, 30), kGreen);
  EXPECT_EQ(t.at(80, 30), kRed) << "the part beyond the cover is still drawn";
  EXPECT_EQ(t.at(150, 100), kGrey) << "the background beyond the cover";
}

}  // namespace
}  // namespace ht::test
