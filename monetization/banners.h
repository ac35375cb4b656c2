// Banners (a strip) and big banners (a 300 x 250 medium rectangle) from AdMob
// (AdmobBanners) or MAX (MaxBanners), chosen by the manager's isBannerAdmob.
// Both keep the manager's banner flags current so that an app-open ad can hide
// the banners and bring them back, and cope with a hide that arrives before the
// load has finished.
#pragma once
#include "engine/behaviour.h"
#include "monetization/platform/clients.h"
#include "monetization/tessivo.h"

namespace ht {

class AdmobBanners : public Behaviour {
 public:
  static AdmobBanners* Instance();

  services::AdId SimplebannerView = 0;
  services::AdId BigBannerView = 0;
  AdSize CurrentSimpleBannerSize = AdSize::Banner();
  int CurrentSimpleBannerPosition = 0;
  int CurrentBigBannerPosition = 4;
  bool isCurrentoverRideFirebaseSize = false;
  // The collapsible extra of the last banner request ("", "top" or "bottom").
  std::string lastCollapsible;

  void ShowBanner(AdSize adSize, int bannerPosition, bool CanBannerBeCollapseAble,
                  bool CanBannerBeAdaptive);
  void hideBanner();
  void showBigBanner(int bigBannerPosition);
  void hideBigBanner();

 private:
  services::AdListener Handlers(bool big);
};

class MaxBanners : public Behaviour {
 public:
  static MaxBanners* Instance();

  int CurrentSimpleBannerPosition = 1;
  int CurrentBigBannerPosition = 6;
  bool isBannerOverridden = false;
  services::AdId banner = 0, mrec = 0;

  void ShowBanner(int bannerPosition, bool canBannerBeAdaptive);
  void hideBanner();
  void showBigBanner(int bigBannerPosition);
  void hideBigBanner();

 private:
  services::AdListener Handlers(bool big);
};

}  // namespace ht
