#include "gameplay/tools/brown_dirt_collider.h"

#include "engine/log.h"

namespace ht {

namespace {
bool IsTool(const Collider2D& c) {
  return c.gameObject() && c.gameObject()->name == BrownDirtCollider::kToolName;
}
}  // namespace

void BrownDirtCollider::Start() {
  imgOfThis = gameObject()->GetComponent<Image>();
  _boxCollider2D = gameObject()->GetComponent<BoxCollider2D>();
  if (GameObject* tool = brownDirtRemoverToolGO.get())
    _brownDirtRemoverTool = tool->GetComponent<BrownDirtRemoverTool>();
  if (!_brownDirtRemoverTool)
    Log::Error(WhereUnquoted() +
               ": brownDirtRemoverToolGO is not an object with a BrownDirtRemoverTool");
}

void BrownDirtCollider::OnTriggerEnter2D(Collider2D& other) {
  if (!IsTool(other)) return;
  Log::Info("Enter");
  isCollided = true;
  // Touched again while the fading still waits out its step: the running
  // routine carries on. A second one would fade twice as fast and could count
  // the stain twice.
  if (!IsRunning("DirtRemoveE")) StartCoroutine(DirtRemoveE(), "DirtRemoveE");
}

void BrownDirtCollider::OnTriggerExit2D(Collider2D& other) {
  if (!IsTool(other)) return;
  Log::Info("Exit");
  isCollided = false;
}

Routine BrownDirtCollider::DirtRemoveE() {
  while (isCollided && count < kSteps) {
    count += 1;
    alphaOfImage -= kFadePerStep;
    if (imgOfThis) imgOfThis->color = {1, 1, 1, alphaOfImage};
    co_await WaitForSeconds(kStepTime);
  }
  if (count < kSteps) co_return;  // the scrubber left early; a later touch goes on
  if (_boxCollider2D) _boxCollider2D->SetEnabled(false);
  if (GameObject* h = hint.get()) h->SetActive(false);
  if (imgOfThis) imgOfThis->color = {1, 1, 1, 0};
  if (BrownDirtRemoverTool* tool = _brownDirtRemoverTool.get()) {
    tool->proccessedDirtCount += 1;
    if (tool->proccessedDirtCount >= BrownDirtRemoverTool::kSpots) tool->ObjectPointerUp();
  }
}

HT_REGISTER(BrownDirtCollider) {
  HT_FIELDS(t, hint, imgOfThis, count, alphaOfImage, isCollided, _boxCollider2D,
            _brownDirtRemoverTool, brownDirtRemoverToolGO);
  HT_ROUTINES(t, DirtRemoveE);
}

}  // namespace ht
