/*
 * Finds interface elements that fit the 16:9 screen but not the other checked shapes.
 * SafeAreaFaults hands each root screen canvas to CheckCanvas, which resizes it to every shape in
 * turn, lays out its stretched rects and measures its elements as upright boxes in canvas units.
 * The first shape gives each element a role, on screen or parked outside, and the later ones must
 * agree with it. The scene itself is resized during the check, and each canvas is left at the
 * reference size.
 */
#include "engine/safe_area.h"

#include <algorithm>
#include <map>

#include "engine/event_system.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui.h"

namespace ht {

const std::vector<ScreenShape>& CheckedScreenShapes() {
  // 16:9 must stay first: CheckCanvas takes entry 0 as the shape that sets the roles, and its
  // messages name it.
  static const std::vector<ScreenShape> shapes{{"16:9", 1920, 1080},
                                               {"4:3", 2048, 1536},
                                               {"16:10", 2560, 1600},
                                               {"19.5:9", 2340, 1080},
                                               {"21:9", 2560, 1080}};
  return shapes;
}

namespace {

// Canvas units an element may reach past the edge: rounding, not art.
constexpr float kTolerance = 0.5f;

struct Box {
  float x0, y0, x1, y1;
  // With a screen edge at 960, a box reaching 960.4 is still inside and one reaching 960.6 is not.
  bool Inside(const Box& b) const {
    return x0 >= b.x0 - kTolerance && x1 <= b.x1 + kTolerance && y0 >= b.y0 - kTolerance &&
           y1 <= b.y1 + kTolerance;
  }
  // Being clear along one axis is enough, and an overlap of up to half a unit still counts as
  // clear. A box neither Inside nor Apart is cut by the edge.
  bool Apart(const Box& b) const {
    return x1 <= b.x0 + kTolerance || x0 >= b.x1 - kTolerance || y1 <= b.y0 + kTolerance ||
           y0 >= b.y1 - kTolerance;
  }
};

// Local coordinates with the pivot at the origin: size 100 x 40 with pivot (0.5, 0) spans x -50 to
// 50 and y 0 to 40.
Box RectBox(const RectData& r) {
  return {-r.pivot.x * r.size.x, -r.pivot.y * r.size.y, (1 - r.pivot.x) * r.size.x,
          (1 - r.pivot.y) * r.size.y};
}

// The element's rectangle in its root canvas's units, as an upright box.
Box Measure(const GameObject& o, const GameObject& canvas) {
  // Composes the parents' matrices up to the canvas but not its own, so the canvas's position and
  // scale play no part. The element must have a rect, which CheckCanvas tests first.
  Affine2D m = o.transform.LocalMatrix();
  for (const GameObject* p = o.parent(); p && p != &canvas; p = p->parent())
    m = Affine2D::Compose(p->transform.LocalMatrix(), m);
  Box r = RectBox(*o.transform.rect());
  // Starts inside out, so the first corner replaces all four sides. Every corner is needed because
  // of rotation: a 100 x 100 square turned by 45 degrees measures about 141 across.
  Box out{1e30f, 1e30f, -1e30f, -1e30f};
  for (Vec2 c : {Vec2{r.x0, r.y0}, Vec2{r.x1, r.y0}, Vec2{r.x0, r.y1}, Vec2{r.x1, r.y1}}) {
    Vec3 p = m.Apply({c.x, c.y, 0});
    out = {std::min(out.x0, p.x), std::min(out.y0, p.y), std::max(out.x1, p.x),
           std::max(out.y1, p.y)};
  }
  return out;
}

// What a child touches or is shown (see the header); decor is told apart by size.
bool Counts(const GameObject& o, const Box& reference) {
  if (!o.transform.rect() || o.transform.rect()->stretch) return false;
  // Reaching the reference size along one axis is enough to count as decor.
  if (reference.x1 - reference.x0 >= kReferenceWidth - kTolerance ||
      reference.y1 - reference.y0 >= kReferenceHeight - kTolerance)
    return false;
  for (auto& c : o.components()) {
    if (dynamic_cast<const PointerHandler*>(c.get()) || dynamic_cast<const Collider2D*>(c.get()) ||
        dynamic_cast<const Text*>(c.get()))
      return true;
    if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget) return true;
  }
  return false;
}

bool IsRootScreenCanvas(const GameObject& o) {
  auto* c = o.GetComponent<Canvas>();
  // A nested canvas is not its own root; its elements are measured with the root canvas above it.
  // The rect is required because CheckCanvas dereferences it.
  return c && c->enabled() && c->renderMode != RenderMode::WorldSpace && c->rootCanvas() == c &&
         o.transform.rect();
}

// A thing the child drags (an event trigger with drag handlers): its parts go
// wherever it is dragged, so only the thing itself is checked, where it rests.
bool Dragged(const GameObject& o) {
  auto* t = o.GetComponent<EventTrigger>();
  return t && (!t->beginDrag.empty() || !t->drag.empty());
}

// Parents come before children, and inactive objects are not filtered out. A dragged object is
// listed, but nothing below it.
void Collect(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  if (Dragged(o)) return;
  for (auto& c : o.children()) Collect(*c, out);
}

std::string ShapeName(const ScreenShape& s) {
  return std::string(s.name) + " (" + std::to_string(s.width) + "x" + std::to_string(s.height) +
         ")";
}

void CheckCanvas(GameObject& canvas, const std::string& label, std::vector<std::string>& faults) {
  std::vector<GameObject*> all;
  for (auto& c : canvas.children()) Collect(*c, all);
  enum class Role { On, Parked };
  // Both maps are keyed by address, so they are only looked up; reports follow the order of `all`
  // and stay the same from run to run.
  std::map<const GameObject*, Role> roles;
  std::map<const GameObject*, std::vector<std::string>> wrong;
  const auto& shapes = CheckedScreenShapes();
  for (size_t i = 0; i < shapes.size(); ++i) {
    Vec2 view = Letterbox::Fit(shapes[i].width, shapes[i].height).viewSize;
    // Size, then layout, then measuring: a box measured before LayOutStretched would still belong
    // to the previous shape.
    canvas.transform.SetSize(view);
    Transform::LayOutStretched(&canvas);
    Box screen = RectBox(*canvas.transform.rect());
    for (GameObject* o : all) {
      if (!o->transform.rect()) continue;
      Box b = Measure(*o, canvas);
      // An element cut by the edge here is reported at once and gets no role, so the later shapes
      // skip it, as they do what Counts leaves out.
      if (i == 0) {
        if (!Counts(*o, b)) continue;
        if (b.Inside(screen)) {
          roles[o] = Role::On;
        } else if (b.Apart(screen)) {
          roles[o] = Role::Parked;
        } else {
          faults.push_back(label + ": " + o->Path() + ": cut by the edge of the " +
                           ShapeName(shapes[i]) + " screen");
        }
        continue;
      }
      auto role = roles.find(o);
      if (role == roles.end()) continue;
      if (role->second == Role::On ? !b.Inside(screen) : !b.Apart(screen))
        wrong[o].push_back(ShapeName(shapes[i]));
    }
  }
  // One fault per element, with all the shapes it fails at joined by commas.
  for (GameObject* o : all) {
    auto w = wrong.find(o);
    if (w == wrong.end()) continue;
    std::string at;
    for (auto& s : w->second) at += (at.empty() ? "" : ", ") + s;
    faults.push_back(label + ": " + o->Path() +
                     (roles[o] == Role::On ? ": on the 16:9 screen but past the edge at "
                                           : ": parked off the 16:9 screen but in sight at ") +
                     at);
  }
  // The loop ends with the canvas sized for the last shape, so it is resized and its stretched
  // children laid out once more.
  canvas.transform.SetSize({kReferenceWidth, kReferenceHeight});
  Transform::LayOutStretched(&canvas);
}

}  // namespace

std::vector<std::string> SafeAreaFaults(Scene& scene, const std::string& fileLabel) {
  std::vector<std::string> faults;
  std::vector<GameObject*> all;
  for (auto& r : scene.roots()) Collect(*r, all);
  for (GameObject* o : all)
    if (IsRootScreenCanvas(*o)) CheckCanvas(*o, fileLabel, faults);
  return faults;
}

}  // namespace ht
