// The dialog shown when the network is missing: quit, or try again. It is laid
// out twice and shows the layout that fits the screen.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class NoInternetDialog : public Behaviour {
 public:
  Ref<GameObject> landscape;
  Ref<GameObject> portrait;

  void quite();
  void retry();

  // Each time the dialog is opened (not only the first), so a dialog closed by
  // a good retry shows again when the network is lost again.
  void OnEnable() override;

 private:
  GameObject* CurrentPanel() const;
};

}  // namespace ht
