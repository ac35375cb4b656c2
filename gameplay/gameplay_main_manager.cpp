/*
 * Runs a treatment from a stored sequence number to the final popup. Start records the bar's
 * scales, then SetSequence picks the patient, the first tool and the conditions of the sequence.
 * Each NextTool call moves currentStep on and either swaps the bar tool in NextToolTransition or,
 * at the end, calls GameFinished, which stores the next sequence number for a later run.
 * currentSequence, currentStep and currentSelectedTool are the state these methods share; the last
 * is a bar index, one above the tool's enum value.
 */
#include "gameplay/gameplay_main_manager.h"

#include <algorithm>

#include "engine/component_tween.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "foundation/fade.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "gameplay/tools/cleaning_tools.h"
#include "monetization/tessivo.h"

namespace ht {

HT_RECORD(Step) {
  HT_FIELDS(r, toolsName);
}

HT_RECORD(Sequence) {
  HT_FIELDS(r, steps, character);
}

HT_RECORD(ToolCondition) {
  HT_FIELDS(r, toolsName, enabledObjects, preconditions, notUsedConditions);
}

using M = GameplayMainManager;

HT_REGISTER(GameplayMainManager) {
  HT_FIELDS(t, _soundController, greenOxygen, bottomTools, currentSelectedTool, mouthWaterGO,
            characterSelection, character1, character2, character3, character4, toolSelected, bar1,
            bar2, bar3, teethFillingCount, particle, _fade, currentSequence, currentStep, sequences,
            scaleDuration, toolConditions);
  HT_OPS(t, SetSequence, NextTool, GameFinished, DoneButtonMethod, EnableGreenOxygen,
         DisableGreenOxygen, TeethFilligComplete, ActivateBar2, ActivateBar3, ResetMouthWater);
  HT_ROUTINES(t, NextToolTransition, Ads, ResetMouthE);
}

void GameplayMainManager::Start() {
  if (Tessivo* ads = Tessivo::Instance())
    ads->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);
  FlurryAnalyticsCheck::StartFlurry("GameplayMain");
  Engine& e = Engine::Get();
  _soundController = e.FindObjectOfType<SoundController>();
  _fade = e.FindObjectOfType<Fade>();
  designScales_.clear();
  // An unset entry still gets a scale, so that index i here stays bar entry i.
  for (const Ref<GameObject>& tool : bottomTools)
    designScales_.push_back(tool ? tool->transform.localScale() : Vec3{1, 1, 1});
  // Must come before the patient is shown, since it derives characterSelection from the sequence:
  // Character3, value 2, gives 3 and so patients[2].
  SetSequence();
  GameObject* patients[] = {character1.get(), character2.get(), character3.get(), character4.get()};
  if (characterSelection >= 1 && characterSelection <= 4)
    if (GameObject* p = patients[characterSelection - 1]) p->SetActive(true);
}

// An index outside the bar is logged and gives null; an unset entry gives null without a log line.
// Callers test for null either way.
GameObject* GameplayMainManager::BarTool(int index) const {
  if (index < 0 || index >= int(bottomTools.size())) {
    Log::Error("GameplayMainManager: bottomTools has no entry " + std::to_string(index) +
               " (it has " + std::to_string(bottomTools.size()) + ")");
    return nullptr;
  }
  return bottomTools[size_t(index)].get();
}

void GameplayMainManager::SetPulse(GameObject* barTool, bool on) {
  if (!barTool) return;
  if (TweenScale* pulse = barTool->GetComponent<TweenScale>()) pulse->SetEnabled(on);
}

void GameplayMainManager::SetSequence() {
  currentSequence = MyUtils::GetInt(MyConstants::SEQUENCE_NUMBER, 0);
  // A negative number is as unusable as one past the end: both would index
  // outside the sequences.
  if (currentSequence < 0 || currentSequence >= int(sequences.size())) {
    Log::Info("Please Give Correct sequence number");
    return;
  }
  const Sequence& seq = sequences[size_t(currentSequence)];
  characterSelection = int(seq.character) + 1;
  std::vector<ToolsName> used;
  // While currentStep is 0, only the first tool is put into the bar. With the steps Spray (4) and
  // Injection (6), the first pass selects entry 5 and both passes activate entry 5; entry 7 waits
  // for NextToolTransition. The loop still visits every step, because used must list them all for
  // the conditions below.
  for (int i = 0; i < int(seq.steps.size()); ++i) {
    if (i == currentStep) {
      currentSelectedTool = int(seq.steps[size_t(i)].toolsName) + 1;
      SetPulse(BarTool(currentSelectedTool), true);
    }
    if (GameObject* tool = BarTool(currentSelectedTool)) tool->SetActive(true);
    used.push_back(seq.steps[size_t(i)].toolsName);
  }
  // Runs over the conditions, not the steps, so a tool used twice in the sequence still has its
  // preconditions invoked once per condition.
  for (const ToolCondition& c : toolConditions) {
    if (std::find(used.begin(), used.end(), c.toolsName) != used.end()) {
      for (const Ref<GameObject>& o : c.enabledObjects)
        if (GameObject* g = o.get()) g->SetActive(true);
      c.preconditions.Invoke();
    } else {
      c.notUsedConditions.Invoke();
    }
  }
}

void GameplayMainManager::NextTool() {
  currentStep += 1;
  if (currentSequence < 0 || currentSequence >= int(sequences.size())) return;
  // With three steps, the first two calls swap tools, the third makes currentStep 3 and finishes,
  // and a fourth only logs. The test for equality is what keeps this method from finishing twice.
  const int steps = int(sequences[size_t(currentSequence)].steps.size());
  if (currentStep < steps) {
    StartCoroutine(NextToolTransition(), "NextToolTransition");
  } else if (currentStep == steps) {
    GameFinished();
  } else {
    // A reusable tool (the oxygen cylinder) can report again after the last step:
    // the level is already finished, its popup loaded and its progress stored.
    Log::Info("GameplayMainManager: the sequence is already finished");
  }
}

// Shrinks the old tool for scaleDuration, then grows the new one for as long, so at the default 1
// s the new tool starts pulsing two seconds after the call. The pulse is off while these tweens
// run, since both change the same scale.
Routine GameplayMainManager::NextToolTransition() {
  Ref<GameObject> old = BarTool(currentSelectedTool);
  SetPulse(old.get(), false);
  if (old) SeqTween::Scale(old.get(), {0, 0, 0}, scaleDuration, "in-back");
  co_await WaitForSeconds(scaleDuration);
  if (old) old->SetActive(false);
  // The step is over, so nothing is busy any more: without this the water and
  // cylinder tools, which wait for the flag to clear, could never be used after
  // any other tool of the sequence.
  toolSelected = false;
  const Sequence& seq = sequences[size_t(currentSequence)];
  // A NextTool during the shrink may have finished the sequence meanwhile.
  if (currentStep >= int(seq.steps.size())) co_return;
  // Read after the wait, so it follows the step that is current now, not the one at the call.
  currentSelectedTool = int(seq.steps[size_t(currentStep)].toolsName) + 1;
  Ref<GameObject> next = BarTool(currentSelectedTool);
  if (next) {
    next->SetActive(true);
    Vec3 design = currentSelectedTool < int(designScales_.size())
                      ? designScales_[size_t(currentSelectedTool)]
                      : next->transform.localScale();
    next->transform.SetLocalScale({0, 0, 0});
    SeqTween::Scale(next.get(), design, scaleDuration, "out-back");
  }
  co_await WaitForSeconds(scaleDuration);
  SetPulse(next.get(), true);
}

void GameplayMainManager::GameFinished() {
  Log::Info("appear pop up and show ad");
  if (particle) particle->SetActive(true);
  Engine::Get().scenes().LoadScene("FinalPopup", LoadSceneMode::Additive);
  StartCoroutine(Ads(), "Ads");
  if (_soundController) _soundController->PlayGoodJobSound();
  // Past the last sequence nothing is stored: with five sequences, finishing number 3 stores 4,
  // and finishing number 4 leaves the stored number alone.
  if (currentSequence + 1 < int(sequences.size()))
    MyUtils::SetInt(MyConstants::SEQUENCE_NUMBER, currentSequence + 1);
}

Routine GameplayMainManager::Ads() {
  co_await WaitForSeconds(1);
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
}

void GameplayMainManager::DoneButtonMethod() {
  // Like every screen that starts a scene change: the back key must not freeze the
  // game (and the scaled delay below) while the scene is on its way out.
  Exit::stopAtLoading = true;
  FlurryAnalyticsCheck::EndSessionFlurry();
  // The load waits 1.3 s while the fade started below runs.
  StartCoroutine(
      DelayedAction([] { Engine::Get().scenes().LoadScene("LevelSelectionScreen"); }, 1.3f),
      "DelayedAction");
  LevelSelectionManager::toNextLevelDirectly = true;
  if (_fade) _fade->FadeIn();
}

Routine GameplayMainManager::DelayedAction(std::function<void()> action, float delay) {
  co_await WaitForSeconds(delay);
  if (action) action();
}

void GameplayMainManager::EnableGreenOxygen() {
  if (greenOxygen) greenOxygen->SetActive(true);
}

void GameplayMainManager::DisableGreenOxygen() {
  if (greenOxygen) greenOxygen->SetActive(false);
}

void GameplayMainManager::TeethFilligComplete() {
  teethFillingCount += 1;
  if (teethFillingCount >= 2) ActivateBar2();
}

void GameplayMainManager::ActivateBar2() {
  if (bar1) bar1->SetActive(false);
  if (bar3) bar3->SetActive(false);
  if (bar2) bar2->SetActive(true);
}

void GameplayMainManager::ActivateBar3() {
  if (bar1) bar1->SetActive(false);
  if (bar2) bar2->SetActive(false);
  if (bar3) bar3->SetActive(true);
}

void GameplayMainManager::ResetMouthWater() {
  StartCoroutine(ResetMouthE(), "ResetMouthE");
}

// After a random pause, the mouth water grows to full scale over 15 s. The second wait equals the
// tween's time, so the water tool is marked unused and its Move routine started again only when
// the water is back.
Routine GameplayMainManager::ResetMouthE() {
  co_await WaitForSeconds(float(Random::Range(10, 15)));
  if (mouthWaterGO)
    Tween::ScaleTo(
        mouthWaterGO.get(),
        {{"scale", Vec3{1, 1, 1}}, {"time", 15}, {"islocal", true}, {"easeType", "linear"}});
  co_await WaitForSeconds(15);
  if (WaterMouthTool* water = Engine::Get().FindObjectOfType<WaterMouthTool>()) {
    water->used = false;
    water->StartCoroutine("Move");
  }
}

}  // namespace ht
