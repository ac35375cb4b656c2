/*
 * Plays and stops the game's music and effects and keeps the right tune running as scenes change.
 * Awake publishes the controller through instance_ and hooks scene loading; from then on a scene
 * loaded alone goes through MusicForScene, and AnswerButtons gives the buttons of a loaded scene
 * their tap sound. The play operations end in PlayIf with a switch value just read from the
 * preference store, while the stops end in StopSource, which asks no switch. Turning a switch off
 * therefore blocks later plays, and silencing what already sounds is a separate step.
 */
#include "foundation/sound_controller.h"

#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "foundation/developer_keys.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"

namespace ht {

// Null before the first Awake and again after the current controller is destroyed, so callers of
// Instance have to test the result.
SoundController* SoundController::instance_ = nullptr;

HT_REGISTER(SoundController) {
  // playthermometerSound, ScannerSound, CharacterPop_Sound and the three Tweezer sources have no
  // play operation in this class; code that plays them directly has to ask EffectsOn itself.
  HT_FIELDS(t, _bgMusic, Gp_bgMusic, _BPcheckSound, _PlayButtonSound, _BtnButtonTap, _catchingBugs,
            _characterSelection, _doneEffect, _heartbeat, _injection, _laser, _medicine,
            _oxygenMask, _popupWoosh, _puttingSkullBack, _puttingTeethBack, _settingsButtonClicked,
            _teethCleaning, _spray, _killingGermsPuchuk, _teethFilling, _teethBrush, _goodJob,
            _cream, _waterSucking, playthermometerSound, ScannerSound, CharacterPop_Sound,
            Tweezer_PickGems, TweezerDrageBegain, Tweezer_DropGems, _wallBump, _mazeWon);
  HT_OPS(t, PlayBgMusic, StopBgMusic, PlayGamePlayBgMusic, StopGamePlayBgMusic, DisableBgMusic,
         EnableBgMusic, DisableSFXsound, EnableSFXsound, StopAllSounds, PlayBP_CheckSound,
         PlayButtonTapSound, PlayCatchingBugsSound, PlayCharacterSelectionSound,
         PlayDoneEffectSound, PlayHeartbeatSound, PlayInjectionSound, PlayLaserSound,
         PlayMedicineSound, PlayOxygenMaskSound, PlayPopupWooshSound, PlayPuttingSkullBackSound,
         PlayPuttingTeethBackSound, PlaySettingButtonClickedSound, PlayTeethCleaningSound,
         PlaySpraySound, PlayGermsKillingPuchukSound, PlayTeethFillingSound, PlayTeethBrushSound,
         PlayCreamSound, PlayWaterSuckingSound, PlayGoodJobSound, PlayNotHereSound,
         PlayWallBumpSound, PlayMazeWonSound, StopHeartbeatSound, StopLaserSound,
         StopOxygenMaskSound, StopTeethCleaningSound, StopTeethFillingSound, StopTeethBrushSound,
         StopWaterSuckingSound);
}

SoundController* SoundController::Instance() {
  return instance_;
}

void SoundController::Awake() {
  // The one controller lives for the whole run; music keeps playing across scene loads.
  instance_ = this;
  SceneManager& scenes = Engine::Get().scenes();
  scenes.DontDestroyOnLoad(gameObject());
  // The callback stays registered after OnDestroy, so it captures no pointer and looks the
  // controller up on each load, returning when there is none.
  scenes.sceneLoaded.push_back([](Scene& scene, LoadSceneMode mode) {
    if (!Instance()) return;
    if (mode == LoadSceneMode::Single) Instance()->MusicForScene(scene.name());
    // Runs for additive loads too, so the buttons of a popup laid over a scene also get their tap
    // sound.
    AnswerButtons(scene);
  });
}

namespace {
void EachObject(GameObject& g, void (*f)(GameObject&)) {
  f(g);
  for (const auto& c : g.children()) EachObject(*c, f);
}
}  // namespace

void SoundController::AnswerButtons(Scene& scene) {
  for (const auto& root : scene.roots())
    EachObject(*root, [](GameObject& g) {
      for (Button* b : g.GetComponents<Button>()) {
        bool sounds = false;
        // The type is compared as text, so this literal has to match the type name that bindings
        // carry. One matching binding is enough to leave the button alone; otherwise a tap would
        // sound twice.
        for (const Binding& bind : b->onClick.bindings)
          sounds = sounds || bind.type == "SoundController";
        if (sounds) continue;
        b->onClick.AddListener([] {
          if (SoundController* s = Instance()) s->PlayButtonTapSound();
        });
      }
    });
}

// The match is exact for the two named scenes and by prefix for mini-games: "MiniGame-4" counts as
// gameplay, while "MiniGameSelection" lacks the hyphen and gets the menu tune.
bool SoundController::IsGameplayScene(std::string_view scene) {
  return scene == "GameplayMain" || scene == "GameplayCommon" || scene.starts_with("MiniGame-");
}

// Music from the first second of every screen: the menu tune on the front end,
// the gameplay tune in treatments, check-ups and mini-games. A tune already
// playing goes on across the change; the other one stops. Popups loaded over a
// scene keep what plays.
void SoundController::MusicForScene(std::string_view scene) {
  bool gameplay = IsGameplayScene(scene);
  const Ref<AudioSource>& wanted = gameplay ? Gp_bgMusic : _bgMusic;
  // The other tune is stopped before the early return below, so it falls silent even when the
  // wanted source is unset, already playing or switched off.
  StopSource(gameplay ? _bgMusic : Gp_bgMusic);
  AudioSource* s = wanted.get();
  if (!s || s->isPlaying()) return;
  gameplay ? PlayGamePlayBgMusic() : PlayBgMusic();
}

void SoundController::OnDestroy() {
  // If a newer controller has already taken over in its own Awake, destroying the older one must
  // not clear the newer pointer.
  if (instance_ == this) instance_ = nullptr;
}

void SoundController::Update() {
  if (!DeveloperKeys::On()) return;
  if (Input::GetKeyDown(Key::A)) PlayButtonTapSound();
  if (Input::GetKeyDown(Key::S)) DisableSFXsound();
  if (Input::GetKeyDown(Key::D)) EnableSFXsound();
}

bool SoundController::MusicOn() {
  return MyUtils::GetBool(MyConstants::KEY_SOUND, 1);
}
bool SoundController::EffectsOn() {
  return MyUtils::GetBool(MyConstants::SFX_KEY_SOUND, 1);
}

void SoundController::PlayIf(bool on, const Ref<AudioSource>& source) {
  if (!on) return;
  if (AudioSource* s = source.get()) s->Play();
}

void SoundController::StopSource(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->Stop();
}

void SoundController::PlayBgMusic() {
  PlayIf(MusicOn(), _bgMusic);
}
void SoundController::StopBgMusic() {
  StopSource(_bgMusic);
}
void SoundController::PlayGamePlayBgMusic() {
  PlayIf(MusicOn(), Gp_bgMusic);
}
void SoundController::StopGamePlayBgMusic() {
  StopSource(Gp_bgMusic);
}

// Storing the switch alone would leave a running tune playing, since the switch is only looked at
// when a play is asked for.
void SoundController::DisableBgMusic() {
  StopSource(_bgMusic);
  StopSource(Gp_bgMusic);
  MyUtils::SetBool(MyConstants::KEY_SOUND, false);
}

void SoundController::EnableBgMusic() {
  // The switch is stored before the play calls because each of them reads it back through MusicOn
  // and would do nothing while it is still off.
  MyUtils::SetBool(MyConstants::KEY_SOUND, true);
  PlayBgMusic();
  PlayGamePlayBgMusic();
}

// Only later plays are blocked; an effect already sounding runs on until it ends or is stopped.
void SoundController::DisableSFXsound() {
  MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, false);
}
void SoundController::EnableSFXsound() {
  MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, true);
}

void SoundController::StopAllSounds() {
  // Sources on inactive children are out of reach, as on every scene object walk.
  std::vector<AudioSource*> sources;
  gameObject()->GetComponentsInChildren<AudioSource>(sources, false);
  for (AudioSource* s : sources) s->Stop();
  // The sweep also silences music sources that sit under this object, so the menu tune is asked
  // for again here; it returns only with the music switch on.
  PlayBgMusic();
}

void SoundController::PlayBP_CheckSound() {
  PlayIf(EffectsOn(), _BPcheckSound);
}
void SoundController::PlayButtonTapSound() {
  PlayIf(EffectsOn(), _PlayButtonSound);
}
// Sounds _BtnButtonTap, whereas the ordinary button tap uses _PlayButtonSound; the two are easy to
// swap by name.
void SoundController::PlayNotHereSound() {
  PlayIf(EffectsOn(), _BtnButtonTap);
}
void SoundController::PlayCatchingBugsSound() {
  PlayIf(EffectsOn(), _catchingBugs);
}
void SoundController::PlayCharacterSelectionSound() {
  PlayIf(EffectsOn(), _characterSelection);
}
void SoundController::PlayDoneEffectSound() {
  PlayIf(EffectsOn(), _doneEffect);
}
void SoundController::PlayHeartbeatSound() {
  PlayIf(EffectsOn(), _heartbeat);
}
void SoundController::PlayInjectionSound() {
  PlayIf(EffectsOn(), _injection);
}
void SoundController::PlayLaserSound() {
  PlayIf(EffectsOn(), _laser);
}
void SoundController::PlayMedicineSound() {
  PlayIf(EffectsOn(), _medicine);
}
void SoundController::PlayOxygenMaskSound() {
  PlayIf(EffectsOn(), _oxygenMask);
}
void SoundController::PlayPopupWooshSound() {
  PlayIf(EffectsOn(), _popupWoosh);
}
void SoundController::PlayPuttingSkullBackSound() {
  PlayIf(EffectsOn(), _puttingSkullBack);
}
void SoundController::PlayPuttingTeethBackSound() {
  PlayIf(EffectsOn(), _puttingTeethBack);
}
void SoundController::PlaySettingButtonClickedSound() {
  PlayIf(EffectsOn(), _settingsButtonClicked);
}
void SoundController::PlayTeethCleaningSound() {
  PlayIf(EffectsOn(), _teethCleaning);
}
void SoundController::PlaySpraySound() {
  PlayIf(EffectsOn(), _spray);
}
void SoundController::PlayGermsKillingPuchukSound() {
  PlayIf(EffectsOn(), _killingGermsPuchuk);
}
void SoundController::PlayTeethFillingSound() {
  PlayIf(EffectsOn(), _teethFilling);
}
void SoundController::PlayTeethBrushSound() {
  PlayIf(EffectsOn(), _teethBrush);
}
void SoundController::PlayCreamSound() {
  PlayIf(EffectsOn(), _cream);
}
void SoundController::PlayWaterSuckingSound() {
  PlayIf(EffectsOn(), _waterSucking);
}
// Read with the one-argument form on purpose: an absent key counts as off here.
void SoundController::PlayGoodJobSound() {
  PlayIf(MyUtils::GetBool(MyConstants::SFX_KEY_SOUND), _goodJob);
}
void SoundController::PlayWallBumpSound() {
  PlayIf(EffectsOn(), _wallBump);
}
void SoundController::PlayMazeWonSound() {
  PlayIf(EffectsOn(), _mazeWon);
}
// This stop and the ones below do not ask the effects switch, so a sound started while it was on
// can still be silenced after it goes off.
void SoundController::StopHeartbeatSound() {
  StopSource(_heartbeat);
}
void SoundController::StopLaserSound() {
  StopSource(_laser);
}
void SoundController::StopOxygenMaskSound() {
  StopSource(_oxygenMask);
}
void SoundController::StopTeethCleaningSound() {
  StopSource(_teethCleaning);
}
void SoundController::StopTeethFillingSound() {
  StopSource(_teethFilling);
}
void SoundController::StopTeethBrushSound() {
  StopSource(_teethBrush);
}
void SoundController::StopWaterSuckingSound() {
  StopSource(_waterSucking);
}

}  // namespace ht
