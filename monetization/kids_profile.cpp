#include "monetization/kids_profile.h"

namespace ht {

namespace {
KidsProfile current_;
}  // namespace

const char* AdMomentName(AdMoment m) {
  switch (m) {
    case AdMoment::Launch:
      return "launch";
    case AdMoment::LevelStart:
      return "level start";
    case AdMoment::LevelEnd:
      return "level end";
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
  if (scene == splashScene || scene == mainMenuScene) return AdMoment::Launch;
  if (IsPlayScene(scene))
    return secondsInScene < levelStartSeconds ? AdMoment::LevelStart : AdMoment::LevelEnd;
  return AdMoment::Other;
}

const KidsProfile& KidsProfile::Current() {
  return current_;
}

void KidsProfile::SetCurrent(const KidsProfile& profile) {
  current_ = profile;
}

}  // namespace ht
