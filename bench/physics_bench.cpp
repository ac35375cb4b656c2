#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/reflect.h"

namespace ht::bench {
namespace {

class ContactCounter : public Behaviour {
 public:
  static inline int64_t calls = 0;
  void OnTriggerEnter2D(Collider2D& other) override { calls += other.gameObject() != nullptr; }
  void OnTriggerExit2D(Collider2D& other) override { calls += other.gameObject() != nullptr; }
};

GameObject* TriggerBox(GameObject* parent, const std::string& name, float x, float y) {
  GameObject* g = parent->CreateChild(name);
  g->tag = "Target";
  g->transform.SetLocalPosition({x, y, 0});
  g->transform.EnsureRect().size = {60, 60};
  g->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
  g->AddComponent<ContactCounter>();
  return g;
}

// One physics step of 200 UI trigger boxes on a canvas: 180 stand in a grid,
// 20 tools are dragged across their rows by their transforms, 10 units a step,
// meeting and leaving a target every few steps; contact callbacks included.
// Also reports callbacks and heap allocations per step.
std::unique_ptr<Engine> QuietEngine() {
  Log::SetPrintLevel(LogLevel::Error);
  EngineConfig config;
  config.headless = true;
  return std::make_unique<Engine>(config);
}

void BM_Physics_Step200Triggers20Moving(benchmark::State& state) {
  auto owned = QuietEngine();
  Engine& engine = *owned;
  Scene* s = engine.scenes().CreateScene("Bench");
  GameObject* canvas = s->CreateRoot("Canvas");
  canvas->transform.EnsureRect().size = {1920, 1080};
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 18; ++col)
      TriggerBox(canvas, "T" + std::to_string(row * 18 + col), -850.0f + 100.0f * float(col),
                 -450.0f + 100.0f * float(row));
  std::vector<GameObject*> tools;
  for (int i = 0; i < 20; ++i)
    tools.push_back(TriggerBox(canvas, "Tool" + std::to_string(i), -950.0f + 97.0f * float(i),
                               -450.0f + 100.0f * float(i % 10) + 20.0f));
  Physics2D& physics = *engine.GetSubsystem<Physics2D>();
  auto moveTools = [&] {
    for (GameObject* t : tools) {
      Vec3 p = t->transform.localPosition();
      p.x = p.x > 950 ? -950 : p.x + 10;
      t->transform.SetLocalPosition(p);
    }
  };
  for (int i = 0; i < 120; ++i) {  // warm up: every box has joined and met its neighbours
    moveTools();
    physics.Simulate(1.0f / 60.0f);
  }
  ContactCounter::calls = 0;
  uint64_t allocs = AllocationCount();
  int64_t steps = 0;
  for (auto _ : state) {
    moveTools();
    physics.Simulate(1.0f / 60.0f);
    ++steps;
  }
  state.counters["callbacks_per_step"] = double(ContactCounter::calls) / double(steps);
  state.counters["allocs_per_step"] = double(AllocationCount() - allocs) / double(steps);
}
BENCHMARK(BM_Physics_Step200Triggers20Moving)->Unit(benchmark::kMicrosecond);

class RowMover : public Behaviour {
 public:
  float wrapAt = 10000;
  void Update() override {
    Vec3 p = transform().localPosition();
    p.x += 10;
    if (p.x >= wrapAt) p.x -= wrapAt;
    transform().SetLocalPosition(p);
  }
};

// Whole frames of N trigger boxes in rows of 100, one box a row moving along it,
// so 1% move: the cost should grow with the count, no faster.
void BM_Physics_TriggersOnePercentMoving(benchmark::State& state) {
  auto owned = QuietEngine();
  Engine& engine = *owned;
  Scene* s = engine.scenes().CreateScene("Bench");
  const int rows = int(state.range(0)) / 100;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < 100; ++col) {
      GameObject* g = s->CreateRoot("T" + std::to_string(row * 100 + col));
      g->transform.SetLocalPosition(
          {100.0f * float(col) + (col == 0 ? 5.0f : 50.0f), 50.0f * float(row), 0});
      auto* box = g->AddComponent<BoxCollider2D>();
      box->SetSize({40, 40});
      box->SetIsTrigger(true);
      g->AddComponent<ContactCounter>();
      if (col == 0) g->AddComponent<RowMover>();
    }
  }
  engine.RunFrames(120);
  ContactCounter::calls = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  state.counters["callbacks_per_frame"] = double(ContactCounter::calls) / double(frames);
  state.counters["us_per_trigger"] =
      benchmark::Counter(double(frames) * double(state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Physics_TriggersOnePercentMoving)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ht::bench
