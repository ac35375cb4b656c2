/*
 * Once a frame, looks for an active child under panels and sets the button's image and its
 * interactability to the opposite.
 */
#include "gameplay/clear_of_panels.h"

#include "engine/reflect.h"
#include "engine/ui.h"

namespace ht {

void ClearOfPanels::Update() {
  bool open = false;
  // Without a container nothing counts as open.
  if (GameObject* p = panels.get())
    for (const auto& child : p->children()) open = open || child->activeInHierarchy();
  if (Image* img = gameObject()->GetComponent<Image>(); img && img->enabled() == open)
    img->SetEnabled(!open);
  if (Button* b = gameObject()->GetComponent<Button>()) b->SetInteractable(!open);
}

HT_REGISTER(ClearOfPanels) {
  HT_FIELDS(t, panels);
}

}  // namespace ht
