#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/picture.h"

namespace ht::bench {
namespace {

const char* const kScenes[] = {"LevelSelectionScreen", "Mainmenu", "GameplayMain"};

Engine& SettledOn(std::unique_ptr<Engine>& holder, const char* scene) {
  Log::SetPrintLevel(LogLevel::Error);
  EngineConfig c;
  c.headless = true;
  c.offline = true;
  holder = std::make_unique<Engine>(c);
  holder->scenes().LoadSceneNow(scene);
  holder->RunFor(5);
  return *holder;
}

// What deciding whether to draw costs a window each frame: the walk over a real
// scene's active objects that sums up everything the renderer would read.
void BM_Picture_Fingerprint(benchmark::State& state) {
  const char* scene = kScenes[state.range(0)];
  std::unique_ptr<Engine> holder;
  SettledOn(holder, scene);
  for (auto _ : state) benchmark::DoNotOptimize(SamplePicture());
  state.SetLabel(scene);
}
BENCHMARK(BM_Picture_Fingerprint)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One tick of an idle window: the frame's logic and the fingerprint, no drawing.
void BM_Picture_IdleTick(benchmark::State& state) {
  const char* scene = kScenes[state.range(0)];
  std::unique_ptr<Engine> holder;
  Engine& e = SettledOn(holder, scene);
  for (auto _ : state) {
    e.Step(0.05);
    benchmark::DoNotOptimize(SamplePicture());
  }
  state.SetLabel(scene);
}
BENCHMARK(BM_Picture_IdleTick)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ht::bench
