/*
 * Plays one timed sequence from Start: the fill amount rises, the tray slides out, the panel
 * swells and shrinks, then the hole and the close-up are destroyed. Start looks up its references
 * before launching the routine, which relies on them later. Tweens run beside the routine, so its
 * waits alone decide how the steps overlap.
 */
#include "gameplay/teeth_filling_anim.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/caries_tools.h"

namespace ht {

namespace {
// The target is measured from where the object stands at the call, so successive moves add up: a
// tray resting at 0 goes to 70, then to -470.
void MoveByX(GameObject* go, float dx, float time) {
  if (!go) return;
  Vec3 to = go->transform.localPosition() + Vec3{dx, 0, 0};
  Tween::MoveTo(go, {{"position", to}, {"time", time}, {"islocal", true}});
}

void ScaleLinear(GameObject* go, Vec3 to, float time) {
  Tween::ScaleTo(go, {{"scale", to}, {"time", time}, {"islocal", true}, {"easetype", "linear"}});
}
}  // namespace

void TeethFillingAnim::Start() {
  imgOfFillingTeeth = gameObject()->GetComponent<Image>();
  if (!imgOfFillingTeeth) Log::Error(Where() + ": no Image on its object");
  _gameplayMainManager = Engine::Get().FindObjectOfType<GameplayMainManager>();
  _teethHoleRemoveTool =
      teethHoleRemoveToolGO ? teethHoleRemoveToolGO->GetComponent<TeethHoleRemoveTool>() : nullptr;
  if (!_teethHoleRemoveTool)
    Log::Error(Where() + ": teethHoleRemoveToolGO is not an object with a TeethHoleRemoveTool");
  StartCoroutine(TeethFillingE(), "TeethFillingE");
}

Routine TeethFillingAnim::TeethFillingE() {
  co_await WaitForSeconds(1);
  // Counted from the start rather than summed, so that the hundredth tick
  // leaves the tooth exactly full.
  const float from = fillAmountTeeth;
  for (int tick = 1; tick <= 100; ++tick) {
    fillAmountTeeth = from + float(tick) / 100;
    if (imgOfFillingTeeth) imgOfFillingTeeth->fillAmount = fillAmountTeeth;
    co_await WaitForSeconds(0.01f);
  }
  Log::Info("done");
  co_await WaitForSeconds(1);
  MoveByX(trayParent.get(), 70, 0.3f);
  co_await WaitForSeconds(0.3f);
  MoveByX(trayParent.get(), -540, 1.2f);
  // Longer than the 1.2 second slide, so the tray finishes moving before it is destroyed.
  co_await WaitForSeconds(1.4f);
  if (trayParent) Destroy(trayParent.get());
  if (_gameplayMainManager) _gameplayMainManager->EnableGreenOxygen();
  ScaleLinear(popupParent.get(), {1.3f, 1.3f, 1.3f}, 0.3f);
  // Shorter than the 0.3 second growth, so the shrinking starts before the panel has settled at
  // 1.3.
  co_await WaitForSeconds(0.25f);
  ScaleLinear(popupParent.get(), {0, 0, 0}, 0.4f);
  co_await WaitForSeconds(1);
  if (transparent) transparent->SetActive(false);
  if (teethHole) Destroy(teethHole.get());
  if (_teethHoleRemoveTool) _teethHoleRemoveTool->EnableTween();
  co_await WaitForSeconds(0.2f);
  // Comes last because the filling image that runs this routine sits inside the close-up.
  if (parentInnveViewTeeth) Destroy(parentInnveViewTeeth.get());
}

HT_REGISTER(TeethFillingAnim) {
  HT_FIELDS(t, imgOfFillingTeeth, fillAmountTeeth, trayParent, popupParent, transparent, teethHole,
            parentInnveViewTeeth, teethHoleRemoveToolGO, _teethHoleRemoveTool,
            _gameplayMainManager);
  HT_ROUTINES(t, TeethFillingE);
}

}  // namespace ht
