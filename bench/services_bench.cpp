// The services layer's own share of an idle frame once it has started: the
// pump of client results and timers, and the every-frame handlers of the
// manager and its format components (the rewarded ones, the reminder and the
// attribution forwarder too), with the start-up done, a banner up and an
// interstitial and a rewarded video loaded.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "monetization/admob_rv_inter.h"
#include "monetization/banners.h"
#include "monetization/daily_notification.h"
#include "monetization/interestitials_manager.h"
#include "monetization/open_ads.h"
#include "monetization/platform/services.h"
#include "monetization/rv_manager.h"
#include "monetization/tessivo.h"
#include "monetization/tessivo_attribution.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Tessivo", "components": [{"type": "Tessivo", "SplashSceneName": "Bench",
     "MainMenuSceneName": "SoundController", "EnableLogs": false}],
   "children": [
     {"name": "InterestitialsManager", "components": [{"type": "InterestitialsManager"}]},
     {"name": "AdmobOpenAds", "components": [{"type": "AdmobOpenAds"}]},
     {"name": "MaxOpenAds", "components": [{"type": "MaxOpenAds"}]},
     {"name": "AdmobBanners", "components": [{"type": "AdmobBanners"}]},
     {"name": "MaxBanners", "components": [{"type": "MaxBanners"}]},
     {"name": "RVManager", "components": [{"type": "RVManager"}]},
     {"name": "DailyNotification", "components": [{"type": "DailyNotification", "Hours": 24,
        "MessageText": "See you tomorrow"}]},
     {"name": "Tessivo_AppsFlyer", "components": [{"type": "Tessivo_AppsFlyer"}]},
     {"name": "RVInterObj", "components": [{"type": "AdmobRVInter"}]}]}]})";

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
  std::vector<ht::Component*> parts = {t,
                                       ht::InterestitialsManager::Instance(),
                                       ht::AdmobOpenAds::Instance(),
                                       ht::MaxOpenAds::Instance(),
                                       ht::RVManager::Instance(),
                                       ht::AdmobRVInter::Instance(),
                                       e.FindObjectOfType<ht::DailyNotification>(),
                                       &ht::Tessivo_AppsFlyer::Instance()};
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
