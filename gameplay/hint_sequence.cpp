/*
 * On enabling and on every frame, walks the hands in child order and draws the first one still
 * waiting, hiding the images of the others.
 */
#include "gameplay/hint_sequence.h"

#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/ui.h"

namespace ht {

bool TargetWaits(const GameObject* target) {
  if (!target || !target->activeInHierarchy()) return false;
  std::vector<Collider2D*> colliders = target->GetComponents<Collider2D>();
  // A target without colliders passes this test; with several, one enabled is enough.
  if (!colliders.empty()) {
    bool any = false;
    for (Collider2D* c : colliders) any = any || c->enabled();
    if (!any) return false;
  }
  if (const Image* img = target->GetComponent<Image>(); img && img->sprite && img->color.a <= 0)
    return false;
  return true;
}

void HintSequence::Pick() {
  if (!paired_) {
    paired_ = true;
    // Pairing happens on the first Pick only; with three hands and two targets, the third gets
    // hasTarget false and waits as long as it is active.
    const auto& hands = gameObject()->children();
    for (size_t i = 0; i < hands.size(); ++i)
      pairs_.push_back({hands[i].get(), i < targets.size() ? targets[i] : Ref<GameObject>{},
                        i < targets.size()});
  }
  bool shown = false;
  for (const Pair& p : pairs_) {
    GameObject* hand = p.hand.get();
    if (!hand) continue;
    bool waits = hand->activeSelf() && (!p.hasTarget || TargetWaits(p.target.get()));
    bool draw = waits && !shown;
    shown = shown || draw;
    if (Image* img = hand->GetComponent<Image>(); img && img->enabled() != draw)
      img->SetEnabled(draw);
  }
}

HT_REGISTER(HintSequence) {
  HT_FIELDS(t, targets);
}

}  // namespace ht
