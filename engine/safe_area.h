// Does every element a child needs stay on screen at every screen shape?
//
// A built scene is laid out at 4:3, 16:10, 16:9, 19.5:9 and 21:9 (root
// screen-space canvases take each shape's shown size, see engine/screen.h) and
// every element that counts is measured against the shown screen, in canvas
// units, active or not (a popup's content is checked while it is hidden):
//   - what the child touches: anything with a pointer handler (buttons, event
//     triggers, the joystick, dragged tools), a collider (drop targets) or an
//     image that takes the pointer (raycastTarget);
//   - what the child is shown: every text (scores, counters, labels).
// Decor meant to bleed does not count: a rectangle that stretches with its
// parent, or one at least as wide or as tall as the reference screen
// (backdrops, dimmers, floors, the tool bar's band). Its children still do.
// The parts of a thing the child drags (a tool's held look) go wherever it is
// dragged: only the thing itself counts, where it rests.
//
// The 16:9 reference layout tells the element's role: one wholly on that screen
// must stay wholly on every screen; one wholly off it is parked (a tray or a
// card waiting to slide in) and must stay wholly off every screen, so it never
// peeks in at a wider or taller one; one cut by the reference screen's edge is
// a fault already. Only where the scene data puts things is checked: an element
// code moves later (a spawned item, a tween's end) is its code's business.
#pragma once
#include <string>
#include <vector>

namespace ht {

class Scene;

struct ScreenShape {
  const char* name;  // "21:9"
  int width, height;
};
// The shapes checked: the tallest and the widest the game fills and three between.
const std::vector<ScreenShape>& CheckedScreenShapes();

// One line per fault: "<file>: <object path>: <what> at <shape> (<w>x<h>)".
// Changes the scene's root canvases' sizes: for scenes that are not live.
std::vector<std::string> SafeAreaFaults(Scene& scene, const std::string& fileLabel);

}  // namespace ht
