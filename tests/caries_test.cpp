// The caries step on a small scene: the drill's two holes in either order, the
// medicine pieces that kill the bacteria and unlock the capsule, the filling
// that clears the close-up and wakes the drill, and the pinned drop zone.
#include <cmath>

#include "engine/component_tween.h"
#include "engine/input.h"
#include "engine/sprite_renderer.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/teeth_filling_anim.h"
#include "gameplay/tools/caries_tools.h"
#include "gameplay/tools/medicine_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Canvas origin = screen centre. Two holes high up, the drill's tray low; one
// close-up per hole, the left one with two germs, two pieces, the capsule, the
// drop zone (its frame puts the pinned (4, 467) at (4, 167)) and the filling.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager", "currentSelectedTool": 4,
    "greenOxygen": "Canvas/Green", "bottomTools": [null, null, null, null, "Canvas/Tray/Drill", null],
    "sequences": [{"steps": [{"toolsName": "TeethHoleRemove"}, {"toolsName": "Spray"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Green"},
    {"name": "Holes", "children": [
      {"name": "1", "tag": "BlackHoleCollider", "position": [-300, 200, 0], "rect": {"size": [80, 80]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"name": "2", "tag": "BlackHoleCollider", "position": [-150, 200, 0], "rect": {"size": [80, 80]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]}]},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "Drill", "rect": {"size": [100, 160]}, "components": [
        {"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [40, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "TeethHoleRemoveTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "leftInnerViewTeeth": "Canvas/Left",
         "rightInnerViewTeeth": "Canvas/Right"}]}]},
    {"name": "Right", "active": false},
    {"name": "Left", "active": false, "children": [
      {"name": "Dim"},
      {"name": "Popup", "children": [
        {"name": "Germ1", "components": [{"type": "Image"}, {"type": "Animator"},
          {"type": "TweenScale", "from": [1, 1, 1], "to": [1.1, 1.1, 1], "style": "pingPong"},
          {"type": "TweenRotation", "from": [0, 0, -8], "to": [0, 0, 8], "style": "pingPong"}]},
        {"name": "Germ2", "components": [{"type": "Image"}]},
        {"name": "Filling", "active": false, "components": [
          {"type": "Image", "imageType": "Filled", "fillMethod": "Vertical", "fillAmount": 0},
          {"type": "TeethFillingAnim", "trayParent": "Canvas/Left/Popup/PieceTray",
           "popupParent": "Canvas/Left/Popup", "transparent": "Canvas/Left/Dim",
           "teethHole": "Canvas/Holes/1", "parentInnveViewTeeth": "Canvas/Left",
           "teethHoleRemoveToolGO": "Canvas/Tray/Drill"}]},
        {"name": "Frame", "position": [0, -300, 0], "children": [
          {"name": "Zone", "tag": "MedicineCollider", "position": [4, 467, 0],
           "rect": {"size": [200, 150]},
           "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "MedicineCollider"}]},
          {"name": "Moveable"}]},
        {"name": "PieceTray", "position": [-400, -300, 0], "children": [
          {"name": "Medicine1", "position": [-100, 0, 0], "rect": {"size": [60, 60]}, "components": [
            {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true, "enabled": false},
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "Medicine", "moveableParent": "Canvas/Left/Popup/Frame/Moveable",
             "stationaryParent": "Canvas/Left/Popup/PieceTray", "bacteriaGO": "Canvas/Left/Popup/Germ1",
             "capsuleGO": "Canvas/Left/Popup/PieceTray/Capsule", "puchukSpriteLocation": "Art/Closeup/puchuk1"}]},
          {"name": "Medicine2", "position": [0, 0, 0], "rect": {"size": [60, 60]}, "components": [
            {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true, "enabled": false},
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "Medicine", "moveableParent": "Canvas/Left/Popup/Frame/Moveable",
             "stationaryParent": "Canvas/Left/Popup/PieceTray", "bacteriaGO": "Canvas/Left/Popup/Germ2",
             "capsuleGO": "Canvas/Left/Popup/PieceTray/Capsule", "puchukSpriteLocation": "Art/Closeup/puchuk2"}]},
          {"name": "Capsule", "position": [100, 0, 0], "rect": {"size": [80, 40]}, "components": [
            {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true, "enabled": false},
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "Capsule", "moveableParent": "Canvas/Left/Popup/Frame/Moveable",
             "stationaryParent": "Canvas/Left/Popup/PieceTray",
             "teethFillingAnimGO": "Canvas/Left/Popup/Filling"}]}]}]}]}]}]})";

constexpr const char* kLeft = "Canvas/Left";
constexpr const char* kZone = "Canvas/Left/Popup/Frame/Zone";
constexpr float kZoneX = 4, kZoneY = 167;  // the zone's canvas position once pinned

class CariesTest : public EngineTest {
 protected:
  void SetUp() override {
    Load(kScene);
    Frames(1);
    drill = Get<TeethHoleRemoveTool>("Canvas/Tray/Drill");
    main = Get<GameplayMainManager>("Main");
  }
  // Puts the pointer on a canvas point (canvas origin = screen centre).
  void PointAt(float x, float y) {
    Input::SetPointer({x + 960, y + 540}, true);
    Frames(1);
  }
  // Picks a tool up where it rests and carries it to a canvas point.
  template <class Tool>
  void Carry(Tool* tool, float x, float y) {
    Vec3 from = tool->transform().position();
    PointAt(from.x, from.y);
    tool->ObjectBeginDrag();
    PointAt(x, y);
    tool->ObjectDrag();
    Frames(2);
  }
  // The close-up with its pieces awake, as the drill leaves it.
  void OpenLeft() {
    Find(kLeft)->SetActive(true);
    Frames(1);
  }
  Medicine* Piece(int n) {
    return Get<Medicine>("Canvas/Left/Popup/PieceTray/Medicine" + std::to_string(n));
  }
  Capsule* TheCapsule() { return Get<Capsule>("Canvas/Left/Popup/PieceTray/Capsule"); }
  Vec3 World(Component* c) { return c->transform().position(); }
  bool Active(std::string_view path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }

  TeethHoleRemoveTool* drill = nullptr;
  GameplayMainManager* main = nullptr;
};

// Either hole may come first; each opens its own close-up, and only the second
// ends the step. In between the drill is home without its pulse yet can be
// taken straight to the other hole.
TEST_F(CariesTest, TheStepNeedsBothHolesInEitherOrder) {
  struct Hole {
    const char* name;
    float x;
    const char* closeUp;
  };
  const Hole one{"1", -300, "Canvas/Left"}, two{"2", -150, "Canvas/Right"};
  for (auto [first, second] : {std::pair{two, one}, std::pair{one, two}}) {
    SCOPED_TRACE(first.name);
    SetUp();
    Carry(drill, first.x, 200);
    ASSERT_EQ(drill->processedTeethCount, 1);
    // 0.5 s before the shakes, 3 s of them; the close-up opens after them.
    Seconds(3.3);
    EXPECT_FALSE(Active(first.closeUp));
    Seconds(0.3);
    EXPECT_TRUE(Active(first.closeUp));
    EXPECT_FALSE(Active(second.closeUp));
    EXPECT_FALSE(Active("Canvas/Green"));
    EXPECT_EQ(drill->gameObject()->parent()->name, "Tray");
    Seconds(0.25);
    EXPECT_NEAR(drill->transform().localPosition().x, 0, 1e-3);
    EXPECT_NEAR(drill->transform().localPosition().y, 0, 1e-3);
    EXPECT_FALSE(drill->_tweenScaleOfTool->enabled());
    EXPECT_FALSE(drill->_boxCollider2D->enabled());
    EXPECT_TRUE(drill->canMove);
    EXPECT_EQ(main->currentStep, 0);

    Carry(drill, second.x, 200);
    EXPECT_EQ(drill->processedTeethCount, 2);
    EXPECT_EQ(drill->otherName, second.name);
    Seconds(3.6);
    EXPECT_TRUE(Active(second.closeUp));
    EXPECT_EQ(main->currentStep, 0);  // the final return takes 0.2 s
    Seconds(0.25);
    EXPECT_EQ(main->currentStep, 1);
    EXPECT_FALSE(drill->canMove);
    EXPECT_EQ(drill->gameObject()->parent()->name, "Tray");
  }
}

// The thirty shakes move the locked drill up-left and back, ending on its spot
// as the close-up opens.
TEST_F(CariesTest, TheDrillShakesThirtyTimesOnTheHoleAndStopsWhereItLocked) {
  Carry(drill, -300, 200);
  const Vec3 lock{-300 + 85, 200 - 190, 0};
  Seconds(0.45);  // the lock's glide is all but over; the shaking starts at 0.5 s
  int shakes = 0, frames = 0;
  bool up = false;
  Vec3 before = World(drill);
  while (!Active(kLeft) && frames++ < 300) {
    before = World(drill);
    float off = before.x - lock.x;
    ASSERT_NEAR(off, lock.y - before.y, 1.0f);  // along the diagonal only
    ASSERT_TRUE(std::fabs(off) < 1 || std::fabs(off + 5) < 1e-3) << off;
    if (!up && off < -1) ++shakes;
    up = off < -1;
    Frames(1);
  }
  EXPECT_EQ(shakes, 30);
  // The last frame before the close-up opened (and the drill left for home).
  EXPECT_NEAR(before.x, lock.x, 1e-3);
  EXPECT_NEAR(before.y, lock.y, 1e-3);
}

TEST_F(CariesTest, OneTeethProcessLocksTheDrillForASecondThenCountsAndEndsPastThree) {
  for (int before : {1, 3}) {
    SCOPED_TRACE(before);
    SetUp();
    drill->processedTeethCount = before;
    drill->OneTeethProcess();
    Seconds(0.5);
    EXPECT_FALSE(drill->canMove);
    EXPECT_FALSE(drill->_boxCollider2D->enabled());
    Seconds(0.55);
    EXPECT_EQ(drill->processedTeethCount, before + 1);
    EXPECT_TRUE(log_.Contains("processed " + std::to_string(before + 1)));
    Seconds(0.25);
    EXPECT_EQ(main->currentStep, before + 1 > 3 ? 1 : 0);
    EXPECT_EQ(drill->canMove, before + 1 <= 3);
  }
}

// A piece dropped on the zone sinks, bursts and takes its germ with it; the
// capsule follows a drag only once two germs are gone, while letting go of it
// needs nothing.
TEST_F(CariesTest, TheCapsuleIsLockedUntilTwoPiecesHaveKilledTheirGerms) {
  OpenLeft();
  Capsule* capsule = TheCapsule();
  const Vec3 home = capsule->transform().localPosition();
  auto capsuleFollows = [&] {
    Vec3 from = capsule->transform().position();
    PointAt(from.x, from.y + 150);
    capsule->ObjectBeginDrag();
    capsule->ObjectDrag();
    bool moved = std::fabs(capsule->transform().position().y - from.y) > 1;
    capsule->transform().SetLocalPosition(home);
    capsule->ObjectPointerUp();
    return moved;
  };
  EXPECT_FALSE(capsuleFollows());

  Medicine* first = Piece(1);
  Carry(first, kZoneX, kZoneY);
  EXPECT_FALSE(first->canMove);
  EXPECT_TRUE(log_.Contains("medicine collider"));
  EXPECT_EQ(first->gameObject()->parent()->name, "Moveable");
  Seconds(0.35);
  EXPECT_NEAR(first->transform().localPosition().y, 467, 1e-3);
  Seconds(2.3);  // into the burst
  EXPECT_EQ(first->imgOfMedicine->sprite.path(), "Art/Closeup/puchuk1");
  GameObject* germ = Find("Canvas/Left/Popup/Germ1");
  EXPECT_FALSE(germ->GetComponent<Animator>()->enabled());
  EXPECT_FALSE(germ->GetComponent<TweenScale>()->enabled());
  EXPECT_FALSE(germ->GetComponent<TweenRotation>()->enabled());
  EXPECT_EQ(germ->transform.localEulerAngles().z, 0);
  Seconds(1.1);
  EXPECT_EQ(Find("Canvas/Left/Popup/Germ1"), nullptr);
  EXPECT_TRUE(Find("Canvas/Left/Popup/Germ2"));
  EXPECT_EQ(capsule->count, 1);
  EXPECT_FALSE(capsuleFollows());
  Seconds(0.35);
  EXPECT_EQ(Find("Canvas/Left/Popup/Frame/Moveable/Medicine1"), nullptr);

  // The zone stays open for the second piece.
  EXPECT_TRUE(Get<BoxCollider2D>(kZone)->enabled());
  Carry(Piece(2), kZoneX, kZoneY);
  Seconds(4.1);
  EXPECT_EQ(Find("Canvas/Left/Popup/Germ2"), nullptr);
  EXPECT_EQ(capsule->count, 2);
  EXPECT_TRUE(capsuleFollows());

  // Dropped, the capsule sinks and starts the filling.
  Carry(capsule, kZoneX, kZoneY);
  EXPECT_FALSE(capsule->canMove);
  Seconds(2.5);
  EXPECT_FALSE(Active("Canvas/Left/Popup/Filling"));
  Seconds(0.2);
  EXPECT_TRUE(Active("Canvas/Left/Popup/Filling"));
  Seconds(2.3);
  EXPECT_EQ(Find("Canvas/Left/Popup/Frame/Moveable/Capsule"), nullptr);
}

TEST_F(CariesTest, TheCapsuleLetGoWhileLockedGlidesHome) {
  OpenLeft();
  Capsule* capsule = TheCapsule();
  const Vec3 home = capsule->transform().localPosition();
  capsule->transform().SetLocalPosition(home + Vec3{0, 200, 0});
  capsule->ObjectPointerUp();
  Seconds(0.45);
  EXPECT_NEAR(capsule->transform().localPosition().y, home.y, 1e-3);
}

TEST_F(CariesTest, TheFillingFillsTheToothClearsTheCloseUpAndWakesTheDrill) {
  OpenLeft();
  drill->_tweenScaleOfTool->SetEnabled(false);
  Find("Canvas/Green")->SetActive(false);
  Find("Canvas/Left/Popup/Filling")->SetActive(true);
  Frames(1);
  auto* filling = Get<TeethFillingAnim>("Canvas/Left/Popup/Filling");
  Image* image = Get<Image>("Canvas/Left/Popup/Filling");
  GameObject* tray = Find("Canvas/Left/Popup/PieceTray");
  Seconds(0.9);
  EXPECT_EQ(filling->fillAmountTeeth, 0);
  Seconds(0.6);
  EXPECT_GT(filling->fillAmountTeeth, 0.1f);
  EXPECT_LT(filling->fillAmountTeeth, 0.9f);
  EXPECT_FLOAT_EQ(image->fillAmount.value(), filling->fillAmountTeeth);
  for (int frames = 0; !log_.Contains("done") && frames < 400; ++frames) Frames(1);
  ASSERT_TRUE(log_.Contains("done"));
  EXPECT_EQ(filling->fillAmountTeeth, 1.0f);
  EXPECT_EQ(image->fillAmount.value(), 1.0f);
  // A second after "done" the tray nudges right by 70, then slides left by 540
  // from there.
  Seconds(1.25);
  EXPECT_NEAR(tray->transform.localPosition().x, -400 + 70, 0.5);
  Seconds(1.4);
  EXPECT_NEAR(tray->transform.localPosition().x, -400 + 70 - 540, 1e-3);
  Seconds(0.25);
  EXPECT_EQ(Find("Canvas/Left/Popup/PieceTray"), nullptr);
  EXPECT_TRUE(Active("Canvas/Green"));
  float pop = Find("Canvas/Left/Popup")->transform.localScale().x;
  EXPECT_GT(pop, 1.1f);
  EXPECT_LE(pop, 1.3f);
  Seconds(0.6);
  EXPECT_EQ(Find("Canvas/Left/Popup")->transform.localScale().x, 0);
  EXPECT_FALSE(drill->_tweenScaleOfTool->enabled());
  Seconds(0.55);
  EXPECT_FALSE(Active("Canvas/Left/Dim"));
  EXPECT_EQ(Find("Canvas/Holes/1"), nullptr);
  EXPECT_TRUE(Find("Canvas/Holes/2"));
  EXPECT_TRUE(drill->_tweenScaleOfTool->enabled());
  EXPECT_TRUE(Find(kLeft));
  Seconds(0.25);
  EXPECT_EQ(Find(kLeft), nullptr);
}

TEST_F(CariesTest, TheDropZoneHoldsItsPlaceForTheFirstSixSeconds) {
  OpenLeft();
  Transform& zone = Find(kZone)->transform;
  EXPECT_NEAR(zone.localPosition().y, 467, 1e-3);
  Seconds(0.5);
  for (int second = 1; second <= 5; ++second) {
    SCOPED_TRACE(second);
    zone.SetLocalPosition({90, 90, 0});
    Seconds(1.0);
    EXPECT_NEAR(zone.localPosition().x, 4, 1e-3);
    EXPECT_NEAR(zone.localPosition().y, 467, 1e-3);
  }
  zone.SetLocalPosition({90, 90, 0});
  Seconds(1.5);
  EXPECT_NEAR(zone.localPosition().x, 90, 1e-3);
}

TEST_F(CariesTest, APieceWithoutItsCapsuleSaysSo) {
  Find("Canvas/Left/Popup/PieceTray/Medicine1")->GetComponent<Medicine>()->capsuleGO = nullptr;
  OpenLeft();
  EXPECT_TRUE(log_.Contains("Medicine on 'Canvas/Left/Popup/PieceTray/Medicine1': capsuleGO"));
}

}  // namespace
}  // namespace ht::test
