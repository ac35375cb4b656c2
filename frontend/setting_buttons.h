// The settings button and the small group of buttons it folds out of itself:
// home (leave for a scene), music on/off and, in the second group, rate us.
// Each fold move gives the buttons a position tween component for that move
// only; the end of the move takes them off again, so the next press starts
// from wherever the buttons are.
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/component_tween.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "foundation/sound_controller.h"

// A screen that is itself the way home leaves homeBtn empty: the group then
// folds out without it.

namespace ht {

// Home and music, folding straight down under the settings button.
class SettingButtonsScript : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<GameObject> settingBtn;
  Ref<GameObject> homeBtn;
  Ref<GameObject> musicBtn;
  Ref<Image> imgMusicBtn;
  Sprite musicOnSprite, musicOffSprite;
  std::string musicOnLocation, musicOffLocation;
  // True while the group is folded in.
  bool settingClick = true;

  void settingBtnClick();
  void settigAnimFinish();
  void HomeButtonClick(const std::string& scene);
  // Only the stored switch and the picture change: music already playing goes on.
  void MusicBtnClick();

  void Start() override;

 private:
  Ref<TweenPosition> homeTween_, musicTween_;
};

// Home, music and rate, fanning out down and to the right.
class SettingButtonsScript2 : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<GameObject> settingBtn;
  Ref<GameObject> homeBtn;
  Ref<GameObject> musicBtn;
  Ref<GameObject> rateBtn;
  // The grown-ups' button (optional): the parents' corner, behind the gate. It
  // fans out on an outer ring, beyond the reach of the others.
  Ref<GameObject> parentsBtn;
  Ref<Image> imgMusicBtn;
  Sprite musicOnSprite, musicOffSprite;
  std::string musicOnLocation, musicOffLocation;
  bool settingClick = true;

  void settingBtnClick();
  void settigAnimFinish();
  // Silences every sound first; the menu music comes back when the switch is on.
  void HomeButtonClick(const std::string& scene);
  // Turning music off stops the menu music at once; turning it on starts it,
  // whatever scene this is.
  void MusicBtnClick();
  // Opens this game's page in the store, past the parental gate.
  void RateButtonClick();
  void ParentsButtonClick();

  void Start() override;

 private:
  Ref<TweenPosition> homeTween_, musicTween_, rateTween_, parentsTween_;
};

// Shows the music switch as stored on every settings group of the loaded
// scenes (after the switch changed elsewhere, in the parents' corner).
void RefreshMusicButtons();

}  // namespace ht
