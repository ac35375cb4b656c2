// The level hub: a row of numbered level buttons that unlock one after another.
// A button stores what its level needs and loads the level's scene after the
// loading panel has shown. The run-long flags live here because every finished
// scene sets them before it returns to the hub.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/reflect.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace ht {

// Which scene a level starts.
enum class GameplayType : int32_t { GameplayCommon = 0, GameplayMain = 1, GameplayMini = 2 };

}  // namespace ht

HT_ENUM(ht::GameplayType, "GameplayCommon", "GameplayMain", "GameplayMini");

namespace ht {

class LevelButtonComponent : public Behaviour {
 public:
  GameplayType gameplayType = GameplayType::GameplayMain;
  Ref<Button> levelButton;
  Ref<Text> buttonNumber;
  Ref<GameObject> locked;
  // GameplayMain: the sequence number + 1; GameplayMini: the mini-game number.
  int32_t levelNumber = 0;

  // The scene this level loads.
  std::string SceneName() const;
  // A tap on the tile while its level is locked (its button takes none): the
  // tile wiggles "not yet" with the not-here sound, so no tap goes unanswered.
  void LockedTap();

 private:
  TweenHandle wiggle_;
};

class LevelSelectionManager : public Behaviour {
 public:
  Ref<GameObject> loading;
  std::vector<Ref<LevelButtonComponent>> levelButtons;
  // Set by a finished treatment, check-up or mini-game: the hub opens the next
  // level by itself.
  static inline bool toNextLevelDirectly = false;
  // Index in levelButtons of the level started last.
  static inline int currentLevelSelected = 0;
  // The player went back to the main menu after the hub last started a level:
  // whatever comes back now (a mini-game or check-up started from the menu's
  // screens) was not that level, so its go-on flag neither unlocks nor starts
  // the level after it.
  static inline bool startedOutsideHub = false;
  bool isLoadingShown = false;

  void LoadLevel(LevelButtonComponent* levelButtonComponent);
  // The form a button's design-time binding uses: the path of the button's own
  // object, which carries its LevelButtonComponent.
  void LoadLevel(const std::string& levelButtonPath);
  Routine DelayedAction(std::function<void()> action, float delay);

  Routine LoadNextLevel();
  Routine LoadingLevel(Ref<LevelButtonComponent> button);

  void Start() override;

 private:
  void ShowLoading();
  void ShowLockState(int unlocked);
  // Whether the level at this index can be played in this build (its scene is there).
  bool Playable(int index) const;
  // The first playable level from this index on, or the list's size when none is left.
  int NextPlayable(int index) const;
};

}  // namespace ht
