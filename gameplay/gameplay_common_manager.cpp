/*
 * Walks the check-up through its four bar tools. Start shows the stored patient, looks up the fade
 * and the sound controller and asks for a banner. From then on each NextTool report moves the
 * pulse from one bar object to the next, and the fourth one raises the final popup. processedTool
 * is the only record of progress: Start sets it to 1 and NextTool counts it up. GamePlayEnd leaves
 * the scene through a timed routine.
 */
#include "gameplay/gameplay_common_manager.h"

#include "engine/component_tween.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "foundation/fade.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "monetization/tessivo.h"

namespace ht {

using C = GameplayCommonManager;

HT_REGISTER(GameplayCommonManager) {
  HT_FIELDS(t, _soundController, characterSelected, character1, character2, character3, character4,
            bottomBarTools, processedTool, _fade);
  HT_OPS(t, NextTool, GamePlayEnd);
  HT_ROUTINES(t, GamePlayEndE);
}

void GameplayCommonManager::Start() {
  FlurryAnalyticsCheck::StartFlurry("GameplayCommon");
  processedTool = 1;
  characterSelected = MyUtils::GetInt(MyConstants::SELECTED_CHARACTER, 0);
  // Characters are stored from 1. With 0, the value for no choice, the patients stay as the scene
  // laid them out.
  if (characterSelected >= 1 && characterSelected <= 4) {
    Ref<GameObject>* patients[] = {&character1, &character2, &character3, &character4};
    for (Ref<GameObject>* p : patients)
      if (GameObject* g = p->get()) g->SetActive(false);
    if (GameObject* g = patients[characterSelected - 1]->get()) g->SetActive(true);
  }
  Engine& e = Engine::Get();
  _fade = e.FindObjectOfType<Fade>();
  _soundController = e.FindObjectOfType<SoundController>();
  if (Tessivo* ads = Tessivo::Instance())
    ads->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);
}

// The index is processedTool itself, so the tools sit at entries 1 to 4; the fourth report turns
// entry 4 off and asks for entry 5.
void GameplayCommonManager::SetPulse(int index, bool on) {
  GameObject* g = index >= 0 && index < int(bottomBarTools.size())
                      ? bottomBarTools[size_t(index)].get()
                      : nullptr;
  TweenScale* pulse = g ? g->GetComponent<TweenScale>() : nullptr;
  if (!pulse) {
    Log::Error("GameplayCommonManager: bottomBarTools[" + std::to_string(index) +
               "] has no pulse (a TweenScale on a bar object)");
    return;
  }
  pulse->SetEnabled(on);
}

void GameplayCommonManager::NextTool() {
  if (processedTool > 4) {
    // The check-up is over and its popup is already up; a late report must not
    // load a second one.
    Log::Info("GameplayCommonManager: every check is already done");
    return;
  }
  SetPulse(processedTool, false);
  processedTool += 1;
  SetPulse(processedTool, true);
  if (processedTool > 4) Engine::Get().scenes().LoadScene("FinalPopup", LoadSceneMode::Additive);
}

void GameplayCommonManager::GamePlayEnd() {
  // One way out: further presses during the 2 s would each load the hub again.
  if (leaving_) return;
  leaving_ = true;
  // Set before the routine starts, so it covers the whole two seconds.
  Exit::stopAtLoading = true;
  StartCoroutine(GamePlayEndE(), "GamePlayEndE");
}

Routine GameplayCommonManager::GamePlayEndE() {
  co_await WaitForSeconds(1);
  if (_fade) _fade->FadeIn();
  if (_soundController) _soundController->PlayGoodJobSound();
  co_await WaitForSeconds(1);
  Log::Info("Game play end , message from enumerator");
  FlurryAnalyticsCheck::EndSessionFlurry();
  // A static flag, so it outlives this scene; it is set before the load so that the next scene
  // finds it on.
  LevelSelectionManager::toNextLevelDirectly = true;
  Engine::Get().scenes().LoadScene("LevelSelectionScreen");
}

}  // namespace ht
