#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/scenario_probes.h"
#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"

namespace ht::bench {
namespace {

EngineConfig QuietHeadless() {
  Log::SetPrintLevel(LogLevel::Error);
  EngineConfig c;
  c.headless = true;
  return c;
}

// A canvas of `images` images (every fourth an SVG sprite, the rest solid, a few
// filled radially) and 20 texts, spread over the screen.
std::string CanvasScene(int images) {
  std::string j = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
                      "children": [)";
  for (int i = 0; i < images; ++i) {
    std::string x = std::to_string(i % 20 * 90 - 860), y = std::to_string(i / 20 * 60 - 450);
    j += R"({"name": "I)" + std::to_string(i) + R"(", "position": [)" + x + ", " + y +
         R"(, 0], "rotation": )" + std::to_string(i % 7 * 5) +
         R"(, "rect": {"size": [80, 50]}, "components": [{"type": "Image")";
    if (i % 4 == 0) j += R"(, "sprite": "Art/UI/sparkle1")";
    if (i % 9 == 0) j += R"(, "imageType": "Filled", "fillAmount": 0.6)";
    j += "}]},";
  }
  for (int i = 0; i < 20; ++i)
    j += R"({"name": "T)" + std::to_string(i) + R"(", "position": [0, )" +
         std::to_string(i * 40 - 400) + R"(, 0], "rect": {"size": [600, 40]},
          "components": [{"type": "Text", "text": "Label )" +
         std::to_string(i) + R"(", "fontSize": 30}]},)";
  j.pop_back();
  return j + "]}]}";
}

// The renderer's own work for one frame of a 300-image, 20-text canvas: walking
// the canvas, ordering, mapping, fills, texture lookups. The output is a small
// software target so that SDL's pixel filling stays a minor part; reports the
// renderer's heap allocations per frame (SDL's own buffers are not counted).
void BM_Render_Canvas300ImagesAnd20Texts(benchmark::State& state) {
  Engine engine(QuietHeadless());
  engine.scenes().LoadSceneFromText(CanvasScene(300), "Bench", LoadSceneMode::Single);
  engine.Step();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 192, 108, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
  Renderer& r = *engine.GetSubsystem<Renderer>();
  for (int i = 0; i < 3; ++i) r.Draw(target);  // rasters and text textures made once
  uint64_t before = AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    r.Draw(target);
    SDL_RenderFlush(target);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(frames);
  state.counters["drawn"] = r.stats().drawn;
  r.ReleaseTextures();
  SDL_DestroyRenderer(target);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_Render_Canvas300ImagesAnd20Texts)->Unit(benchmark::kMicrosecond);

// A headless screenshot frame: the engine's drag test scene drawn off-screen at
// the reference size (SDL's software pixel work included).
void BM_Render_ReferenceFrameOffScreen(benchmark::State& state) {
  Engine engine(QuietHeadless());
  // The scene lives with the engine's tests, beside the test-only behaviours it uses.
  const std::string path = std::string(HT_SOURCE_DIR) + "/tests/engine_scenes/EngineTestDrag.json";
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  engine.scenes().LoadSceneFromText(text.str(), "EngineTestDrag", LoadSceneMode::Single, nullptr,
                                    path);
  engine.Step();
  Renderer& r = *engine.GetSubsystem<Renderer>();
  SDL_FreeSurface(r.RenderToSurface());
  for (auto _ : state) SDL_FreeSurface(r.RenderToSurface());
}
BENCHMARK(BM_Render_ReferenceFrameOffScreen)->Unit(benchmark::kMillisecond);

// The game's own scenes drawn by the software path (the compositor: headless
// screenshots, a window without a GPU) at three output sizes, once the scene's
// opening has played. The rasters are made before timing starts.
void BM_Render_Scene(benchmark::State& state, const std::string& scene, int w, int h, int threads) {
  Engine engine(QuietHeadless());
  if (!engine.scenes().LoadSceneNow(scene)) {
    state.SkipWithError(("no scene " + scene).c_str());
    return;
  }
  engine.RunFor(3);
  Renderer& r = *engine.GetSubsystem<Renderer>();
  r.SetDrawThreads(threads);
  double undrawn = probes::ResidentMiB();
  for (int i = 0; i < 3; ++i) r.DrawOffScreen(w, h);
  for (auto _ : state) benchmark::DoNotOptimize(r.DrawOffScreen(w, h));
  state.counters["drawn"] = r.stats().drawn;
  state.counters["rasters"] = r.stats().rasters;
  state.counters["MB_textures"] = double(r.stats().bytes) / (1 << 20);
  // Beside what the drawing says it holds, what the process grew by drawing
  // (run one benchmark alone for a figure of that scene only).
  state.counters["MB_resident_drawing"] = probes::ResidentMiB() - undrawn;
}

// A window's frame without a GPU once the scene rests but for one thing that
// moves (the tool bar's hint pulsing, the menu's play button popping): a frame
// step, then the frame drawn onto the window's pixels only where it changed.
// `settle`: seconds played first, until only that moves.
void BM_Render_Damaged(benchmark::State& state, const std::string& scene, double settle, int w,
                       int h) {
  Engine engine(QuietHeadless());
  if (!engine.scenes().LoadSceneNow(scene)) {
    state.SkipWithError(("no scene " + scene).c_str());
    return;
  }
  engine.RunFor(settle);
  Renderer& r = *engine.GetSubsystem<Renderer>();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  r.DrawOnto(target, true);
  int64_t frames = 0, pixels = 0;
  for (auto _ : state) {
    engine.RunFrames(1);
    r.DrawOnto(target);
    pixels += r.stats().damagedPixels;
    ++frames;
  }
  state.counters["damaged_share"] = double(pixels) / double(frames) / (double(w) * h);
  SDL_FreeSurface(target);
}

[[maybe_unused]] const bool kScenesRegistered = [] {
  benchmark::RegisterBenchmark("BM_Render_Damaged/GameplayMain_hint/1920x1080", BM_Render_Damaged,
                               std::string("GameplayMain"), 3.0, 1920, 1080)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_Render_Damaged/Mainmenu_play_pop/1920x1080", BM_Render_Damaged,
                               std::string("Mainmenu"), 6.5, 1920, 1080)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  const char* scenes[] = {"GameplayMain", "GameplayCommon",    "LevelSelectionScreen",
                          "Mainmenu",     "MiniGameSelection", "MiniGame-1",
                          "MiniGame-2",   "MiniGame-3",        "MiniGame-4"};
  const int sizes[][2] = {{1280, 720}, {1920, 1080}, {2560, 1600}};
  for (const char* scene : scenes)
    for (auto& wh : sizes) {
      std::string name = std::string("BM_Render_Scene/") + scene + "/" + std::to_string(wh[0]) +
                         "x" + std::to_string(wh[1]);
      benchmark::RegisterBenchmark(name.c_str(), BM_Render_Scene, std::string(scene), wh[0], wh[1],
                                   0)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      // One thread: the work itself, whatever else the machine is doing.
      benchmark::RegisterBenchmark((name + "/threads:1").c_str(), BM_Render_Scene,
                                   std::string(scene), wh[0], wh[1], 1)
          ->Unit(benchmark::kMillisecond);
    }
  return true;
}();

}  // namespace
}  // namespace ht::bench
