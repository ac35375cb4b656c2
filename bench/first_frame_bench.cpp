#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace ht::bench {
namespace {

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Entering a scene from the one before it, as a player does: from the load
// until its first frame is drawn at 1920 x 1080 (live, as a window draws: rasters
// not ready are made by the workers meanwhile). The scene before has been
// drawn, so fonts and the shared sprites are warm; every round starts from a
// fresh engine, so none of the scene's own rasters are. Also reported: the
// load alone, when the last raster the scene asked for was ready, and the
// texture memory held once the scene is drawn with all of them.
void BM_Render_FirstFrame(benchmark::State& state, const char* from, const char* scene) {
  Log::SetPrintLevel(LogLevel::Error);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
  double loadMs = 0, drawMs = 0, readyMs = 0, rasterMiB = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>([] {
      EngineConfig c;
      c.headless = true;
      return c;
    }());
    Renderer& r = *engine->GetSubsystem<Renderer>();
    r.SetLiveRasters(true);
    engine->scenes().LoadSceneNow(from);
    engine->Step();
    r.WaitForRasters();
    r.Draw(target);
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    engine->scenes().LoadSceneNow(scene);
    engine->Step();
    loadMs += MsSince(t0);
    auto t1 = std::chrono::steady_clock::now();
    r.Draw(target);
    SDL_RenderFlush(target);
    drawMs += MsSince(t1);

    state.PauseTiming();
    r.WaitForRasters();
    readyMs += MsSince(t0);
    r.Draw(target);
    rasterMiB = double(r.stats().bytes) / double(1 << 20);
    r.ReleaseTextures();
    engine.reset();
    ++rounds;
    state.ResumeTiming();
  }
  state.counters["load_ms"] = loadMs / double(rounds);
  state.counters["draw_ms"] = drawMs / double(rounds);
  state.counters["rasters_ready_ms"] = readyMs / double(rounds);
  state.counters["texture_MiB"] = rasterMiB;
  SDL_DestroyRenderer(target);
  SDL_FreeSurface(surface);
}
BENCHMARK_CAPTURE(BM_Render_FirstFrame, GameplayMain, "LevelSelectionScreen", "GameplayMain")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Render_FirstFrame, GameplayCommon, "LevelSelectionScreen", "GameplayCommon")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Render_FirstFrame, LevelSelectionScreen, "Mainmenu", "LevelSelectionScreen")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Render_FirstFrame, MiniGame4, "MiniGameSelection", "MiniGame-4")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace ht::bench
