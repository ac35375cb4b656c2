// The braces step on a small scene: the cream tube and the braces, each with two
// spots; the braces spots straighten their teeth and run their timer bars.
#include <algorithm>
#include <string>

#include "engine/component_tween.h"
#include "engine/input.h"
#include "engine/time.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/braces_spots.h"
#include "gameplay/tools/braces_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Cream spots high up, braces spots in the middle, tools in the tray below. Each
// braces spot has its crooked tooth and its timer bar (the bar 40 right of its
// sliding parent).
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager",
    "bottomTools": [null, null, null, null, null, "Canvas/Tray/Next", null, null, null, null, null,
                    "Canvas/Tray/BracesCreamTool", "Canvas/Tray/BracesTool"],
    "scaleDuration": 0.5,
    "sequences": [{"steps": [{"toolsName": "BracesCream"}, {"toolsName": "Braces"},
                             {"toolsName": "Spray"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Tooth1", "position": [-90, 95, 0], "rotation": [0, 0, -10]},
    {"name": "Tooth2", "position": [110, 95, 0], "rotation": [0, 0, 10]},
    {"name": "Targets", "children": [
      {"name": "CreamSpot1", "tag": "BracesCreamCollider", "position": [-100, 200, 0],
       "rect": {"size": [80, 60]}, "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "BracesCreamCollider", "creamImageGO": "Canvas/Targets/CreamSpot1/Cream",
         "hint": "Canvas/C1/hint"}],
       "children": [{"name": "Cream", "scale": [0, 0, 1], "components": [{"type": "Image"}]}]},
      {"name": "CreamSpot2", "tag": "BracesCreamCollider", "position": [100, 200, 0],
       "rect": {"size": [80, 60]}, "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "BracesCreamCollider", "creamImageGO": "Canvas/Targets/CreamSpot2/Cream",
         "hint": "Canvas/C2/hint"}],
       "children": [{"name": "Cream", "scale": [0, 0, 1], "components": [{"type": "Image"}]}]},
      {"name": "BracesSpot1", "tag": "BracesCollider", "position": [-100, 0, 0],
       "rect": {"size": [80, 60]}, "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "BracesCollider", "bracesCreamGO": "Canvas/Targets/CreamSpot1/Cream",
         "bracesImageGO": "Canvas/Targets/BracesSpot1/Braces", "hint": "Canvas/B1/hint",
         "teethToCorrect": "Canvas/Tooth1", "correctPos": [-100, 100, 0],
         "timer": "Canvas/Timer1/Bar"}],
       "children": [{"name": "Braces", "scale": [0, 0, 1], "components": [{"type": "Image"}]}]},
      {"name": "BracesSpot2", "tag": "BracesCollider", "position": [100, 0, 0],
       "rect": {"size": [80, 60]}, "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "BracesCollider", "bracesCreamGO": "Canvas/Targets/CreamSpot2/Cream",
         "bracesImageGO": "Canvas/Targets/BracesSpot2/Braces", "hint": "Canvas/B2/hint",
         "teethToCorrect": "Canvas/Tooth2", "correctPos": [100, 100, 0],
         "timer": "Canvas/Timer2/Bar"}],
       "children": [{"name": "Braces", "scale": [0, 0, 1], "components": [{"type": "Image"}]}]}]},
    {"name": "Timer1", "position": [200, 50, 0], "children": [
      {"name": "Bar", "active": false, "position": [40, 0, 0], "components": [
        {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0},
        {"type": "BracesTimer", "parent": "Canvas/Timer1"}]}]},
    {"name": "Timer2", "position": [200, -50, 0], "children": [
      {"name": "Bar", "active": false, "components": [
        {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0},
        {"type": "BracesTimer", "parent": "Canvas/Timer2"}]}]},
    {"name": "C1", "active": false, "children": [{"name": "hint"}]},
    {"name": "C2", "active": false, "children": [{"name": "hint"}]},
    {"name": "B1", "active": false, "children": [{"name": "hint"}]},
    {"name": "B2", "active": false, "children": [{"name": "hint"}]},
    {"name": "CreamSparkle", "active": false},
    {"name": "BracesSparkle", "active": false},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "Next", "active": false},
      {"name": "BracesCreamTool", "active": false, "rect": {"size": [100, 160]}, "components": [
        {"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [20, 20]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "BracesCreamTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "hintParent1": "Canvas/C1", "hintParent2": "Canvas/C2",
         "finishParticle": "Canvas/CreamSparkle"}]},
      {"name": "BracesTool", "active": false, "rect": {"size": [100, 60]}, "components": [
        {"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [20, 20]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "BracesTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "hintParent1": "Canvas/B1", "hintParent2": "Canvas/B2",
         "finishParticle": "Canvas/BracesSparkle"}]}]}]}]})";

// Compares x and y and leaves z out. A mismatch is reported at these lines, not at the caller's.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 0.01f);
  EXPECT_NEAR(a.y, b.y, 0.01f);
}

// Loads the sound scene and the treatment scene side by side and drives the tools by calling their
// drag handlers directly, with the pointer set beforehand. The numbers 11 and 12 used throughout
// are the places of the cream tool and the braces tool in the manager's bottomTools list, and
// currentSelectedTool says whose turn it is.
class BracesTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    // Additive keeps the sound scene loaded, so the SoundController fetched below stays valid next
    // to the treatment.
    Load(kScene, "Treatment", LoadSceneMode::Additive);
    Frames(1);
    main = Get<GameplayMainManager>("Main");
    sound = SoundController::Instance();
    // Both tools are out, as they are when their steps come.
    Find("Canvas/Tray/BracesTool")->SetActive(true);
    // Gives the tool just switched on a frame to start before its component is used.
    Frames(1);
    cream = Get<BracesCreamTool>("Canvas/Tray/BracesCreamTool");
    braces = Get<BracesTool>("Canvas/Tray/BracesTool");
    // The first step is BracesCream, so the manager must have chosen the cream tool by now; the
    // tests rely on starting from there.
    ASSERT_EQ(main->currentSelectedTool, 11);
  }
  void TearDown() override { Time::SetTimeScale(1); }
  // Puts the pointer on a canvas point (canvas origin = screen centre).
  void PointAt(float x, float y) {
    // Half of the 1920 by 1080 canvas is added to get from canvas centre to screen corner: the
    // point (-100, 200) becomes (860, 740).
    Input::SetPointer({x + 960, y + 540}, true);
    Frames(1);
  }
  // Picks the tool up in the tray and drags it to (x, y).
  template <class Tool>
  void Carry(Tool* tool, float x, float y) {
    // The pointer is moved before each handler call, because the tool takes its place from the
    // pointer. There is no release at the end: a tool that touched nothing is still being dragged
    // when this returns.
    PointAt(0, -300);
    tool->ObjectBeginDrag();
    PointAt(x, y);
    tool->ObjectDrag();
    // Contact comes from the trigger colliders, so physics needs frames to notice the overlap
    // before a test looks at count.
    Frames(2);
  }
  // Out of turn the tool stays put and silent; at its turn it follows the
  // pointer, shows its hints and, let go early, glides home and pulses.
  template <class Tool>
  void TurnAndEarlyRelease(Tool* tool, int turn, const char* hint, float heldY) {
    // Gives the turn to the other tool, so that both drag calls below must be ignored and the tool
    // stays at the tray's height of -400.
    main->currentSelectedTool = turn == 11 ? 12 : 11;
    PointAt(300, 100);
    tool->ObjectBeginDrag();
    tool->ObjectDrag();
    EXPECT_NEAR(tool->transform().position().y, -400, 1e-3);
    EXPECT_FALSE(sound->_PlayButtonSound->isPlaying());
    main->currentSelectedTool = turn;
    // The drag has to begin anew, since the earlier begin happened out of turn and did not count.
    tool->ObjectBeginDrag();
    // This point is clear of all the spots; the nearest cream spot ends at x = 140. The release
    // therefore happens without any contact.
    PointAt(250, 120);
    tool->ObjectDrag();
    EXPECT_NEAR(tool->transform().position().x, 250, 1e-3);
    EXPECT_NEAR(tool->transform().position().y, 120 + heldY, 1e-3);
    EXPECT_TRUE(sound->_PlayButtonSound->isPlaying());
    EXPECT_TRUE(Active(hint));
    tool->ObjectPointerUp();
    // Just over the 0.2 s or less that the glide home may take.
    Seconds(0.21);
    ExpectNear(tool->transform().localPosition(), {0, 0, 0});
    EXPECT_TRUE(tool->_tweenScaleOfTool->enabled());
    EXPECT_FALSE(Active(hint));
    // The sound would otherwise play on into the next use of this helper, which begins by
    // expecting silence.
    sound->_PlayButtonSound->Stop();
  }
  // Also false when a parent is inactive. To learn whether a single hint was switched off, the
  // tests read activeSelf instead, which does not depend on the group around it.
  bool Active(const char* path) { return Find(path)->activeInHierarchy(); }
  Vec3 Pos(const char* path) { return Find(path)->transform.localPosition(); }
  float Scale(const char* path) { return Find(path)->transform.localScale().x; }
  // A served spot has its collider switched off, so this tells whether a spot can still be
  // treated.
  bool Enabled(const char* path) { return Get<BoxCollider2D>(path)->enabled(); }

  GameplayMainManager* main = nullptr;
  SoundController* sound = nullptr;
  BracesCreamTool* cream = nullptr;
  BracesTool* braces = nullptr;
};

TEST_F(BracesTest, EachToolMovesOnlyAtItsTurnAndGlidesHomeWhenLetGoEarly) {
  {
    SCOPED_TRACE("cream");
    TurnAndEarlyRelease(cream, 11, "Canvas/C1", 0);
  }
  {
    SCOPED_TRACE("braces");  // held 15 above the finger
    TurnAndEarlyRelease(braces, 12, "Canvas/B1", 15);
  }
  // Neither tool met a spot, so letting go early must not use up a trip.
  EXPECT_EQ(cream->count, 0);
  EXPECT_EQ(braces->count, 0);
}

TEST_F(BracesTest, ACreamTripSqueezesOnTheSpotAndTheToolIsReadyAgainAfterThreeSeconds) {
  // The contact alone ends the drag: canMove and isBegin drop, and the tool's own collider goes
  // off, so it cannot touch the second spot on its way.
  Carry(cream, -100, 200);
  EXPECT_EQ(cream->count, 1);
  EXPECT_FALSE(cream->canMove);
  EXPECT_FALSE(cream->isBegin);
  EXPECT_TRUE(main->toolSelected);
  EXPECT_FALSE(cream->_boxCollider2D->enabled());
  EXPECT_EQ(cream->gameObject()->parent()->name, "Moveable");
  EXPECT_TRUE(sound->_cream->isPlaying());
  EXPECT_FALSE(Enabled("Canvas/Targets/CreamSpot1"));
  EXPECT_TRUE(Enabled("Canvas/Targets/CreamSpot2"));
  EXPECT_FALSE(Find("Canvas/C1/hint")->activeSelf());
  EXPECT_TRUE(Find("Canvas/C2/hint")->activeSelf());
  EXPECT_EQ(log_.Count("Collided with braces cream tool"), 1);
  // The nozzle, up and right of the tube's centre, comes onto the spot.
  Seconds(0.2);
  // Moveable sits at the canvas origin, so local and canvas coordinates agree. The tube's centre
  // stops 68 left of and 92 below the spot at (-100, 200).
  ExpectNear(cream->transform().localPosition(), {-168, 108, 0});
  Seconds(0.15);
  EXPECT_EQ(cream->imgOfTool->sprite.path(), "Gameplay/ToolsMove/11-1");
  Seconds(0.3);
  EXPECT_EQ(cream->imgOfTool->sprite.path(), "Gameplay/ToolsMove/11");
  // The dab pops up 1.2 s after the contact: past its size, then settling.
  Seconds(0.5);
  // 1.15 s after the carry the dab is still at scale 0; the next checks fall at 1.65 s, at the
  // peak of 1.3, and at 1.9 s, when it has settled at 1.
  EXPECT_EQ(Scale("Canvas/Targets/CreamSpot1/Cream"), 0);
  Seconds(0.5);
  EXPECT_NEAR(Scale("Canvas/Targets/CreamSpot1/Cream"), 1.3f, 0.01);
  Seconds(0.25);
  EXPECT_NEAR(Scale("Canvas/Targets/CreamSpot1/Cream"), 1, 1e-3);
  // Home at 2.6 s; usable again at 3.1 s, not pulsing.
  Seconds(0.75);
  EXPECT_EQ(cream->gameObject()->parent()->name, "Tray");
  EXPECT_EQ(cream->imgOfTool->sprite.path(), "Gameplay/Tray/11");
  Seconds(0.35);
  ExpectNear(cream->transform().localPosition(), {0, 0, 0});
  // Being home is not enough: the tool already lies in its slot at 3 s but accepts no drag until
  // the pause after the glide is over.
  EXPECT_FALSE(cream->canMove);
  Seconds(0.15);
  EXPECT_TRUE(cream->canMove);
  EXPECT_FALSE(cream->_tweenScaleOfTool->enabled());
  // One of two spots is done, so neither the sparkle nor the next step may come yet.
  EXPECT_FALSE(Active("Canvas/CreamSparkle"));
  EXPECT_EQ(main->currentStep, 0);
}

TEST_F(BracesTest, TheSecondSpotEndsTheStepOnceTwoSecondsAfterTheSparkle) {
  Carry(cream, -100, 200);
  Seconds(3.2);
  // The served spot no longer takes cream.
  Carry(cream, -100, 200);
  EXPECT_EQ(cream->count, 1);
  // No contact was made, so this drag is still open and the next Carry simply begins again from
  // the tray.
  EXPECT_TRUE(cream->isBegin);
  Carry(cream, 100, 200);
  EXPECT_EQ(cream->count, 2);
  // The sparkle appears once the second trip is over, at about 3.1 s. Two more seconds make 5.1,
  // hence the step is unchanged at 5.05 s and has moved on at 5.15 s.
  Seconds(3.15);
  EXPECT_TRUE(Active("Canvas/CreamSparkle"));
  EXPECT_FALSE(cream->canMove);
  Seconds(1.9);
  EXPECT_EQ(main->currentStep, 0);
  Seconds(0.1);
  EXPECT_EQ(main->currentStep, 1);
  EXPECT_FALSE(Active("Canvas/CreamSparkle"));
  EXPECT_TRUE(sound->_doneEffect->isPlaying());
  // A long wait after the step has changed would reveal a second call that pushes the manager to
  // step 2.
  Seconds(3);
  EXPECT_EQ(main->currentStep, 1);
  EXPECT_FALSE(cream->canMove);
}

// Spots close enough for the tip to reach two in one physics step: the trip
// serves one of them, and the other waits for the next trip.
TEST_F(BracesTest, ATipOnTwoSpotsAtOnceServesOneOfThem) {
  struct Case {
    const char *spot1, *spot2;
    int turn;
  };
  // The cream case must run first: its end takes the manager from step 0 to 1, and the braces case
  // counts on starting there.
  for (Case c : {Case{"Canvas/Targets/CreamSpot1", "Canvas/Targets/CreamSpot2", 11},
                 Case{"Canvas/Targets/BracesSpot1", "Canvas/Targets/BracesSpot2", 12}}) {
    SCOPED_TRACE(c.turn);
    main->currentSelectedTool = c.turn;
    Vec3 p = Pos(c.spot1);
    // Spots 80 wide and 20 apart overlap by 60. With the first at -100, the tip at -90 covers -100
    // to -80, which lies inside both.
    Find(c.spot2)->transform.SetLocalPosition({p.x + 20, p.y, 0});
    Frames(1);
    auto carry = [&](float x, float y) {
      if (c.turn == 11)
        Carry(cream, x, y);
      else
        Carry(braces, x, y - 15);
    };
    auto count = [&] { return c.turn == 11 ? cream->count : braces->count; };
    carry(p.x + 10, p.y);
    EXPECT_EQ(count(), 1);
    // Exactly one of the two colliders is off; which spot is served first is left open.
    EXPECT_NE(Enabled(c.spot1), Enabled(c.spot2));
    Seconds(3.2);
    EXPECT_EQ(main->currentStep, c.turn - 11);
    carry(p.x + 10, p.y);
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(Enabled(c.spot1));
    EXPECT_FALSE(Enabled(c.spot2));
    // Covers the rest of the second trip and the two seconds of sparkle that follow.
    Seconds(5.2);
    // Cream, 11, leaves the manager at step 1, and braces, 12, at step 2.
    EXPECT_EQ(main->currentStep, c.turn - 10);
  }
  EXPECT_EQ(log_.Count("Collided with braces cream tool"), 2);
  // The double space belongs to the logged text and must match it. One message per served spot
  // makes two, so the neighbour touched at the same moment logged nothing.
  EXPECT_EQ(log_.Count("Collided with braces  tool"), 2);
}

// Checks the contact, then follows the braces, the tooth, the cream and the tool on one timeline.
// The pause in the middle separates what runs on game time from what does not, so the later waits
// count on from 1.05 s of game time.
TEST_F(BracesTest, TheBracesGoOnHiddenToolFirstThenTheToothTurnsStraightOverThreeSeconds) {
  main->currentSelectedTool = 12;
  Carry(braces, -100, -15);
  EXPECT_EQ(braces->count, 1);
  EXPECT_FALSE(braces->imgOfTool->enabled());
  EXPECT_FALSE(main->toolSelected);
  EXPECT_TRUE(sound->_cream->isPlaying());
  // Compares whole log lines, so a digit 1 inside some other message is not counted.
  EXPECT_EQ(std::count(log_.lines().begin(), log_.lines().end(), "1"), 1);
  EXPECT_EQ(log_.Count("Collided with braces  tool"), 1);
  EXPECT_TRUE(Active("Canvas/Timer1/Bar"));
  EXPECT_FALSE(Active("Canvas/Timer2/Bar"));
  EXPECT_FALSE(Find("Canvas/B1/hint")->activeSelf());
  Seconds(0.45);
  EXPECT_NEAR(Scale("Canvas/Targets/BracesSpot1/Braces"), 1.3f, 0.01);
  // The tooth keeps its full lean while the braces pop up, and starts to turn only after that.
  EXPECT_NEAR(Find("Canvas/Tooth1")->transform.localEulerAngles().z, -10, 1e-3);
  Seconds(0.3);
  EXPECT_NEAR(Scale("Canvas/Targets/BracesSpot1/Braces"), 1, 1e-3);
  // Straightening has begun; with the game paused the tooth stands still while
  // the cream still fades away.
  Seconds(0.3);
  float lean = Find("Canvas/Tooth1")->transform.localEulerAngles().z;
  // Ten degrees over three seconds is about one degree in 0.3 s at an even pace, so the lean
  // should be near -9: moving, but far from done.
  EXPECT_GT(lean, -10);
  EXPECT_LT(lean, -8);
  Time::SetTimeScale(0);
  Seconds(3.1);
  // Exact equality is meant here: not even a small turn may slip through during the 3.1 s pause,
  // although the cream's fade finishes in that time.
  EXPECT_EQ(Find("Canvas/Tooth1")->transform.localEulerAngles().z, lean);
  EXPECT_NEAR(Get<Image>("Canvas/Targets/CreamSpot1/Cream")->alphaMultiplier(), 0, 1e-3);
  Time::SetTimeScale(1);
  // Back at 1.5 s after the contact, visible again in its slot.
  Seconds(0.45);
  EXPECT_TRUE(braces->imgOfTool->enabled());
  ExpectNear(braces->transform().localPosition(), {0, 0, 0});
  EXPECT_FALSE(braces->canMove);
  Seconds(1.1);
  EXPECT_TRUE(braces->canMove);
  Seconds(1.2);
  // 3.8 s of game time have passed since the contact, pause excluded, which covers the pop-up and
  // the three-second turn.
  EXPECT_NEAR(Find("Canvas/Tooth1")->transform.localEulerAngles().z, 0, 1e-3);
  // The tooth also shifts, from (-90, 95) to its correctPos, while the other spot's tooth keeps
  // its place.
  ExpectNear(Pos("Canvas/Tooth1"), {-100, 100, 0});
  ExpectNear(Pos("Canvas/Tooth2"), {110, 95, 0});
}

TEST_F(BracesTest, TheTimerBarFillsOnceAndSlidesAwayFromTheBarsOwnPlace) {
  auto* timer = Get<BracesTimer>("Canvas/Timer1/Bar");
  // Switching the bar on is all that starts the timer, so it is tested here without any braces
  // trip.
  Find("Canvas/Timer1/Bar")->SetActive(true);
  Seconds(0.95);
  // Nothing fills during roughly the first second.
  EXPECT_EQ(timer->imgOfTimer->fillAmount, 0);
  Seconds(0.8);
  float half = timer->imgOfTimer->fillAmount;
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 1);
  // Full after 67 of the 100 steps, and it stays full.
  Seconds(0.9);
  EXPECT_EQ(timer->imgOfTimer->fillAmount, 1);
  Seconds(0.1);
  // fill itself runs on to 1.5, in 100 steps of 0.015, while the image stops at 1: 66 steps make
  // 0.99 and 67 make 1.005. So the bar looks full well before the count ends and the slide begins.
  EXPECT_NEAR(timer->fill, 1.5f, 1e-3);
  ExpectNear(Pos("Canvas/Timer1"), {200, 50, 0});
  // Right towards 40 + 30, cut short after 0.25 s, then out to 40 - 500.
  Seconds(0.65);
  EXPECT_LT(Pos("Canvas/Timer1").x, 200);
  Seconds(0.6);
  // The target is worked out from the bar's local position (40, 0) but applied to its parent. That
  // is why the parent ends at 40 - 500 = -460 and also drops from y = 50 to 0, while the bar keeps
  // its own local place.
  ExpectNear(Pos("Canvas/Timer1"), {-460, 0, 0});
  ExpectNear(Pos("Canvas/Timer1/Bar"), {40, 0, 0});
}

// Covers two kinds of gap: references left out altogether, and references to Plain, which exists
// but carries neither an Image nor a BracesTimer. Each has its own message, naming the component,
// the object and the field.
TEST_F(BracesTest, SpotsAndTimersNameTheReferencesTheyMiss) {
  Load(R"({"objects": [
    {"name": "Cream", "components": [{"type": "BracesCreamCollider"}]},
    {"name": "Braces", "components": [{"type": "BracesCollider", "bracesCreamGO": "Plain",
                                       "timer": "Plain"}]},
    {"name": "Timer", "components": [{"type": "BracesTimer"}]},
    {"name": "Plain"}]})",
       "Bad", LoadSceneMode::Additive);
  Frames(2);
  for (const char* line :
       {"BracesCreamCollider on Cream: creamImageGO is not set",
        "BracesCollider on Braces: bracesCreamGO has no Image to fade",
        "BracesCollider on Braces: bracesImageGO is not set",
        "BracesCollider on Braces: teethToCorrect is not set",
        "BracesCollider on Braces: timer carries no BracesTimer",
        "BracesTimer on Timer: imgOfTimer is not set and the object has no Image",
        "BracesTimer on Timer: parent is not set"})
    EXPECT_TRUE(log_.Contains(line)) << line << "\n" << log_.Joined();
  // The timer runs on without them.
  Seconds(4);
  // The count reaches its usual end with neither an image to fill nor a parent to slide.
  EXPECT_NEAR(Get<BracesTimer>("Timer")->fill, 1.5f, 1e-3);
}

}  // namespace
}  // namespace ht::test
