/*
 * Runs a settings panel for grown-ups that opens once ParentalGate::Ask has let the request
 * through. Opening marks a grown-up as present, so later Ask calls pass at once, and Close or
 * OnDestroy has to take that mark back. The switch handlers change a setting first and then call
 * ShowState, which redraws the panel from what the sound, consent and profile classes report, so
 * the panel keeps no copy of its own that could drift.
 */
#include "frontend/parents_corner.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/level_selection_manager.h"
#include "frontend/parental_gate.h"
#include "frontend/setting_buttons.h"
#include "frontend/splash.h"
#include "frontend/store_links.h"
#include "monetization/kids_profile.h"

namespace ht {

HT_REGISTER(ParentsCorner) {
  HT_FIELDS(t, panel, confirm, musicImage, effectsImage, consentImage, musicOnLocation,
            musicOffLocation, effectsOnLocation, effectsOffLocation, consentOnLocation,
            consentOffLocation, consentRow, collectsText, collectsWithAdId, collectsWithoutAdId,
            PrivacyPolicy);
  HT_OPS(t, Close, MusicClick, EffectsClick, ConsentClick, ResetClick, ResetConfirm, ResetCancel,
         PrivacyClick, RateClick);
}

namespace {

// Claimed in Awake and given up in OnDestroy, so it is null before and after; callers have to
// check it.
ParentsCorner* instance_ = nullptr;
constexpr const char* kHub = "LevelSelectionScreen";

void Load(Sprite (&out)[2], const std::string& where, const std::string& on,
          const std::string& off) {
  // Off comes first so that a bool can index the pair: pictures[false] is slot 0, the off picture,
  // and pictures[true] is slot 1. An empty path leaves an empty sprite and is logged like a failed
  // load.
  const std::string* paths[2] = {&off, &on};
  for (int i = 0; i < 2; ++i) {
    std::string why;
    out[i] = paths[i]->empty() ? Sprite{} : Resources::TryLoadSprite(*paths[i], &why);
    if (!out[i]) Log::Error(where + ": picture '" + *paths[i] + "' does not load " + why);
  }
}

// A picture that did not load leaves the image as it was rather than blanking it.
void Picture(Image* image, const Sprite (&pictures)[2], bool on) {
  if (image && pictures[on]) image->sprite = pictures[on];
}

}  // namespace

ParentsCorner* ParentsCorner::Instance() {
  return instance_;
}

void ParentsCorner::Show() {
  // The corner is looked up when the gate passes, not when Show is called: with no gate about, Ask
  // first loads the gate's scene, and the corner beside it does not exist until then.
  ParentalGate::Ask("parents' corner", [] {
    if (ParentsCorner* corner = ParentsCorner::Instance())
      corner->Open();
    else
      Log::Error("ParentsCorner: there is no corner beside the gate");
  });
}

void ParentsCorner::Awake() {
  // The gate on the same object decides whether this copy stays; a copy that is
  // going away must not take the place of the one that stays.
  if (gameObject()->destroyPending() || (instance_ && instance_ != this)) return;
  instance_ = this;
  if (GameObject* p = panel.get()) p->SetActive(false);
  if (GameObject* c = confirm.get()) c->SetActive(false);
}

void ParentsCorner::Start() {
  // A copy that did not claim the instance in Awake neither loads pictures nor logs unset fields.
  if (instance_ != this) return;
  const std::string where = Where() + "";
  if (!panel) Log::Error(where + ": panel is not set");
  if (!confirm) Log::Error(where + ": confirm is not set");
  if (PrivacyPolicy.empty()) Log::Error(where + ": PrivacyPolicy is not set");
  Load(music_, where, musicOnLocation, musicOffLocation);
  Load(effects_, where, effectsOnLocation, effectsOffLocation);
  Load(consent_, where, consentOnLocation, consentOffLocation);
}

void ParentsCorner::OnDestroy() {
  if (instance_ != this) return;
  instance_ = nullptr;
  // The mark lives in the gate's file, not in this object; left set, it would let every later
  // request through without a sum.
  ParentalGate::SetGrownUpPresent(false);
}

void ParentsCorner::Update() {
  if (!isOpen() || !Input::GetKeyDown(Key::Escape)) return;
  // The gate above answers its own back key.
  if (ParentalGate* g = ParentalGate::Instance(); g && g->isOpen()) return;
  // The reset question lies over the corner, so one press of the back key closes only the question
  // and a second one closes the corner.
  if (confirm && confirm->activeSelf())
    ResetCancel();
  else
    Close();
  // Needed after Close, when isOpen is already false: a screen updated later in this frame would
  // otherwise take the same key press.
  NoteGrownUpsClosed();
}

bool ParentsCorner::isOpen() const {
  // The panel's own active state is the only record of being open, so hiding the panel by other
  // means would leave the grown-up mark set.
  return panel && panel->activeSelf();
}

void ParentsCorner::Open() {
  GameObject* p = panel.get();
  if (!p) return;  // named at start
  ShowState();
  p->SetActive(true);
  PopIn(p);
  if (GameObject* c = confirm.get()) c->SetActive(false);
  ParentalGate::SetGrownUpPresent(true);
  Log::Info("ParentsCorner: open");
}

void ParentsCorner::Close() {
  // A second call does nothing, so the mark and the music buttons are touched once for each
  // closing.
  if (!isOpen()) return;
  panel->SetActive(false);
  if (GameObject* c = confirm.get()) c->SetActive(false);
  ParentalGate::SetGrownUpPresent(false);
  // The screen's own music button shows the switch as the grown-up left it.
  RefreshMusicButtons();
  Log::Info("ParentsCorner: closed");
}

void ParentsCorner::ShowState() {
  Picture(musicImage.get(), music_, SoundController::MusicOn());
  Picture(effectsImage.get(), effects_, SoundController::EffectsOn());
  const KidsProfile& profile = KidsProfile::Current();
  if (GameObject* row = consentRow.get()) row->SetActive(profile.ConsentChoiceForGrownUps());
  Picture(consentImage.get(), consent_, ConsentScript::getuserconsent());
  if (Text* t = collectsText.get())
    t->SetText(profile.AdvertisingIdAllowed() ? collectsWithAdId : collectsWithoutAdId);
}

void ParentsCorner::MusicClick() {
  const bool on = !SoundController::MusicOn();
  // Stored before the controller is asked for, so the choice is kept even when there is no
  // SoundController to start or stop.
  MyUtils::SetBool(MyConstants::KEY_SOUND, on);
  if (SoundController* sound = SoundController::Instance())
    on ? sound->PlayBgMusic() : sound->StopBgMusic();
  ShowState();
}

void ParentsCorner::EffectsClick() {
  const bool on = !SoundController::EffectsOn();
  // Unlike the music switch, the key is written here only when there is no controller; otherwise
  // the change is left to the controller's own calls.
  if (SoundController* sound = SoundController::Instance())
    on ? sound->EnableSFXsound() : sound->DisableSFXsound();
  else
    MyUtils::SetBool(MyConstants::SFX_KEY_SOUND, on);
  ShowState();
}

void ParentsCorner::ConsentClick() {
  // Holds the same condition that hides the row in ShowState, so the answer cannot be flipped
  // where no choice is offered.
  if (!KidsProfile::Current().ConsentChoiceForGrownUps()) return;
  const bool consent = !ConsentScript::getuserconsent();
  ConsentScript::RememberAnswer(consent);
  Log::Info(std::string("ParentsCorner: personalised ads ") + (consent ? "allowed" : "refused"));
  ShowState();
}

void ParentsCorner::ResetClick() {
  // Only shows the question; nothing is erased before ResetConfirm.
  if (GameObject* c = confirm.get()) c->SetActive(true);
}

void ParentsCorner::ResetCancel() {
  if (GameObject* c = confirm.get()) c->SetActive(false);
}

void ParentsCorner::ResetConfirm() {
  ResetProgress();
  if (GameObject* c = confirm.get()) c->SetActive(false);
  // The hub shows its locks from the stored count when it starts: meet it again.
  Scene* active = Engine::Get().scenes().activeScene();
  // Other screens are not reloaded. The corner is not closed here, so the grown-up mark stays set
  // across the reload.
  if (active && active->name() == kHub) Engine::Get().scenes().LoadScene(kHub);
}

// Uses no member of the corner, so it works without one. Sound, consent and rating settings are
// left alone.
void ParentsCorner::ResetProgress() {
  // As a fresh install has them: absent.
  PlayerPrefs::DeleteKey(MyConstants::Levels_Unlocked);
  PlayerPrefs::DeleteKey(MyConstants::SEQUENCE_NUMBER);
  MyUtils::SetBool(MyConstants::MASON, true);
  MyUtils::SetBool(MyConstants::JASON, false);
  MyUtils::SetBool(MyConstants::MARRIE, false);
  MyUtils::SetBool(MyConstants::EMMA, false);
  // This flag is a static in memory, not a stored key, so deleting keys would not clear it.
  LevelSelectionManager::toNextLevelDirectly = false;
  Log::Info("ParentsCorner: progress reset");
}

void ParentsCorner::PrivacyClick() {
  if (PrivacyPolicy.empty()) return;  // named at start
  StoreLinks::Open(PrivacyPolicy, "privacy policy (parents' corner)");
}

void ParentsCorner::RateClick() {
  // The rating is recorded in the callback handed to Open, so a press alone does not set it.
  StoreLinks::Open(StoreLinks::THIS_APP_PAGE, "rate us (parents' corner)",
                   [] { MyUtils::SetBool(MyConstants::RATE_CLICKED, true); });
}

}  // namespace ht
