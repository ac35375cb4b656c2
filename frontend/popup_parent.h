// Two small front-end overlays: a popup that pops in whenever it is shown, with
// a close button and a play button that leaves for a scene; and the nurse intro,
// whose nurse walks off after the intro time.
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class SoundController;
class Fade;

class PopupParent : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<GameObject> popUp;
  // What the close button deactivates.
  Ref<GameObject> parent;
  std::string sceneToLoad;
  Ref<Fade> _fade;

  void CloseButton();
  void PlayButton(const std::string& scene);

  Routine PopupOpenE();
  Routine PopupCloseE();
  Routine PlayE();

  void OnEnable() override;
  void Start() override;

 private:
  void TapSound();
};

class NurseStory : public Behaviour {
 public:
  Ref<GameObject> nurse;

  Routine NurseLeaveE();
  void Start() override;
};

}  // namespace ht
