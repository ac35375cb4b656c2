/*
 * Ties three behaviours together around one flag, decided_. The manager starts a one-second
 * countdown after an opening delay, while Tablet turns the input axes into velocity until its
 * height passes kWinY and it calls Complete. Whichever of Complete and GameOver comes first gets
 * decided_ set, and the other then returns early; Tablet reads the flag through decided() and
 * stops steering. SmoothCamera2D shares no state with them and eases towards its target's position
 * through SmoothDamp.
 */
#include "minigames/mini_game2.h"

#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "minigames/mini_game_palette.h"
#include "minigames/mini_game_results.h"
#include "monetization/tessivo.h"

namespace ht {

using M = MiniGame2Manager;
using T = Tablet;
using C = SmoothCamera2D;

HT_REGISTER(MiniGame2Manager) {
  HT_FIELDS(t, timeLeft, minute, second, timeLeftTxt, charac, selectedCharacter, youWon, gameOver,
            joystickHint, joystick);
  HT_OPS(t, StartGame, RestartLevel, GameOverOk, GameCompleteOk, GameOver, YouWon, Complete);
  HT_ROUTINES(t, CountDownE);
}

HT_REGISTER(Tablet) {
  HT_FIELDS(t, _rigidbody2D, Speed, movex, movey, srOfTablet, _miniGame2Manager, cleardLevel);
}

HT_REGISTER(SmoothCamera2D) {
  HT_FIELDS(t, dampTime, velocity, target);
}

namespace {
constexpr const char* kScene = "MiniGame-2";
constexpr const char* kWall = "PipeCollider";
constexpr Color kWhite = mini_palette::kWhite;
constexpr Color kRed = mini_palette::kCoral;
// The top of the pipe and the band the camera follows, in metres at the physics
// scale of 100 world units a metre, like every other mini-game's distances.
constexpr float kWinY = 26.5f * Physics2D::kPixelsPerMeter;
// At 100 units a metre the camera follows from 0 to 2000 while the win line lies at 2650, so the
// last stretch is climbed in a still view.
constexpr float kFollowBottom = 0;
constexpr float kFollowTop = 20.0f * Physics2D::kPixelsPerMeter;
// Seconds between two wall bump sounds.
constexpr double kBumpGap = 0.35;

// A critically damped spring towards `target` that reaches it in about
// `smoothTime`, never overshooting; `velocity` carries its state between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (!(dt > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x). With smoothTime 0.15 and dt 1/60, x is 0.222 and decay about 0.80; from
  // rest at 0 with target 100, the step gives out of about 2.1 and velocity of about 237.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Both sides agree once the step has crossed the target, from below or from above. Clearing
  // velocity as well keeps leftover speed from carrying the next frame past it.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

// ---- manager ----------------------------------------------------------------

void MiniGame2Manager::Start() {
  selectedCharacter = OpenMiniGame(gameObject());
  charac = MyUtils::GetInt(MyConstants::SELECTED_LEVEL);
  const std::string who = Where() + ": ";
  if (!timeLeftTxt) Log::Error(who + "timeLeftTxt is not set");
  if (!youWon) Log::Error(who + "youWon is not set");
  if (!gameOver) Log::Error(who + "gameOver is not set");
  if (!FindObjectOfType<Tablet>()) Log::Error(who + "no Tablet in the scene");
  // The tablet can already be steered during this delay, so a win may come before the clock
  // starts.
  Invoke("StartGame", MyConstants::NURSE_ANIM_TIME);
}

void MiniGame2Manager::Update() {
  GameObject* hint = joystickHint.get();
  if (hint && hint->activeSelf() && joystick && joystick->held()) hint->SetActive(false);
}

void MiniGame2Manager::StartGame() {
  if (decided_) return;
  StartCoroutine(CountDownE(), "CountDownE");
}

Routine MiniGame2Manager::CountDownE() {
  // The time is shown before it is lowered, so a start of 120 shows 120 first and 1 last, and
  // GameOver follows 120 waits of one second.
  while (timeLeft > 0) {
    ShowTimeLeft(timeLeft, minute, second, timeLeftTxt.get());
    timeLeft -= 1;
    co_await WaitForSeconds(1);
    if (timeLeft == 0) GameOver();
  }
}

void MiniGame2Manager::GameOver() {
  // Once won, the time-out card never follows.
  if (decided_) return;
  decided_ = true;
  PlayCue(MiniGameCue::Lost);
  if (gameOver) gameOver->SetActive(true);
}

void MiniGame2Manager::YouWon() {
  decided_ = true;
  // Covers both states of the clock: a running countdown, found by the name StartGame gave it, or
  // a StartGame call still pending.
  StopCoroutine("CountDownE");
  CancelInvoke("StartGame");
  if (youWon) youWon->SetActive(true);
}

void MiniGame2Manager::Complete() {
  // Reaching the top behind the time-out card wins nothing.
  if (decided_) return;
  Log::Info("COMPLETE");
  // The maze's own bell run over the win every mini-game plays (both in C).
  if (SoundController* sound = SoundController::Instance()) sound->PlayMazeWonSound();
  PlayCue(MiniGameCue::Won);
  // The unlock is done here and not in YouWon, so YouWon called alone stops the clock and shows
  // the card without freeing anyone.
  UnlockSelectedCharacter(selectedCharacter);
  YouWon();
  FlurryAnalyticsCheck::EndSessionFlurry();
}

void MiniGame2Manager::RestartLevel() {
  Engine::Get().scenes().LoadScene(kScene);
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
  FlurryAnalyticsCheck::EndSessionFlurry();
}

void MiniGame2Manager::GameOverOk() {
  FlurryAnalyticsCheck::EndSessionFlurry();
  BackToLevelHub(false);
}

void MiniGame2Manager::GameCompleteOk() {
  FlurryAnalyticsCheck::EndSessionFlurry();
  BackToLevelHub(true);
}

// ---- tablet -----------------------------------------------------------------

void Tablet::Start() {
  const std::string who = Where() + ": ";
  if (!_rigidbody2D) _rigidbody2D = gameObject()->GetComponent<Rigidbody2D>();
  if (!srOfTablet) srOfTablet = gameObject()->GetComponent<SpriteRenderer>();
  _miniGame2Manager = FindObjectOfType<MiniGame2Manager>();
  if (!_rigidbody2D) Log::Error(who + "no Rigidbody2D to move");
  if (!srOfTablet) Log::Error(who + "no SpriteRenderer to colour");
  if (!_miniGame2Manager) Log::Error(who + "no MiniGame2Manager in the scene");
}

void Tablet::Update() {
  if (cleardLevel) return;
  const bool over = _miniGame2Manager && _miniGame2Manager->decided();
  movex = over ? 0 : Input::GetAxis("Horizontal");
  movey = over ? 0 : Input::GetAxis("Vertical");
  // Written after a time-out too, so a tablet caught moving is halted instead of keeping its last
  // velocity.
  if (_rigidbody2D) _rigidbody2D->velocity = {Speed * movex, Speed * movey};
  if (transform().position().y > kWinY && !over) {
    cleardLevel = true;
    if (_rigidbody2D) _rigidbody2D->velocity = {0, 0};
    if (_miniGame2Manager) _miniGame2Manager->Complete();
  }
}

void Tablet::Touch(Collider2D& other, int change) {
  if (other.gameObject()->tag != kWall) return;
  // Counted, so that leaving one wall while pressed against another stays red.
  const bool bumped = walls_ == 0 && change > 0;
  // Entering walls A and B gives 2 and leaving A gives 1, so the tablet stays red. The floor at 0
  // absorbs an exit with no counted entry; at -1, the next touch would only reach 0 and show
  // white.
  walls_ = std::max(0, walls_ + change);
  // One bump a touch, and not a buzz while the child rubs along a wall.
  if (bumped && Time::time() - lastBump_ + kClockTolerance >= kBumpGap) {
    lastBump_ = Time::time();
    if (SoundController* sound = SoundController::Instance()) sound->PlayWallBumpSound();
  }
  if (srOfTablet) srOfTablet->color = walls_ > 0 ? kRed : kWhite;
}

void Tablet::OnCollisionEnter2D(Collider2D& other) {
  Touch(other, +1);
}

void Tablet::OnCollisionExit2D(Collider2D& other) {
  Touch(other, -1);
}

void Tablet::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject()->tag == kWall) Log::Info("Collided with Pipe");
  Touch(other, +1);
}

void Tablet::OnTriggerExit2D(Collider2D& other) {
  if (other.gameObject()->tag == kWall) Log::Info("exit");
  Touch(other, -1);
}

// ---- camera -----------------------------------------------------------------

void SmoothCamera2D::Update() {
  GameObject* t = target.get();
  Camera* cam = gameObject()->GetComponent<Camera>();
  if (!t || !cam) return;
  const Vec3 at = t->transform.position();
  if (!(at.y > kFollowBottom && at.y < kFollowTop)) return;
  const Vec3 p = cam->WorldToViewportPoint(at);
  // Taking the view's centre at the target's own depth makes at - centre the shift that would put
  // the target in the middle of the screen.
  const Vec3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, p.z});
  Vec3 pos = transform().position();
  const Vec3 destination = pos + (at - centre);
  const float dt = Time::deltaTime();
  pos.x = SmoothDamp(pos.x, destination.x, velocity.x, dampTime, dt);
  pos.y = SmoothDamp(pos.y, destination.y, velocity.y, dampTime, dt);
  pos.z = SmoothDamp(pos.z, destination.z, velocity.z, dampTime, dt);
  // Overrides the damped x, so sideways steering does not shift the view.
  pos.x = 0;
  transform().SetPosition(pos);
}

}  // namespace ht
