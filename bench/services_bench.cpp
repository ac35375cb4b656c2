// The services layer's own share of an idle frame once it has started: the
// pump of client results and timers, and the every-frame handlers of the
// manager and its format components, with the start-up done, a banner up and
// an interstitial loaded.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "monetization/banners.h"
#include "monetization/interestitials_manager.h"
#include "monetization/open_ads.h"
#include "monetization/platform/services.h"
#include "monetization/tessivo.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Tessivo", "components": [{"type": "Tessivo", "SplashSceneName": "Bench",
     "MainMenuSceneName": "SoundController", "EnableLogs": false}],
   "children": [
     {"name": "InterestitialsManager", "components": [{"type": "InterestitialsManager"}]},
     {"name": "AdmobOpenAds", "components": [{"type": "AdmobOpenAds"}]},
     {"name": "MaxOpenAds", "components": [{"type": "MaxOpenAds"}]},
     {"name": "AdmobBanners", "components": [{"type": "AdmobBanners"}]},
     {"name": "MaxBanners", "components": [{"type": "MaxBanners"}]}]}]})";

void BM_ServicesIdleFrame(benchmark::State& state) {
  ht::Log::SetPrintLevel(ht::LogLevel::Error);
  ht::EngineConfig c;
  c.headless = true;
  c.offline = true;
  ht::Engine e(c);
  auto& hub = ht::services::Services::Get();
  hub.LoadFile("");
  if (!e.scenes().LoadSceneFromText(kScene, "Bench", ht::LoadSceneMode::Single))
    return state.SkipWithError("the services scene did not load");
  e.RunFor(15);  // consent, remote values, networks, the start-up ad shown and closed
  ht::Tessivo* t = ht::Tessivo::Instance();
  t->initTessivo(0, 1, false);
  t->ShowBanner("banner", ht::AdSize::Banner(), 0, 1, false, true);
  e.RunFor(5);
  if (!t->bannerBeingShown) return state.SkipWithError("no banner up");
  std::vector<ht::Component*> parts = {t, ht::InterestitialsManager::Instance(),
                                       ht::AdmobOpenAds::Instance(), ht::MaxOpenAds::Instance()};
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = ht::bench::AllocationCount();
    hub.Pump();
    for (ht::Component* p : parts) p->Update();
    allocations += ht::bench::AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_ServicesIdleFrame);

}  // namespace
