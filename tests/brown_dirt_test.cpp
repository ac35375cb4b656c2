// The brown dirt remover on a small scene: the scrubber in its tray and eight
// stains in a row; the first two lie close enough to be scrubbed together.
#include <string>

#include "engine/input.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/brown_dirt_collider.h"
#include "gameplay/tools/brown_dirt_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Index i belongs to the object named Spot(i+1). Each stain is 80 wide, so the first two leave a
// gap of 60 from -660 to -600, which a 100-wide span centred on their midpoint -630 bridges,
// reaching 20 into either one. The other neighbours lie at least 200 apart, leaving 120 or more,
// so the scrubber cannot touch two of them at once.
constexpr float kSpotX[] = {-700, -560, -300, -100, 100, 300, 500, 700};
constexpr float kSpotY = 200;
// Between the first two stains: the 100-wide scrubber covers both.
constexpr float kBetweenFirstTwo = -630;

// The tool's place in bottomTools is what the tests select by: index 6 is the scrubber, index 5 is
// Next. The sequence has a second step after the scrubbing, so finishing the first one shows as
// currentStep going from 0 to 1.
std::string SceneJson() {
  std::string spots;
  for (int i = 0; i < 8; ++i) {
    std::string n = std::to_string(i + 1);
    spots += R"({"name": "Spot)" + n + R"(", "tag": "BrownDirtCollider", "position": [)" +
             std::to_string(kSpotX[i]) + ", " + std::to_string(kSpotY) +
             R"(, 0], "rect": {"size": [80, 60]}, "components": [{"type": "Image"},
        {"type": "BoxCollider2D", "isTrigger": true},
        {"type": "BrownDirtCollider", "hint": "Canvas/hint)" +
             n + R"(", "brownDirtRemoverToolGO": "Canvas/Tray/BrownDirtRemoverTool"}]},)";
    // The hint is a sibling of its stain directly under Canvas, which is where the path
    // "Canvas/hint" plus the number looks for it. It is not a child of the Hints object that the
    // tool shows and hides.
    spots += R"({"name": "hint)" + n + R"(", "active": true},)";
  }
  // Every generated entry ends in a comma; the last one is cut off below because the text that
  // follows starts with its own.
  return R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager",
    "bottomTools": [null, null, null, null, null, "Canvas/Tray/Next", "Canvas/Tray/BrownDirtRemoverTool"],
    "scaleDuration": 0.5,
    "sequences": [{"steps": [{"toolsName": "BrownDirtRemover"}, {"toolsName": "Spray"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [)" +
         spots.substr(0, spots.size() - 1) + R"(,
    {"name": "Hints", "active": false},
    {"name": "Sparkles", "active": false},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "Next", "active": false},
      {"name": "BrownDirtRemoverTool", "active": false, "rect": {"size": [209, 176]},
       "components": [{"type": "Image"}, {"type": "TweenScale", "enabled": false},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
         "size": [100, 40]},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "BrownDirtRemoverTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "hintParent": "Canvas/Hints",
         "finishParticle": "Canvas/Sparkles"}]}]}]}]})";
}

class BrownDirtTest : public EngineTest {
 protected:
  // The sound scene goes first and the test scene is added to it, since Cleaning() reads the
  // SoundController instance. The closing check guards the premise of the tests that pick the tool
  // up in its turn: slot 6 is selected from the start.
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    Load(SceneJson(), "Treatment", LoadSceneMode::Additive);
    Frames(1);
    main = Get<GameplayMainManager>("Main");
    tool = Get<BrownDirtRemoverTool>("Canvas/Tray/BrownDirtRemoverTool");
    sound = SoundController::Instance();
    for (int i = 0; i < 8; ++i)
      spot[i] = Get<BrownDirtCollider>("Canvas/Spot" + std::to_string(i + 1));
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(main->currentSelectedTool, 6);
  }
  // The pointer is read at the next frame's input phase.
  void PointAt(float x, float y) {
    // Stain and tray positions count from the centre of the 1920x1080 canvas, the pointer from a
    // corner: the tray at (0, -400) becomes (960, 140).
    Input::SetPointer({x + 960, y + 540}, true);
    Frames(1);
  }
  // Picks the tool up from its tray slot.
  void Grab() {
    PointAt(0, -400);
    tool->ObjectBeginDrag();
    Frames(1);
  }
  // The pointer has to be in place before ObjectDrag is called, and the frame after it lets the
  // contact with a stain take effect. These extra frames add to the scrubbing time, which is why
  // several counts are checked with a tolerance of one.
  void DragTo(float x, float y) {
    PointAt(x, y);
    tool->ObjectDrag();
    Frames(1);
  }
  // Away from every stain.
  void DragAway() { DragTo(0, -100); }
  void Scrub(int i, double seconds) {
    DragTo(kSpotX[i], kSpotY);
    Seconds(seconds);
  }
  bool Cleaning() const { return sound->_teethCleaning->isPlaying(); }
  float Alpha(int i) const { return spot[i]->imgOfThis->color.a; }

  GameplayMainManager* main = nullptr;
  BrownDirtRemoverTool* tool = nullptr;
  SoundController* sound = nullptr;
  BrownDirtCollider* spot[8] = {};
};

TEST_F(BrownDirtTest, AHeldToolScrubsWithItsSoundAndTwoFramesAndLetGoGlidesHome) {
  Grab();
  EXPECT_TRUE(tool->isBegin);
  EXPECT_TRUE(Cleaning());
  EXPECT_TRUE(Find("Canvas/Hints")->activeSelf());
  EXPECT_EQ(tool->transform().rect()->pivot, (Vec2{0.7f, 0.8f}));
  EXPECT_TRUE(tool->_boxCollider2D->enabled());
  // The two scrubbing looks take turns every 0.1 s.
  std::string first = tool->imgOfTool->sprite.path();
  // One animation step later the other look must show. Which of the two comes first is left open,
  // so 6-1 may be either.
  Seconds(0.1);
  std::string second = tool->imgOfTool->sprite.path();
  EXPECT_NE(first, second);
  EXPECT_TRUE(first == "Gameplay/ToolsMove/6-1" || second == "Gameplay/ToolsMove/6-1");

  // Letting go 300 above the tray gives the glide a distance to cover. The checks right after the
  // release run without a frame in between, so sound, hints, pulse and parent must change inside
  // ObjectPointerUp itself; only position and look get time.
  DragAway();
  tool->ObjectPointerUp();
  EXPECT_FALSE(Cleaning());
  EXPECT_FALSE(tool->isAnimate);
  EXPECT_FALSE(Find("Canvas/Hints")->activeSelf());
  EXPECT_TRUE(tool->_tweenScaleOfTool->enabled());
  EXPECT_EQ(tool->gameObject()->parent()->name, "Tray");
  Seconds(0.25);
  EXPECT_NEAR(tool->transform().localPosition().x, 0, 1e-3);
  EXPECT_NEAR(tool->transform().localPosition().y, 0, 1e-3);
  // Whatever frame the animation showed last, the tray look is back.
  EXPECT_EQ(tool->imgOfTool->sprite.path(), "Gameplay/Tray/6");
  EXPECT_EQ(tool->transform().rect()->pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_FALSE(tool->_boxCollider2D->enabled());
  EXPECT_TRUE(tool->canMove);
  EXPECT_EQ(tool->proccessedDirtCount, 0);
  // Three more animation periods: a scrubbing animation still running would replace the tray look
  // by now.
  Seconds(0.3);
  EXPECT_EQ(tool->imgOfTool->sprite.path(), "Gameplay/Tray/6");
}

TEST_F(BrownDirtTest, OutOfTurnTheToolStaysInItsTraySilently) {
  // Slot 5 is selected while the scrubber sits in slot 6, so pick-up, drag and release must all be
  // ignored.
  main->currentSelectedTool = 5;
  Grab();
  EXPECT_FALSE(tool->isBegin);
  EXPECT_FALSE(Cleaning());
  DragTo(kSpotX[2], kSpotY);
  EXPECT_NEAR(tool->transform().localPosition().x, 0, 1e-3);
  tool->ObjectPointerUp();
  Seconds(0.2);
  EXPECT_FALSE(tool->IsInvoking("SetCorrectSprite"));
  EXPECT_EQ(spot[2]->count, 0);
}

// A touched stain takes one step every 0.1 s, and each step lowers alpha by 0.02. After 1.5 s that
// is about 15 steps and alpha 0.7; after 30 steps alpha is 0.4, and the next tick clears the stain
// outright instead of fading it further.
TEST_F(BrownDirtTest, AStainFadesWhileTouchedKeepsItsFadeAndClearsAfterThreeSecondsInAll) {
  Grab();
  Scrub(2, 1.5);
  EXPECT_TRUE(main->toolSelected);
  EXPECT_EQ(tool->otherGO.get(), spot[2]->gameObject());
  EXPECT_EQ(tool->imgOfOther.get(), spot[2]->imgOfThis.get());
  EXPECT_TRUE(log_.Contains("Spot3"));
  EXPECT_TRUE(log_.Contains("Enter"));
  EXPECT_TRUE(tool->canMove);  // the scrubber is never locked onto a stain
  DragAway();
  int paused = spot[2]->count;
  EXPECT_NEAR(paused, 15, 1);
  EXPECT_NEAR(Alpha(2), 1 - 0.02f * paused, 1e-4);
  EXPECT_TRUE(log_.Contains("Exit"));
  // Let go and picked up again later: the stain waited where it was.
  tool->ObjectPointerUp();
  // Time alone must not advance the fade, only contact does.
  Seconds(2);
  EXPECT_EQ(spot[2]->count, paused);
  Grab();
  // With 15 steps done this waits 1.45 s, enough to reach step 30 but short of the tick that
  // clears the stain. Being counted as processed belongs to that later tick, so the count is still
  // 0 here.
  Scrub(2, (30 - paused) * 0.1 - 0.05);
  EXPECT_EQ(spot[2]->count, 30);
  EXPECT_NEAR(Alpha(2), 0.4f, 1e-4);
  EXPECT_EQ(tool->proccessedDirtCount, 0);
  Seconds(0.1);
  EXPECT_EQ(Alpha(2), 0);
  EXPECT_FALSE(spot[2]->_boxCollider2D->enabled());
  EXPECT_FALSE(Find("Canvas/hint3")->activeSelf());
  EXPECT_EQ(tool->proccessedDirtCount, 1);
  // A clean stain no longer reacts.
  DragAway();
  Scrub(2, 1);
  EXPECT_EQ(tool->proccessedDirtCount, 1);
  EXPECT_EQ(Alpha(2), 0);
}

TEST_F(BrownDirtTest, TouchingAgainWithinAStepNeitherFadesFasterNorCountsTwice) {
  Grab();
  Scrub(3, 0);
  DragAway();  // off and on again while the fading waits out its step
  // Half a second gives 5 to 7 steps; two fades running side by side would give about 10.
  Scrub(3, 0.5);
  EXPECT_GE(spot[3]->count, 5);
  EXPECT_LE(spot[3]->count, 7);
  Scrub(3, 3);
  // The clearing tick does not raise count, so it rests at 30 however long the tool stays.
  EXPECT_EQ(spot[3]->count, 30);
  EXPECT_EQ(tool->proccessedDirtCount, 1);
}

TEST_F(BrownDirtTest, TwoStainsUnderTheToolFadeTogetherEachWithItsOwnCount) {
  Grab();
  // One second on the first stain alone, then one on both, gives 20 and 10 steps. Another 1.1 s
  // takes the first past 30 and clears it while the second stands near 21, and the last second
  // clears that one too.
  Scrub(0, 1);
  DragTo(kBetweenFirstTwo, kSpotY);
  Seconds(1);
  EXPECT_NEAR(spot[0]->count, 20, 1);
  EXPECT_NEAR(spot[1]->count, 10, 1);
  Seconds(1.1);
  EXPECT_EQ(tool->proccessedDirtCount, 1);
  EXPECT_FALSE(spot[0]->_boxCollider2D->enabled());
  EXPECT_TRUE(spot[1]->_boxCollider2D->enabled());
  Seconds(1.0);
  EXPECT_EQ(tool->proccessedDirtCount, 2);
}

TEST_F(BrownDirtTest, TheEighthStainSendsTheToolHomeWhileTheFingerIsStillDown) {
  Grab();
  // Clearing takes a little over 3 s of contact, so 3.15 s finishes each stain before the tool
  // moves on.
  for (int i = 0; i < 7; ++i) Scrub(i, 3.15);
  ASSERT_EQ(tool->proccessedDirtCount, 7);
  ASSERT_EQ(main->currentStep, 0);
  // Stops just after the last stain clears, so the checks below see the tool before its delayed
  // finish has run.
  Scrub(7, 3.05);
  ASSERT_EQ(tool->proccessedDirtCount, 8);
  // Released by the stain: home, quiet, and still movable for one more moment.
  EXPECT_EQ(tool->gameObject()->parent()->name, "Tray");
  EXPECT_FALSE(Cleaning());
  EXPECT_FALSE(Find("Canvas/Hints")->activeSelf());
  // The child lets go at once: that release must not end the step a second time.
  tool->ObjectPointerUp();
  Seconds(0.15);
  EXPECT_FALSE(tool->canMove);
  EXPECT_TRUE(Find("Canvas/Sparkles")->activeSelf());
  EXPECT_EQ(tool->imgOfTool->sprite.path(), "Gameplay/Tray/6");
  // Further drags do nothing.
  DragTo(300, 0);
  Seconds(0.2);
  EXPECT_NEAR(tool->transform().localPosition().x, 0, 1e-3);
  EXPECT_NEAR(tool->transform().localPosition().y, 0, 1e-3);
  // Together with the waits above this is about 1.85 s after the release, still before the step
  // ends; the next 0.25 s crosses the 2 s mark where it does.
  Seconds(1.5);
  EXPECT_EQ(main->currentStep, 0);
  Seconds(0.25);
  EXPECT_FALSE(Find("Canvas/Sparkles")->activeSelf());
  EXPECT_EQ(log_.Count("doneTool"), 1);
  EXPECT_TRUE(sound->_doneEffect->isPlaying());
  EXPECT_EQ(main->currentStep, 1);
  // Longer than the whole finishing delay, so a second ending started by the extra release would
  // have moved currentStep to 2.
  Seconds(3);
  EXPECT_EQ(main->currentStep, 1);
  EXPECT_EQ(main->currentSelectedTool, 5);
}

TEST_F(BrownDirtTest, PickedUpAgainAtOnceTheToolKeepsItsHeldLook) {
  Grab();
  tool->ObjectPointerUp();
  // Two frames are far shorter than the glide home, so the tool is taken again while the release
  // is still being carried out.
  Frames(2);
  Grab();
  Seconds(0.15);  // past the repair of the look asked for by the release
  EXPECT_TRUE(tool->_boxCollider2D->enabled());
  EXPECT_EQ(tool->transform().rect()->pivot, (Vec2{0.7f, 0.8f}));
  // A fading stain shows that the collider really works again, not just that it is enabled.
  Scrub(4, 0.5);
  EXPECT_GT(spot[4]->count, 0);
}

// A stain whose brownDirtRemoverToolGO is not set must log the field together with the name of its
// object, so the faulty scene entry can be found.
TEST_F(BrownDirtTest, AStainWithoutItsToolSaysSo) {
  Load(R"({"objects": [{"name": "Lonely", "components": [{"type": "Image"},
    {"type": "BoxCollider2D", "isTrigger": true}, {"type": "BrownDirtCollider"}]}]})",
       "Other", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(log_.Contains("BrownDirtCollider on Lonely: brownDirtRemoverToolGO"));
}

}  // namespace
}  // namespace ht::test
