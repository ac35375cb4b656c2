/*
 * Shows and hides the small and the big banner for two ad networks, AdMob and MAX. The two
 * components set up their ads differently but share one listener builder, BannerHandlers, which is
 * told the network, the size and where the view's id is kept. Whether a banner is up or has been
 * hidden is recorded in flags on Tessivo, shared by both networks. A show lowers the hide flag, a
 * hide raises it, and an ad that finishes loading looks at it to decide whether to stay.
 */
#include "monetization/banners.h"

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/firebase_manager.h"
#include "monetization/layer.h"
#include "monetization/platform/ad_display.h"
#include "monetization/platform/services.h"

namespace ht {

HT_REGISTER(AdmobBanners) {
  HT_FIELDS(t, CurrentSimpleBannerPosition, CurrentBigBannerPosition, isCurrentoverRideFirebaseSize,
            lastCollapsible);
  HT_OPS(t, hideBanner, hideBigBanner);
}

HT_REGISTER(MaxBanners) {
  HT_FIELDS(t, CurrentSimpleBannerPosition, CurrentBigBannerPosition, isBannerOverridden);
  HT_OPS(t, hideBanner, hideBigBanner);
}

namespace {
using F = FirebaseManager;
layer::Known<AdmobBanners> knownAdmob;
layer::Known<MaxBanners> knownMax;

std::string B(bool v) {
  return v ? "True" : "False";
}

// What both networks' banners do on load, failure, click and payment.
services::AdListener BannerHandlers(bool admob, bool big, services::AdId* view) {
  // `view` points into the banner component and is used when the load ends, so the component has
  // to outlive the request.
  services::AdListener l;
  l.loaded = [admob, big, view](services::AdId id) {
    Tessivo* t = Tessivo::Instance();
    if (!t) return;
    layer::Log(big ? "BigBannerHandleAdLoaded event received"
                   : "BannerHandleAdLoaded event received");
    // The small and the big banner have separate flags, so hiding one does not cancel the load of
    // the other.
    bool& hideSent = big ? t->bigBannerHideCallSent : t->bannerHideCallSent;
    if (hideSent) {
      // A hide arrived while it was loading.
      layer::Network(admob).Destroy(id);
      // The stored id is cleared only if it is still this ad; by now it may be 0 or belong to a
      // newer request.
      if (*view == id) *view = 0;
      // The hide is used up, so it does not hit the next ad that loads.
      hideSent = false;
      return;
    }
    (big ? t->BigbannerBeingShown : t->bannerBeingShown) = true;
    // AdMob banners are tracked when they load, under a fixed name in place of the unit id.
    if (admob)
      if (auto& track = Tessivo::extensions().trackAd)
        track("Banner", big ? t->Placeholder_BigBanner : t->Placeholder_Banner,
              "DefaultAdmobBannerID", "Admob");
  };
  l.loadFailed = [admob, big](services::AdId, const std::string& e) {
    layer::Log(
        std::string(big ? "BigBannerHandleFailedToReceiveAd" : "BannerHandleFailedToReceiveAd") +
        " event received with message: " + e);
    // Only a failed MAX load lowers the shown flag; for AdMob it stays as it was.
    if (Tessivo* t = Tessivo::Instance(); t && !admob)
      (big ? t->BigbannerBeingShown : t->bannerBeingShown) = false;
  };
  l.clicked = [admob, big](services::AdId, const services::AdPaidValue& info) {
    Tessivo* t = Tessivo::Instance();
    if (!t) return;
    if (admob && big) layer::Log("BigBannerHandleAdOpened event received");
    layer::Log("BannerAd Clicked");
    t->pauseOpenAdsTemporarily();
    t->enableOpenAdsWhichWereTemporarilyPaused();
    t->isBannerClicked = true;
    auto format = big ? F::AdFormats::MedRect : F::AdFormats::Banner;
    const std::string* place = big ? &t->Placeholder_BigBanner : &t->Placeholder_Banner;
    if (admob)
      F::Instance().logAdmobData(F::AdStatus::AdClick, format, place, nullptr);
    else
      F::Instance().logMaxAdData(F::AdStatus::AdClick, format, place, &info);
  };
  l.paid = [admob, big](services::AdId, const services::AdPaidValue& v) {
    Tessivo* t = Tessivo::Instance();
    if (!t) return;
    F& f = F::Instance();
    auto format = big ? F::AdFormats::MedRect : F::AdFormats::Banner;
    const std::string* place = big ? &t->Placeholder_BigBanner : &t->Placeholder_Banner;
    auto& ext = Tessivo::extensions();
    if (admob) {
      // The value comes in millionths: 2500 is logged as 0.002500.
      layer::Log(std::string(big ? "onBigBannerAdPaid " : "onBannerAdPaid ") +
                 std::to_string(double(v.valueMicros) / 1e6) + " " + v.currencyCode);
      f.logAdmobData(F::AdStatus::AdPaid, format, place, &v);
    } else if (f.isFirebaseOkToUse()) {
      // While Firebase is not ready, a MAX payment skips this whole branch, the tracking included;
      // the steps after it still run.
      f.logAdImpression(v);
      layer::Log(big ? "OnAdRevenuePaidEventBigBanner done" : "OnAdRevenuePaidEventBanner done");
      f.logMaxAdData(F::AdStatus::AdPaid, format, place, &v);
      if (big && ext.trackAd) ext.trackAd("Banner", *place, v.adUnitId, v.networkName);
    }
    // Both networks and both sizes share this event, which is no longer sent from the second
    // session on.
    if (f.SDKsessionNumber <= 1) f.logEvent("D0_Banner_Imp");
    // The first argument tells the networks apart: true for MAX, false for AdMob.
    if (ext.forwardRevenue) ext.forwardRevenue(!admob, &v);
    if (!admob) layer::Log("OnAdRevenuePaidEvent done");
  };
  if (admob) l.closed = [](services::AdId) { layer::Log("BannerHandleAdClosed event received"); };
  return l;
}

services::BannerLayout Layout(int position, int w, int h) {
  services::BannerLayout b;
  b.position = position;
  b.widthDp = w;
  b.heightDp = h;
  return b;
}

}  // namespace

// ---- AdMob ------------------------------------------------------------------------------------
AdmobBanners* AdmobBanners::Instance() {
  return knownAdmob.Get();
}

services::AdListener AdmobBanners::Handlers(bool big) {
  return BannerHandlers(true, big, big ? &BigBannerView : &SimplebannerView);
}

// An adaptive banner takes both Tessivo's isBannerAdaptive and the caller's flag; `adSize` then
// gives way to the screen width and the adaptive height. With either one off, `adSize` is used as
// passed.
void AdmobBanners::ShowBanner(AdSize adSize, int bannerPosition, bool CanBannerBeCollapseAble,
                              bool CanBannerBeAdaptive) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  // Lowered before loading, or the loaded handler would take an earlier hide as meant for this
  // banner and destroy it. OpenMiniGame, for one, hides the banner right before it shows one.
  t->bannerHideCallSent = false;
  isCurrentoverRideFirebaseSize = CanBannerBeAdaptive;
  CurrentSimpleBannerPosition = bannerPosition;
  CurrentSimpleBannerSize = adSize;
  layer::Log("Banner Size is Adaptive:" + B(t->isBannerAdaptive) +
             " Unless it is Overridden: Override Value is " + B(CanBannerBeAdaptive));
  bool adaptive = t->isBannerAdaptive && CanBannerBeAdaptive;
  if (adaptive) {
    CurrentSimpleBannerSize = {services::ScreenWidthDp(), services::AdaptiveBannerHeightDp()};
    layer::Log("Showing Adaptive Banner");
  } else {
    layer::Log("Showing Custom Size Banner");
  }
  auto& net = layer::Network(true);
  // The old view goes first, because its id is about to be overwritten and nothing here could
  // destroy it later.
  if (SimplebannerView) net.Destroy(SimplebannerView);
  SimplebannerView = 0;
  services::BannerLayout layout = Layout(CurrentSimpleBannerPosition, CurrentSimpleBannerSize.width,
                                         CurrentSimpleBannerSize.height);
  layout.adaptive = adaptive;
  lastCollapsible.clear();
  if (CanBannerBeCollapseAble && t->isBannerCollapseable) {
    layer::Log("Banners are Collapseable");
    // Positions 0, 2 and 3 collapse towards the top, 1, 4 and 5 towards the bottom; any other
    // leaves the side unset.
    int p = CurrentSimpleBannerPosition;
    if (p == 0 || p == 2 || p == 3) lastCollapsible = "top";
    if (p == 1 || p == 4 || p == 5) lastCollapsible = "bottom";
  }
  layout.collapsible = lastCollapsible;
  // The id is kept from the request on, so hideBanner can also destroy a banner that is still
  // loading.
  SimplebannerView =
      net.Load(services::AdUnitFormat::Banner, {t->AdmobBannerID, layout}, Handlers(false));
  F::Instance().logAdmobData(F::AdStatus::AdRequest, F::AdFormats::Banner, nullptr, nullptr);
}

// Destroying takes care of the view known here; the raised flag takes care of a load that still
// reports afterwards.
void AdmobBanners::hideBanner() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->bannerHideCallSent = true;
  t->bannerBeingShown = false;
  if (SimplebannerView) {
    layer::Network(true).Destroy(SimplebannerView);
    SimplebannerView = 0;
    layer::Log("Hiding BannerAds");
  }
}

// Follows the order of ShowBanner, but with a fixed medium rectangle and no adaptive or
// collapsible form.
void AdmobBanners::showBigBanner(int bigBannerPosition) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->bigBannerHideCallSent = false;
  CurrentBigBannerPosition = bigBannerPosition;
  auto& net = layer::Network(true);
  if (BigBannerView) net.Destroy(BigBannerView);
  AdSize mrec = AdSize::MediumRectangle();
  BigBannerView =
      net.Load(services::AdUnitFormat::MedRect,
               {t->AdmobBigBannerID, Layout(CurrentBigBannerPosition, mrec.width, mrec.height)},
               Handlers(true));
  F::Instance().logAdmobData(F::AdStatus::AdRequest, F::AdFormats::MedRect, nullptr, nullptr);
}

void AdmobBanners::hideBigBanner() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->bigBannerHideCallSent = true;
  t->BigbannerBeingShown = false;
  if (BigBannerView) {
    layer::Network(true).Destroy(BigBannerView);
    BigBannerView = 0;
    layer::Log("Hiding BigBannerAds: ");
  }
}

// ---- MAX ----------------------------------------------------------------------------------------
MaxBanners* MaxBanners::Instance() {
  return knownMax.Get();
}

services::AdListener MaxBanners::Handlers(bool big) {
  return BannerHandlers(false, big, big ? &mrec : &banner);
}

// Before the SDK is initialized only the request is recorded: the position, the override, and
// bannerCalledBeforeInit as a note that a banner was asked for. Afterwards the size is adaptive if
// both flags allow it, else 320 x 50 on black.
void MaxBanners::ShowBanner(int bannerPosition, bool canBannerBeAdaptive) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->bannerHideCallSent = false;
  isBannerOverridden = canBannerBeAdaptive;
  CurrentSimpleBannerPosition = bannerPosition;
  layer::Log("Banner Size is Adaptive:" + B(t->isBannerAdaptive) +
             " Unless it is Overridden: Override Value is " + B(isBannerOverridden));
  if (!t->AdsSDKInitialized) {
    t->bannerCalledBeforeInit = true;
    layer::Log(
        " Calling Show Banner SDK is not Initialized. Make sure you have called init funtion.");
    return;
  }
  services::BannerLayout layout;
  if (t->isBannerAdaptive && isBannerOverridden) {
    layout = Layout(bannerPosition, services::ScreenWidthDp(), services::AdaptiveBannerHeightDp());
    layout.adaptive = true;
    layer::Log("Showing Adaptive Banner");
  } else {
    layer::Log("Showing Banner: Size Banner");
    layout = Layout(bannerPosition, 320, 50);
    layout.blackBackground = true;
  }
  auto& net = layer::Network(false);
  // One banner per unit: creating it again replaces the old one.
  if (banner) net.Destroy(banner);
  banner =
      net.Load(services::AdUnitFormat::Banner, {t->ApplovinBannerUnitID, layout}, Handlers(false));
  F::Instance().logMaxAdData(F::AdStatus::AdRequest, F::AdFormats::Banner, nullptr, nullptr);
}

void MaxBanners::hideBanner() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->bannerHideCallSent = true;
  t->bannerBeingShown = false;
  layer::Log("Hiding BannerAds");
  if (banner) layer::Network(false).Destroy(banner);
  banner = 0;
}

// Before the SDK is initialized the call ends with a log line and raises no flag like
// bannerCalledBeforeInit, so the caller has to ask again.
void MaxBanners::showBigBanner(int bigBannerPosition) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->bigBannerHideCallSent = false;
  CurrentBigBannerPosition = bigBannerPosition;
  if (!t->AdsSDKInitialized) {
    layer::Log("SDK is not Initialized. Make sure you have called init function.");
    return;
  }
  F::Instance().logMaxAdData(F::AdStatus::AdRequest, F::AdFormats::MedRect, nullptr, nullptr);
  auto& net = layer::Network(false);
  if (mrec) net.Destroy(mrec);
  mrec =
      net.Load(services::AdUnitFormat::MedRect,
               {t->ApplovinBigBannerUnitID, Layout(bigBannerPosition, 300, 250)}, Handlers(true));
}

// The raised flag also keeps a big banner that is still loading from staying once it arrives.
void MaxBanners::hideBigBanner() {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  t->bigBannerHideCallSent = true;
  t->BigbannerBeingShown = false;
  layer::Log("Hiding BigBannerAds: ");
  if (mrec) layer::Network(false).Destroy(mrec);
  mrec = 0;
}

}  // namespace ht
