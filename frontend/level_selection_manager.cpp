#include "frontend/level_selection_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "monetization/tessivo.h"

namespace ht {

using B = LevelButtonComponent;
using L = LevelSelectionManager;

HT_REGISTER(LevelButtonComponent) {
  HT_FIELDS(t, gameplayType, levelButton, buttonNumber, locked, levelNumber);
  HT_OPS(t, LockedTap);
}

HT_REGISTER(LevelSelectionManager) {
  HT_FIELDS(t, loading, levelButtons, isLoadingShown);
  t.op("LoadLevel", static_cast<void (L::*)(const std::string&)>(&L::LoadLevel));
  HT_ROUTINES(t, LoadNextLevel);
}

namespace {
constexpr float kBannerGap = 0.5f;
constexpr float kLoadingTime = 2.0f;

// The services' rating dialog, while it is up over the hub.
bool RatingDialogOpen() {
  Tessivo* ads = Tessivo::Instance();
  GameObject* dialog = ads ? ads->RateUsDialog.get() : nullptr;
  return dialog && dialog->activeInHierarchy();
}
}  // namespace

std::string LevelButtonComponent::SceneName() const {
  switch (gameplayType) {
    case GameplayType::GameplayMini:
      return "MiniGame-" + std::to_string(levelNumber);
    case GameplayType::GameplayMain:
      return "GameplayMain";
    case GameplayType::GameplayCommon:
      break;
  }
  return "GameplayCommon";
}

void LevelButtonComponent::LockedTap() {
  GameObject* lock = locked.get();
  if (!lock || !lock->activeInHierarchy() || wiggle_.IsRunning()) return;
  if (auto* s = Engine::Get().FindObjectOfType<SoundController>()) s->PlayNotHereSound();
  wiggle_ = Tween::PunchRotation(gameObject(), {{"amount", Vec3{0, 0, 12}}, {"time", 0.5f}});
}

void LevelSelectionManager::Start() {
  if (!loading) Log::Error(Where() + ": loading is not set");
  for (size_t i = 0; i < levelButtons.size(); ++i)
    if (!levelButtons[i])
      Log::Error(Where() + ": levelButtons[" + std::to_string(i) + "] is not set");
  if (toNextLevelDirectly && startedOutsideHub) {
    Log::Info("LevelSelectionManager: the finished scene was not started here; no level follows");
    toNextLevelDirectly = false;
  }
  int next = currentLevelSelected + 1;
  if (toNextLevelDirectly && next >= 0 && next < int(levelButtons.size())) {
    // Levels this build leaves out are passed over, so they never stop the player;
    // when none is left to play, the next one is started anyway and names its
    // missing scene.
    // The level just finished is offered to the rating dialog (levels count from 1).
    if (Tessivo* ads = Tessivo::Instance()) ads->ShowRateUsDialog(next);
    int playable = NextPlayable(next);
    if (playable >= int(levelButtons.size())) playable = next;
    if (MyUtils::GetInt(MyConstants::Levels_Unlocked, 1) < playable + 1)
      MyUtils::SetInt(MyConstants::Levels_Unlocked, playable + 1);
    currentLevelSelected = playable - 1;
    StartCoroutine(LoadNextLevel(), "LoadNextLevel");
    toNextLevelDirectly = false;
  }
  ShowLockState(MyUtils::GetInt(MyConstants::Levels_Unlocked, 1));
}

bool LevelSelectionManager::Playable(int index) const {
  if (index < 0 || index >= int(levelButtons.size())) return false;
  const LevelButtonComponent* b = levelButtons[size_t(index)].get();
  return b && Engine::Get().scenes().BuildIndexOf(b->SceneName()) >= 0;
}

int LevelSelectionManager::NextPlayable(int index) const {
  while (index < int(levelButtons.size()) && !Playable(index)) ++index;
  return index;
}

void LevelSelectionManager::ShowLockState(int unlocked) {
  const SceneManager& scenes = Engine::Get().scenes();
  // An open level that this build leaves out opens the next one in its place:
  // a missing mini-game must not shut every level after it.
  while (unlocked >= 1 && unlocked < int(levelButtons.size()) && !Playable(unlocked - 1))
    ++unlocked;
  for (size_t i = 1; i < levelButtons.size(); ++i) {
    LevelButtonComponent* b = levelButtons[i].get();
    if (!b) continue;
    std::string where = b->Where() + ": ";
    if (Text* number = b->buttonNumber.get())
      number->SetText(std::to_string(i + 1));
    else
      Log::Error(where + "buttonNumber is not set");
    Button* button = b->levelButton.get();
    if (!button) Log::Error(where + "levelButton is not set");
    // A level whose scene is not part of this build stays locked however far the
    // player has come, so no tap can lead nowhere.
    bool playable = scenes.BuildIndexOf(b->SceneName()) >= 0;
    if (int(i) + 1 <= unlocked && playable) {
      if (GameObject* lock = b->locked.get()) lock->SetActive(false);
      if (button) button->SetInteractable(true);
    } else if (button) {
      button->SetInteractable(false);
    }
  }
}

// The start of a scene change: the back key must not open the exit popup now.
void LevelSelectionManager::ShowLoading() {
  Exit::stopAtLoading = true;
  if (GameObject* panel = loading.get()) panel->SetActive(true);
  if (Tessivo* ads = Tessivo::Instance()) {
    ads->hideBanner();
    ads->hideBigBanner();
  }
}

Routine LevelSelectionManager::LoadNextLevel() {
  // The next level waits for the grown-up to answer the rating dialog.
  while (RatingDialogOpen()) co_await NextFrame();
  ShowLoading();
  co_await WaitForSeconds(kBannerGap);
  co_await WaitForSeconds(kLoadingTime);
  isLoadingShown = true;
  int next = currentLevelSelected + 1;
  if (next >= 0 && next < int(levelButtons.size())) LoadLevel(levelButtons[size_t(next)].get());
}

void LevelSelectionManager::LoadLevel(LevelButtonComponent* levelButtonComponent) {
  if (!levelButtonComponent) {
    Log::Error("LevelSelectionManager: LoadLevel without a level button");
    return;
  }
  auto it = std::find_if(levelButtons.begin(), levelButtons.end(),
                         [&](const auto& b) { return b.get() == levelButtonComponent; });
  if (it != levelButtons.end()) currentLevelSelected = int(it - levelButtons.begin());
  StartCoroutine(LoadingLevel(levelButtonComponent), "LoadingLevel");
}

void LevelSelectionManager::LoadLevel(const std::string& levelButtonPath) {
  GameObject* g = Engine::Get().Find(levelButtonPath);
  LevelButtonComponent* b = g ? g->GetComponent<LevelButtonComponent>() : nullptr;
  if (!b) {
    Log::Error("LevelSelectionManager: LoadLevel names '" + levelButtonPath + "', which is " +
               (g ? "no level button" : "no object"));
    return;
  }
  LoadLevel(b);
}

Routine LevelSelectionManager::LoadingLevel(Ref<LevelButtonComponent> button) {
  if (!isLoadingShown) {
    ShowLoading();
    co_await WaitForSeconds(kBannerGap);
    co_await WaitForSeconds(kLoadingTime);
  }
  if (LevelButtonComponent* b = button.get()) {
    std::string scene = b->SceneName();
    SceneManager& scenes = Engine::Get().scenes();
    if (scenes.BuildIndexOf(scene) < 0) {
      // Levels may name scenes that a build leaves out: the player stays here.
      Log::Warning("LevelSelectionManager: level " + std::to_string(currentLevelSelected + 1) +
                   " needs scene '" + scene + "', which this build does not have; skipped");
      if (GameObject* panel = loading.get()) panel->SetActive(false);
    } else {
      if (b->gameplayType == GameplayType::GameplayMain)
        MyUtils::SetInt(MyConstants::SEQUENCE_NUMBER, b->levelNumber - 1);
      else if (b->gameplayType == GameplayType::GameplayCommon)
        MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, 1);
      startedOutsideHub = false;
      scenes.LoadScene(scene);
    }
  }
  isLoadingShown = false;
}

Routine LevelSelectionManager::DelayedAction(std::function<void()> action, float delay) {
  co_await WaitForSeconds(delay);
  if (action) action();
}

}  // namespace ht
