/*
 * Builds the run's kids-store profile from the manager's settings and the services file, and sorts
 * the moment of an ad request by scene and time. The result is held in one file-wide object that
 * SetCurrent fills and Current hands out by reference.
 */
#include "monetization/kids_profile.h"

#include "engine/prefs.h"
#include "monetization/platform/services.h"
#include "monetization/platform/services_file.h"

namespace ht {

namespace {

KidsProfile current_;

// "kidsProfile" in the services file: {"enabled", "nonPersonalisedOnly",
// "maxCloseSeconds" (at most 5), "levelStartSeconds"}.
struct KidsProfileSection {
  static constexpr const char* kName = "kidsProfile";
  bool enabled = false;
  bool nonPersonalisedOnly = true;
  double maxCloseSeconds = 5;
  double levelStartSeconds = 10;
  void Read(services::SectionReader& r) {
    r.Bool("enabled", enabled);
    r.Bool("nonPersonalisedOnly", nonPersonalisedOnly);
    r.Number("maxCloseSeconds", maxCloseSeconds, 0, 5);
    r.Number("levelStartSeconds", levelStartSeconds, 0, 600);
  }
};
HT_SERVICES_SECTION(KidsProfileSection);

}  // namespace

// An enabled file section overrides the manager's values; a disabled one leaves them as they are
// and cannot turn the profile off. childDirectedApp is not set here and stays false for the caller
// to fill in.
KidsProfile KidsProfile::FromSettings(bool managerSetting, bool managerNonPersonalisedOnly) {
  KidsProfile p;
  p.kidsStore = managerSetting;
  p.nonPersonalisedOnly = managerNonPersonalisedOnly;
  const auto& file = services::Services::Get().settings().Get<KidsProfileSection>();
  if (file.enabled) {
    p.kidsStore = true;
    p.nonPersonalisedOnly = file.nonPersonalisedOnly;
    p.maxCloseSeconds = float(file.maxCloseSeconds);
    p.levelStartSeconds = float(file.levelStartSeconds);
  }
  return p;
}

bool KidsProfile::GrownUpConsent() noexcept {
  // A missing key reads as 0, so no answer counts as no consent.
  return PlayerPrefs::GetInt("setConsent", 0) != 0;
}

const char* AdMomentName(AdMoment m) {
  switch (m) {
    case AdMoment::Launch:
      return "launch";
    case AdMoment::LevelStart:
      return "level start";
    case AdMoment::LevelEnd:
      return "level end";
    // Leaves the switch so that an out-of-range value also ends up as "other".
    case AdMoment::Other:
      break;
  }
  return "other";
}

bool KidsProfile::IsPlayScene(std::string_view scene) {
  return scene == "GameplayMain" || scene == "GameplayCommon" || scene.starts_with("MiniGame-");
}

AdMoment KidsProfile::MomentOf(std::string_view scene, double secondsInScene,
                               std::string_view splashScene, std::string_view mainMenuScene) const {
  // Launch scenes are tested first, whatever the time spent in them.
  if (scene == splashScene || scene == mainMenuScene) return AdMoment::Launch;
  // With the default of 10 s, 9.9 s in a play scene is a level start and 10 s is already a level
  // end, whether or not the level is finished.
  if (IsPlayScene(scene))
    return secondsInScene < levelStartSeconds ? AdMoment::LevelStart : AdMoment::LevelEnd;
  return AdMoment::Other;
}

const KidsProfile& KidsProfile::Current() noexcept {
  return current_;
}

void KidsProfile::SetCurrent(const KidsProfile& profile) {
  // Assigned in place, so references already taken from Current see the new values.
  current_ = profile;
}

}  // namespace ht
