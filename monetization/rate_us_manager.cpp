/*
 * Runs the star rating dialog: a tapped star passes its number to the dialog, which lights the
 * stars up to it and turns the button's label to "Submit". The label doubles as the state that
 * tells a rating from a refusal when the button is pressed. Both behaviours add their button
 * listener on enabling and clear it on disabling, so reopening the dialog does not stack
 * listeners.
 */
#include "monetization/rate_us_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/reflect.h"
#include "monetization/layer.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(RateUSManager) {
  HT_FIELDS(t, filledStars, NotNowButtonTxt, NotNowBtn, parentObj, mIndex);
  HT_OPS(t, onRateClicked, closeButtonPressed);
}

HT_REGISTER(EmptyStarModel) {
  HT_FIELDS(t, manager, currentIndex);
  HT_OPS(t, onRateClicked);
}

namespace {
void SetLabel(Text* label, const char* value) {
  if (label) label->SetText(value);
}
}  // namespace

void RateUSManager::OnEnable() {
  for (auto& star : filledStars)
    if (GameObject* s = star.get()) s->SetActive(false);
  mIndex = 0;
  if (Button* b = NotNowBtn.get())
    b->onClick.AddListener([this] { closeButtonPressed(); });
  else
    Log::Error(Where() + ": NotNowBtn is not set");
  if (!NotNowButtonTxt) Log::Error(Where() + ": NotNowButtonTxt is not set");
  SetLabel(NotNowButtonTxt.get(), NOT_NOW);
}

void RateUSManager::OnDisable() {
  if (Button* b = NotNowBtn.get()) b->onClick.RemoveAllListeners();
}

void RateUSManager::onRateClicked(int index) {
  mIndex = index;
  // Star numbers count from 1 and list positions from 0: index 3 lights positions 0, 1 and 2 and
  // darkens the rest, so a lower second tap takes stars back.
  for (size_t i = 0; i < filledStars.size(); ++i)
    if (GameObject* s = filledStars[i].get()) s->SetActive(int(i) < index);
  SetLabel(NotNowButtonTxt.get(), SUBMIT);
}

void RateUSManager::closeButtonPressed() {
  // Read before closing: closing may disable this behaviour.
  const bool rated = NotNowButtonTxt && NotNowButtonTxt->text == SUBMIT;
  const int stars = mIndex;
  gameObject()->SetActive(false);
  if (GameObject* p = parentObj.get()) p->SetActive(false);
  if (!rated) return;  // "Not Now": the dialog may be offered again
  Tessivo* manager = Tessivo::Instance();
  layer::Event("UserRatedInGame");
  // The answer is recorded even when no manager lives, because OfferRateUsDialog reads the stored
  // value to refuse a second offer.
  if (manager)
    manager->setUserReviewValue(1);
  else
    PlayerPrefs::SetInt(Tessivo::USER_HAS_REVIEWED, 1);
  // openReviewDialogByGoogle only raises a flag, so the store prompt opens from the manager's
  // Update, after this dialog has closed.
  if (stars >= 4) {
    if (manager) manager->openReviewDialogByGoogle();
    layer::Event("GoodRatingGiven");
  } else {
    layer::Event("BadRatingGiven");
  }
}

void EmptyStarModel::OnEnable() {
  if (Button* b = gameObject()->GetComponent<Button>())
    b->onClick.AddListener([this] { onRateClicked(); });
  else
    Log::Error(Where() + ": no Button to listen to");
}

void EmptyStarModel::OnDisable() {
  if (Button* b = gameObject()->GetComponent<Button>()) b->onClick.RemoveAllListeners();
}

void EmptyStarModel::onRateClicked() {
  if (RateUSManager* m = manager.get())
    m->onRateClicked(currentIndex);
  else
    Log::Error(Where() + ": manager is not set");
}

}  // namespace ht
