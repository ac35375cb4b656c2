// The shared tool mechanics on the drill and the thermometer: the turn gate,
// following the pointer, the early release and the lock at contact.
#include "engine/component_tween.h"
#include "engine/input.h"
#include "gameplay/gameplay_common_manager.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/caries_tools.h"
#include "gameplay/tools/checkup_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Screen centre is the canvas origin; the tray sits low, two holes high up.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager", "currentSelectedTool": 4}]},
  {"name": "Common", "components": [{"type": "GameplayCommonManager"}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Targets", "children": [
      {"name": "1", "tag": "BlackHoleCollider", "position": [-300, 200, 0], "rect": {"size": [80, 80]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"name": "2", "tag": "BlackHoleCollider", "position": [-150, 200, 0], "rect": {"size": [80, 80]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"name": "Cheek", "tag": "TemperatureToolCollider", "position": [300, 200, 0],
       "rect": {"size": [80, 80]}, "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "TeethHoleRemoveTool", "rect": {"size": [100, 160]}, "components": [
        {"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "TeethHoleRemoveTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray"}]},
      {"name": "TemperatureTool", "position": [300, 0, 0], "rect": {"size": [100, 160]},
       "components": [
        {"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "TemperatureTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray"}]}]}]}]})";

// The loaded scene sets currentSelectedTool to 4, with which both tools accept a drag. Tests call
// the drag handlers directly, so a drag works only when PointAt has put the pointer in place
// first.
class ToolFamilyTest : public EngineTest {
 protected:
  void SetUp() override {
    Load(kScene);
    Frames(1);
    drill = Get<TeethHoleRemoveTool>("Canvas/Tray/TeethHoleRemoveTool");
    main = Get<GameplayMainManager>("Main");
    Get<GameplayCommonManager>("Common")->processedTool = 2;
  }
  // Puts the pointer on a canvas point (canvas origin = screen centre).
  void PointAt(float x, float y) {
    // Half the 1920 x 1080 screen is added on each axis, so canvas point (100, 100) becomes screen
    // point (1060, 640).
    Input::SetPointer({x + 960, y + 540}, true);
    Frames(1);
  }
  Vec3 World(Component* c) { return c->transform().position(); }

  TeethHoleRemoveTool* drill = nullptr;
  GameplayMainManager* main = nullptr;
};

TEST_F(ToolFamilyTest, AToolWhoseTurnHasNotComeDoesNotMove) {
  // The drill moves at the scene's value 4, so 5 is enough to shut the gate.
  main->currentSelectedTool = 5;
  PointAt(100, 100);
  drill->ObjectBeginDrag();
  drill->ObjectDrag();
  EXPECT_FALSE(drill->isBegin);
  EXPECT_NEAR(World(drill).y, -400, 1e-3);
  // The scene data has the collider off; had the refused drag turned it on, a tool lying in the
  // tray could touch targets.
  EXPECT_FALSE(drill->_boxCollider2D->enabled());
}

TEST_F(ToolFamilyTest, TheHeldToolFollowsThePointerWithItsWorkingPivot) {
  PointAt(100, 100);
  drill->ObjectBeginDrag();
  EXPECT_TRUE(drill->isBegin);
  EXPECT_NEAR(World(drill).x, 100, 1e-3);
  // The drag start swaps in the working pivot, so the position that follows the pointer is that of
  // a point off the image's centre.
  EXPECT_EQ(drill->transform().pivot(), (Vec2{0.2f, 0.7f}));
  // The collider is on only while the tool is held; a tool back in the tray has it off again.
  EXPECT_TRUE(drill->_boxCollider2D->enabled());
  EXPECT_FALSE(drill->_tweenScaleOfTool->enabled());
  PointAt(150, 50);
  drill->ObjectDrag();
  EXPECT_NEAR(World(drill).x, 150, 1e-3);
  EXPECT_NEAR(World(drill).y, 50, 1e-3);
}

TEST_F(ToolFamilyTest, LetGoEarlyTheToolGlidesHomeAndPulsesOnlyAfterItsOwnDragStart) {
  // The first round leaves the pulse running, so both flags are reset before the second, in which
  // the pointer goes up without a drag start.
  for (bool begun : {true, false}) {
    SCOPED_TRACE(begun);
    drill->isBegin = false;
    drill->_tweenScaleOfTool->SetEnabled(false);
    PointAt(100, 100);
    if (begun) drill->ObjectBeginDrag();
    // Placed by hand so that both rounds glide from the same point: 100 - (-400) = 500 above its
    // home in the tray.
    drill->transform().SetPosition({100, 100, 0});
    drill->ObjectPointerUp();
    // The tray is the parent again at once, so the glide can be followed in local coordinates,
    // where home is (0, 0).
    EXPECT_EQ(drill->gameObject()->parent()->name, "Tray");
    Seconds(0.1);
    EXPECT_GT(drill->transform().localPosition().y, 0.0f);  // still on its way
    // With the 0.1 s before, 0.21 s have passed: the glide ends between these two looks.
    Seconds(0.11);
    EXPECT_NEAR(drill->transform().localPosition().x, 0, 1e-3);
    EXPECT_NEAR(drill->transform().localPosition().y, 0, 1e-3);
    EXPECT_EQ(drill->_tweenScaleOfTool->enabled(), begun);
    EXPECT_FALSE(drill->_boxCollider2D->enabled());
  }
}

TEST_F(ToolFamilyTest, ACheckupToolGlidesHomeOverFourTenths) {
  auto* thermo = Get<TemperatureTool>("Canvas/Tray/TemperatureTool");
  // The tool's home is at x 300 in the tray, so from the canvas centre it has 300 to travel: not
  // yet there after 0.25 s, home after 0.45 s.
  PointAt(0, 0);
  thermo->ObjectBeginDrag();
  ASSERT_TRUE(thermo->isBegin);
  thermo->ObjectPointerUp();
  Seconds(0.25);
  EXPECT_GT(std::fabs(thermo->transform().localPosition().x - 300), 1.0f);
  Seconds(0.2);
  EXPECT_NEAR(thermo->transform().localPosition().x, 300, 1e-3);
}

TEST_F(ToolFamilyTest, TheFirstTargetTouchedLocksTheTool) {
  PointAt(-300, -100);
  drill->ObjectBeginDrag();
  PointAt(-300, 200);  // over hole 1
  drill->ObjectDrag();
  // The overlap is noticed while frames run, not inside ObjectDrag.
  Frames(2);
  EXPECT_FALSE(drill->canMove);
  EXPECT_FALSE(drill->isBegin);
  EXPECT_TRUE(main->toolSelected);
  EXPECT_EQ(drill->processedTeethCount, 1);
  EXPECT_EQ(drill->otherName, "1");
  // With its collider off, a treated hole cannot be touched and counted a second time.
  EXPECT_FALSE(Get<BoxCollider2D>("Canvas/Targets/1")->enabled());
  EXPECT_TRUE(log_.Contains("collided with1"));
  // Moving on towards hole 2 in the same drag: the tool no longer follows.
  PointAt(-150, 200);
  // Hole 2 lies 150 from hole 1, while the half widths of hole and tool collider add up to 40 + 20
  // = 60. It could be touched only if the locked tool still moved, and the count would then be 2.
  drill->ObjectDrag();
  Frames(2);
  EXPECT_EQ(drill->processedTeethCount, 1);
  EXPECT_TRUE(Get<BoxCollider2D>("Canvas/Targets/2")->enabled());
}

}  // namespace
}  // namespace ht::test
