/*
 * Offers a rewarded video on the lost card and turns a watched one into a win. Watch raises
 * asked_, and a reward, a refusal or the timed check after the game regains focus lowers it again;
 * while it is up, a further tap is ignored.
 */
#include "minigames/watch_to_win.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "minigames/mini_game_results.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(WatchToWin) {
  HT_FIELDS(t, lostPopup, wonPopup, button);
  HT_OPS(t, Watch, AfterVideo);
}

void WatchToWin::OnEnable() {
  Tessivo* ads = Tessivo::Instance();
  const bool ready = ads && ads->isSDKInitialized() && ads->isRewardedVideoAvailable();
  if (GameObject* b = button.get()) b->SetActive(ready);
}

void WatchToWin::OnApplicationFocus(bool focused) {
  if (focused && asked_) Invoke("AfterVideo", 2.0f);
}

void WatchToWin::AfterVideo() {
  if (!asked_) return;  // rewarded meanwhile
  asked_ = false;
  Log::Info("WatchToWin: the video was closed before its end; no reward");
  OnEnable();
}

void WatchToWin::Watch() {
  Tessivo* ads = Tessivo::Instance();
  if (!ads || asked_) return;
  // Raised before the request in case the answer comes from inside that call; raised afterwards,
  // it would stay up and block the next try.
  asked_ = true;
  if (SoundController* s = FindObjectOfType<SoundController>()) s->PlayButtonTapSound();
  if (GameObject* b = button.get()) b->SetActive(false);
  // The card may be gone by the time the video ends, so the callbacks hold a handle and check it.
  Ref<WatchToWin> self(this);
  ads->showRewardedVideoAds(
      PLACEMENT,
      [self] {
        if (WatchToWin* w = self.get()) w->Rewarded();
      },
      [self] {
        if (WatchToWin* w = self.get()) w->NotRewarded();
      });
}

void WatchToWin::Rewarded() {
  asked_ = false;
  Log::Info("WatchToWin: the video was watched; the patient is free");
  UnlockSelectedCharacter(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER));
  if (GameObject* l = lostPopup.get()) l->SetActive(false);
  if (GameObject* w = wonPopup.get()) w->SetActive(true);
  if (SoundController* s = FindObjectOfType<SoundController>()) s->PlayGoodJobSound();
}

void WatchToWin::NotRewarded() {
  asked_ = false;
  Log::Info("WatchToWin: no video to watch now");
}

}  // namespace ht
