// The tooth puzzle and the tooth attach on small scenes: the tap that opens the
// puzzle only at its turn and moves the session on at once, pieces that snap
// only onto the outline of their own name, the panel's closing after the eighth,
// and the loose tooth that only its socket takes.
#include "engine/input.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/puzzle_pieces.h"
#include "gameplay/tools/puzzle_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Canvas origin = screen centre. The puzzle tool in its tray low down, a
// target for the drag path, and the panel with two outlines side by side (so a
// piece can touch both) and two pieces.
constexpr const char* kPuzzleScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager", "currentSelectedTool": 8,
    "bottomTools": [null, null, null, null, null, null, null, null, "Canvas/Tray/Puzzle"],
    "sequences": [{"steps": [{"toolsName": "TeethPuzzle"}, {"toolsName": "Spray"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Target", "tag": "TeethPuzzleCollider", "position": [0, 200, 0], "rect": {"size": [80, 80]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Moveable"},
    {"name": "Tray", "position": [0, -400, 0], "children": [
      {"name": "Puzzle", "rect": {"size": [100, 100]}, "components": [
        {"type": "Image"}, {"type": "TweenScale", "enabled": true},
        {"type": "BoxCollider2D", "isTrigger": true, "enabled": false},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "TeethPuzzleTool", "moveableParent": "Canvas/Moveable",
         "stationaryParent": "Canvas/Tray", "teethPuzzlePanel": "Canvas/Panel"}]}]},
    {"name": "Panel", "active": false, "components": [
      {"type": "PuzzleManager", "popUp": "Canvas/Panel/PopUp", "filledImageGO": "Canvas/Panel/Fill"}],
     "children": [
      {"name": "Fill", "components": [
        {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}]},
      {"name": "1", "tag": "PuzzleBig", "position": [100, 0, 0], "rect": {"size": [120, 120]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"name": "2", "tag": "PuzzleBig", "position": [200, 0, 0], "rect": {"size": [120, 120]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"name": "Pieces", "children": [
        {"name": "1", "position": [-600, 200, 0], "components": [
          {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true, "enabled": false,
           "useRect": false, "size": [40, 40]},
          {"type": "Rigidbody2D", "bodyType": "Kinematic"},
          {"type": "PuzzleSmall", "spriteNumber": "1", "puzzleManagerGO": "Canvas/Panel"}]},
        {"name": "2", "position": [-600, -200, 0], "components": [
          {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true, "enabled": false,
           "useRect": false, "size": [40, 40]},
          {"type": "Rigidbody2D", "bodyType": "Kinematic"},
          {"type": "PuzzleSmall", "spriteNumber": "2", "puzzleManagerGO": "Canvas/Panel"}]}]},
      {"name": "PopUp", "scale": [0, 0, 0]}]}]}]})";

// Puts the pointer on a canvas point (canvas origin = screen centre).
void PointAt(float x, float y) {
  Input::SetPointer({x + 960, y + 540}, true);
}

class PuzzleTest : public EngineTest {
 protected:
  void SetUp() override {
    Load(kPuzzleScene);
    Frames(1);
    tool = Get<TeethPuzzleTool>("Canvas/Tray/Puzzle");
    main = Get<GameplayMainManager>("Main");
  }
  void OpenPanel() {
    Find("Canvas/Panel")->SetActive(true);
    Frames(1);
  }
  PuzzleSmall* Piece(const char* n) {
    return Get<PuzzleSmall>(std::string("Canvas/Panel/Pieces/") + n);
  }
  // Picks a piece up where it waits and carries it to a point of the panel.
  void Carry(PuzzleSmall* p, float x, float y) {
    Vec3 from = p->transform().position();
    PointAt(from.x, from.y);
    Frames(1);
    p->ObjectBeginDrag();
    PointAt(x, y);
    Frames(1);
    p->ObjectDrag();
    Frames(2);
  }
  bool Active(std::string_view path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }

  TeethPuzzleTool* tool = nullptr;
  GameplayMainManager* main = nullptr;
};

// The tap opens the puzzle only at the puzzle's turn; the session moves on
// after the tool's 0.2 s glide home, long before the puzzle is done, and a
// second tap changes nothing.
TEST_F(PuzzleTest, TheTapOpensThePuzzleOnlyAtItsTurnAndMovesOnAfterTheGlide) {
  for (int selected : {7, 9, 8}) {
    SCOPED_TRACE(selected);
    SetUp();
    main->currentSelectedTool = selected;
    tool->ObjectPointerDown();
    Frames(1);
    EXPECT_EQ(Active("Canvas/Panel"), selected == 8);
    EXPECT_EQ(main->toolSelected, selected == 8);
    EXPECT_EQ(tool->isClicked, selected == 8);
    if (selected != 8) continue;
    EXPECT_FALSE(tool->canMove);
    Seconds(0.15);
    EXPECT_EQ(main->currentStep, 0);
    EXPECT_TRUE(tool->_tweenScaleOfTool->enabled());
    Seconds(0.1);
    EXPECT_EQ(main->currentStep, 1);
    EXPECT_FALSE(tool->_tweenScaleOfTool->enabled());
    EXPECT_EQ(tool->imgOfTool->sprite.path(), "Gameplay/Tray/8");

    // Still the puzzle's turn for the first half of the transition.
    tool->ObjectPointerDown();
    Seconds(0.5);
    EXPECT_EQ(main->currentStep, 1);
    EXPECT_TRUE(Active("Canvas/Panel"));
  }
}

// The drag path needs canMove, which the tool starts without, so a drag
// onto the target does nothing; with canMove set at design time the tool glides
// onto the target, takes it away and opens the puzzle as the tap does.
TEST_F(PuzzleTest, TheDragPathWorksOnlyWhenTheSceneLetsTheToolMove) {
  for (bool movable : {false, true}) {
    SCOPED_TRACE(movable);
    SetUp();
    tool->canMove = movable;
    PointAt(0, -400);
    Frames(1);
    tool->ObjectBeginDrag();
    PointAt(0, 200);
    Frames(1);
    tool->ObjectDrag();
    Frames(2);
    EXPECT_EQ(Find("Canvas/Target") == nullptr, movable);
    EXPECT_EQ(Active("Canvas/Panel"), movable);
    EXPECT_FALSE(main->toolSelected);  // only the tap marks the session busy
    Seconds(0.25);
    EXPECT_EQ(main->currentStep, movable ? 1 : 0);
    EXPECT_EQ(tool->gameObject()->parent()->name, "Tray");
  }
}

// Carried over both outlines, a piece passes the other's and snaps onto its
// own; the snap pops it and counts it 0.66 s later.
TEST_F(PuzzleTest, APieceSnapsOnlyOntoTheOutlineOfItsOwnName) {
  OpenPanel();
  PuzzleSmall* two = Piece("2");
  PuzzleManager* manager = Get<PuzzleManager>("Canvas/Panel");
  Carry(two, 100, 0);  // over outline "1" only
  EXPECT_TRUE(two->canMove);
  EXPECT_EQ(two->imgOfTool->sprite.path(), "Gameplay/TeethPuzzle/PuzzleBig/2");
  Carry(two, 150, 0);  // over both outlines
  EXPECT_FALSE(two->canMove);
  EXPECT_FALSE(two->_boxCollider2D->enabled());
  EXPECT_FALSE(Get<BoxCollider2D>("Canvas/Panel/2")->enabled());
  EXPECT_TRUE(Get<BoxCollider2D>("Canvas/Panel/1")->enabled());
  Seconds(0.25);
  EXPECT_NEAR(two->transform().localPosition().x, 200, 1e-3);
  EXPECT_NEAR(two->transform().localPosition().y, 0, 1e-3);
  EXPECT_EQ(manager->count, 0);
  Seconds(0.25);  // 0.4 s after the snap the pop begins
  EXPECT_GT(two->transform().localScale().x, 1.05f);
  Seconds(0.2);
  EXPECT_EQ(manager->count, 1);
  EXPECT_NEAR(two->transform().localScale().x, 1, 1e-3);
  // A placed piece stays where it is.
  two->ObjectPointerUp();
  Seconds(0.5);
  EXPECT_NEAR(two->transform().localPosition().x, 200, 1e-3);
}

TEST_F(PuzzleTest, APieceLetGoAwayFromItsOutlineGlidesBackSmall) {
  OpenPanel();
  PuzzleSmall* one = Piece("1");
  Carry(one, -200, 0);
  one->ObjectPointerUp();
  EXPECT_EQ(one->imgOfTool->sprite.path(), "Gameplay/TeethPuzzle/PuzzleSmall/1");
  EXPECT_FALSE(one->_boxCollider2D->enabled());
  Seconds(0.45);
  EXPECT_NEAR(one->transform().localPosition().x, -600, 1e-3);
  EXPECT_NEAR(one->transform().localPosition().y, 200, 1e-3);
  EXPECT_TRUE(one->canMove);
}

// The bar grows an eighth with each piece; seven are not enough. After the
// eighth the bar fills its last eighth in a hundred steps (at least a second),
// the praise pops up and away, and the panel closes 1 + fill + 1.5 + 0.15 +
// 0.5 + 0.2 s after the count.
TEST_F(PuzzleTest, TheEighthPieceFillsTheBarPopsThePraiseAndClosesThePanel) {
  OpenPanel();
  PuzzleManager* manager = Get<PuzzleManager>("Canvas/Panel");
  Image* fill = Get<Image>("Canvas/Panel/Fill");
  Transform& pop = Find("Canvas/Panel/PopUp")->transform;
  manager->PuzzleComplete();
  EXPECT_FLOAT_EQ(fill->fillAmount.value(), 0.125f);
  for (int i = 0; i < 6; ++i) manager->PuzzleComplete();
  Seconds(8);
  EXPECT_FLOAT_EQ(fill->fillAmount.value(), 0.875f);
  EXPECT_TRUE(Active("Canvas/Panel"));

  manager->PuzzleComplete();
  const double start = engine_.time();
  Seconds(0.95);
  EXPECT_FLOAT_EQ(fill->fillAmount.value(), 0.875f);
  Seconds(0.6);
  EXPECT_GT(fill->fillAmount.value(), 0.9f);
  EXPECT_LT(fill->fillAmount.value(), 0.98f);
  for (int frames = 0; fill->fillAmount.value() < 0.9999f && frames < 300; ++frames) Frames(1);
  EXPECT_GE(engine_.time() - start, 2.0);
  EXPECT_NEAR(manager->imageFillAmount, 1, 1e-4);
  Seconds(1.45);  // the last 0.01 s step and 1.5 s before the praise
  EXPECT_EQ(pop.localScale().x, 0);
  Seconds(0.2);
  EXPECT_GT(pop.localScale().x, 0.6f);
  Seconds(0.55);
  EXPECT_EQ(pop.localScale().x, 0);
  EXPECT_TRUE(Active("Canvas/Panel"));
  Seconds(0.25);
  EXPECT_FALSE(Active("Canvas/Panel"));
}

// Scene data that leaves out what the pieces need is named, object and field.
TEST_F(EngineTest, PuzzleAndAttachPiecesNameWhatTheSceneDataLeftOut) {
  Load(R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Panel", "components": [{"type": "PuzzleManager"}], "children": [
      {"name": "3", "components": [{"type": "Image"}, {"type": "PuzzleSmall"}]}]},
    {"name": "Socket", "components": [{"type": "Image"}, {"type": "TeethAttach"}]}]}]})");
  Frames(1);
  for (const char* line : {"PuzzleManager on Canvas/Panel: filledImageGO has no Image",
                           "PuzzleManager on Canvas/Panel: popUp is not set",
                           "PuzzleSmall on Canvas/Panel/3: spriteNumber is empty",
                           "PuzzleSmall on Canvas/Panel/3: puzzleManagerGO is not an object with a "
                           "PuzzleManager",
                           "TeethAttach on Canvas/Socket: tray is not set"})
    EXPECT_TRUE(log_.Contains(line)) << line << "\n" << log_.Joined();
}

// The socket in the mouth, the tray with the loose tooth, and a second loose
// object that is not the tooth; one collider beside the socket with another tag.
constexpr const char* kAttachScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "GameplayMainManager", "currentSelectedTool": 2,
    "bottomTools": [null, null, "Canvas/Bar", null, null, "Canvas/Bar"],
    "sequences": [{"steps": [{"toolsName": "PlasBlackDirt"}, {"toolsName": "Spray"}]}]}]},
  {"name": "Canvas", "rect": {"size": [1920, 1080]}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar"},
    {"name": "Socket", "tag": "TeethAttach", "position": [0, 100, 0], "rect": {"size": [100, 140]},
     "components": [{"type": "Image", "enabled": false}, {"type": "BoxCollider2D", "isTrigger": true},
      {"type": "TeethAttach", "tray": "Canvas/Slot/Tray"}]},
    {"name": "Gum", "tag": "Untagged", "position": [400, 100, 0], "rect": {"size": [100, 140]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Slot", "position": [-500, -300, 0], "children": [
      {"name": "Tray", "children": [
        {"name": "5Teeth", "position": [-50, 0, 0], "rect": {"size": [60, 100]}, "components": [
          {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true},
          {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "TeethAttachBack"}]},
        {"name": "4Teeth", "position": [50, 0, 0], "rect": {"size": [60, 100]}, "components": [
          {"type": "Image"}, {"type": "BoxCollider2D", "isTrigger": true},
          {"type": "Rigidbody2D", "bodyType": "Kinematic"}]}]}]}]}]})";

class AttachTest : public EngineTest {
 protected:
  void SetUp() override {
    Load(kAttachScene);
    Frames(1);
    socket = Get<TeethAttach>("Canvas/Socket");
    main = Get<GameplayMainManager>("Main");
  }
  TeethAttachBack* Loose(const char* name) {
    return Get<TeethAttachBack>(std::string("Canvas/Slot/Tray/") + name);
  }
  void Carry(TeethAttachBack* t, float x, float y) {
    Vec3 from = t->transform().position();
    PointAt(from.x, from.y);
    Frames(1);
    t->ObjectBeginDrag();
    PointAt(x, y);
    Frames(1);
    t->ObjectDrag();
    Frames(2);
  }

  TeethAttach* socket = nullptr;
  GameplayMainManager* main = nullptr;
};

// Only the object named "5Teeth" fills the socket, and the tooth goes only
// into a collider tagged "TeethAttach": touching anything else, it stays in the
// finger and glides back when let go.
TEST_F(AttachTest, TheSocketTakesOnlyTheToothAndTheToothOnlyTheSocket) {
  GameObject* other = Find("Canvas/Slot/Tray/4Teeth");
  other->transform.SetPosition({0, 100, 0});
  Frames(2);
  EXPECT_FALSE(socket->imgOfThis->enabled());
  EXPECT_TRUE(socket->_boxCollider2D->enabled());
  other->transform.SetPosition({-450, -300, 0});

  TeethAttachBack* tooth = Loose("5Teeth");
  Carry(tooth, 400, 100);  // the gum beside the socket
  EXPECT_TRUE(tooth->img->enabled());
  EXPECT_TRUE(tooth->canMove);
  tooth->ObjectPointerUp();
  Seconds(0.25);
  EXPECT_NEAR(tooth->transform().position().x, -550, 1e-3);
  EXPECT_NEAR(tooth->transform().position().y, -300, 1e-3);
  EXPECT_FALSE(socket->imgOfThis->enabled());
  EXPECT_EQ(main->currentStep, 0);
  Seconds(2);
  EXPECT_EQ(main->currentStep, 0);
}

// In the socket the tooth shows there and vanishes from the finger; the socket
// pops, and 1.26 s after the contact the tray slides out and the session moves on.
TEST_F(AttachTest, TheAttachedToothPopsThenTheTraySlidesOutAndTheSessionMovesOn) {
  TeethAttachBack* tooth = Loose("5Teeth");
  Carry(tooth, 0, 100);
  EXPECT_TRUE(socket->imgOfThis->enabled());
  EXPECT_FALSE(socket->_boxCollider2D->enabled());
  EXPECT_FALSE(tooth->img->enabled());
  EXPECT_FALSE(tooth->canMove);
  EXPECT_FALSE(tooth->_boxCollider2D->enabled());
  Seconds(0.12);
  EXPECT_GT(socket->transform().localScale().x, 1.15f);
  Seconds(0.3);
  EXPECT_NEAR(socket->transform().localScale().x, 1, 1e-3);
  // A later release leaves the tooth where it vanished.
  Vec3 at = tooth->transform().position();
  tooth->ObjectPointerUp();
  Seconds(0.7);
  EXPECT_EQ(main->currentStep, 0);
  EXPECT_NEAR(tooth->transform().position().x, at.x, 1e-3);
  Seconds(0.2);
  EXPECT_EQ(main->currentStep, 1);
  Seconds(0.55);
  EXPECT_NEAR(Find("Canvas/Slot/Tray")->transform.localPosition().x, -615, 1e-3);
}

}  // namespace
}  // namespace ht::test
