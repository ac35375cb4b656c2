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

SoundController* SoundController::instance_ = nullptr;

HT_REGISTER(SoundController) {
  t.field("_bgMusic", &SoundController::_bgMusic);
  t.field("Gp_bgMusic", &SoundController::Gp_bgMusic);
  t.field("_BPcheckSound", &SoundController::_BPcheckSound);
  t.field("_PlayButtonSound", &SoundController::_PlayButtonSound);
  t.field("_BtnButtonTap", &SoundController::_BtnButtonTap);
  t.field("_catchingBugs", &SoundController::_catchingBugs);
  t.field("_characterSelection", &SoundController::_characterSelection);
  t.field("_doneEffect", &SoundController::_doneEffect);
  t.field("_heartbeat", &SoundController::_heartbeat);
  t.field("_injection", &SoundController::_injection);
  t.field("_laser", &SoundController::_laser);
  t.field("_medicine", &SoundController::_medicine);
  t.field("_oxygenMask", &SoundController::_oxygenMask);
  t.field("_popupWoosh", &SoundController::_popupWoosh);
  t.field("_puttingSkullBack", &SoundController::_puttingSkullBack);
  t.field("_puttingTeethBack", &SoundController::_puttingTeethBack);
  t.field("_settingsButtonClicked", &SoundController::_settingsButtonClicked);
  t.field("_teethCleaning", &SoundController::_teethCleaning);
  t.field("_spray", &SoundController::_spray);
  t.field("_killingGermsPuchuk", &SoundController::_killingGermsPuchuk);
  t.field("_teethFilling", &SoundController::_teethFilling);
  t.field("_teethBrush", &SoundController::_teethBrush);
  t.field("_goodJob", &SoundController::_goodJob);
  t.field("_cream", &SoundController::_cream);
  t.field("_waterSucking", &SoundController::_waterSucking);
  t.field("playthermometerSound", &SoundController::playthermometerSound);
  t.field("ScannerSound", &SoundController::ScannerSound);
  t.field("CharacterPop_Sound", &SoundController::CharacterPop_Sound);
  t.field("Tweezer_PickGems", &SoundController::Tweezer_PickGems);
  t.field("TweezerDrageBegain", &SoundController::TweezerDrageBegain);
  t.field("Tweezer_DropGems", &SoundController::Tweezer_DropGems);
  t.field("_wallBump", &SoundController::_wallBump);
  t.field("_mazeWon", &SoundController::_mazeWon);
  t.op("PlayBgMusic", &SoundController::PlayBgMusic);
  t.op("StopBgMusic", &SoundController::StopBgMusic);
  t.op("PlayGamePlayBgMusic", &SoundController::PlayGamePlayBgMusic);
  t.op("StopGamePlayBgMusic", &SoundController::StopGamePlayBgMusic);
  t.op("DisableBgMusic", &SoundController::DisableBgMusic);
  t.op("EnableBgMusic", &SoundController::EnableBgMusic);
  t.op("DisableSFXsound", &SoundController::DisableSFXsound);
  t.op("EnableSFXsound", &SoundController::EnableSFXsound);
  t.op("StopAllSounds", &SoundController::StopAllSounds);
  t.op("PlayBP_CheckSound", &SoundController::PlayBP_CheckSound);
  t.op("PlayButtonTapSound", &SoundController::PlayButtonTapSound);
  t.op("PlayCatchingBugsSound", &SoundController::PlayCatchingBugsSound);
  t.op("PlayCharacterSelectionSound", &SoundController::PlayCharacterSelectionSound);
  t.op("PlayDoneEffectSound", &SoundController::PlayDoneEffectSound);
  t.op("PlayHeartbeatSound", &SoundController::PlayHeartbeatSound);
  t.op("PlayInjectionSound", &SoundController::PlayInjectionSound);
  t.op("PlayLaserSound", &SoundController::PlayLaserSound);
  t.op("PlayMedicineSound", &SoundController::PlayMedicineSound);
  t.op("PlayOxygenMaskSound", &SoundController::PlayOxygenMaskSound);
  t.op("PlayPopupWooshSound", &SoundController::PlayPopupWooshSound);
  t.op("PlayPuttingSkullBackSound", &SoundController::PlayPuttingSkullBackSound);
  t.op("PlayPuttingTeethBackSound", &SoundController::PlayPuttingTeethBackSound);
  t.op("PlaySettingButtonClickedSound", &SoundController::PlaySettingButtonClickedSound);
  t.op("PlayTeethCleaningSound", &SoundController::PlayTeethCleaningSound);
  t.op("PlaySpraySound", &SoundController::PlaySpraySound);
  t.op("PlayGermsKillingPuchukSound", &SoundController::PlayGermsKillingPuchukSound);
  t.op("PlayTeethFillingSound", &SoundController::PlayTeethFillingSound);
  t.op("PlayTeethBrushSound", &SoundController::PlayTeethBrushSound);
  t.op("PlayCreamSound", &SoundController::PlayCreamSound);
  t.op("PlayWaterSuckingSound", &SoundController::PlayWaterSuckingSound);
  t.op("PlayGoodJobSound", &SoundController::PlayGoodJobSound);
  t.op("PlayNotHereSound", &SoundController::PlayNotHereSound);
  t.op("PlayWallBumpSound", &SoundController::PlayWallBumpSound);
  t.op("PlayMazeWonSound", &SoundController::PlayMazeWonSound);
  t.op("StopHeartbeatSound", &SoundController::StopHeartbeatSound);
  t.op("StopLaserSound", &SoundController::StopLaserSound);
  t.op("StopOxygenMaskSound", &SoundController::StopOxygenMaskSound);
  t.op("StopTeethCleaningSound", &SoundController::StopTeethCleaningSound);
  t.op("StopTeethFillingSound", &SoundController::StopTeethFillingSound);
  t.op("StopTeethBrushSound", &SoundController::StopTeethBrushSound);
  t.op("StopWaterSuckingSound", &SoundController::StopWaterSuckingSound);
}

SoundController* SoundController::Instance() {
  return instance_;
}

void SoundController::Awake() {
  // The one controller lives for the whole run; music keeps playing across scene loads.
  instance_ = this;
  SceneManager& scenes = Engine::Get().scenes();
  scenes.DontDestroyOnLoad(gameObject());
  scenes.sceneLoaded.push_back([](Scene& scene, LoadSceneMode mode) {
    if (!Instance()) return;
    if (mode == LoadSceneMode::Single) Instance()->MusicForScene(scene.name());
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
        for (const Binding& bind : b->onClick.bindings)
          sounds = sounds || bind.type == "SoundController";
        if (sounds) continue;
        b->onClick.AddListener([] {
          if (SoundController* s = Instance()) s->PlayButtonTapSound();
        });
      }
    });
}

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
  StopSource(gameplay ? _bgMusic : Gp_bgMusic);
  AudioSource* s = wanted.get();
  if (!s || s->isPlaying()) return;
  gameplay ? PlayGamePlayBgMusic() : PlayBgMusic();
}

void SoundController::OnDestroy() {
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

void SoundController::DisableBgMusic() {
  StopSource(_bgMusic);
  StopSource(Gp_bgMusic);
  MyUtils::SetBool(MyConstants::KEY_SOUND, false);
}

void SoundController::EnableBgMusic() {
  MyUtils::SetBool(MyConstants::KEY_SOUND, true);
  PlayBgMusic();
  PlayGamePlayBgMusic();
}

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
  PlayBgMusic();
}

void SoundController::PlayBP_CheckSound() {
  PlayIf(EffectsOn(), _BPcheckSound);
}
void SoundController::PlayButtonTapSound() {
  PlayIf(EffectsOn(), _PlayButtonSound);
}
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
