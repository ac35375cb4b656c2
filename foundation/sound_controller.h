// The game's one audio service: one audio source per music and effect, one
// operation per sound. The music and effects switches live only in the
// preference store and are read again on every play.
#pragma once
#include <string_view>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class Scene;

class SoundController : public Behaviour {
 public:
  static SoundController* Instance();

  Ref<AudioSource> _bgMusic;
  Ref<AudioSource> Gp_bgMusic;
  Ref<AudioSource> _BPcheckSound;
  Ref<AudioSource> _PlayButtonSound;
  Ref<AudioSource> _BtnButtonTap;
  Ref<AudioSource> _catchingBugs;
  Ref<AudioSource> _characterSelection;
  Ref<AudioSource> _doneEffect;
  Ref<AudioSource> _heartbeat;
  Ref<AudioSource> _injection;
  Ref<AudioSource> _laser;
  Ref<AudioSource> _medicine;
  Ref<AudioSource> _oxygenMask;
  Ref<AudioSource> _popupWoosh;
  Ref<AudioSource> _puttingSkullBack;
  Ref<AudioSource> _puttingTeethBack;
  Ref<AudioSource> _settingsButtonClicked;
  Ref<AudioSource> _teethCleaning;
  Ref<AudioSource> _spray;
  Ref<AudioSource> _killingGermsPuchuk;
  Ref<AudioSource> _teethFilling;
  Ref<AudioSource> _teethBrush;
  Ref<AudioSource> _goodJob;
  Ref<AudioSource> _cream;
  Ref<AudioSource> _waterSucking;
  Ref<AudioSource> playthermometerSound;
  Ref<AudioSource> ScannerSound;
  Ref<AudioSource> CharacterPop_Sound;
  Ref<AudioSource> Tweezer_PickGems;
  Ref<AudioSource> TweezerDrageBegain;
  Ref<AudioSource> Tweezer_DropGems;
  // The tablet maze.
  Ref<AudioSource> _wallBump;
  Ref<AudioSource> _mazeWon;

  // Music.
  void PlayBgMusic();
  void StopBgMusic();
  void PlayGamePlayBgMusic();
  void StopGamePlayBgMusic();
  void DisableBgMusic();
  void EnableBgMusic();
  void DisableSFXsound();
  void EnableSFXsound();
  void StopAllSounds();

  // Effects: each plays only while the effects switch is on; stops always stop.
  void PlayBP_CheckSound();
  void PlayButtonTapSound();
  void PlayCatchingBugsSound();
  void PlayCharacterSelectionSound();
  void PlayDoneEffectSound();
  void PlayHeartbeatSound();
  void PlayInjectionSound();
  void PlayLaserSound();
  void PlayMedicineSound();
  void PlayOxygenMaskSound();
  void PlayPopupWooshSound();
  void PlayPuttingSkullBackSound();
  void PlayPuttingTeethBackSound();
  void PlaySettingButtonClickedSound();
  void PlayTeethCleaningSound();
  void PlaySpraySound();
  void PlayGermsKillingPuchukSound();
  void PlayTeethFillingSound();
  void PlayTeethBrushSound();
  void PlayCreamSound();
  void PlayWaterSuckingSound();
  void PlayGoodJobSound();
  // A soft "not here": a tool let go where it does nothing.
  void PlayNotHereSound();
  void PlayWallBumpSound();
  void PlayMazeWonSound();
  void StopHeartbeatSound();
  void StopLaserSound();
  void StopOxygenMaskSound();
  void StopTeethCleaningSound();
  void StopTeethFillingSound();
  void StopTeethBrushSound();
  void StopWaterSuckingSound();

  // Switches to the music a scene loaded alone wants (called as it loads).
  void MusicForScene(std::string_view scene);
  // Every button of a scene answers its tap with the tap sound, unless its
  // bindings already play a sound of this controller.
  static void AnswerButtons(Scene& scene);
  static bool IsGameplayScene(std::string_view scene);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The switches as stored now; sources played directly by a tool check them too.
  static bool MusicOn();
  static bool EffectsOn();

 private:
  static void PlayIf(bool on, const Ref<AudioSource>& source);
  static void StopSource(const Ref<AudioSource>& source);
  static SoundController* instance_;
};

}  // namespace ht
