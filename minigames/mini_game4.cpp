/*
 * Runs the shuffle as a chain of timed coroutines: a tap starts a turn, the ball goes under a
 * random glass, the swaps follow one another, and the last one opens the choice. A tapped glass
 * judges itself by its children and tells the manager, which marks a life, resets the row and,
 * after the last life, schedules the won or lost card. Two flags keep the order: isAnimate stops a
 * tap from starting a turn while one runs, and canCheck lets a glass be chosen only between the
 * last swap and the first tap.
 */
#include "minigames/mini_game4.h"

#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "minigames/mini_game_palette.h"
#include "minigames/mini_game_results.h"
#include "monetization/tessivo.h"

namespace ht {

using M = MiniGame4Manager;

HT_REGISTER(MiniGame4Manager) {
  HT_FIELDS(t, glass, tempPos1, tempPos2, animTime, numberList, deletedList, random1, random2,
            maxSwitch, switchCount, initialAnimTime, randomItem1, randomItem2, glassParent,
            _tweenPosGlassParent, ball, ballParent, glassPos, rightChoice, wrongChoice, playsCount,
            canCheck, lives, correctAnswer, selectedCharacter, gameOverPopUp, youWonPopUp,
            isGameOver, isAnimate, tapHint, chooseCues);
  HT_OPS(t, GameStart, SwitchGlass, RightChoice, WrongChoice, Reset, UnParentBall, GameOverFail,
         YouWon, RestartLevel, GameOverOk, GameCompleteOk);
  HT_ROUTINES(t, GameStartE, GlassAnimationE, ResetE);
}

HT_REGISTER(Glass) {
  HT_FIELDS(t, miniGame4Manager, _miniGame4Manager);
  HT_OPS(t, ObjectPointerDown);
}

namespace {
constexpr Color kGreen = mini_palette::kLeaf;
constexpr Color kRed = mini_palette::kCoral;
// The ball's hiding places in its parent's space, one under each glass.
constexpr float kHidingX[] = {-250, 0, 250};
// How high a lifted glass (or the raised glass row) stands.
constexpr float kLifted = 200;

void Move(GameObject* go, Vec3 to, float time, float delay = 0) {
  if (!go) return;
  Tween::MoveTo(go, {{"position", to},
                     {"time", time},
                     {"delay", delay},
                     {"islocal", true},
                     {"easetype", "linear"}});
}

void Scale(GameObject* go, float to, float time, float delay = 0) {
  if (!go) return;
  Tween::ScaleTo(go, {{"scale", Vec3{to, to, to}},
                      {"time", time},
                      {"delay", delay},
                      {"islocal", true},
                      {"easetype", "linear"}});
}

// Up to `to` and back to 1, each half of `time`.
void Pulse(GameObject* go, float to, float time) {
  Scale(go, to, time / 2);
  Scale(go, 1, time / 2, time / 2);
}

void LiftTo(GameObject* go, float y, float time) {
  if (!go) return;
  const Vec3 p = go->transform.localPosition();
  Move(go, {p.x, y, 0}, time);
}
}  // namespace

// ---- manager ----------------------------------------------------------------

void MiniGame4Manager::Start() {
  selectedCharacter = OpenMiniGame(gameObject());
  initialAnimTime = animTime;
  usable_ = Usable();
  glassPos.clear();
  numberList.clear();
  deletedList.clear();
  // Index i must mean the same glass in each list, so a missing glass gets a zero position instead
  // of being skipped. GameStartE puts the glasses back on these places each turn.
  for (size_t i = 0; i < glass.size(); ++i) {
    numberList.push_back(int32_t(i));
    glassPos.push_back(glass[i] ? glass[i]->transform.localPosition() : Vec3{});
  }
  StartCoroutine(IntroE(), "IntroE");
}

// Goes on after the first gap, so one run logs each missing piece. The result is kept in usable_;
// GameStart and SwitchGlass refuse to work without it, and the coroutines behind them index three
// glasses on that ground.
bool MiniGame4Manager::Usable() const {
  const std::string who = Where() + ": ";
  bool ok = true;
  auto need = [&](bool set, const char* field) {
    if (!set) {
      Log::Error(who + field + " is not set");
      ok = false;
    }
  };
  // The ball has exactly three hiding places, one under each glass.
  if (glass.size() != 3) {
    Log::Error(who + "glass needs 3 glasses, it has " + std::to_string(glass.size()));
    ok = false;
  }
  for (size_t i = 0; i < glass.size(); ++i)
    need(bool(glass[i]), ("glass[" + std::to_string(i) + "]").c_str());
  need(bool(glassParent), "glassParent");
  need(bool(ball), "ball");
  need(bool(ballParent), "ballParent");
  need(bool(rightChoice), "rightChoice");
  need(bool(wrongChoice), "wrongChoice");
  need(bool(gameOverPopUp), "gameOverPopUp");
  need(bool(youWonPopUp), "youWonPopUp");
  if (lives.empty()) {
    Log::Error(who + "lives is empty");
    ok = false;
  }
  for (size_t i = 0; i < lives.size(); ++i)
    need(bool(lives[i]), ("lives[" + std::to_string(i) + "]").c_str());
  return ok;
}

Routine MiniGame4Manager::IntroE() {
  co_await WaitForSeconds(MyConstants::NURSE_ANIM_TIME);
  isAnimate = false;
}

void MiniGame4Manager::Update() {
  if (Input::GetMouseButtonDown(0) && !isGameOver && !isAnimate && PressIsForTheGame()) {
    isAnimate = true;
    GameStart();
  }
  // The keys run steps by hand without looking at isAnimate: A starts swapping, S returns drawn
  // glasses to the pool, Z starts a turn and X resets the row.
  if (Input::GetKeyDown(Key::A)) SwitchGlass();
  if (Input::GetKeyDown(Key::S)) {
    numberList.insert(numberList.end(), deletedList.begin(), deletedList.end());
    deletedList.clear();
  }
  if (Input::GetKeyDown(Key::Z)) GameStart();
  if (Input::GetKeyDown(Key::X)) StartCoroutine(ResetE(), "ResetE");
  // The cue to tap shows exactly while a tap would start a turn.
  if (GameObject* hint = tapHint.get()) {
    const bool waiting = !isGameOver && !isAnimate && size_t(playsCount) < lives.size();
    if (hint->activeSelf() != waiting) hint->SetActive(waiting);
  }
  // The cue tweens are touched only when the state changes. They are rewound before being switched
  // off, since one stopped midway would leave its cup at an odd size.
  const bool choosing = canCheck && !isGameOver;
  for (auto& cue : chooseCues)
    if (TweenScale* t = cue.get(); t && t->enabled() != choosing) {
      if (!choosing) t->ResetToBeginning();
      t->SetEnabled(choosing);
    }
}

void MiniGame4Manager::GameStart() {
  // Without its pieces a turn would hide the ball nowhere; the error named them.
  if (!usable_) return;
  if (playsCount >= int32_t(lives.size())) return;
  rightChoice->transform.SetLocalScale({0, 0, 0});
  wrongChoice->transform.SetLocalScale({0, 0, 0});
  StartCoroutine(GameStartE(), "GameStartE");
}

Routine MiniGame4Manager::GameStartE() {
  switchCount = 0;
  for (size_t i = 0; i < glass.size(); ++i)
    if (glass[i]) glass[i]->transform.SetLocalPosition(glassPos[i]);
  // h picks both the hiding place and the glass, so it has to stay within 0 to 2: with h = 2 the
  // ball slides to x 250 and later goes into glass[2].
  const int h = Random::Range(0, 3);
  Log::Info("Random Ball position: " + std::to_string(h));
  Move(ball.get(), {kHidingX[h], 0, 0}, 0.4f);
  co_await WaitForSeconds(0.6f);
  if (_tweenPosGlassParent) _tweenPosGlassParent->SetEnabled(false);
  if (glassParent) LiftTo(glassParent.get(), 0, 0.4f);
  co_await WaitForSeconds(0.5f);
  if (ball && glass[size_t(h)]) {
    // As a child the ball travels with its glass through the swaps, and Glass::ObjectPointerDown
    // finds it by counting children.
    ball->SetParent(glass[size_t(h)].get(), true);
    ball->SetSiblingIndex(0);
  }
  co_await WaitForSeconds(0.5f);
  SwitchGlass();
}

// Takes a random entry out of the pool: `position` is its place in numberList, the return value
// the glass index stored there. From {0, 1, 2} position 1 gives glass 1 and leaves {0, 2}, so a
// second draw cannot pick the same glass. The list must not be empty.
int32_t MiniGame4Manager::Draw(int32_t& position) {
  position = Random::Range(0, int(numberList.size()));
  const int32_t index = numberList[size_t(position)];
  Log::Info("Random Get : " + std::to_string(position) +
            " and the value at this index is: " + std::to_string(index));
  numberList.erase(numberList.begin() + position);
  deletedList.push_back(index);
  return index;
}

void MiniGame4Manager::SwitchGlass() {
  // A second swap started by hand while one runs would leave fewer than two
  // glasses to draw from.
  if (!usable_ || numberList.size() < 2) return;
  randomItem1 = Draw(random1);
  randomItem2 = Draw(random2);
  StartCoroutine(GlassAnimationE(), "GlassAnimationE");
}

// Both places are read before anything moves, since each glass heads for the other's. A finished
// swap starts the next one through SwitchGlass. With the default animTime a swap takes 0.1 + 0.3 +
// 0.05 = 0.45 s.
Routine MiniGame4Manager::GlassAnimationE() {
  animTime = initialAnimTime;
  GameObject* g1 = glass[size_t(randomItem1)].get();
  GameObject* g2 = glass[size_t(randomItem2)].get();
  if (g1) tempPos1 = g1->transform.localPosition();
  if (g2) tempPos2 = g2->transform.localPosition();
  co_await WaitForSeconds(0.1f);
  // Refills the pool for the next swap. The changed order does no harm, because Draw returns the
  // stored value and not its place.
  numberList.insert(numberList.end(), deletedList.begin(), deletedList.end());
  deletedList.clear();
  // The first glass passes behind, the second in front.
  Move(g1, {tempPos2.x, tempPos2.y, 1}, animTime);
  Pulse(g1, 0.6f, animTime);
  Move(g2, {tempPos1.x, tempPos1.y, -1}, animTime);
  Pulse(g2, 1.4f, animTime);
  co_await WaitForSeconds(animTime);
  // A little slack, so that the tweens have ended before z is set back from 1 and -1 to 0.
  co_await WaitForSeconds(0.05f);
  switchCount += 1;
  for (auto& g : glass)
    if (g)
      g->transform.SetLocalPosition(
          {g->transform.localPosition().x, g->transform.localPosition().y, 0});
  if (switchCount < maxSwitch)
    SwitchGlass();
  else
    canCheck = true;
}

// The ball leaves its glass before ResetE lifts the glasses, or it would rise together with the
// one that hid it.
void MiniGame4Manager::UnParentBall() {
  if (ball && ballParent) ball->SetParent(ballParent.get(), true);
  StartCoroutine(ResetE(), "ResetE");
}

void MiniGame4Manager::RightChoice() {
  Score(true);
}

void MiniGame4Manager::WrongChoice() {
  Score(false);
}

// Colours one life marker per turn, in order, and counts the right answers. After the last marker
// three right answers win, whatever the number of markers: right, wrong, right, right, wrong over
// five opens the won card. ResetE is started first but waits before it acts, so it sees the new
// playsCount.
void MiniGame4Manager::Score(bool right) {
  UnParentBall();
  PlayCue(right ? MiniGameCue::Catch : MiniGameCue::Miss);
  if (GameObject* mark = (right ? rightChoice : wrongChoice).get()) {
    Scale(mark, 3, 0.4f);
    Scale(mark, 2, 0.2f, 0.4f);
  }
  // A manual or late choice after the last turn has no marker left to colour.
  if (playsCount >= int32_t(lives.size())) return;
  if (Image* life = lives[size_t(playsCount)].get()) life->color = right ? kGreen : kRed;
  if (right) correctAnswer += 1;
  playsCount += 1;
  if (playsCount == int32_t(lives.size())) {
    // Both delays below outlast ResetE's 2.4 s of waits, so the card opens after the row is back
    // up. The strings must follow any renaming of the two methods.
    isGameOver = true;
    if (correctAnswer < 3)
      Invoke("GameOverFail", 3);
    else
      Invoke("YouWon", 3.5f);
  }
}

void MiniGame4Manager::Reset() {
  StartCoroutine(ResetE(), "ResetE");
}

// After a choice the first second belongs to the tapped glass, which is already rising; then all
// of them rise to show what they hid. At the end they drop to 0 while the row itself goes up to
// 200, ready for the next turn.
Routine MiniGame4Manager::ResetE() {
  co_await WaitForSeconds(1);
  switchCount = 0;
  for (auto& g : glass) LiftTo(g.get(), kLifted, 1);
  co_await WaitForSeconds(1);
  for (auto& g : glass) LiftTo(g.get(), 0, 0.2f);
  LiftTo(glassParent.get(), kLifted, 0.2f);
  co_await WaitForSeconds(0.4f);
  if (_tweenPosGlassParent) _tweenPosGlassParent->SetEnabled(true);
  // After the last turn isAnimate stays true, which keeps taps and the tap cue off.
  if (playsCount < int32_t(lives.size())) isAnimate = false;
}

void MiniGame4Manager::GameOverFail() {
  Log::Info("GameOver");
  PlayCue(MiniGameCue::Lost);
  if (gameOverPopUp) gameOverPopUp->SetActive(true);
  FlurryAnalyticsCheck::EndSessionFlurry();
}

void MiniGame4Manager::YouWon() {
  Log::Info("You Won");
  UnlockSelectedCharacter(selectedCharacter);
  FlurryAnalyticsCheck::EndSessionFlurry();
  PlayCue(MiniGameCue::Won);
  if (youWonPopUp) youWonPopUp->SetActive(true);
}

void MiniGame4Manager::RestartLevel() {
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
  Engine::Get().scenes().LoadScene("MiniGame-4");
}

void MiniGame4Manager::GameOverOk() {
  BackToLevelHub(false);
}

void MiniGame4Manager::GameCompleteOk() {
  BackToLevelHub(true);
}

// ---- glasses ----------------------------------------------------------------

void Glass::Start() {
  if (!miniGame4Manager) {
    Log::Error(Where() + ": miniGame4Manager is not set");
    return;
  }
  _miniGame4Manager = miniGame4Manager->GetComponent<MiniGame4Manager>();
  if (!_miniGame4Manager)
    Log::Error(Where() + ": miniGame4Manager '" + miniGame4Manager->Path() +
               "' has no MiniGame4Manager");
}

MiniGame4Manager* Glass::Manager() {
  if (!_miniGame4Manager && miniGame4Manager)
    _miniGame4Manager = miniGame4Manager->GetComponent<MiniGame4Manager>();
  return _miniGame4Manager.get();
}

// The children are counted before the manager is told, because either answer takes the ball out of
// its glass. A glass must have exactly one child of its own; one more would make each tap on it
// count as right.
void Glass::ObjectPointerDown() {
  MiniGame4Manager* m = Manager();
  if (!m || !m->canCheck) return;
  // Cleared at once, so only the first tap of a turn counts.
  m->canCheck = false;
  // The glass's own child plus the ball.
  if (gameObject()->childCount() > 1) {
    Log::Info("CORRECT ANSWER");
    m->RightChoice();
  } else {
    Log::Info("WRONG ANSWER");
    m->WrongChoice();
  }
  LiftTo(gameObject(), kLifted, 1);
}

}  // namespace ht
