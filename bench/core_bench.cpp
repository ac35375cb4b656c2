#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace ht::bench {
namespace {

class Spinner : public Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += Time::deltaTime() * 90.0f; }
};
HT_REGISTER(Spinner) {
  HT_FIELDS(t, angle);
}

class Waiter : public Behaviour {
 public:
  int done = 0;
  Routine Wait() {
    co_await WaitForSeconds(0.1f);
    ++done;
  }
};

EngineConfig Quiet() {
  Log::SetPrintLevel(LogLevel::Error);
  EngineConfig c;
  c.headless = true;
  return c;
}

// One frame of 1,000 active objects, each with one updating behaviour; also
// reports heap allocations per frame (must be zero).
void BM_Core_FrameOf1000Behaviours(benchmark::State& state) {
  Engine engine(Quiet());
  Scene* s = engine.scenes().CreateScene("Bench");
  for (int i = 0; i < 1000; ++i) s->CreateRoot("O" + std::to_string(i))->AddComponent<Spinner>();
  engine.RunFrames(3);
  uint64_t before = AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(frames);
}
BENCHMARK(BM_Core_FrameOf1000Behaviours);

// Starting 10,000 routines that each wait 0.1 s, and running them to their end.
void BM_Core_10000RoutinesWaitAndFinish(benchmark::State& state) {
  Engine engine(Quiet());
  Scene* s = engine.scenes().CreateScene("Bench");
  auto* w = s->CreateRoot("W")->AddComponent<Waiter>();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) w->StartCoroutine(w->Wait());
    while (engine.scheduler().Count() > 0) engine.Step();
  }
  benchmark::DoNotOptimize(w->done);
}
BENCHMARK(BM_Core_10000RoutinesWaitAndFinish)->Unit(benchmark::kMillisecond);

std::string SceneOf(int n) {
  std::string j =
      R"({"objects": [{"name": "Canvas", "rect": {"size": [1920, 1080]}, "children": [)";
  for (int i = 0; i < n - 1; ++i) {
    if (i) j += ",";
    j += R"({"name": "Item)" + std::to_string(i) + R"(", "tag": "T", "position": [)" +
         std::to_string(i) +
         R"(, 5, 0], "scale": [1, 1, 1], "rect": {"size": [100, 50], "pivot": [0.5, 0.5]},
           "components": [{"type": "Spinner", "angle": 1.5}]})";
  }
  return j + "]}]}";
}

// Loading a 500-object scene from JSON text (parse, build, resolve, wake).
void BM_Core_Load500ObjectScene(benchmark::State& state) {
  Engine engine(Quiet());
  std::string text = SceneOf(500);
  for (auto _ : state) {
    Scene* s = engine.scenes().LoadSceneFromText(text, "Big", LoadSceneMode::Additive);
    benchmark::DoNotOptimize(s);
    state.PauseTiming();  // unloading the previous copy is not part of a load
    engine.scenes().UnloadScene(s);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Core_Load500ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ht::bench
