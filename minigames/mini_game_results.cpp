/*
 * Holds the steps the mini-games share at their opening and end, plus helpers for the clock, the
 * sounds and the filtering of presses. MiniGame4Manager shows the order: OpenMiniGame first, its
 * number kept until a win hands it to UnlockSelectedCharacter, and BackToLevelHub to leave. What
 * the hub needs to know travels in static flags, which outlive the scene.
 */
#include "minigames/mini_game_results.h"

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "monetization/tessivo.h"

namespace ht {

int OpenMiniGame(const GameObject* manager) {
  if (Tessivo* ads = Tessivo::Instance()) {
    ads->hideBanner();
    ads->hideBigBanner();
    ads->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);
  }
  const Scene* s = manager->scene();
  FlurryAnalyticsCheck::StartFlurry("Halloween-" + (s ? s->name() : std::string()));
  return MyUtils::GetInt(MyConstants::SELECTED_CHARACTER);
}

void UnlockSelectedCharacter(int selectedCharacter) {
  static constexpr const char* kUnlock[] = {MyConstants::EMMA, MyConstants::MARRIE,
                                            MyConstants::MASON, MyConstants::JASON};
  if (selectedCharacter >= 1 && selectedCharacter <= 4)
    MyUtils::SetInt(kUnlock[selectedCharacter - 1], 1);
}

// 65 gives 1 and 5, shown as 1:05. Both numbers are set even without a text. `timeLeft` must not
// be negative, or the seconds would carry a minus sign.
void ShowTimeLeft(int timeLeft, int& minute, int& second, Text* text) {
  minute = timeLeft / 60;
  second = timeLeft % 60;
  char shown[16];
  std::snprintf(shown, sizeof shown, "%d:%02d", minute, second);
  if (text) text->SetText(shown);
}

// The hit may be a label inside a button, so the walk goes up through the parents. A disabled
// button does not hold the press back, and without an event system each press counts while time
// runs.
bool PressIsForTheGame() {
  if (Time::timeScale() == 0) return false;
  EventSystem* events = EventSystem::current();
  if (!events) return true;
  // Judged by where the press began, so a tap that has already ended counts too.
  for (GameObject* g = events->Raycast(Input::pointer().pressPosition); g; g = g->parent())
    if (Button* b = g->GetComponent<Button>(); b && b->enabled()) return false;
  return true;
}

void BackToLevelHub(bool goOn) {
  Exit::stopAtLoading = true;
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
  // With `goOn` false the flag is left as it is, not cleared.
  if (goOn) LevelSelectionManager::toNextLevelDirectly = true;
  Engine::Get().scenes().LoadScene("LevelSelectionScreen");
}

void PlayCue(MiniGameCue cue) {
  SoundController* s = SoundController::Instance();
  if (!s) return;
  switch (cue) {
    case MiniGameCue::Catch:
      s->PlayCatchingBugsSound();
      break;
    case MiniGameCue::Squash:
      s->PlayGermsKillingPuchukSound();
      break;
    case MiniGameCue::PopUp:
      // This sound is played straight from its source, so the effects switch and a missing source
      // have to be checked here.
      if (SoundController::EffectsOn() && s->CharacterPop_Sound) s->CharacterPop_Sound->Play();
      break;
    case MiniGameCue::Miss:
      s->PlayPuttingSkullBackSound();
      break;
    case MiniGameCue::Sweet:
      s->PlayLaserSound();
      break;
    case MiniGameCue::Won:
      s->PlayCharacterSelectionSound();
      s->PlayGoodJobSound();
      break;
    case MiniGameCue::Lost:
      s->PlayPopupWooshSound();
      break;
  }
}

}  // namespace ht
