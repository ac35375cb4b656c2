#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"

namespace ht::bench {
namespace {

EngineConfig QuietTweens() {
  Log::SetPrintLevel(LogLevel::Error);
  EngineConfig c;
  c.headless = true;
  return c;
}

// 1,000 hash-argument tweens running at once (moves, scales and turns of UI-like
// children, local and world, each ease in turn, ping-ponging so that none ends),
// advanced by one tween phase; also reports heap allocations per phase (must be 0).
void BM_Tweens_Advance1000HashTweens(benchmark::State& state) {
  const bool mixed = state.range(0) != 0;
  Engine engine(QuietTweens());
  Scene* s = engine.scenes().CreateScene("Bench");
  GameObject* canvas = s->CreateRoot("Canvas");
  for (int i = 0; i < 1000; ++i) {
    GameObject* g = canvas->CreateChild("T" + std::to_string(i));
    EaseType ease = mixed ? EaseType(i % (kEaseTypeCount - 1)) : EaseType::easeOutExpo;
    TweenArgs common{{"time", 1.0f + float(i % 7) * 0.1f},
                     {"easetype", ease},
                     {"looptype", LoopType::pingPong},
                     {"islocal", !mixed || i % 4 != 0}};
    switch (i % 3) {
      case 0:
        Tween::MoveTo(g, TweenArgs(common).Set("position", Vec3{float(i), 300, 0}));
        break;
      case 1:
        Tween::ScaleTo(g, TweenArgs(common).Set("scale", Vec3{1.2f, 1.2f, 1}));
        break;
      default:
        Tween::RotateTo(g, TweenArgs(common).Set("rotation", Vec3{0, 0, 90}));
        break;
    }
  }
  Tweens* tweens = engine.GetSubsystem<Tweens>();
  engine.RunFrames(3);
  if (tweens->activeCount() != 1000) state.SkipWithError("the tweens did not all start");
  const float dt = 1.0f / 60.0f;
  uint64_t before = AllocationCount();
  int64_t phases = 0;
  for (auto _ : state) {
    tweens->Advance(dt, dt);
    ++phases;
  }
  state.counters["allocs_per_phase"] = double(AllocationCount() - before) / double(phases);
  state.counters["tweens"] = double(tweens->activeCount());
}
BENCHMARK(BM_Tweens_Advance1000HashTweens)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ht::bench
