// The services facade: the one way game code reaches ads. Screens ask for it
// through Instance() and skip the call when it is absent (no services object in
// the loaded scenes), so every screen also runs without it.
#pragma once
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

// An AdMob size value, handed on unchanged.
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {320, 50}; }
};

class Tessivo : public Behaviour {
 public:
  // The first manager in the loaded scenes, kept alive across scene loads; null
  // when there is none.
  static Tessivo* Instance();

  std::string Placeholder_Banner;
  std::string Placeholder_Inter;
  bool _collapseableBanner = false;
  bool _adaptiveBanner = false;
  // Which network serves app-open ads: AdMob (true) or MAX (false).
  bool isOpenAdsAdmob = false;
  // Shown when the device has no connection.
  Ref<GameObject> NoInternetDialog;
  // initTessivo has run.
  bool AdsSDKInitialized = false;

  // Starts the ad services for the run; later calls only store the positions.
  void initTessivo(int AdmobBannerPosition, int bannerPosition, bool isDefaultBannerAdaptive);
  // The services layer's one log, prefixed "Tessivo: ".
  void log(const std::string& msg);

  void ShowBanner(const std::string& BannerAdPlaceholderName, AdSize AdmobAdsize,
                  int AdmobAdPosition, int bannerPosition, bool collapsableBanner,
                  bool adaptiveBanner);
  bool ShowInterestitial(const std::string& placeHolderName, std::function<void()> interAdClosed);
  void hideBanner();
  void hideBigBanner();

  void OnDestroy() override;
};

}  // namespace ht
