// Pointer events for UI objects. Once per frame, in the Input phase (after the
// input state, subsystem order 110), the event system raycasts the primary
// pointer against the UI and delivers events to handler components
// (EventTrigger, Button, Joystick, or any component that is a PointerHandler).
//
// Raycast: candidates are objects active in the hierarchy with an enabled
// Graphic (Image or Text) whose `raycastTarget` is set, under an enabled Canvas.
// A candidate is hit when the pointer, mapped into its canvas's space (see
// Canvas), lies inside its rectangle (size and pivot, edges included) placed by
// its world transform (position, rotation, scale); a graphic scaled to nothing
// in x or y is never hit. The topmost hit wins: canvases by `sortingOrder`, then
// the later-loaded canvas on top; within a canvas, later in hierarchy order is
// on top (later siblings above earlier ones, children above their parent). A
// canvas nested in another is a group of its own: it is ordered among all
// canvases by its own `sortingOrder` and load order (it wakes after its parent,
// so at equal order it lies above all of its parent canvas's graphics), and it
// sees the pointer through its outermost canvas. A graphic's alpha does not
// matter; a graphic outside every canvas is never hit.
//
// Handler object: the hit object if it has an enabled handler component, else
// its nearest ancestor that has one (so a label inside a button presses the
// button). Every enabled handler component of that object receives the event,
// in component order.
//
// Order of events for one press:
//   1. press:    pointerDown on the handler object under the press position.
//                That object is the press object; every later event of this
//                press goes to it and to no other object (even when the pointer
//                leaves it). A press over no handler sends nothing until the
//                release, and no drag begins.
//   2. moves:    once the pointer is `pixelDragThreshold` (10) reference pixels
//                or more from the press position while held: beginDrag, then
//                drag in the same frame; after that, drag on every frame the
//                pointer moves. Below the threshold no drag begins. Ten
//                reference pixels is under a millimetre on a phone: a tap
//                that wobbles stays a tap (and may click), while a dragged tool
//                starts following the finger before the jump can be seen.
//   3. release:  pointerUp; then, if no drag began and the handler object under
//                the pointer is still the press object, pointerClick (Button:
//                onClick when interactable); then endDrag if a drag began. So a
//                tool's pointer-up handler always runs before its end-drag one.
// A press and a release that arrive before the same frame are handled in that
// frame as press then release. A release and a new press before the same frame:
// release first. Each is judged where it happened (the press by its press
// position, the click by the release position). Moves in the frame of a
// release are not drags.
// Hover: pointerEnter / pointerExit follow the handler object under the pointer
// while it is up (enter comes before the pointerDown of a press on a new
// object); while a press is held only the press object gets them (exit when the
// pointer leaves it, enter when it comes back). The raycast runs only in frames
// where the pointer moved, was pressed or was released.
// Handlers on objects that were deactivated or destroyed meanwhile get nothing;
// the press still ends normally.
#pragma once
#include <cstdint>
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
  // Topmost hit in `node`'s subtree (children first, last child first); `world`
  // is the node's parent's world matrix, or the node's own for a group root.
  GameObject* Visit(GameObject* node, const Affine2D& world, Vec2 p, bool groupRoot);
  GameObject* HandlerFor(GameObject* hit);
  void Send(GameObject* target, PointerEventType type);
  void Press(GameObject* handler);
  void Release(GameObject* under);
  void Hover(GameObject* under);
  void Drag(bool moved);
  // The handler object under a screen point; one raycast per distinct point.
  GameObject* HandlerAt(Vec2 screen);

  static EventSystem* current_;
  PointerEventData data_;
  Ref<GameObject> press_, hover_, lastHit_;
  bool pressing_ = false;
  bool routed_ = false;  // a frame has been routed: lastPosition_ is meaningful
  Vec2 lastPosition_;
  Vec2 underAt_;  // where `under_` was found in this frame
  Ref<GameObject> under_;
  std::vector<Canvas*> canvases_;          // scratch, reused every raycast
  std::vector<Ref<Component>> receivers_;  // scratch for Send, used as a stack
  // Kind bits by component type, indexed by the type's dense id (kUnknownKind until
  // first classified). A hash of type addresses here once made unlucky layouts
  // classify the same few types with dynamic_cast on every visit.
  static constexpr uint8_t kUnknownKind = 0xFF;
  std::vector<uint8_t> kindsById_;
};

}  // namespace ht
