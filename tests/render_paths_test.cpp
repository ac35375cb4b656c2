// The two drawing paths draw the same picture: every scene of the build list
// drawn by SDL's accelerated renderer (OpenGL on the off-screen video driver) and
// by the pixman compositor, compared pixel by pixel.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "tests/gl_target.h"

namespace ht::test {
namespace {

constexpr int kW = GlTarget::kW, kH = GlTarget::kH;

struct Difference {
  double mean = 0;  // of the largest channel difference, over all pixels
  int p99 = 0;      // 99 % of pixels differ by at most this much
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
  std::vector<int> histogram(256, 0);
  double sum = 0;
  for (int y = 0; y < kH; ++y) {
    auto* ra = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(a->pixels) + y * a->pitch);
    auto* rb = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < kW; ++x) {
      int d = 0;
      for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((ra[x] >> shift) & 255) - int((rb[x] >> shift) & 255)));
      ++histogram[size_t(d)];
      sum += d;
    }
  }
  Difference r;
  r.mean = sum / (kW * kH);
  int below = 0;
  while (r.p99 < 255 && (below += histogram[size_t(r.p99)]) < kW * kH * 99 / 100) ++r.p99;
  return r;
}

// What the game's scenes may not show at the moment they are drawn: turned,
// flipped, coloured and faded sprites, every fill, solids, texts and particles.
constexpr const char* kFeatures = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera", "backgroundColor": "#DFF4FF"}]},
  {"name": "Turned", "position": [-700, 180, 0], "rotation": 33, "scale": [1.2, 1.2, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "Art/UI/button_retry"}]},
  {"name": "Flipped", "position": [-350, 180, 0], "scale": [1.5, 1.5, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "Art/UI/hint_hand", "flipX": true,
                   "flipY": true, "color": [1, 1, 1, 0.6]}]},
  {"name": "Shadow", "position": [0, 180, 0], "scale": [1.5, 1.5, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "Art/UI/reward_star",
                   "color": [0.23, 0.16, 0.29, 0.55]}]},
  {"name": "Sparks", "position": [500, 180, 0],
   "components": [{"type": "ParticleSystem", "burstCount": 30, "emissionRate": 0,
                   "startSpeed": 150, "startSize": 50, "startColor": "#FF8800"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Solid", "position": [-800, -100, 0], "rotation": 20, "rect": {"size": [200, 120]},
     "components": [{"type": "Image", "color": [0.2, 0.6, 0.3, 0.7]}]},
    {"name": "Bar", "position": [-500, -100, 0], "rect": {"size": [260, 80]},
     "components": [{"type": "Image", "sprite": "Art/UI/bar1", "imageType": "Filled",
                     "fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 0.4}]},
    {"name": "Tall", "position": [-250, -100, 0], "rect": {"size": [120, 240]},
     "components": [{"type": "Image", "sprite": "Art/UI/popup_panel", "imageType": "Filled",
                     "fillMethod": "Vertical", "fillAmount": 0.7, "color": "#88CCFF"}]},
    {"name": "Quarter", "position": [0, -100, 0], "rect": {"size": [200, 200]},
     "components": [{"type": "Image", "sprite": "Art/UI/star_filled", "imageType": "Filled",
                     "fillMethod": "Radial90", "fillOrigin": 2, "fillAmount": 0.6}]},
    {"name": "Half", "position": [250, -100, 0], "rect": {"size": [200, 200]},
     "components": [{"type": "Image", "sprite": "Art/UI/reward_heart", "imageType": "Filled",
                     "fillMethod": "Radial180", "fillOrigin": 1, "fillClockwise": true,
                     "fillAmount": 0.7}]},
    {"name": "Clock", "position": [500, -100, 0], "rotation": -15, "rect": {"size": [200, 200]},
     "components": [{"type": "Image", "color": [1, 0.5, 0.5, 0.8], "imageType": "Filled",
                     "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.62}]},
    {"name": "Fit", "position": [780, -100, 0], "rect": {"size": [240, 120]},
     "components": [{"type": "Image", "sprite": "Art/UI/logo_tooth", "preserveAspect": true}]},
    {"name": "Label", "position": [-300, -350, 0], "rect": {"size": [700, 120]},
     "components": [{"type": "Text", "text": "Brush your teeth!", "fontSize": 64,
                     "color": "#6A2C70", "alignment": "MiddleCenter"}]},
    {"name": "Leaning", "position": [450, -350, 0], "rotation": 8, "rect": {"size": [500, 100]},
     "components": [{"type": "Text", "text": "Well done", "fontSize": 56,
                     "color": [0.1, 0.4, 0.9, 0.8], "alignment": "MiddleCenter"}]}]}]})";

// One picture from each path of what the engine holds now.
Difference DrawBoth(Renderer& r, const GlTarget& gl, const std::string& name) {
  r.Draw(gl.renderer);
  SDL_Surface* accelerated = gl.Read();
  SDL_Surface* composited = r.RenderToSurface(kW, kH);
  EXPECT_NE(accelerated, nullptr);
  EXPECT_NE(composited, nullptr);
  Difference d{255, 255};
  if (accelerated && composited) d = Compare(accelerated, composited);
  std::printf("  %-22s mean %.2f, 99%% within %d\n", name.c_str(), d.mean, d.p99);
  // Rounding differs by a level here and there and picture edges a little; a
  // missing, moved, recoloured or wrongly blended picture shows far above these.
  EXPECT_LT(d.mean, 1.0) << name;
  EXPECT_LE(d.p99, 4) << name;
  if ((d.mean >= 1.0 || d.p99 > 4) && accelerated && composited) {
    std::string base = std::string(HT_TEST_BINARY_DIR) + "/render_paths_" + name;
    IMG_SavePNG(accelerated, (base + "_sdl.png").c_str());
    IMG_SavePNG(composited, (base + "_pixman.png").c_str());
  }
  SDL_FreeSurface(accelerated);
  SDL_FreeSurface(composited);
  return d;
}

TEST(RenderPaths, EveryScenePicturesTheSameOnBothPaths) {
  LogCapture log;
  GlTarget& gl = GlTarget::Shared();
  // SDL's own software renderer cannot stand in: it loses triangles.
  if (!gl.renderer) GTEST_SKIP() << "no OpenGL renderer on the off-screen video driver";
  EngineConfig c;
  c.headless = true;  // online: no no-internet dialog over every scene
  Engine engine(c);
  Renderer& r = *engine.GetSubsystem<Renderer>();
  const std::vector<std::string> scenes = engine.scenes().buildList();
  ASSERT_FALSE(scenes.empty());
  for (const std::string& name : scenes) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow(name));
    // Past the openings' fades and pop-ins, where the scene stands still.
    engine.RunFor(3);
    DrawBoth(r, gl, name);
  }
  std::vector<std::string> errors;
  ASSERT_NE(
      engine.scenes().LoadSceneFromText(kFeatures, "Features", LoadSceneMode::Single, &errors),
      nullptr)
      << (errors.empty() ? "" : errors.front());
  engine.RunFor(0.2);
  DrawBoth(r, gl, "Features");
  r.ReleaseTextures();  // before the GL renderer goes
}

}  // namespace
}  // namespace ht::test
