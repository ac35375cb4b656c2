// The peer engine's workloads, built the way ../shared/peer-bench/README.md defines
// them, so that the figures can be set beside the peer's: whole frames of the
// complete loop (Engine::Step) at a fixed 1/60 s step, the workload built outside
// the timer, 10 warm-up frames, then a timed window of whole frames. Each reports
// `us_per_frame`; each checks the workload did what the peer's checks expect and
// fails the run otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace ht::bench {
namespace {

constexpr int kWarmUpFrames = 10;
constexpr int kWindowFrames = 600;

std::unique_ptr<Engine> PeerEngine() {
  Log::SetPrintLevel(LogLevel::Error);
  EngineConfig c;
  c.headless = true;
  c.step = 1.0 / 60.0;
  return std::make_unique<Engine>(c);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The peer's driver: one behaviour updated every frame.
class PeerDriver : public Behaviour {
 public:
  int frames = 0;
  void Update() override { ++frames; }
};

// A fresh engine with the driver's scene; the workload goes into the scene.
struct PeerWorld {
  std::unique_ptr<Engine> engine = PeerEngine();
  Scene* scene = engine->scenes().CreateScene("Peer");
  PeerWorld() { scene->CreateRoot("Driver")->AddComponent<PeerDriver>(); }
};

// What a workload hands the timed window: an optional look after each frame (not
// timed away: it is a few loads) and the check of the window's outcome (null or
// the failure to report).
struct PeerWindow {
  std::function<void()> afterFrame;
  std::function<const char*()> check;
};

// Each iteration builds the workload anew with `build(scene)`, runs the warm-up and
// times the window of whole frames; `us_per_frame` is over every window.
template <typename Build>
void RunWindows(benchmark::State& state, Build&& build) {
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    PeerWorld w;
    PeerWindow window = build(w.scene);
    w.engine->RunFrames(kWarmUpFrames);
    if (window.afterFrame) window.afterFrame();  // the state the window starts from
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kWindowFrames; ++i) {
      w.engine->Step();
      if (window.afterFrame) window.afterFrame();
    }
    double t = Seconds(t0, Clock::now());
    state.SetIterationTime(t);
    total += t;
    frames += kWindowFrames;
    if (const char* failure = window.check ? window.check() : nullptr) {
      state.SkipWithError(failure);
      break;
    }
  }
  state.counters["us_per_frame"] = total * 1e6 / double(std::max<int64_t>(frames, 1));
}

// No workload objects, only the driver: the frame's floor.
void BM_Peer_empty(benchmark::State& state) {
  RunWindows(state, [](Scene*) { return PeerWindow{}; });
}
BENCHMARK(BM_Peer_empty)->UseManualTime()->Unit(benchmark::kMillisecond);

class PeerUpdater : public Behaviour {
 public:
  void Update() override {
    Vec3 p = transform().localPosition();
    p.x += Time::deltaTime() * 0.001f;
    transform().SetLocalPosition(p);
  }
};

// 1,000 objects under one container, each moving itself a little every frame.
void BM_Peer_update1000(benchmark::State& state) {
  RunWindows(state, [](Scene* s) {
    GameObject* container = s->CreateRoot("Container");
    GameObject* first = nullptr;
    for (int i = 0; i < 1000; ++i) {
      GameObject* g = container->CreateChild("N" + std::to_string(i));
      g->transform.SetLocalPosition({float(i % 40) * 20, float(i / 40) * 20, 0});
      g->AddComponent<PeerUpdater>();
      if (i == 0) first = g;
    }
    auto x0 = std::make_shared<float>(0);
    auto seen = std::make_shared<bool>(false);
    return PeerWindow{[=] {
                        if (!*seen) *x0 = first->transform.localPosition().x;
                        *seen = true;
                      },
                      [=]() -> const char* {
                        // 600 x (1/60) x 0.001 = 0.01 px, in float steps of 1.7e-5.
                        float moved = first->transform.localPosition().x - *x0;
                        return std::fabs(moved - 0.01f) > 1e-4f ? "node 0 did not move by 0.01"
                                                                : nullptr;
                      }};
  });
}
BENCHMARK(BM_Peer_update1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 objects, each with one looping ease-out-expo position tween of 100 px over
// 1 s, all started in the same frame.
void BM_Peer_tween1000(benchmark::State& state) {
  RunWindows(state, [](Scene* s) {
    GameObject* first = nullptr;
    for (int i = 0; i < 1000; ++i) {
      GameObject* g = s->CreateRoot("N" + std::to_string(i));
      g->transform.SetLocalPosition({0, float(i), 0});
      Tween::MoveTo(g, {{"position", Vec3{100, float(i), 0}},
                        {"time", 1.0f},
                        {"easetype", EaseType::easeOutExpo},
                        {"looptype", LoopType::loop},
                        {"islocal", true}});
      if (i == 0) first = g;
    }
    // Restarts of tween 0 seen in the window (the first look only sets `last`).
    auto restarts = std::make_shared<int>(-1);
    auto last = std::make_shared<float>(0);
    return PeerWindow{[=] {
                        float x = first->transform.localPosition().x;
                        if (*restarts < 0)
                          *restarts = 0;
                        else
                          *restarts += x < *last;
                        *last = x;
                      },
                      [=]() -> const char* {
                        return *restarts < 9 || *restarts > 10
                                   ? "tween 0 did not restart 9 or 10 times"
                                   : nullptr;
                      }};
  });
}
BENCHMARK(BM_Peer_tween1000)->UseManualTime()->Unit(benchmark::kMillisecond);

class PeerRoutines : public Behaviour {
 public:
  int64_t resumes = 0;
  int done = 0;
  Routine Waits() {
    for (int i = 0; i < 10; ++i) {
      co_await WaitForSeconds(0.1f);
      ++resumes;
    }
    ++done;
  }
};

// 10,000 routines started in one frame, each waiting 0.1 s ten times; timed from
// just before the first starts until the last finishes. `seconds` is the total.
void BM_Peer_routines10000(benchmark::State& state) {
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    PeerWorld w;
    auto* r = w.scene->CreateRoot("Routines")->AddComponent<PeerRoutines>();
    w.engine->RunFrames(kWarmUpFrames);
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 10000; ++i) r->StartCoroutine(r->Waits());
    int64_t n = 0;
    while (r->done < 10000 && n < 1000) {
      w.engine->Step();
      ++n;
    }
    double t = Seconds(t0, Clock::now());
    state.SetIterationTime(t);
    total += t;
    frames += n;
    if (r->done != 10000 || r->resumes != 100000)
      state.SkipWithError("the routines did not all resume ten times");
  }
  state.counters["us_per_frame"] = total * 1e6 / double(std::max<int64_t>(frames, 1));
  state.counters["seconds"] = total / double(state.iterations());
  state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_Peer_routines10000)->UseManualTime()->Unit(benchmark::kMillisecond);

class PeerContacts : public Behaviour {
 public:
  static inline int64_t enters = 0;
  static inline int64_t exits = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++enters; }
  void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

class PeerMover : public Behaviour {
 public:
  void Update() override {
    Vec3 p = transform().localPosition();
    p.x += 600.0f * Time::deltaTime();
    if (p.x >= 1000) p.x -= 1000;
    transform().SetLocalPosition(p);
  }
};

GameObject* PeerArea(Scene* s, const std::string& name, float x, float y) {
  GameObject* g = s->CreateRoot(name);
  g->transform.SetLocalPosition({x, y, 0});
  auto* box = g->AddComponent<BoxCollider2D>();
  box->SetSize({40, 40});
  box->SetIsTrigger(true);
  g->AddComponent<PeerContacts>();
  return g;
}

// 200 trigger boxes of 40 x 40: 180 still in 20 rows of 9, and one mover a row
// crossing its row at 10 px a frame. 600 frames make six laps: 1,080 pair contacts
// begin and 1,080 end, each heard by both sides.
void BM_Peer_triggers200(benchmark::State& state) {
  RunWindows(state, [](Scene* s) {
    for (int row = 0; row < 20; ++row)
      for (int col = 0; col < 9; ++col)
        PeerArea(s, "A" + std::to_string(row * 9 + col), 100.0f + 100.0f * float(col),
                 50.0f + 50.0f * float(row));
    for (int row = 0; row < 20; ++row)
      PeerArea(s, "M" + std::to_string(row), float((5 + 50 * row) % 1000),
               50.0f + 50.0f * float(row))
          ->AddComponent<PeerMover>();
    auto started = std::make_shared<bool>(false);
    return PeerWindow{[=] {
                        if (!*started) PeerContacts::enters = PeerContacts::exits = 0;
                        *started = true;
                      },
                      []() -> const char* {
                        return PeerContacts::enters != 2160 || PeerContacts::exits != 2160
                                   ? "expected 2,160 enter and 2,160 exit callbacks"
                                   : nullptr;
                      }};
  });
  state.counters["enters"] = double(PeerContacts::enters);
  state.counters["exits"] = double(PeerContacts::exits);
}
BENCHMARK(BM_Peer_triggers200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ht::bench
