// The glass shuffle game on a small scene of its own (three glasses over the
// ball's three hiding places, five life markers, two marks, two popups) and on
// its real scene data: a turn's hiding and shuffle, the choice and its guards,
// the result and the unlock, missing pieces named, and the ways out.
#include "minigames/mini_game4.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "minigames/mini_game_palette.h"
#include "tests/mini_game_kit.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

std::string Game(const std::string& ball = R"("BallParent/Ball")") {
  auto glass = [](int i) {
    return R"({"name": "G)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(-250 + 250 * i) + R"(, 0, 0], "components": [
        {"type": "Glass", "miniGame4Manager": "Manager"}],
        "children": [{"name": "Cup"}]})";
  };
  std::string lives;
  for (int i = 0; i < 5; ++i)
    lives += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) +
             R"(", "components": [{"type": "Image"}]})";
  return R"({"objects": [
  {"name": "BallParent", "children": [{"name": "Ball"}]},
  {"name": "Row", "position": [0, 200, 0], "components": [
    {"type": "TweenPosition", "from": [0, 200, 0], "to": [0, 220, 0], "duration": 1,
     "style": "pingPong"}],
   "children": [)" +
         glass(0) + "," + glass(1) + "," + glass(2) + R"(]},
  {"name": "Lives", "children": [)" +
         lives + R"(]},
  {"name": "Right"}, {"name": "Wrong"},
  {"name": "Won", "active": false}, {"name": "Lost", "active": false},
  {"name": "Manager", "components": [{"type": "MiniGame4Manager",
    "glass": ["Row/G0", "Row/G1", "Row/G2"], "glassParent": "Row",
    "_tweenPosGlassParent": "Row", "ball": )" +
         ball + R"(, "ballParent": "BallParent",
    "rightChoice": "Right", "wrongChoice": "Wrong",
    "lives": ["Lives/L0", "Lives/L1", "Lives/L2", "Lives/L3", "Lives/L4"],
    "gameOverPopUp": "Lost", "youWonPopUp": "Won"}]}]})";
}

// Hiding (1.6 s) and 15 swaps of 0.45 s, with a little to spare.
constexpr double kIntro = 5.0, kTurn = 1.6 + 15 * 0.45 + 0.1, kReset = 2.4 + 0.1;

class MiniGame4Test : public EngineTest {
 protected:
  void SetUp() override { Exit::stopAtLoading = false; }
  void TearDown() override {
    Exit::stopAtLoading = true;
    LevelSelectionManager::toNextLevelDirectly = false;
  }
  MiniGame4Manager* Open(const std::string& json = Game()) {
    Load(json);
    Frames(1);
    return Get<MiniGame4Manager>("Manager");
  }
  // Plays a turn up to the choice; returns the glass that holds the ball.
  GameObject* PlayTurn(MiniGame4Manager* m) {
    m->isAnimate = true;
    m->GameStart();
    Seconds(kTurn);
    for (auto& g : m->glass)
      if (g->childCount() > 1) return g.get();
    return nullptr;
  }
  GameObject* Other(MiniGame4Manager* m, GameObject* not_this) {
    for (auto& g : m->glass)
      if (g.get() != not_this) return g.get();
    return nullptr;
  }
  bool Shown(const char* path) { return Find(path)->activeSelf(); }
};

TEST_F(MiniGame4Test, ATurnHidesTheBallShufflesFifteenTimesAndTheBallStaysUnderItsGlass) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    MiniGame4Manager* m = Open();
    Seconds(kIntro + 0.1);
    EXPECT_FALSE(m->isAnimate);
    const int swapsBefore = log_.Count("Random Get : ");
    GameObject* holder = PlayTurn(m);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Find("Ball")->parent(), holder);
    EXPECT_EQ(holder->children().front().get(), Find("Ball"));
    EXPECT_EQ(m->switchCount, 15);
    EXPECT_EQ(log_.Count("Random Get : ") - swapsBefore, 30);
    EXPECT_TRUE(m->canCheck);
    EXPECT_TRUE(m->deletedList.empty());
    EXPECT_EQ(m->numberList.size(), 3u);
    // The glasses stand in the three places in some order, down on the table,
    // and the ball sits under the middle of its own glass wherever it went.
    std::vector<float> xs;
    for (auto& g : m->glass) {
      xs.push_back(g->transform.localPosition().x);
      EXPECT_NEAR(g->transform.localPosition().y, 0, 0.01f);
      EXPECT_EQ(g->transform.localPosition().z, 0);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -250, 0.01f);
    EXPECT_NEAR(xs[1], 0, 0.01f);
    EXPECT_NEAR(xs[2], 250, 0.01f);
    EXPECT_NEAR(Find("Ball")->transform.position().x, holder->transform.position().x, 0.01f);
    EXPECT_NEAR(Find("Row")->transform.localPosition().y, 0, 0.01f);
    EXPECT_FALSE(Get<TweenPosition>("Row")->enabled());
  }
}

TEST_F(MiniGame4Test, ATapStartsATurnUnlessAButtonTakesItOrTheGameIsFrozenAndTheCueShowsMeanwhile) {
  MiniGame4Manager* m = Open();
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "position": [-800, 400, 0], "rect": {"size": [160, 160]},
     "components": [{"type": "Image", "raycastTarget": true}, {"type": "Button"}]},
    {"name": "Cue", "active": false}]}]})",
       "UI", LoadSceneMode::Additive);
  m->tapHint = Ref<GameObject>(Find("UI/Cue"));
  auto tap = [&](Vec2 at) {
    Input::SetPointer(at, true);
    Frames(1);
    Input::SetPointer(at, false);
    Frames(1);
  };
  const Vec2 pauseButton{960 - 800, 540 + 400}, table{960, 300};
  tap(table);  // the intro: nothing, and no cue yet
  EXPECT_FALSE(Find("UI/Cue")->activeSelf());
  Seconds(kIntro);
  EXPECT_TRUE(Find("UI/Cue")->activeSelf());
  tap(pauseButton);
  EXPECT_FALSE(m->isAnimate);
  engine_.SetTimeScale(0);
  tap(table);
  EXPECT_FALSE(m->isAnimate);
  engine_.SetTimeScale(1);
  EXPECT_EQ(log_.Count("Random Ball position"), 0);
  tap(table);
  EXPECT_TRUE(m->isAnimate);
  EXPECT_EQ(log_.Count("Random Ball position"), 1);
  EXPECT_FALSE(Find("UI/Cue")->activeSelf());
  // After the choice and the reset the cue is back for the next turn.
  Seconds(kTurn);
  m->glass[0]->GetComponent<Glass>()->ObjectPointerDown();
  Seconds(kReset + 1);
  EXPECT_FALSE(m->isAnimate);
  EXPECT_TRUE(Find("UI/Cue")->activeSelf());
}

TEST_F(MiniGame4Test, OnlyOneTapAfterTheShuffleCountsAndTheRowGoesBackUpAfterIt) {
  Random::Seed(7);
  MiniGame4Manager* m = Open();
  Seconds(kIntro);
  m->isAnimate = true;
  m->GameStart();
  // While the glasses still move a tap is nothing.
  Seconds(3);
  EXPECT_FALSE(m->canCheck);
  for (auto& g : m->glass) g->GetComponent<Glass>()->ObjectPointerDown();
  EXPECT_EQ(m->playsCount, 0);
  Seconds(kTurn - 3);
  GameObject* holder = nullptr;
  for (auto& g : m->glass)
    if (g->childCount() > 1) holder = g.get();
  ASSERT_NE(holder, nullptr);
  holder->GetComponent<Glass>()->ObjectPointerDown();
  EXPECT_EQ(log_.Count("CORRECT ANSWER"), 1);
  Other(m, holder)->GetComponent<Glass>()->ObjectPointerDown();
  EXPECT_EQ(log_.Count("WRONG ANSWER"), 0);
  EXPECT_EQ(m->playsCount, 1);
  EXPECT_EQ(m->correctAnswer, 1);
  // The ball stays on the table where it was seen.
  EXPECT_EQ(Find("Ball")->parent(), Find("BallParent"));
  EXPECT_EQ(Get<Image>("Lives/L0")->color, mini_palette::kLeaf);
  EXPECT_TRUE(m->isAnimate);
  Seconds(kReset);
  EXPECT_FALSE(m->isAnimate);
  // Back up, where its own bob has taken over again.
  EXPECT_TRUE(Get<TweenPosition>("Row")->enabled());
  EXPECT_GE(Find("Row")->transform.localPosition().y, 199.99f);
  EXPECT_LE(Find("Row")->transform.localPosition().y, 220.01f);
  EXPECT_NEAR(Find("Right")->transform.localScale().x, 2, 0.01f);
  // The next turn hides the marks again.
  m->GameStart();
  EXPECT_EQ(Find("Right")->transform.localScale().x, 0);
}

TEST_F(MiniGame4Test, ThreeRightOfFiveWinAndFreeTheChosenPatientTwoLose) {
  struct Case {
    int character;  // 0: none stored
    int right;      // the first turns answered right, the rest wrong
    bool won;
    const char* key;  // the patient freed, if any
  };
  for (const Case& c : {Case{1, 3, true, MyConstants::EMMA}, Case{2, 5, true, MyConstants::MARRIE},
                        Case{3, 4, true, MyConstants::MASON}, Case{4, 3, true, MyConstants::JASON},
                        Case{0, 3, true, nullptr}, Case{1, 2, false, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.character) + " " + std::to_string(c.right));
    PlayerPrefs::DeleteAll();
    Random::Seed(uint64_t(c.character * 10 + c.right));
    if (c.character) MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, c.character);
    MiniGame4Manager* m = Open();
    Seconds(kIntro);
    for (int turn = 0; turn < 5; ++turn) {
      GameObject* holder = PlayTurn(m);
      ASSERT_NE(holder, nullptr);
      GameObject* pick = turn < c.right ? holder : Other(m, holder);
      pick->GetComponent<Glass>()->ObjectPointerDown();
      EXPECT_EQ(Get<Image>(("Lives/L" + std::to_string(turn)).c_str())->color,
                turn < c.right ? mini_palette::kLeaf : mini_palette::kCoral);
      if (turn < 4) {
        Seconds(kReset);
        EXPECT_FALSE(m->isAnimate);
      }
    }
    EXPECT_TRUE(m->isGameOver);
    EXPECT_EQ(m->correctAnswer, c.right);
    // Past the reset the last turn keeps taps from starting another.
    Seconds(kReset);
    EXPECT_TRUE(m->isAnimate);
    m->GameStart();
    EXPECT_FALSE(m->IsRunning("GameStartE"));
    Seconds(c.won ? 0.9 : 0.4);
    EXPECT_FALSE(Shown("Won"));
    EXPECT_FALSE(Shown("Lost"));
    Seconds(0.2);
    EXPECT_EQ(Shown("Won"), c.won);
    EXPECT_EQ(Shown("Lost"), !c.won);
    for (const char* k :
         {MyConstants::EMMA, MyConstants::MARRIE, MyConstants::MASON, MyConstants::JASON})
      EXPECT_EQ(MyUtils::GetInt(k, 0), c.key && std::string(k) == c.key ? 1 : 0) << k;
  }
}

TEST_F(MiniGame4Test, MissingPiecesAreNamedAndNoTurnStarts) {
  MiniGame4Manager* m = Open(Game("null"));
  EXPECT_TRUE(log_.Contains("MiniGame4Manager on 'Manager': ball is not set")) << log_.Joined();
  Seconds(kIntro);
  m->GameStart();
  m->SwitchGlass();
  Seconds(kTurn);
  EXPECT_FALSE(m->canCheck);
  EXPECT_EQ(log_.Count("Random Ball position"), 0);

  Load(R"({"objects": [{"name": "Bare", "components": [{"type": "MiniGame4Manager"}]}]})");
  Frames(1);
  EXPECT_TRUE(log_.Contains("MiniGame4Manager on 'Bare': glass needs 3 glasses, it has 0"));
  for (const char* field : {"glassParent", "ball", "ballParent", "rightChoice", "wrongChoice",
                            "gameOverPopUp", "youWonPopUp"})
    EXPECT_TRUE(log_.Contains(std::string("MiniGame4Manager on 'Bare': ") + field + " is not set"))
        << field;
  EXPECT_TRUE(log_.Contains("MiniGame4Manager on 'Bare': lives is empty"));
  Get<MiniGame4Manager>("Bare")->GameStart();
  Seconds(kTurn);
}

TEST_F(MiniGame4Test, ThePopupButtonsLeaveWithTheirFlags) {
  ExpectPopupButtonsLeaveWithTheirFlags<MiniGame4Manager>(engine_, "MiniGame-4",
                                                          [this] { return Open(); });
}

// The scene data: the glasses stand over the ball's hiding places, and a
// hidden ball is drawn behind its cup.
TEST_F(MiniGame4Test, TheRealSceneHasItsGlassesOverTheHidingPlaces) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("MiniGame-4"), nullptr);
  Frames(2);
  auto* m = FindObjectOfType<MiniGame4Manager>();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(log_.Contains("MiniGame4Manager on")) << log_.Joined();
  ASSERT_EQ(m->glass.size(), 3u);
  const float ballParentX = m->ballParent->transform.position().x;
  const float rowX = m->glassParent->transform.position().x;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(rowX + m->glassPos[size_t(i)].x - ballParentX, -250 + 250 * i, 0.01f);
    EXPECT_EQ(m->glass[size_t(i)]->childCount(), 1);
    EXPECT_EQ(m->glass[size_t(i)]->GetComponent<Glass>()->_miniGame4Manager.get(), m);
  }
  EXPECT_GE(m->lives.size(), 3u);
  EXPECT_FALSE(m->youWonPopUp->activeSelf());
  EXPECT_FALSE(m->gameOverPopUp->activeSelf());
  EXPECT_EQ(m->rightChoice->transform.localScale().x, 0);
}

}  // namespace
}  // namespace ht::test
