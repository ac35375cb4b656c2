/*
 * Folds a group of buttons out of the settings button and back in, and keeps the music button's
 * picture in step with the stored switch. A press shuts the settings button, gives each button a
 * tween and hangs settigAnimFinish on one of them; that call removes the tweens and opens the
 * button again, so two folds can't overlap. The helpers are templates because the two group
 * classes share field names but no base of their own.
 */
#include "frontend/setting_buttons.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/exit.h"
#include "frontend/parents_corner.h"
#include "frontend/store_links.h"

namespace ht {

HT_REGISTER(SettingButtonsScript) {
  using S = SettingButtonsScript;
  HT_FIELDS(t, _soundController, settingBtn, homeBtn, musicBtn, imgMusicBtn, musicOnSprite,
            musicOffSprite, musicOnLocation, musicOffLocation, settingClick);
  HT_OPS(t, settingBtnClick, settigAnimFinish);
  // Registered apart from the plain ops so it can carry the namesScene mark: its text argument is
  // the scene to load.
  t.op("HomeButtonClick", &S::HomeButtonClick).namesScene();
  HT_OPS(t, MusicBtnClick);
}

HT_REGISTER(SettingButtonsScript2) {
  using S = SettingButtonsScript2;
  HT_FIELDS(t, _soundController, settingBtn, homeBtn, musicBtn, rateBtn, parentsBtn, imgMusicBtn,
            musicOnSprite, musicOffSprite, musicOnLocation, musicOffLocation, settingClick);
  HT_OPS(t, settingBtnClick, settigAnimFinish);
  t.op("HomeButtonClick", &S::HomeButtonClick).namesScene();
  HT_OPS(t, MusicBtnClick, RateButtonClick, ParentsButtonClick);
}

namespace {

constexpr float kFoldTime = 0.2f;

// An empty path and a failed load are logged differently but both give an empty Sprite, which
// ShowPicture then skips.
Sprite LoadPicture(const std::string& where, const char* field, const std::string& path) {
  if (path.empty()) {
    Log::Error(where + ": " + field + " is empty");
    return {};
  }
  std::string why;
  Sprite s = Resources::TryLoadSprite(path, &why);
  if (!s) Log::Error(where + ": " + field + " '" + path + "' does not load: " + why);
  return s;
}

// A picture that did not load leaves the button as it is rather than blank.
void ShowPicture(Image* image, const Sprite& picture) {
  if (image && picture) image->sprite = picture;
}

// What both groups do when they start: find the sound service, load the two
// pictures and find the image that shows them.
template <class S>
void StartGroup(S& s, const char* type) {
  const std::string where = s.Where();
  s._soundController = Engine::Get().FindObjectOfType<SoundController>();
  s.musicOnSprite = LoadPicture(where, "musicOnLocation", s.musicOnLocation);
  s.musicOffSprite = LoadPicture(where, "musicOffLocation", s.musicOffLocation);
  if (s.musicOnSprite) Log::Info(std::string(type) + ": music on sprite " + s.musicOnSprite.path());
  if (!s.settingBtn || !s.settingBtn->template GetComponent<Button>())
    Log::Error(where + ": settingBtn is not set or has no Button");
  // The template keyword is needed because the type of s depends on S; without it the compiler
  // would read the < as a comparison.
  s.imgMusicBtn = s.musicBtn ? s.musicBtn->template GetComponent<Image>() : nullptr;
  if (!s.imgMusicBtn) Log::Error(where + ": musicBtn is not set or has no Image");
}

void SetInteractable(GameObject* settingBtn, bool value) {
  if (!settingBtn) return;
  if (auto* button = settingBtn->GetComponent<Button>()) button->SetInteractable(value);
}

// A missing object gives a default Vec3. For a button that is about to move this doesn't matter,
// since Move returns early for the same missing button.
Vec3 LocalOf(GameObject* go) {
  return go ? go->transform.localPosition() : Vec3{};
}

// One fold move of one button: a fresh tween component from where the button
// is now; it plays as soon as it is added.
TweenPosition* Move(GameObject* button, Vec3 to, float delay) {
  if (!button) return nullptr;
  auto* tween = button->AddComponent<TweenPosition>();
  tween->from = button->transform.localPosition();
  tween->to = to;
  tween->duration = kFoldTime;
  // The delay comes on top of the duration: a move with delay 0.2 ends 0.4 s after the press.
  tween->delay = delay;
  tween->style = TweenStyle::once;
  return tween;
}

template <class S>
void WhenDone(S& s, TweenPosition* last) {
  // The tween passed in must be one that ends no earlier than the others, because settigAnimFinish
  // removes every tween of the group, finished or not.
  if (!last) {
    // Nothing moves (its button is missing): the settings button must not stay shut.
    s.settigAnimFinish();
    return;
  }
  // The listener holds a Ref and tests it when called, so a group that is gone before the move
  // ends is not touched.
  Ref<S> self(&s);
  last->onFinished.AddListener([self] {
    if (S* owner = self.get()) owner->settigAnimFinish();
  });
}

// Accepts an empty handle, so settigAnimFinish can run for buttons that are missing or never
// moved. Clearing the handle keeps it from pointing at the destroyed component.
void Remove(Ref<TweenPosition>& tween) {
  if (TweenPosition* t = tween.get()) Destroy(t);
  tween = nullptr;
}

// Flips the stored music switch and shows its new state; true when now on.
template <class S>
bool FlipMusic(S& s) {
  // Changes no sound that is playing; the returned state lets a caller do that.
  const bool on = !SoundController::MusicOn();
  ShowPicture(s.imgMusicBtn.get(), on ? s.musicOnSprite : s.musicOffSprite);
  MyUtils::SetBool(MyConstants::KEY_SOUND, on);
  return on;
}

void LoadNamed(const std::string& where, const std::string& scene) {
  if (!Engine::Get().scenes().LoadScene(scene)) {
    Log::Error(where + ": home scene '" + scene + "' is not in the build");
    return;
  }
  // Set only once the load was accepted, so a wrong scene name leaves the flag as it was and the
  // player on this screen.
  Exit::stopAtLoading = true;
}

}  // namespace

// ---- straight down ----------------------------------------------------------

void SettingButtonsScript::Start() {
  StartGroup(*this, "SettingButtonsScript");
  ShowPicture(imgMusicBtn.get(), SoundController::MusicOn() ? musicOnSprite : musicOffSprite);
}

void SettingButtonsScript::settingBtnClick() {
  // The fan opening or closing clicks like a switch.
  if (SoundController* s = SoundController::Instance()) s->PlaySettingButtonClickedSound();
  SetInteractable(settingBtn.get(), false);
  GameObject* home = homeBtn.get();
  GameObject* music = musicBtn.get();
  // The flag turns at the press, not at the end of the move. That is enough because the settings
  // button stays shut in between.
  if (settingClick) {
    settingClick = false;
    // Opening counts from where the buttons are now, so it relies on them lying folded. With all
    // at y 300, home goes to 193 and music to 88. Closing aims at the settings button itself, so
    // the offsets don't add up over repeated presses.
    Vec3 h = LocalOf(home), m = LocalOf(music);
    homeTween_ = Move(home, {h.x, h.y - 107, 0}, 0);
    musicTween_ = Move(music, {m.x, m.y - 212, 0}, 0.2f);
  } else {
    settingClick = true;
    Vec3 rest = LocalOf(settingBtn.get());
    homeTween_ = Move(home, rest, 0.2f);
    musicTween_ = Move(music, rest, 0.4f);
  }
  // Music ends last both ways: at 0.4 s when opening, against 0.2 s for home, and at 0.6 s when
  // closing, against 0.4 s.
  WhenDone(*this, musicTween_.get());
}

void SettingButtonsScript::settigAnimFinish() {
  SetInteractable(settingBtn.get(), true);
  Remove(homeTween_);
  Remove(musicTween_);
}

void SettingButtonsScript::HomeButtonClick(const std::string& scene) {
  if (_soundController) _soundController->PlayButtonTapSound();
  LoadNamed(Where(), scene);
}

void SettingButtonsScript::MusicBtnClick() {
  FlipMusic(*this);
}

// ---- fanning out --------------------------------------------------------------

void SettingButtonsScript2::Start() {
  StartGroup(*this, "SettingButtonsScript2");
  if (!rateBtn) Log::Error(Where() + ": rateBtn is not set");
  ShowPicture(imgMusicBtn.get(), musicOffSprite);
  if (SoundController::MusicOn()) ShowPicture(imgMusicBtn.get(), musicOnSprite);
}

void SettingButtonsScript2::settingBtnClick() {
  // The fan opening or closing clicks like a switch.
  if (SoundController* s = SoundController::Instance()) s->PlaySettingButtonClickedSound();
  SetInteractable(settingBtn.get(), false);
  GameObject* home = homeBtn.get();
  GameObject* music = musicBtn.get();
  GameObject* rate = rateBtn.get();
  if (settingClick) {
    settingClick = false;
    Vec3 h = LocalOf(home), m = LocalOf(music), r = LocalOf(rate);
    // Home drops 125, music goes about 129 along the diagonal and rate 123 to the right, so the
    // three lie on a rough quarter circle. The parents' button goes 246, twice as far as rate in
    // the same direction.
    homeTween_ = Move(home, {h.x, h.y - 125, 0}, 0);
    musicTween_ = Move(music, {m.x + 90, m.y - 92, 0}, 0);
    rateTween_ = Move(rate, {r.x + 123, r.y, 0}, 0);
    if (GameObject* parents = parentsBtn.get()) {
      Vec3 p = LocalOf(parents);
      parentsTween_ = Move(parents, {p.x + 246, p.y, 0}, 0);
    }
  } else {
    settingClick = true;
    Vec3 rest = LocalOf(settingBtn.get());
    // Home takes only its height from the settings button and always folds to x -6. Opening keeps
    // x, so after the first fold it moves up and down in that column.
    homeTween_ = Move(home, {-6, rest.y, 0}, 0);
    musicTween_ = Move(music, rest, 0);
    rateTween_ = Move(rate, rest, 0);
    parentsTween_ = Move(parentsBtn.get(), rest, 0);
  }
  // All moves here start at once and last equally long, so any of them could report the end. Rate
  // is used because home and the parents' button may be left out of a scene.
  WhenDone(*this, rateTween_.get());
}

void SettingButtonsScript2::settigAnimFinish() {
  SetInteractable(settingBtn.get(), true);
  Remove(homeTween_);
  Remove(musicTween_);
  Remove(rateTween_);
  Remove(parentsTween_);
}

void SettingButtonsScript2::HomeButtonClick(const std::string& scene) {
  if (_soundController) _soundController->StopAllSounds();
  LoadNamed(Where(), scene);
}

void SettingButtonsScript2::MusicBtnClick() {
  // The switch is stored before the sound call, so whatever reads it from then on sees the new
  // state.
  const bool on = FlipMusic(*this);
  if (SoundController* sound = _soundController.get())
    on ? sound->PlayBgMusic() : sound->StopBgMusic();
}

// Changes pictures only, never the sound. A group whose Start has not yet found its image or
// loaded its sprites is passed over by ShowPicture.
void RefreshMusicButtons() {
  const bool on = SoundController::MusicOn();
  for (auto* g : Engine::Get().FindObjectsOfType<SettingButtonsScript>())
    ShowPicture(g->imgMusicBtn.get(), on ? g->musicOnSprite : g->musicOffSprite);
  for (auto* g : Engine::Get().FindObjectsOfType<SettingButtonsScript2>())
    ShowPicture(g->imgMusicBtn.get(), on ? g->musicOnSprite : g->musicOffSprite);
}

void SettingButtonsScript2::RateButtonClick() {
  // No callback is given, so this press does not set RATE_CLICKED here as the rate popup's own
  // button does.
  StoreLinks::Open(StoreLinks::THIS_APP_PAGE, "rate us (settings)");
}

void SettingButtonsScript2::ParentsButtonClick() {
  if (_soundController) _soundController->PlayButtonTapSound();
  ParentsCorner::Show();
}

}  // namespace ht
