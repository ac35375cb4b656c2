/*
 * Compares the tools' active state, parent and position on every update and switches the object's
 * image only when the answer changes.
 */
#include "gameplay/slot_ghost.h"

#include <cmath>

#include "engine/reflect.h"
#include "engine/ui.h"

namespace ht {

void SlotGhost::Update() {
  Image* img = gameObject()->GetComponent<Image>();
  if (!img) return;
  GameObject* t = tool.get();
  bool show;
  if (!outline) {
    auto inBar = [](GameObject* g) { return g && g->activeInHierarchy(); };
    show = !inBar(t);
    for (const Ref<GameObject>& other : tools) show = show && !inBar(other.get());
  } else if (!t || !t->activeInHierarchy()) {
    show = false;
  } else {
    // Its slot is where this outline stands.
    Vec3 d = t->transform.position() - transform().position();
    // Under a shared parent, an offset of (9, 7) measures about 11.4 and keeps the outline hidden.
    show = t->parent() != gameObject()->parent() || std::hypot(d.x, d.y) > kAway;
  }
  if (img->enabled() != show) img->SetEnabled(show);
}

HT_REGISTER(SlotGhost) {
  HT_FIELDS(t, tool, tools, outline);
}

}  // namespace ht
