/*
 * Slides the dirt trays into view and reveals the pieces lying in them. At start a tray looks up
 * its own position tween and logs an error for a missing tween or piece, but carries on.
 * TweenEnable then switches that tween on, and each piece method activates one scene object.
 * Nothing is counted or remembered between calls, so a repeated call merely sets the same flag
 * again. The leaf and wood trays share one template, while the black dirt tray has a single piece.
 */
#include "gameplay/tools/dirt_trays.h"

#include <string>

#include "engine/log.h"
#include "engine/reflect.h"

namespace ht {

namespace {

// A tray that cannot slide in or show a piece would leave the step without a
// visible end, so a gap in its scene data is reported when it starts.
void Require(const Component& tray, const char* field, bool present) {
  if (!present) Log::Error(tray.WhereUnquoted() + ": " + field + " is not set");
}

template <class Tray>
void CacheSlide(Tray& tray) {
  tray._tweenPosition = tray.gameObject()->template GetComponent<TweenPosition>();
  if (!tray._tweenPosition)
    Log::Error(tray.WhereUnquoted() + ": no TweenPosition to slide in with");
}

void Slide(const Ref<TweenPosition>& tween) {
  if (TweenPosition* t = tween.get()) t->SetEnabled(true);
}

void Show(const Ref<GameObject>& piece) {
  if (GameObject* g = piece.get()) g->SetActive(true);
}

template <class Tray>
void RegisterPieceTray(TypeBuilder<Tray>& t) {
  HT_FIELDS(t, leaf1, leaf2, leaf3, _tweenPosition);
  HT_OPS(t, TweenEnable, Leaf1, Leaf2, Leaf3);
}

}  // namespace

void BlackDirtTray::Start() {
  CacheSlide(*this);
  Require(*this, "dirt", bool(dirt));
}
void BlackDirtTray::TweenEnable() {
  Slide(_tweenPosition);
}
void BlackDirtTray::Dirt() {
  Show(dirt);
}

template <class Kind>
void PieceTray<Kind>::Start() {
  CacheSlide(*this);
  Require(*this, "leaf1", bool(leaf1));
  Require(*this, "leaf2", bool(leaf2));
  Require(*this, "leaf3", bool(leaf3));
}
template <class Kind>
void PieceTray<Kind>::TweenEnable() {
  Slide(_tweenPosition);
}
template <class Kind>
void PieceTray<Kind>::Leaf1() {
  Show(leaf1);
}
template <class Kind>
void PieceTray<Kind>::Leaf2() {
  Show(leaf2);
}
template <class Kind>
void PieceTray<Kind>::Leaf3() {
  Show(leaf3);
}

// The header declares these two instantiations extern, so the member bodies above are instantiated
// here. Another kind of tray needs its own line in both places.
template class PieceTray<LeafPieces>;
template class PieceTray<WoodPieces>;

HT_REGISTER(BlackDirtTray) {
  HT_FIELDS(t, _tweenPosition, dirt);
  HT_OPS(t, TweenEnable, Dirt);
}

HT_REGISTER(LeafDirtTray) {
  RegisterPieceTray(t);
}

HT_REGISTER(WoodDirtTray) {
  RegisterPieceTray(t);
}

}  // namespace ht
