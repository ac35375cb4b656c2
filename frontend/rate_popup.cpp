#include "frontend/rate_popup.h"

#include <string>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/tween.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/store_links.h"
#include "monetization/kids_profile.h"

namespace ht {

HT_REGISTER(RatePopuUp) {
  HT_FIELDS(t, parent, appear);
  HT_OPS(t, Rate, Later);
}

HT_REGISTER(RateUsOrientationManager) {
  HT_FIELDS(t, LandscapeDialog, PortraitDialog);
}

namespace {

constexpr const char* kBack = "BackE";
constexpr const char* kAppear = "AppearPopupE";

void MoveLocal(GameObject* panel, Vec3 to, float seconds) {
  if (!panel) return;  // named at start
  Tween::MoveTo(panel,
                {{"position", to}, {"time", seconds}, {"islocal", true}, {"easetype", "linear"}});
}

bool Rated() {
  return MyUtils::GetBool(MyConstants::RATE_CLICKED);
}

// Under the kids-store profile the card never sits on a child's screen; rating
// waits in the parents' corner.
bool KeptAway() {
  return !KidsProfile::Current().RateCardOnChildScreens();
}

}  // namespace

void RatePopuUp::Start() {
  if (!parent) {
    Log::Error(Where() + ": parent is not set");
    return;
  }
  // The panel is placed on screen in the scene data; a player who has rated
  // must not meet it again when a later scene (or this one, reloaded) starts.
  if (Rated()) {
    parent->transform.SetLocalPosition(kAway);
    Log::Info("RatePopuUp: rated already; the popup stays away");
  } else if (KeptAway()) {
    parent->transform.SetLocalPosition(kAway);
    Log::Info("RatePopuUp: kids-store profile; the popup stays away");
  }
}

void RatePopuUp::Rate() {
  // Only a grown-up past the gate rates; a child's tap leaves the card as it was.
  Ref<RatePopuUp> self(this);
  StoreLinks::Open(StoreLinks::SIBLING_APP_PAGE, "rate us (card)", [self] {
    RatePopuUp* popup = self.get();
    if (!popup) return;
    MyUtils::SetBool(MyConstants::RATE_CLICKED, true);
    // A second answer while the panel is leaving would start a second come-back
    // cycle; the rating itself is kept either way.
    if (popup->gameObject()->activeInHierarchy() && !popup->IsRunning(kBack))
      popup->StartCoroutine(popup->BackE(), kBack);
  });
}

void RatePopuUp::Later() {
  if (!IsRunning(kBack)) StartCoroutine(BackE(), kBack);
}

Routine RatePopuUp::BackE() {
  co_await WaitForSeconds(0.5f);
  MoveLocal(parent.get(), {0, 100, 0}, 0.2f);
  co_await WaitForSeconds(0.15f);
  MoveLocal(parent.get(), kAway, 0.4f);
  co_await WaitForSeconds(0.5f);
  appear = true;
  StopCoroutine(kAppear);
  StartCoroutine(AppearPopupE(), kAppear);
}

Routine RatePopuUp::AppearPopupE() {
  co_await WaitForSeconds(1);
  if (Rated()) {
    Log::Info("RatePopuUp: rated; the popup stays away");
    co_return;
  }
  if (!appear || KeptAway()) co_return;
  const int pause = Random::Range(kMinPause, kMaxPause + 1);
  Log::Info("RatePopuUp: back in " + std::to_string(pause) + " s");
  co_await WaitForSeconds(float(pause));
  MoveLocal(parent.get(), {0, 400, 0}, 0.4f);
  co_await WaitForSeconds(0.35f);
  MoveLocal(parent.get(), {0, 0, 0}, 0.15f);
  appear = false;
}

void RateUsOrientationManager::OnEnable() {
  const ScreenOrientation o = Application::screenOrientation();
  const bool portrait =
      o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
  const char* field = portrait ? "PortraitDialog" : "LandscapeDialog";
  if (GameObject* layout = (portrait ? PortraitDialog : LandscapeDialog).get())
    layout->SetActive(true);
  else
    Log::Error(Where() + ": " + field + " is not set");
}

}  // namespace ht
