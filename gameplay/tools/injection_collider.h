// One injection site on the gum. Its pointing hand goes for good once the
// syringe has touched it, so the child is shown the way to the other site only.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/physics.h"

namespace ht {

class InjectionCollider : public Behaviour {
 public:
  // The site's hint object.
  Ref<GameObject> hint;

  // The syringe is known by its object's name: a site has no reason to look at tags.
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace ht
