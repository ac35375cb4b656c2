#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace ht::bench {
namespace {

class DragSink : public Behaviour {
 public:
  int drags = 0;
  void ObjectDrag() { ++drags; }
};
HT_REGISTER(DragSink) {
  HT_OPS(t, ObjectDrag);
}

// A tool-bar-like canvas of 300 UI objects: 30 panels of 9 images each, every
// image a raycast target with a pointer trigger, some panels turned. The first
// panel's first image ("P0/I0") sits alone at the bottom-left, below everything
// else in hierarchy order, so a pointer over it walks the whole canvas.
std::string Canvas300() {
  std::string j = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [)";
  for (int p = 0; p < 30; ++p) {
    if (p) j += ",";
    int px = p == 0 ? -860 : -600 + (p % 10) * 130, py = p == 0 ? -480 : -300 + (p / 10) * 250;
    j += R"({"name": "P)" + std::to_string(p) + R"(", "position": [)" + std::to_string(px) + ", " +
         std::to_string(py) + R"(, 0], "rotation": )" + std::to_string(p % 3 == 0 ? 0 : 5) +
         R"(, "rect": {"size": [120, 240]}, "children": [)";
    for (int i = 0; i < 9; ++i) {
      if (i) j += ",";
      j += R"({"name": "I)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(p == 0 ? i * 45 : (i % 3) * 30 - 30) + ", " +
           std::to_string(p == 0 ? 0 : (i / 3) * 60 - 60) +
           R"(, 0], "rect": {"size": [40, 40]}, "components": [{"type": "Image"},
             {"type": "DragSink"},
             {"type": "EventTrigger", "drag": [{"target": "Canvas/P)" +
           std::to_string(p) + "/I" + std::to_string(i) +
           R"(", "type": "DragSink", "op": "ObjectDrag"}]}]})";
    }
    j += "]}";
  }
  return j + "]}]}";
}

struct Rig {
  Rig() : engine(Config()) {
    std::vector<std::string> errors;
    if (!engine.scenes().LoadSceneFromText(Canvas300(), "Bench", LoadSceneMode::Single, &errors))
      for (auto& e : errors) Log::Error(e);
    engine.RunFrames(2);
    input = engine.GetSubsystem<InputSystem>();
    events = engine.GetSubsystem<EventSystem>();
  }
  static EngineConfig Config() {
    Log::SetPrintLevel(LogLevel::Error);
    EngineConfig c;
    c.headless = true;
    return c;
  }
  // The input phase of one frame: the pointer state, then its routing.
  void Route(Vec2 p, bool down) {
    Input::SetPointer(p, down);
    input->OnPhase(FramePhase::Input);
    events->OnPhase(FramePhase::Input);
  }
  Engine engine;
  InputSystem* input = nullptr;
  EventSystem* events = nullptr;
};

// The worst move: nothing pressed, over the bottom-most image, so every object
// of the canvas is visited before the hit.
void BM_UI_PointerMoveOver300Objects(benchmark::State& state) {
  Rig rig;
  Vec2 a{960 - 860 - 5, 540 - 480}, b{960 - 860 + 5, 540 - 480};
  int64_t n = 0;
  uint64_t before = AllocationCount();
  for (auto _ : state) rig.Route(++n & 1 ? a : b, false);
  state.counters["allocs_per_move"] = double(AllocationCount() - before) / double(n);
  if (rig.events->Raycast(a) != rig.engine.Find("Canvas/P0/I0")) state.SkipWithError("no hit");
}
BENCHMARK(BM_UI_PointerMoveOver300Objects);

// A drag in progress: each move raycasts the whole canvas and delivers one drag
// event, through its scene binding, to the object that took the press.
void BM_UI_DragMoveOver300Objects(benchmark::State& state) {
  Rig rig;
  Vec2 a{960 - 860 - 5, 540 - 480}, b{960 - 860 + 5, 540 - 480};
  rig.Route({a.x - 10, a.y}, true);  // pressed on the image; the first move begins the drag
  rig.Route({a.x - 10, a.y}, true);
  int64_t n = 0;
  uint64_t before = AllocationCount();
  for (auto _ : state) rig.Route(++n & 1 ? a : b, true);
  state.counters["allocs_per_move"] = double(AllocationCount() - before) / double(n);
  auto* sink = rig.engine.Find("Canvas/P0/I0")->GetComponent<DragSink>();
  if (sink->drags < n) state.SkipWithError("drags were not delivered");
}
BENCHMARK(BM_UI_DragMoveOver300Objects);

}  // namespace
}  // namespace ht::bench
