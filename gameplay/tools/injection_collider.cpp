/*
 * Destroys a site's hint when an object named InjectionTool enters its trigger; contacts with
 * other objects change nothing.
 */
#include "gameplay/tools/injection_collider.h"

#include "engine/engine.h"
#include "engine/reflect.h"

namespace ht {

void InjectionCollider::OnTriggerEnter2D(Collider2D& other) {
  GameObject* go = other.gameObject();
  if (!go || go->name != "InjectionTool") return;
  if (GameObject* h = hint.get()) Destroy(h);
}

HT_REGISTER(InjectionCollider) {
  HT_FIELDS(t, hint);
}

}  // namespace ht
