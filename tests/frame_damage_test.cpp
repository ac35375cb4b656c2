// Frames drawn only where they changed hold exactly what whole frames hold:
// the real scenes played as a child plays them, every frame drawn both ways and
// compared pixel by pixel; and what the damage of a draw list is made of.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/scenario_probes.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/soft_compositor.h"
#include "tests/gl_target.h"

namespace ht::test {
namespace {

constexpr int kW = GlTarget::kW, kH = GlTarget::kH;

GameObject* Must(Engine& e, const std::string& path) {
  GameObject* g = e.Find(path);
  EXPECT_NE(g, nullptr) << path;
  return g;
}

// A press on `path`, then the finger carried to `to` over `frames` frames and
// lifted, each frame drawn by `draw`.
void Drag(Engine& e, const std::string& path, Vec2 to, int frames,
          const std::function<void()>& draw) {
  GameObject* g = Must(e, path);
  if (!g) return;
  Vec2 from = probes::ScreenPosition(g);
  for (int i = 0; i <= frames; ++i) {
    Input::SetPointer(from + (to - from) * (float(i) / float(frames)), true);
    e.RunFrames(1);
    draw();
  }
  Input::SetPointer(to, false);
  e.RunFrames(1);
  draw();
}

void Tap(Engine& e, const std::string& path, const std::function<void()>& draw) {
  GameObject* g = Must(e, path);
  if (!g) return;
  Vec2 at = probes::ScreenPosition(g);
  Input::SetPointer(at, true);
  e.RunFrames(1);
  draw();
  Input::SetPointer(at, false);
  e.RunFrames(1);
  draw();
}

struct Play {
  const char* what;
  const char* scene;
  double settle;  // seconds played before drawing starts
  Uint32 format;  // of the damaged target
  int frames;     // drawn after the action
  void (*act)(Engine&, const std::function<void()>&);
};

const Play kPlays[] = {
    {"the tool bar's hint pulsing", "GameplayMain", 2.5, SDL_PIXELFORMAT_ARGB8888, 90,
     [](Engine&, const std::function<void()>&) {}},
    {"the play button popping", "Mainmenu", 6.5, SDL_PIXELFORMAT_RGB888, 170,
     [](Engine&, const std::function<void()>&) {}},
    {"the tweezers dragged to a leaf", "GameplayMain", 2.5, SDL_PIXELFORMAT_ARGB8888, 30,
     [](Engine& e, const std::function<void()>& draw) {
       GameObject* leaf = Must(e, "Canvas/Targets/Leaves/2");
       if (!leaf) return;
       Drag(e, "Canvas/ToolBar/Tray/TweezerLeafTool", probes::ScreenPosition(leaf), 40, draw);
     }},
    // Drawn through a frame of the renderer's own: the target's bytes are in
    // another order.
    {"the pause popup opening", "GameplayMain", 3.5, SDL_PIXELFORMAT_ABGR8888, 45,
     [](Engine& e, const std::function<void()>& draw) {
       Tap(e, "Canvas/PauseLayer/Pause/PauseButton", draw);
     }},
};

// The pixels of `s` as ARGB words with the alpha left out (a target whose
// alpha is padding has none to compare).
std::vector<uint32_t> Rgb(const SDL_Surface* s) {
  SDL_Surface* argb =
      SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(s), SDL_PIXELFORMAT_ARGB8888, 0);
  std::vector<uint32_t> px;
  if (!argb) return px;
  for (int y = 0; y < argb->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(argb->pixels) +
                                                  size_t(y) * size_t(argb->pitch));
    for (int x = 0; x < argb->w; ++x) px.push_back(row[x] & 0xffffff);
  }
  SDL_FreeSurface(argb);
  return px;
}

// Frames compared: how many, how many were drawn in part, and the pixels
// unlike a whole frame's.
struct Tally {
  int frames = 0, partial = 0, wrong = 0;
  std::string first;
  void Compare(const std::vector<uint32_t>& damaged, const std::vector<uint32_t>& whole,
               int64_t drawn) {
    partial += drawn > 0 && drawn < int64_t(kW) * kH;
    ASSERT_EQ(damaged.size(), whole.size());
    for (size_t i = 0; i < damaged.size(); ++i)
      if (damaged[i] != whole[i] && wrong++ == 0)
        first = "frame " + std::to_string(frames) + " at (" + std::to_string(i % kW) + ", " +
                std::to_string(i / kW) + ")";
  }
};

// Plays `play` in a fresh engine (at most `most` frames after its action);
// `frame` draws and compares after every frame.
void Replay(const Play& play, const std::function<void(Renderer&, Tally&)>& frame,
            int most = 1000) {
  SCOPED_TRACE(play.what);
  LogCapture log;
  EngineConfig c;
  c.headless = true;
  c.offline = true;
  Engine engine(c);
  PlayerPrefs::SetInt("SEQUENCE_NUMBER", 0);
  ASSERT_NE(engine.scenes().LoadSceneNow("SoundController", LoadSceneMode::Additive), nullptr);
  ASSERT_NE(engine.scenes().LoadSceneNow(play.scene), nullptr);
  engine.RunFor(play.settle);
  Renderer& r = *engine.GetSubsystem<Renderer>();
  Tally t;
  auto draw = [&] {
    frame(r, t);
    ++t.frames;
  };
  draw();  // whole: the target held nothing
  play.act(engine, draw);
  for (int i = 0; i < std::min(play.frames, most); ++i) {
    engine.RunFrames(1);
    draw();
  }
  EXPECT_EQ(t.wrong, 0) << "pixels unlike a whole frame's, the first in " << t.first;
  // Else nothing was shown to be drawn in part.
  EXPECT_GE(t.partial, 5) << "of " << t.frames << " frames";
  r.ReleaseTextures();
}

TEST(FrameDamage, FramesDrawnOnlyWhereTheyChangedMatchWholeFramesOfTheRealScenes) {
  for (const Play& play : kPlays) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, play.format);
    ASSERT_NE(target, nullptr);
    Replay(play, [target](Renderer& r, Tally& t) {
      r.DrawOnto(target);
      int64_t drawn = r.stats().damagedPixels;
      const SDL_Surface* whole = r.DrawOffScreen(kW, kH);
      ASSERT_NE(whole, nullptr);
      t.Compare(Rgb(target), Rgb(whole), drawn);
    });
    SDL_FreeSurface(target);
  }
}

// The accelerated window's frames, drawn only where they changed over what
// its back buffer (or the texture that keeps its frames) holds, against the
// same renderer's whole frames.
TEST(FrameDamage, AnAcceleratedWindowsFramesDrawnInPartMatchItsWholeFrames) {
  GlTarget& gl = GlTarget::Shared();
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer on the off-screen video driver";
  auto read = [&gl] {
    SDL_Surface* s = gl.Read();
    std::vector<uint32_t> px = s ? Rgb(s) : std::vector<uint32_t>();
    SDL_FreeSurface(s);
    return px;
  };
  // Fewer frames (a GL drawn by the CPU is slow to draw whole), and not the
  // popup, whose shade fades in over the whole screen in those.
  for (const Play& play : std::span(kPlays).first(3))
    Replay(
        play,
        [&](Renderer& r, Tally& t) {
          r.SetWindowRenderer(gl.renderer);
          // Both draws find the same rasters ready.
          r.Prepare(kW, kH);
          r.WaitForRasters();
          r.DrawWindow();
          int64_t drawn = r.stats().damagedPixels;
          std::vector<uint32_t> damaged = read();
          r.Draw(gl.renderer);
          t.Compare(damaged, read(), drawn);
        },
        20);
}

// ---- the damage of a list ----------------------------------------------------------------
DrawList List() {
  DrawList l;
  l.viewW = 200, l.viewH = 100;
  l.bars = {0, 0, 0, 1};
  l.background = {0.5f, 0.5f, 0.5f, 1};
  for (int i = 0; i < 6; ++i) {
    DrawItem it;
    it.o = {float(i * 30), 10};
    it.du = {20, 0}, it.dv = {0, 20};
    it.tint = {1, 0, float(i) / 5, 1};
    l.items.push_back(it);
  }
  return l;
}

bool Covers(const std::vector<PixelBox>& boxes, int x, int y) {
  for (const PixelBox& b : boxes)
    if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
  return false;
}

TEST(FrameDamage, TheDamageOfAListIsWhereItemsChangedInTheirOldAndNewPlaces) {
  struct Case {
    const char* what;
    void (*change)(DrawList&);
    std::vector<std::array<int, 2>> damaged, untouched;  // pixels
    bool full = false;
    void (*before)(DrawList&) = nullptr;
  } cases[] = {
      {"nothing", [](DrawList&) {}, {}, {{5, 15}, {100, 100}}},
      {"one moved",
       [](DrawList& l) { l.items[2].o.y += 50; },
       {{65, 15}, {65, 65}},
       {{5, 15}, {125, 15}}},
      {"one tinted", [](DrawList& l) { l.items[4].tint.a = 0.5f; }, {{125, 15}}, {{95, 15}}},
      {"one added in the middle",
       [](DrawList& l) {
         DrawItem it = l.items[0];
         it.o = {100, 60};
         l.items.insert(l.items.begin() + 3, it);
       },
       {{105, 65}},
       {{5, 15}, {35, 15}, {95, 15}, {155, 15}}},
      {"two removed",
       [](DrawList& l) { l.items.erase(l.items.begin() + 1, l.items.begin() + 3); },
       {{35, 15}, {65, 15}},
       {{5, 15}, {95, 15}, {155, 15}}},
      // Where the two overlap the other is on top now.
      {"two overlapping swapped",
       [](DrawList& l) {
         l.items[1].o.x = 10;
         std::swap(l.items[0], l.items[1]);
       },
       {{15, 15}},
       {{95, 15}},
       false,
       [](DrawList& l) { l.items[1].o.x = 10; }},
      {"the background", [](DrawList& l) { l.background.g = 0.6f; }, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDamage d;
    DrawList before = List();
    if (c.before) c.before(before);
    EXPECT_TRUE(d.Update(before, 200, 100).size() == 1 && d.full()) << "the first frame";
    DrawList after = List();
    if (c.before) c.before(after);
    c.change(after);
    const std::vector<PixelBox>& boxes = d.Update(after, 200, 100);
    EXPECT_EQ(d.full(), c.full);
    if (!c.full && c.damaged.empty()) {
      EXPECT_TRUE(boxes.empty());
    }
    for (auto [x, y] : c.damaged) EXPECT_TRUE(Covers(boxes, x, y)) << x << ", " << y;
    for (auto [x, y] : c.untouched) EXPECT_FALSE(Covers(boxes, x, y)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace ht::test
