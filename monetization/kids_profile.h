// The kids-store profile: one switch that makes the build follow the children's-
// store rules (a families' ad policy, a kids' category, the children's privacy
// law). Every rule is one named check here, so the whole profile reads at once;
// the services layer asks these checks in front of its own gates, and the front
// end asks the ones about consent and the rate-us card.
//
// Off (the default) every check answers as if the profile did not exist, so the
// services behave exactly as designed.
#pragma once
#include <string>
#include <string_view>

namespace ht {

// When in the game a full-screen ad is asked for.
enum class AdMoment {
  Launch,      // the start-up scene or the main menu, before anything was played
  LevelStart,  // a play scene that has only just begun
  LevelEnd,    // a level or mini-game finished (its results, its final popup)
  Other,
};
const char* AdMomentName(AdMoment m);

struct KidsProfile {
  // The one setting.
  bool kidsStore = false;
  // With the profile on: true, ads are never personalised and nobody is asked;
  // false, a grown-up may allow them in the parents' corner, behind the gate.
  bool nonPersonalisedOnly = true;
  // With the profile on, no full-screen ad may keep its close button longer.
  float maxCloseSeconds = 5;
  // A play scene younger than this counts as a level starting.
  float levelStartSeconds = 10;
  // The game is made for children (the services manager's isChildDirected):
  // with the profile off too, the ad networks are started and asked for ads as
  // for a child, never personalised and without the advertising identifier.
  bool childDirectedApp = false;

  // ---- the rules ----------------------------------------------------------
  // Every ad and consent request is tagged child-directed and under the age of consent.
  bool ChildDirectedRequests() const noexcept { return kidsStore; }
  // Every ad network start and ad request: a child's, whichever way it is known.
  bool ChildDirectedAds() const noexcept { return kidsStore || childDirectedApp; }
  // The personalised-ads question on the start-up screen (the game's card and
  // the consent form): never on a child's screen under the profile.
  bool AskConsentAtStartUp() const { return !kidsStore; }
  // The consent choice in the parents' corner.
  bool ConsentChoiceForGrownUps() const noexcept { return !kidsStore || !nonPersonalisedOnly; }
  // Whether ads may be personalised, given what a grown-up answered.
  bool PersonalisedAds(bool grownUpConsent) const noexcept {
    return grownUpConsent && ConsentChoiceForGrownUps();
  }
  bool AppOpenAdAtStart() const { return !kidsStore; }
  bool AppOpenAdOnReturn() const { return !kidsStore; }
  // No interstitial at launch or when a level starts.
  bool InterstitialAt(AdMoment m) const {
    return !kidsStore || (m != AdMoment::Launch && m != AdMoment::LevelStart);
  }
  // No banner inside play scenes (treatment, check-up, mini-games).
  bool BannerIn(std::string_view scene) const { return !kidsStore || !IsPlayScene(scene); }
  // Seconds until a full-screen ad can be closed.
  float CloseAfter(float designed) const {
    return kidsStore && designed > maxCloseSeconds ? maxCloseSeconds : designed;
  }
  bool AttributionAllowed() const { return !kidsStore; }
  bool AdvertisingIdAllowed() const { return !ChildDirectedAds(); }
  // The rate-us card on a child's screen (its rating waits in the parents' corner).
  bool RateCardOnChildScreens() const { return !kidsStore; }

  // ---- helpers ------------------------------------------------------------
  // Treatment, check-up and the mini-games.
  static bool IsPlayScene(std::string_view scene);
  // Where a full-screen ad asked for in `scene`, `secondsInScene` after it began,
  // falls. `launchScenes` are the start-up and main-menu scene names.
  AdMoment MomentOf(std::string_view scene, double secondsInScene, std::string_view splashScene,
                    std::string_view mainMenuScene) const;

  // The profile of a run: on when the services manager's setting or the
  // services file's "kidsProfile" section says so; the file's values for the
  // rest when it turns the profile on.
  static KidsProfile FromSettings(bool managerSetting, bool managerNonPersonalisedOnly);
  // What the grown-up answered about personalised ads (the game's consent keys).
  static bool GrownUpConsent() noexcept;

  // The profile of this run: set by the services manager as it wakes (before
  // any screen starts); read by anyone. Off until set.
  static const KidsProfile& Current() noexcept;
  static void SetCurrent(const KidsProfile& profile);
};

}  // namespace ht
