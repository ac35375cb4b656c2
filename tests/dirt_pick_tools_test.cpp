// The pick-and-drop tools on a small scene: taking a piece, carrying it between
// touches, dropping it into the tray that slid in, and how each tool ends.
#include "gameplay/tools/dirt_pick_tools.h"

#include "engine/audio.h"
#include "engine/component_tween.h"
#include "engine/input.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// A tray in its slot: the slot is where it rests slid in, local x -615 is out
// of view. Its pieces are named after the tray fields they belong to.
std::string Tray(const char* name, const char* type, const char* tag, float x, float y,
                 const char* fields, const char* pieces) {
  return std::string(R"({"name": ")") + name + R"(Slot", "position": [)" + std::to_string(x) +
         ", " + std::to_string(y) + R"(, 0], "children": [{"name": ")" + name + R"(", "tag": ")" +
         tag + R"(", "position": [-615, 0, 0], "rect": {"size": [200, 100]}, "components": [
      {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true},
      {"type": "TweenPosition", "enabled": false, "from": [-615, 0, 0], "to": [0, 0, 0],
       "duration": 0.5},
      {"type": ")" +
         type + R"(", )" + fields + R"(}], "children": [)" + pieces + "]}]}";
}

std::string Pieces(const char* tag, float y) {
  std::string out;
  for (int i = 1; i <= 3; ++i) {
    if (i > 1) out += ",";
    out += R"({"name": ")" + std::to_string(i) + R"(", "tag": ")" + tag + R"(", "position": [)" +
           std::to_string(-500 + 200 * i) + ", " + std::to_string(y) +
           R"(, 0], "rect": {"size": [80, 80]}, "components": [{"type": "BoxCollider2D",
           "isTrigger": true}]})";
  }
  return out;
}

std::string Hints(const char* name) {
  return std::string(R"({"name": ")") + name + R"(", "active": false, "children": [
    {"name": "hint1"}, {"name": "hint2"}, {"name": "hint3"}]})";
}

std::string Tool(const char* type, float x, const std::string& fields) {
  return std::string(R"({"name": ")") + type + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "rect": {"size": [100, 160]}, "components": [
      {"type": "Image"}, {"type": "TweenScale", "enabled": false},
      {"type": "BoxCollider2D", "isTrigger": true, "enabled": false, "useRect": false,
       "size": [40, 40]},
      {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": ")" +
         type + R"(", "moveableParent": "Canvas/Moveable", "stationaryParent": "Canvas/Tray", )" +
         fields + "}]}";
}

// Leaves high up, splinters in the middle, the black dirt on the right; the leaf
// and wood trays low on the left, the black-dirt tray low on the right.
std::string Scene() {
  const std::string pieceTray = R"({"name": "leaf1", "active": false},
    {"name": "leaf2", "active": false}, {"name": "leaf3", "active": false})";
  auto trayFields = [](const std::string& base) {
    return R"("leaf1": ")" + base + R"(/leaf1", "leaf2": ")" + base + R"(/leaf2", "leaf3": ")" +
           base + R"(/leaf3")";
  };
  auto hintFields = [](const std::string& hp) {
    return R"("hintParent": ")" + hp + R"(", "hint1": ")" + hp + R"(/hint1", "hint2": ")" + hp +
           R"(/hint2", "hint3": ")" + hp + R"(/hint3", "finishParticle": "Canvas/Sparkle")";
  };
  const std::string leafTray = "Canvas/Trays/LeafDirtTraySlot/LeafDirtTray";
  const std::string woodTray = "Canvas/Trays/WoodDirtTraySlot/WoodDirtTray";
  const std::string blackTray = "Canvas/Trays/BlackDirtTraySlot/BlackDirtTray";
  return R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager", "scaleDuration": 0.5,
    "bottomTools": [null, "Canvas/Tray/TweezerLeafTool", "Canvas/Tray/PlasBlackDirtTool", null,
      null, null, null, null, null, null, "Canvas/Tray/TweezerWoodTool"],
    "sequences": [{"steps": [{"toolsName": "TweezerLeaf"}, {"toolsName": "TweezerWood"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Leaves", "children": [)" +
         Pieces("LeafCollider", 250) + R"(]},
    {"name": "Woods", "children": [)" +
         Pieces("WoodCollider", 50) + R"(]},
    {"name": "BlackDirt", "tag": "BlackDirtCollider", "position": [500, 250, 0],
     "rect": {"size": [80, 80]}, "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Trays", "children": [)" +
         Tray("LeafDirtTray", "LeafDirtTray", "LeafTrayCollider", -700, -200,
              trayFields(leafTray).c_str(), pieceTray.c_str()) +
         "," +
         Tray("WoodDirtTray", "WoodDirtTray", "WoodTrayCollider", -700, 50,
              trayFields(woodTray).c_str(), pieceTray.c_str()) +
         "," +
         Tray("BlackDirtTray", "BlackDirtTray", "BlackDirtTrayCollider", 700, -200,
              (R"("dirt": ")" + blackTray + R"(/Dirt")").c_str(),
              R"({"name": "Dirt", "active": false})") +
         R"(]},
    {"name": "TeethTray", "active": false},
    {"name": "Sparkle", "active": false},
    {"name": "Hints", "children": [)" +
         Hints("Leaves") + "," + Hints("Woods") + R"(, {"name": "Black", "active": false}]},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [)" +
         Tool("TweezerLeafTool", -300,
              hintFields("Canvas/Hints/Leaves") + R"(, "leafDirtTrayGO": ")" + leafTray + "\"") +
         "," +
         Tool("PlasBlackDirtTool", 0,
              R"("hint": "Canvas/Hints/Black", "finishParticle": "Canvas/Sparkle",
                 "teethTray": "Canvas/TeethTray", "blackDirtTrayGO": ")" +
                  blackTray + "\"") +
         "," +
         Tool("TweezerWoodTool", 300,
              hintFields("Canvas/Hints/Woods") + R"(, "woodDirtTrayGO": ")" + woodTray + "\"") +
         "]}]}]}";
}

class DirtPickTest : public EngineTest {
 protected:
  void SetUp() override {
    MyUtils::SetInt(MyConstants::SFX_KEY_SOUND, 1);
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    Load(Scene(), "Treatment", LoadSceneMode::Additive);
    Frames(1);
    main = Get<GameplayMainManager>("Main");
    sounds = SoundController::Instance();
    ASSERT_NE(sounds, nullptr);
  }
  // The pointer on a canvas point (the canvas origin is the screen centre).
  void PointAt(Vec3 p, bool down = true) {
    Input::SetPointer({p.x + 960, p.y + 540}, down);
    Frames(2);
  }
  Vec3 At(std::string_view path) { return Find(path)->transform.position(); }
  // From the tray slot onto a piece, as a finger drags it, and the finger lifted.
  template <class T>
  void PickUp(T* tool, std::string_view piece) {
    main->currentSelectedTool = T::kDef.gateValue;
    PointAt(tool->transform().position());
    tool->ObjectBeginDrag();
    ASSERT_TRUE(tool->isBegin);
    const Vec3 at = At(piece);
    PointAt(at);
    tool->ObjectDrag();
    Frames(1);
    ASSERT_TRUE(tool->haveAlreadyLeaf) << "no pick at " << piece;
    PointAt(at, false);
    tool->ObjectPointerUp();
  }
  // A touch on the tray; the tool comes along by itself.
  void TouchTray(std::string_view tray) {
    PointAt(At(tray));
    PointAt(At(tray), false);
  }
  bool Active(std::string_view path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  static std::string Tail(const Image* img) {
    const std::string& p = img->sprite.path();
    return p.substr(p.rfind('/') + 1);
  }

  GameplayMainManager* main = nullptr;
  SoundController* sounds = nullptr;
  const std::string leafTray = "Canvas/Trays/LeafDirtTraySlot/LeafDirtTray";
  const std::string woodTray = "Canvas/Trays/WoodDirtTraySlot/WoodDirtTray";
  const std::string blackTray = "Canvas/Trays/BlackDirtTraySlot/BlackDirtTray";
};

TEST_F(DirtPickTest, AHeldLeafGoesWhereverThePointerGoesUntilTheTrayTakesIt) {
  auto* tweezers = Get<TweezerLeafTool>("Canvas/Tray/TweezerLeafTool");
  PickUp(tweezers, "Canvas/Leaves/2");
  EXPECT_EQ(tweezers->gameObject()->parent()->name, "Moveable");
  EXPECT_TRUE(main->toolSelected);
  EXPECT_TRUE(log_.Contains("Leaf Collided"));
  EXPECT_EQ(Find("Canvas/Leaves/2"), nullptr);
  EXPECT_EQ(tweezers->leafName, "2");
  EXPECT_EQ(Tail(tweezers->imgOfTool.get()), "1-1");
  EXPECT_FALSE(Active("Canvas/Hints/Leaves/hint2"));
  EXPECT_TRUE(sounds->Tweezer_PickGems->isPlaying());
  EXPECT_TRUE(Get<TweenPosition>(leafTray)->enabled());

  // The finger was lifted: the tool stays, then follows the pointer with no drag.
  Vec3 where = tweezers->transform().position();
  Seconds(0.3);
  EXPECT_NEAR(tweezers->transform().position().x, where.x, 1e-3);
  EXPECT_TRUE(tweezers->haveAlreadyLeaf);
  PointAt({-150, -50, 0}, false);
  EXPECT_NEAR(tweezers->transform().position().x, -150, 1e-3);
  EXPECT_NEAR(tweezers->transform().position().y, -50, 1e-3);
  // A new drag start only brings it to the finger; the leaf stays in the tweezers.
  tweezers->ObjectBeginDrag();
  EXPECT_TRUE(tweezers->haveAlreadyLeaf);
  EXPECT_EQ(Tail(tweezers->imgOfTool.get()), "1-1");

  TouchTray(leafTray);
  EXPECT_FALSE(tweezers->haveAlreadyLeaf);
  EXPECT_EQ(tweezers->leafCount, 1);
  EXPECT_TRUE(Active(leafTray + "/leaf2"));
  EXPECT_FALSE(Active(leafTray + "/leaf1"));
  EXPECT_EQ(Tail(tweezers->imgOfTool.get()), "1");
  EXPECT_TRUE(sounds->Tweezer_DropGems->isPlaying());
  EXPECT_FALSE(tweezers->canMove);
  sounds->TweezerDrageBegain->Stop();

  // A second later it is sent home to be fetched for the next leaf.
  Seconds(1.0);
  EXPECT_TRUE(tweezers->canMove);
  EXPECT_EQ(tweezers->gameObject()->parent()->name, "Tray");
  EXPECT_FALSE(tweezers->isBegin);
  EXPECT_TRUE(sounds->TweezerDrageBegain->isPlaying());
  EXPECT_TRUE(tweezers->_tweenScaleOfTool->enabled());
  Seconds(0.25);
  EXPECT_NEAR(tweezers->transform().localPosition().x, tweezers->stationartyPos.x, 1e-3);
  EXPECT_EQ(main->currentStep, 0);
}

TEST_F(DirtPickTest, EmptyHandsIgnoreTheTrayAndFullHandsIgnoreOtherPieces) {
  auto* tweezers = Get<TweezerLeafTool>("Canvas/Tray/TweezerLeafTool");
  main->currentSelectedTool = 1;
  // The tray slid in by hand, to be touched before any pick.
  Find(leafTray)->transform.SetLocalPosition({0, 0, 0});
  PointAt(tweezers->transform().position());
  tweezers->ObjectBeginDrag();
  PointAt(At(leafTray));
  tweezers->ObjectDrag();
  Frames(1);
  EXPECT_EQ(tweezers->leafCount, 0);
  EXPECT_TRUE(tweezers->canMove);
  EXPECT_FALSE(Get<TweenPosition>(leafTray)->enabled());

  PointAt(At("Canvas/Leaves/1"));
  tweezers->ObjectDrag();
  Frames(1);
  ASSERT_TRUE(tweezers->haveAlreadyLeaf);
  PointAt(At("Canvas/Leaves/2"));
  Frames(1);
  EXPECT_NE(Find("Canvas/Leaves/2"), nullptr);
  EXPECT_EQ(tweezers->leafName, "1");
  // Letting go with a leaf in the tweezers does not send them home.
  tweezers->ObjectPointerUp();
  EXPECT_EQ(tweezers->gameObject()->parent()->name, "Moveable");
}

// Both tweezers, each over its own three pieces; the third is given a name of no
// tray object: it is still taken and counted, and ends the step.
struct TweezersCase {
  const char* name;
  const char* pieces;
  const char* hints;
  float finishWait;  // from the third drop to NextTool
};
void PrintTo(const TweezersCase& c, std::ostream* os) {
  *os << c.name;
}

class TweezersFinishTest : public DirtPickTest, public ::testing::WithParamInterface<TweezersCase> {
 protected:
  template <class T>
  void PlayThree(T* tool, const std::string& tray) {
    const std::string pieces = GetParam().pieces;
    Find(pieces + "/3")->name = "7";
    for (const char* piece : {"/1", "/2", "/7"}) {
      PickUp(tool, pieces + piece);
      // The tray slid in at the first pick only.
      if (tool->leafCount > 0) {
        EXPECT_FALSE(Get<TweenPosition>(tray)->enabled()) << piece;
      }
      TouchTray(tray);
      Seconds(1.05);
    }
  }
  template <class T>
  void Check(T* tool, const std::string& tray) {
    PlayThree(tool, tray);
    EXPECT_EQ(tool->leafCount, 3);
    EXPECT_TRUE(Active(tray + "/leaf1"));
    EXPECT_TRUE(Active(tray + "/leaf2"));
    EXPECT_FALSE(Active(tray + "/leaf3"));
    EXPECT_TRUE(Active("Canvas/Sparkle"));
    EXPECT_FALSE(Active(GetParam().hints));
    EXPECT_FALSE(tool->canMove);
    // The final routine began 1 s after the drop, a few frames ago.
    Seconds(GetParam().finishWait - 0.2);
    EXPECT_EQ(main->currentStep, 0);
    EXPECT_FALSE(Active("Canvas/Sparkle"));
    Seconds(0.2);
    EXPECT_EQ(main->currentStep, 1);
    EXPECT_TRUE(sounds->_doneEffect->isPlaying());
    EXPECT_EQ(tool->gameObject()->parent()->name, "Tray");
    EXPECT_FALSE(tool->_boxCollider2D->enabled());
    Seconds(0.6);
    EXPECT_NEAR(Find(tray)->transform.localPosition().x, -615, 1e-3);
  }
};

TEST_P(TweezersFinishTest, TheThirdDropEndsTheStepWhateverThePieceWasCalled) {
  if (std::string(GetParam().name) == "leaf")
    Check(Get<TweezerLeafTool>("Canvas/Tray/TweezerLeafTool"), leafTray);
  else
    Check(Get<TweezerWoodTool>("Canvas/Tray/TweezerWoodTool"), woodTray);
}

INSTANTIATE_TEST_SUITE_P(Tweezers, TweezersFinishTest,
                         ::testing::Values(
                             // 2 s of sparkle, 0.2 s home.
                             TweezersCase{"leaf", "Canvas/Leaves", "Canvas/Hints/Leaves", 2.2f},
                             // 3 s of sparkle, 0.2 s home, 0.2 s more.
                             TweezersCase{"wood", "Canvas/Woods", "Canvas/Hints/Woods", 3.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirtPickTest, WithOnlyTwoLeavesTheTweezersKeepWaitingForAThird) {
  auto* tweezers = Get<TweezerLeafTool>("Canvas/Tray/TweezerLeafTool");
  Destroy(Find("Canvas/Leaves/3"));
  for (const char* piece : {"Canvas/Leaves/1", "Canvas/Leaves/2"}) {
    PickUp(tweezers, piece);
    TouchTray(leafTray);
    Seconds(1.05);
  }
  Seconds(10);
  EXPECT_EQ(main->currentStep, 0);
  EXPECT_TRUE(tweezers->canMove);
  EXPECT_EQ(tweezers->gameObject()->parent()->name, "Tray");
}

// The hand on piece "1" goes with it, so that later drag starts do not bring it
// back over an empty place, and nothing reaches through the destroyed hint.
TEST_F(DirtPickTest, TheHandOnPieceOneGoesWithItAndLaterDragsDoWithoutIt) {
  auto check = [&](auto* tool, const std::string& pieces, const std::string& tray) {
    SCOPED_TRACE(pieces);
    PickUp(tool, pieces + "/1");
    Frames(1);
    EXPECT_FALSE(tool->hint1);
    TouchTray(tray);
    Seconds(1.05);
    PointAt(tool->transform().position());
    tool->ObjectBeginDrag();
    EXPECT_TRUE(tool->hintParent->activeSelf());
    EXPECT_TRUE(tool->hint2->activeSelf());
    tool->ObjectPointerUp();
    EXPECT_FALSE(tool->hintParent->activeSelf());
  };
  check(Get<TweezerLeafTool>("Canvas/Tray/TweezerLeafTool"), "Canvas/Leaves", leafTray);
  check(Get<TweezerWoodTool>("Canvas/Tray/TweezerWoodTool"), "Canvas/Woods", woodTray);
  EXPECT_TRUE(log_.Contains("1111"));
  EXPECT_FALSE(log_.Contains("destroyed or missing"));
}

TEST_F(DirtPickTest, TheBlackDirtShowsTheToothTrayAndLeavesTheStepToIt) {
  auto* scoop = Get<PlasBlackDirtTool>("Canvas/Tray/PlasBlackDirtTool");
  main->currentSelectedTool = 2;
  PointAt(scoop->transform().position());
  scoop->ObjectBeginDrag();
  EXPECT_TRUE(Active("Canvas/Hints/Black"));
  PointAt(At("Canvas/BlackDirt"));
  scoop->ObjectDrag();
  Frames(1);
  ASSERT_TRUE(scoop->haveAlreadyLeaf);
  EXPECT_EQ(Tail(scoop->imgOfTool.get()), "2-1");
  EXPECT_TRUE(sounds->_puttingTeethBack->isPlaying());
  // Its hand would otherwise point at nothing for the rest of the treatment.
  EXPECT_FALSE(Active("Canvas/Hints/Black"));
  Seconds(0.5);  // the tray slides in
  TouchTray(blackTray);
  EXPECT_EQ(scoop->leafCount, 1);
  EXPECT_TRUE(Active(blackTray + "/Dirt"));
  EXPECT_TRUE(Active("Canvas/Sparkle"));
  EXPECT_FALSE(scoop->canMove);

  Seconds(2.0);
  EXPECT_FALSE(Active("Canvas/Sparkle"));
  EXPECT_TRUE(sounds->_doneEffect->isPlaying());
  EXPECT_EQ(scoop->gameObject()->parent()->name, "Tray");
  Seconds(0.25 + 0.5);
  EXPECT_NEAR(Find(blackTray)->transform.localPosition().x, -615, 1e-3);
  EXPECT_FALSE(scoop->_boxCollider2D->enabled());
  EXPECT_FALSE(Active("Canvas/TeethTray"));
  Seconds(0.5);
  EXPECT_TRUE(Active("Canvas/TeethTray"));
  Seconds(5);
  EXPECT_EQ(main->currentStep, 0);
  EXPECT_EQ(main->currentSelectedTool, 2);
}

TEST_F(DirtPickTest, ATrayObjectWithoutItsTrayIsReportedByField) {
  Load(R"({"objects": [{"name": "Tool", "components": [{"type": "Image"},
    {"type": "TweezerWoodTool", "woodDirtTrayGO": "Plain"}]},
    {"name": "Plain", "components": [{"type": "LeafDirtTray"}]}]})",
       "Bad", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(
      log_.Contains("TweezerWoodTool on Tool: woodDirtTrayGO is not an object with a "
                    "WoodDirtTray"));
  EXPECT_TRUE(log_.Contains("LeafDirtTray on Plain: no TweenPosition to slide in with"));
  EXPECT_TRUE(log_.Contains("LeafDirtTray on Plain: leaf1 is not set"));
}

}  // namespace
}  // namespace ht::test
