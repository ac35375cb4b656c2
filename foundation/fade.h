// Scene-change overlays: the full-screen cover that clears when a scene starts
// and darkens before it hands over, the self-hiding loading panel and its dots.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace ht {

class Fade : public Behaviour {
 public:
  Ref<Image> imgOfFade;

  void ScreenLoad();
  void FadeIn();
  void FadeOut();
  void FadeInFadeOut();
  Routine FadeInThenFadeOutAnimE();

  void Start() override;

 private:
  Routine DisableAfterE(float seconds);
  Routine StopCatchingTapsE(float seconds);
  void FadeTo(float alpha, float seconds);
  // Clears to transparent over `seconds` of real time; taps pass once it is clear.
  void ClearOver(float seconds);
  void CatchTaps();
  Image* image();
  // Whether the cover takes the pointer while it shows, as designed.
  bool catchesTaps_ = true;
};

class Loading : public Behaviour {
 public:
  Routine SelfDisableE();
  void Start() override;
};

class LoadingManager : public Behaviour {
 public:
  Ref<GameObject> GO1, GO2, GO3;
  Routine LoadingE();
  void Start() override;
};

}  // namespace ht
