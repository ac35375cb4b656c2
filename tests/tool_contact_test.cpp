// Every tool in the treatment and check-up scenes can be worked by a child's
// finger: its contact is at least a fingertip, and the finger holds it by that
// contact, so what the finger touches is what the tool works on.
#include <algorithm>
#include <functional>

#include "engine/input.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"
#include "gameplay/tools/brown_dirt_tools.h"
#include "gameplay/tools/dirt_pick_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

void Walk(GameObject& g, const std::function<void(GameObject&)>& f) {
  f(g);
  for (const auto& c : g.children()) Walk(*c, f);
}

// The tools a finger drags: every object whose drag start goes to a tool's
// handler (the bar's tools and the close-ups' medicine and capsule). Puzzle
// pieces and the loose tooth are taken by their picture; their small boxes only
// tell when they sit over their place.
bool IsTool(const std::string& type) {
  return type == "Medicine" || type == "Capsule" ||
         (type.size() > 4 && type.compare(type.size() - 4, 4, "Tool") == 0);
}

std::vector<GameObject*> DraggedTools(Scene& scene) {
  std::vector<GameObject*> out;
  for (const auto& root : scene.roots())
    Walk(*root, [&](GameObject& g) {
      EventTrigger* e = g.GetComponent<EventTrigger>();
      if (!e) return;
      for (const Binding& b : e->beginDrag.bindings)
        if (b.op == "ObjectBeginDrag" && IsTool(b.type)) {
          out.push_back(&g);
          return;
        }
    });
  return out;
}

// The box's size on screen (reference units), from the shape the physics builds.
Vec2 ContactSize(const BoxCollider2D& box) {
  std::vector<ColliderShape> shapes;
  EXPECT_EQ(box.BuildShapes(shapes), "");
  if (shapes.empty()) return {};
  Vec2 lo = shapes[0].points[0], hi = lo;
  for (Vec2 p : shapes[0].points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  Vec3 s = box.transform().lossyScale();
  return {(hi.x - lo.x) * std::abs(s.x), (hi.y - lo.y) * std::abs(s.y)};
}

class ToolContactTest : public EngineTest {};

TEST_F(ToolContactTest, EveryToolsContactIsAtLeastAFingertip) {
  for (const char* name : {"GameplayMain", "GameplayCommon"}) {
    SCOPED_TRACE(name);
    Scene* scene = engine_.scenes().LoadSceneNow(name);
    ASSERT_NE(scene, nullptr);
    std::vector<GameObject*> tools = DraggedTools(*scene);
    EXPECT_GE(tools.size(), name == std::string("GameplayMain") ? 14u : 4u);
    for (GameObject* t : tools) {
      SCOPED_TRACE(t->Path());
      BoxCollider2D* box = t->GetComponent<BoxCollider2D>();
      ASSERT_NE(box, nullptr);
      Vec2 size = ContactSize(*box);
      EXPECT_GE(size.x, kFingertip);
      EXPECT_GE(size.y, kFingertip);
    }
  }
}

// The scrubber's disc and the tweezers' tips lie far from the middle of their
// looks; held, they sit under the finger, and a finger kept still on a stain or
// a leaf works it.
TEST_F(ToolContactTest, TheFingerHoldsAToolByItsWorkingEnd) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("GameplayMain"), nullptr);
  auto* main = Get<GameplayMainManager>("GameplayMainManager");
  ASSERT_NE(main, nullptr);
  Frames(2);
  auto* scrubber = Get<BrownDirtRemoverTool>("Canvas/ToolBar/Tray/BrownDirtRemoverTool");
  auto* tweezers = Get<TweezerLeafTool>("Canvas/ToolBar/Tray/TweezerLeafTool");
  ASSERT_TRUE(scrubber && tweezers);
  struct Case {
    Behaviour* tool;
    int turn;
    std::function<void()> begin, drag;
  } cases[] = {
      {scrubber, int(ToolsName::BrownDirtRemover) + 1, [&] { scrubber->ObjectBeginDrag(); },
       [&] { scrubber->ObjectDrag(); }},
      {tweezers, int(ToolsName::TweezerLeaf) + 1, [&] { tweezers->ObjectBeginDrag(); },
       [&] { tweezers->ObjectDrag(); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.tool->gameObject()->name);
    c.tool->gameObject()->SetActive(true);
    main->currentSelectedTool = c.turn;
    BoxCollider2D* box = c.tool->gameObject()->GetComponent<BoxCollider2D>();
    ASSERT_GT(std::abs(box->offset().x) + std::abs(box->offset().y), 100.0f);
    for (Vec2 at : {Vec2{700, 600}, Vec2{1250, 420}}) {
      Input::SetPointer(at, true);
      Frames(1);
      at == Vec2{700, 600} ? c.begin() : c.drag();
      Vec3 end = c.tool->transform().TransformPoint({box->offset().x, box->offset().y, 0});
      // Canvas origin is the screen's centre, one unit a reference pixel.
      EXPECT_NEAR(end.x, at.x - 960, 0.5f);
      EXPECT_NEAR(end.y, at.y - 540, 0.5f);
    }
    c.tool->gameObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace ht::test
