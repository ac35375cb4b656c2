// The in-game rating dialog: five stars a child can tap, and one button for the
// grown-up ("Not Now" until a star is chosen, then "Submit"). A rating is asked
// for once per player; 4 or 5 stars lead on to the store's review prompt.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace ht {

class RateUSManager : public Behaviour {
 public:
  // The filled-star images, first star first.
  std::vector<Ref<GameObject>> filledStars;
  Ref<Text> NotNowButtonTxt;
  Ref<Button> NotNowBtn;
  // Closed together with the dialog.
  Ref<GameObject> parentObj;
  int mIndex = 0;

  static constexpr const char* NOT_NOW = "Not Now";
  static constexpr const char* SUBMIT = "Submit";

  void onRateClicked(int index);
  void closeButtonPressed();

  void OnEnable() override;
  void OnDisable() override;
};

class EmptyStarModel : public Behaviour {
 public:
  Ref<RateUSManager> manager;
  int currentIndex = 1;

  void onRateClicked();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ht
