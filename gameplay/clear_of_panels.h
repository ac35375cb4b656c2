// A corner button that stands aside while a full-screen panel or close-up is
// open over the scene. It lies under the panels (it must not be tapped in the
// middle of one), where their dimmer would leave it peeking out beside the
// card, greyed, as a leftover a child cannot use; so it shows again only once
// every panel is closed.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace ht {

class ClearOfPanels : public Behaviour {
 public:
  // The container whose children are the panels (any of them active hides the button).
  Ref<GameObject> panels;

  void Update() override;
  void Start() override { Update(); }
};

}  // namespace ht
