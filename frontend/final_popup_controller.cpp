/*
 * Fills the reward texts with random counts, sends the balloons drifting, and leads back to the
 * level selection scene. Awake does the texts at once and leaves the balloons to a coroutine. Both
 * buttons load the same scene; what differs is LevelSelectionManager::toNextLevelDirectly, which
 * only Next sets here and which the hub reads in its Start.
 */
#include "frontend/final_popup_controller.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"

namespace ht {

using C = FinalPopupController;

HT_REGISTER(FinalPopupController) {
  HT_FIELDS(t, loading, valueTexts, randomValueToTextsMin, randomValueToTextsMax, delay, ballons,
            moveRange1, moveRange2, durationRange1, durationRange2);
  HT_OPS(t, OnClickNext, OnClickHome);
  HT_ROUTINES(t, OnClickingHome);
}

namespace {
constexpr const char* kLevels = "LevelSelectionScreen";

// A uniform draw between two bounds given in either order.
float Between(float a, float b) {
  // Bounds of 300 and -300 become a draw from -300 to 300, so the corners of the box may be set in
  // any order.
  auto [lo, hi] = std::minmax(a, b);
  return Random::Range(lo, hi);
}
}  // namespace

void FinalPopupController::Awake() {
  if (randomValueToTextsMax <= randomValueToTextsMin)
    Log::Error(Where() + ": randomValueToTextsMax (" + std::to_string(randomValueToTextsMax) +
               ") must be above randomValueToTextsMin (" + std::to_string(randomValueToTextsMin) +
               ")");
  for (size_t i = 0; i < valueTexts.size(); ++i) {
    Text* text = valueTexts[i].get();
    if (!text) {
      Log::Error(Where() + ": valueTexts[" + std::to_string(i) + "] is not set");
      continue;
    }
    // The upper bound is exclusive: with the defaults 1 and 7 the text runs from "1x" to "6x".
    text->SetText(std::to_string(Random::Range(randomValueToTextsMin, randomValueToTextsMax)) +
                  "x");
  }
  StartCoroutine(MoveBallonsE(), "MoveBallonsE");
}

Routine FinalPopupController::MoveBallonsE() {
  co_await WaitForSeconds(delay);
  for (size_t i = 0; i < ballons.size(); ++i) {
    GameObject* ballon = ballons[i].get();
    if (!ballon) {
      Log::Error(Where() + ": ballons[" + std::to_string(i) + "] is not set");
      continue;
    }
    // Each balloon draws its own target and duration, with x and y drawn apart, so they spread
    // over the box.
    Vec2 to{Between(moveRange1.x, moveRange2.x), Between(moveRange1.y, moveRange2.y)};
    SeqTween::AnchorPos(ballon, to, Between(durationRange1, durationRange2));
  }
}

void FinalPopupController::Update() {
  // A tester's shortcut: the popup alone, afresh.
  if (Input::GetKeyDown(Key::K)) Engine::Get().scenes().LoadScene("FinalPopup");
}

void FinalPopupController::OnClickNext() {
  Exit::stopAtLoading = true;
  // Set before the load because the hub's Start acts on it. With level index 2 just finished, the
  // hub raises the unlocked count to at least 4 and starts index 3, if that one is playable.
  LevelSelectionManager::toNextLevelDirectly = true;
  Engine::Get().scenes().LoadScene(kLevels);
}

void FinalPopupController::OnClickHome() {
  // The back key under the popup would freeze the game, and with it this wait.
  Exit::stopAtLoading = true;
  StartCoroutine(OnClickingHome(), "OnClickingHome");
}

Routine FinalPopupController::OnClickingHome() {
  if (GameObject* panel = loading.get())
    panel->SetActive(true);
  else
    Log::Error(Where() + ": loading is not set");
  co_await WaitForSeconds(1);
  Engine::Get().scenes().LoadScene(kLevels);
}

}  // namespace ht
