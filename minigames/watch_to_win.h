// A video button beside a mini-game's lost card: watching a rewarded video to
// its end frees the chosen patient as a win would, and the won card opens. It
// shows only while a video is ready, so a tap never leads nowhere; a video that
// is skipped or cannot be shown leaves the lost card as it was.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class WatchToWin : public Behaviour {
 public:
  Ref<GameObject> lostPopup;
  Ref<GameObject> wonPopup;
  // The button itself (hidden while no video is ready or one is being shown).
  Ref<GameObject> button;

  static constexpr const char* PLACEMENT = "watch_to_win";

  void Watch();
  // Two seconds after the game is back from the video (time for the next one to
  // load): a video closed without its reward sends no word, so the button comes
  // back here for another try when a video is ready.
  void AfterVideo();

  void OnEnable() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void Rewarded();
  void NotRewarded();
  bool asked_ = false;
};

}  // namespace ht
