#include "monetization/tessivo.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"

namespace ht {

HT_REGISTER(Tessivo) {
  t.field("Placeholder_Banner", &Tessivo::Placeholder_Banner);
  t.field("Placeholder_Inter", &Tessivo::Placeholder_Inter);
  t.field("_collapseableBanner", &Tessivo::_collapseableBanner);
  t.field("_adaptiveBanner", &Tessivo::_adaptiveBanner);
  t.field("isOpenAdsAdmob", &Tessivo::isOpenAdsAdmob);
  t.field("NoInternetDialog", &Tessivo::NoInternetDialog);
  t.field("AdsSDKInitialized", &Tessivo::AdsSDKInitialized);
}

namespace {
Ref<Tessivo> known;
}

Tessivo* Tessivo::Instance() {
  if (Tessivo* t = known.get()) return t;
  Engine* e = Engine::TryGet();
  if (!e) return nullptr;
  Tessivo* found = e->FindObjectOfType<Tessivo>();
  if (found) {
    known = found;
    e->scenes().DontDestroyOnLoad(found->gameObject());
  }
  return found;
}

void Tessivo::OnDestroy() {
  if (known.get() == this) known.reset();
}

void Tessivo::ShowBanner(const std::string& BannerAdPlaceholderName, AdSize AdmobAdsize,
                         int AdmobAdPosition, int bannerPosition, bool collapsableBanner,
                         bool adaptiveBanner) {
  Placeholder_Banner = BannerAdPlaceholderName;
  _collapseableBanner = collapsableBanner;
  _adaptiveBanner = adaptiveBanner;
  Log::Info("Tessivo: banner '" + BannerAdPlaceholderName + "' " +
            std::to_string(AdmobAdsize.width) + "x" + std::to_string(AdmobAdsize.height) +
            " admob position " + std::to_string(AdmobAdPosition) + ", max position " +
            std::to_string(bannerPosition));
}

bool Tessivo::ShowInterestitial(const std::string& placeHolderName,
                                std::function<void()> interAdClosed) {
  Placeholder_Inter = placeHolderName;
  Log::Info("Tessivo: interstitial '" + placeHolderName + "'");
  if (interAdClosed) interAdClosed();
  return false;
}

void Tessivo::initTessivo(int AdmobBannerPosition, int bannerPosition,
                          bool /*isDefaultBannerAdaptive*/) {
  Log::Info("Tessivo: init, admob position " + std::to_string(AdmobBannerPosition) +
            ", max position " + std::to_string(bannerPosition));
  AdsSDKInitialized = true;
}

void Tessivo::log(const std::string& msg) {
  Log::Info("Tessivo: " + msg);
}

void Tessivo::hideBanner() {}
void Tessivo::hideBigBanner() {}

}  // namespace ht
