// Pointer events for UI objects. Once per frame, in the Input phase (after the
// input state, subsystem order 110), the event system raycasts the primary
// pointer against the UI and delivers events to handler components
// (EventTrigger, Button, Joystick, or any component that is a PointerHandler).
//
// Raycast: candidates are objects active in the hierarchy with an enabled
// Graphic (Image or Text) whose `raycastTarget` is set, under an enabled Canvas.
// A candidate is hit when the pointer, mapped into its canvas's space (see
// Canvas), lies inside its rectangle (size and pivot) placed by its world
// transform (position, rotation, scale). The topmost hit wins: canvases by
// `sortingOrder`, then the later-loaded canvas on top; within a canvas, later in
// hierarchy order is on top (later siblings above earlier ones, children above
// their parent). A canvas nested in another is a group of its own. A graphic's
// alpha does not matter; a graphic outside every canvas is never hit.
//
// Handler object: the hit object if it has an enabled handler component, else
// its nearest ancestor that has one (so a label inside a button presses the
// button). Every enabled handler component of that object receives the event.
//
// Order of events for one press:
//   1. press:    pointerDown on the handler object under the pointer. That object
//                is the press object; every later event of this press goes to
//                it and to no other object (even when the pointer leaves it).
//   2. moves:    once the pointer has moved 10 reference pixels or more from
//                the press position while held: beginDrag, then drag in the
//                same frame; after that, drag on every frame the pointer moves.
//                Below the threshold no drag begins.
//   3. release:  pointerUp; then, if no drag began and the handler object under
//                the pointer is still the press object, pointerClick (Button:
//                onClick when interactable); then endDrag if a drag began.
// A press and a release that arrive before the same frame are handled in that
// frame as press then release. A release and a new press before the same frame:
// release first. Moves in the frame of a release are not drags.
// Hover: pointerEnter / pointerExit follow the handler object under the pointer
// while it is up; while a press is held only the press object gets them (exit
// when the pointer leaves it, enter when it comes back). The raycast runs only
// in frames where the pointer moved, was pressed or was released.
// Handlers on objects that were deactivated or destroyed meanwhile get nothing;
// the press still ends normally.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace ht {

class Canvas;
struct TypeInfo;

enum class PointerEventType : uint8_t {
  PointerDown,
  PointerUp,
  PointerClick,
  BeginDrag,
  Drag,
  EndDrag,
  PointerEnter,
  PointerExit
};

// The pointer as handlers see it while an event is delivered.
struct PointerEventData {
  Vec2 position;       // reference pixels
  Vec2 delta;          // since the previous frame
  Vec2 pressPosition;  // where the current (or last) press began
  bool dragging = false;
  GameObject* pointerPress = nullptr;  // the press object, if any
  GameObject* pointerEnter = nullptr;  // the handler object under the pointer, if any
  GameObject* rawHit = nullptr;        // the topmost graphic's object under the pointer
};

// Mixin for components that take pointer events (derive from Component too).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerEvent(PointerEventType type, const PointerEventData& data) = 0;
};

class EventSystem : public Subsystem {
 public:
  EventSystem();
  ~EventSystem() override;
  static EventSystem* current() { return current_; }
  // The data of the event being delivered (or of the last frame); empty data
  // without an engine.
  static const PointerEventData& currentEventData();

  // Movement (reference pixels) from the press position that starts a drag.
  float pixelDragThreshold = 10;

  void OnPhase(FramePhase phase) override;

  // The topmost raycast-target object under a screen point, or null.
  GameObject* Raycast(Vec2 screen);
  // Whether the pointer was over a raycast target in the last routed frame.
  bool IsPointerOverGameObject() const { return lastHit_.get() != nullptr; }
  bool pressing() const { return pressing_; }
  GameObject* pressObject() const { return press_.get(); }

 private:
  enum Kind : uint8_t { kGraphic = 1, kCanvas = 2, kHandler = 4 };
  uint8_t KindOf(Component* c);
  GameObject* Visit(GameObject* node, const Affine2D& parent, Vec3 p, bool groupRoot);
  GameObject* HandlerFor(GameObject* hit);
  void Send(GameObject* target, PointerEventType type);
  void Press(GameObject* handler);
  void Release(GameObject* handler);
  void Hover(GameObject* handler);

  static EventSystem* current_;
  PointerEventData data_;
  Ref<GameObject> press_, hover_, lastHit_;
  bool pressing_ = false;
  std::vector<Canvas*> canvases_;  // scratch, reused every raycast
  std::vector<std::pair<const TypeInfo*, uint8_t>> kinds_;
};

}  // namespace ht
