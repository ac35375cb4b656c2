/*
 * Runs a tapping game in which copies of templates pop out of holes. StartGame launches two
 * coroutines on the manager: one counts the time down and picks the result by comparing score with
 * targetScore, the other spawns until the first sets gameOver. Each copy runs its own routines,
 * rising, staying and sinking, unless a tap adjusts the manager's score and switches it to the hit
 * pulse. Its canDisappear flag decides which of the two endings destroys it.
 */
#include "minigames/mini_game3.h"

#include <string>

#include "engine/engine.h"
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

using M = MiniGame3Manager;
using H = M3_HiddenObjects;

HT_REGISTER(MiniGame3Manager) {
  HT_FIELDS(t, score, scoreText, objectParent, objectToAppear, gameOver, timeLeftTxt, timeLeft,
            minute, second, targetScore, gameOverPopUp, selectedCharacter, youWonPopup,
            totalObjectAtOnce, position, newPosition);
  HT_OPS(t, IncreaseScore, DecreaseScore, GameOver, YouWon, RestartLevel, GameOverOk,
         GameCompleteOk, StartGame);
  HT_ROUTINES(t, CountDownE, InstantiateObjectsE);
}

HT_REGISTER(M3_HiddenObjects) {
  HT_FIELDS(t, animTime, canDisappear, gameManager, _miniGame3Manager);
  HT_OPS(t, ObjectPointerDown, AppearObject);
  HT_ROUTINES(t, AppearAnimationE, DisAppearAnimationE, HitAnimationE);
}

namespace {
constexpr const char* kTarget = "Mini3_Target";
constexpr const char* kNotTarget = "Mini3_NotTarget";
// StartCoroutine and StopCoroutine must be given the same name, or a hit would leave the old
// routine running.
constexpr const char* kAppear = "AppearAnimationE";
constexpr const char* kDisappear = "DisAppearAnimationE";
constexpr const char* kHit = "HitAnimationE";
constexpr Color kBlue = mini_palette::kSky;
constexpr Color kRed = mini_palette::kCoral;
// Local heights in the hole's space.
constexpr float kBelow = -160, kDeepBelow = -180, kTop = 35, kRest = 0;
}  // namespace

// ---- manager ----------------------------------------------------------------

void MiniGame3Manager::Start() {
  selectedCharacter = OpenMiniGame(gameObject());
  const std::string who = Where() + ": ";
  if (!scoreText) Log::Error(who + "scoreText is not set");
  if (!timeLeftTxt) Log::Error(who + "timeLeftTxt is not set");
  if (!gameOverPopUp) Log::Error(who + "gameOverPopUp is not set");
  if (!youWonPopup) Log::Error(who + "youWonPopup is not set");
  Invoke("StartGame", MyConstants::NURSE_ANIM_TIME);
}

void MiniGame3Manager::StartGame() {
  StartCoroutine(CountDownE(), "CountDownE");
  // Without usable holes and templates the minute still runs out to a result.
  if (SpawnDataUsable()) StartCoroutine(InstantiateObjectsE(), "InstantiateObjectsE");
}

// Stops at the first problem and logs it. InstantiateObjectsE and PickTemplate rely on a true
// result, since they draw indices without checking the lists again.
bool MiniGame3Manager::SpawnDataUsable() const {
  const std::string who = Where() + ": ";
  // A double spawn needs two different holes; with one the redraw never ends.
  if (objectParent.size() < 2) {
    Log::Error(who + "objectParent needs at least 2 holes, it has " +
               std::to_string(objectParent.size()));
    return false;
  }
  if (objectToAppear.empty()) {
    Log::Error(who + "objectToAppear is empty");
    return false;
  }
  for (size_t i = 0; i < objectParent.size(); ++i)
    if (!objectParent[i]) {
      Log::Error(who + "objectParent[" + std::to_string(i) + "] is not set");
      return false;
    }
  for (size_t i = 0; i < objectToAppear.size(); ++i)
    if (!objectToAppear[i]) {
      Log::Error(who + "objectToAppear[" + std::to_string(i) + "] is not set");
      return false;
    }
  return true;
}

Routine MiniGame3Manager::CountDownE() {
  while (timeLeft > 0) {
    ShowTimeLeft(timeLeft, minute, second, timeLeftTxt.get());
    timeLeft -= 1;
    co_await WaitForSeconds(1);
    if (timeLeft == 0) {
      // Ends the spawning loop, which reads the flag at the top of each pass. A score equal to the
      // target wins: with a target of 100, 90 loses and 100 wins.
      gameOver = true;
      if (score < targetScore)
        GameOver();
      else
        YouWon();
    }
  }
}

Routine MiniGame3Manager::InstantiateObjectsE() {
  co_await WaitForSeconds(1);
  const int holes = int(objectParent.size());
  while (!gameOver) {
    // The upper bound is excluded, so this draws 1 or 2. A pass with one object takes 2 seconds, a
    // pass with two takes 2.5.
    totalObjectAtOnce = Random::Range(1, 3);
    const GameObject* first = PickTemplate();
    position = Random::Range(0, holes);
    Log::Info("Position: " + std::to_string(position));
    Place(first, position);
    if (totalObjectAtOnce == 2) {
      // Starting equal to position forces at least one draw: after position 3, a drawn 3 is thrown
      // away and a 0 is kept.
      newPosition = position;
      co_await WaitForSeconds(0.5f);
      while (newPosition == position) newPosition = Random::Range(0, holes);
      Log::Info("Position: " + std::to_string(newPosition));
      Place(PickTemplate(), newPosition);
    }
    co_await WaitForSeconds(2);
  }
}

const GameObject* MiniGame3Manager::PickTemplate() const {
  return objectToAppear[size_t(Random::Range(0, int(objectToAppear.size())))].get();
}

void MiniGame3Manager::Place(const GameObject* pick, int hole) {
  GameObject* parent = objectParent[size_t(hole)].get();
  // A hole or template destroyed since the start.
  if (!parent || !pick) return;
  // Made a child of the hole, so the local heights in the animations are measured from that hole.
  GameObject* copy = Engine::Get().Instantiate(pick, parent);
  if (!copy) return;
  copy->SetActive(true);
  if (auto* hidden = copy->GetComponent<M3_HiddenObjects>())
    hidden->AppearObject();
  else
    Log::Error("MiniGame3Manager: template '" + pick->Path() + "' has no M3_HiddenObjects");
}

void MiniGame3Manager::ShowScore(Color color) {
  if (!scoreText) return;
  scoreText->SetText(std::to_string(score));
  scoreText->color = color;
}

void MiniGame3Manager::IncreaseScore() {
  PlayCue(MiniGameCue::Squash);
  score += 10;
  ShowScore(kBlue);
}

void MiniGame3Manager::DecreaseScore() {
  PlayCue(MiniGameCue::Miss);
  // Gains and losses are both 10, so a score that began at 0 stays a multiple of 10 and does not
  // go negative: 10 drops to 0, and 0 stays.
  if (score > 0) score -= 10;
  ShowScore(kRed);
}

void MiniGame3Manager::GameOver() {
  PlayCue(MiniGameCue::Lost);
  if (gameOverPopUp) gameOverPopUp->SetActive(true);
}

void MiniGame3Manager::YouWon() {
  Log::Info("YOU WON");
  // The character is freed as soon as the time runs out with enough points, before the child
  // confirms the card.
  UnlockSelectedCharacter(selectedCharacter);
  PlayCue(MiniGameCue::Won);
  if (youWonPopup) youWonPopup->SetActive(true);
}

void MiniGame3Manager::RestartLevel() {
  FlurryAnalyticsCheck::EndSessionFlurry();
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
  Engine::Get().scenes().LoadScene("MiniGame-3");
}

void MiniGame3Manager::LeaveTo(bool goOn) {
  FlurryAnalyticsCheck::EndSessionFlurry();
  BackToLevelHub(goOn);
}

void MiniGame3Manager::GameOverOk() {
  LeaveTo(false);
}

void MiniGame3Manager::GameCompleteOk() {
  LeaveTo(true);
}

// ---- pop-up objects ---------------------------------------------------------

void M3_HiddenObjects::Start() {
  if (!gameManager) {
    Log::Error(Where() + ": gameManager is not set");
    return;
  }
  _miniGame3Manager = gameManager->GetComponent<MiniGame3Manager>();
  if (!_miniGame3Manager)
    Log::Error(Where() + ": gameManager '" + gameManager->Path() + "' has no MiniGame3Manager");
}

MiniGame3Manager* M3_HiddenObjects::Manager() {
  // A tap in the frame the copy was made comes before its Start.
  if (!_miniGame3Manager && gameManager)
    _miniGame3Manager = gameManager->GetComponent<MiniGame3Manager>();
  return _miniGame3Manager.get();
}

void M3_HiddenObjects::MoveLocal(float y, float time) {
  // Does not wait for the tween, so a caller that needs the move finished waits for its duration
  // itself.
  Tween::MoveTo(
      gameObject(),
      {{"position", Vec3{0, y, 0}}, {"time", time}, {"islocal", true}, {"easetype", "linear"}});
}

void M3_HiddenObjects::AppearObject() {
  StartCoroutine(AppearAnimationE(), kAppear);
}

Routine M3_HiddenObjects::AppearAnimationE() {
  transform().SetLocalPosition({0, kBelow, 0});
  transform().SetLocalScale({1, 1, 1});
  static constexpr float kStay[] = {0.8f, 1.0f, 1.3f, 0.2f};
  const int k = Random::Range(1, 5);
  co_await WaitForSeconds(0.1f);
  PlayCue(MiniGameCue::PopUp);
  MoveLocal(kTop, animTime);
  co_await WaitForSeconds(animTime);
  MoveLocal(kRest, 0.1f);
  // The stay is counted from the start of the 0.1 second settling move, so k of 4 gives 0.2
  // seconds, about half of it at rest.
  co_await WaitForSeconds(kStay[k - 1]);
  StartCoroutine(DisAppearAnimationE(), kDisappear);
}

Routine M3_HiddenObjects::DisAppearAnimationE() {
  if (!canDisappear) co_return;
  // A short hop before sinking. The sink starts after 0.08 seconds, just before the 0.1 second hop
  // would end, and goes to -180, below the -160 the rise began from.
  MoveLocal(kTop, 0.1f);
  co_await WaitForSeconds(0.08f);
  MoveLocal(kDeepBelow, animTime);
  co_await WaitForSeconds(animTime);
  // Checked again because a tap may have come during the waits; the copy is then left for
  // HitAnimationE to destroy.
  if (canDisappear) Destroy(gameObject());
}

void M3_HiddenObjects::ObjectPointerDown() {
  // Lets each copy score once: the first tap clears the flag, and later taps during the pulse
  // return here.
  if (!canDisappear) return;
  if (MiniGame3Manager* m = Manager()) {
    if (gameObject()->tag == kTarget)
      m->IncreaseScore();
    else if (gameObject()->tag == kNotTarget)
      m->DecreaseScore();
  }
  canDisappear = false;
  StartCoroutine(HitAnimationE(), kHit);
}

Routine M3_HiddenObjects::HitAnimationE() {
  canDisappear = false;
  StopCoroutine(kDisappear);
  // A hit while still rising would otherwise carry on up to the bounce top and
  // start the sink from there in the middle of the hit pulse.
  StopCoroutine(kAppear);
  // The move is a tween apart from the routines that began it, so it is stopped as well before the
  // copy is set to its resting height.
  Tween::Stop(gameObject(), "move");
  transform().SetLocalPosition({0, kRest, 0});
  co_await WaitForSeconds(0.05f);
  // Pairs of scale and wait, making two swells to 1.3 and back. With the 0.05 seconds above, the
  // waits add up to 0.55; the last one outlasts its 0.1 second tween, so the copy rests briefly at
  // normal size before it is destroyed.
  static constexpr float kPulse[][2] = {{1.3f, 0.1f}, {1.0f, 0.1f}, {1.3f, 0.1f}, {1.0f, 0.2f}};
  for (const auto& [scale, wait] : kPulse) {
    Tween::ScaleTo(gameObject(),
                   {{"scale", Vec3{scale, scale, scale}}, {"time", 0.1f}, {"easetype", "linear"}});
    co_await WaitForSeconds(wait);
  }
  Destroy(gameObject());
}

}  // namespace ht
