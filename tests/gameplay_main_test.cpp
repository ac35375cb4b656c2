// The treatment controller on a small scene: which sequence plays, the bar's
// transition between steps, the end of a treatment and the bar layouts.
#include "engine/component_tween.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "gameplay/gameplay_main_manager.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

// Tools 4 (drill) and 5 (spray) and 12 (braces) sit in the bar; the first
// sequence drills twice and sprays, the second holds one step, the third puts
// the braces (a bar entry without a pulse) on twice.
constexpr const char* kScene = R"({"objects": [
  {"name": "Conditions", "components": [{"type": "Probe", "label": "cond"}]},
  {"name": "Bar", "children": [
    {"name": "Drill", "active": false, "components": [{"type": "TweenScale", "enabled": false}]},
    {"name": "Spray", "active": false, "components": [{"type": "TweenScale", "enabled": false}]},
    {"name": "Braces", "active": false}]},
  {"name": "Bar1"}, {"name": "Bar2", "active": false}, {"name": "Bar3", "active": false},
  {"name": "P1", "active": false}, {"name": "P2", "active": false},
  {"name": "P3", "active": false}, {"name": "P4", "active": false},
  {"name": "Holes", "active": false}, {"name": "BracesSpots", "active": false},
  {"name": "Manager", "components": [{"type": "GameplayMainManager",
    "bottomTools": [null, null, null, null, "Bar/Drill", "Bar/Spray", null, null, null, null,
                    null, null, "Bar/Braces", null, null],
    "character1": "P1", "character2": "P2", "character3": "P3", "character4": "P4",
    "bar1": "Bar1", "bar2": "Bar2", "bar3": "Bar3", "scaleDuration": 0.5,
    "sequences": [
      {"character": "Character2", "steps": [{"toolsName": "TeethHoleRemove"},
                                            {"toolsName": "TeethHoleRemove"},
                                            {"toolsName": "Spray"}]},
      {"character": "Character4", "steps": [{"toolsName": "Braces"}]},
      {"character": "Character1", "steps": [{"toolsName": "Braces"}, {"toolsName": "Braces"}]}],
    "toolConditions": [
      {"toolsName": "TeethHoleRemove", "enabledObjects": ["Holes"],
       "preconditions": [{"target": "Conditions", "type": "Probe", "op": "PingWith", "arg": 1}],
       "notUsedConditions": [{"target": "Conditions", "type": "Probe", "op": "PingWith", "arg": 2}]},
      {"toolsName": "Braces", "enabledObjects": ["BracesSpots"],
       "preconditions": [{"target": "Conditions", "type": "Probe", "op": "PingWith", "arg": 3}],
       "notUsedConditions": [{"target": "Conditions", "type": "Probe", "op": "PingWith", "arg": 4}]}]
  }]}]})";

class GameplayMainTest : public EngineTest {
 protected:
  GameplayMainManager* Start(std::optional<int> sequence) {
    Probe::Journal().clear();
    if (sequence) MyUtils::SetInt(MyConstants::SEQUENCE_NUMBER, *sequence);
    Load(kScene);
    Frames(1);
    return Get<GameplayMainManager>("Manager");
  }
  // The condition actions that ran, in order.
  static std::string Pings() {
    std::string out;
    for (const std::string& j : Probe::Journal())
      if (j.find(".Ping") != std::string::npos) out += (out.empty() ? "" : " ") + j;
    return out;
  }
  bool Active(std::string_view path) { return Find(path)->activeInHierarchy(); }
  bool Pulsing(std::string_view path) { return Get<TweenScale>(path)->enabled(); }
};

TEST_F(GameplayMainTest, PlaysTheStoredSequenceAndAppliesEachConditionOnce) {
  GameplayMainManager* m = Start(std::nullopt);  // nothing stored: the first level
  EXPECT_EQ(m->currentSequence, 0);
  EXPECT_EQ(m->characterSelection, 2);
  EXPECT_TRUE(Active("P2"));
  EXPECT_FALSE(Active("P1") || Active("P3") || Active("P4"));
  EXPECT_EQ(m->currentSelectedTool, 4);
  EXPECT_TRUE(Active("Bar/Drill"));
  EXPECT_TRUE(Pulsing("Bar/Drill"));
  EXPECT_FALSE(Active("Bar/Spray"));  // a later step's tool waits hidden
  // The drill occurs twice: its objects are enabled and its actions run once.
  EXPECT_TRUE(Active("Holes"));
  EXPECT_FALSE(Active("BracesSpots"));
  EXPECT_EQ(Pings(), "cond.Ping1 cond.Ping4");
}

TEST_F(GameplayMainTest, AnUnusableSequenceNumberLeavesTheSceneEmpty) {
  for (int stored : {3, 7, -1}) {
    SCOPED_TRACE(stored);
    GameplayMainManager* m = Start(stored);
    EXPECT_TRUE(log_.Contains("Please Give Correct sequence number"));
    EXPECT_EQ(m->characterSelection, 0);
    for (auto p : {"P1", "P2", "P3", "P4", "Bar/Drill", "Bar/Spray", "Holes"})
      EXPECT_FALSE(Active(p)) << p;
    EXPECT_EQ(Pings(), "");
    int finished = log_.Count("appear pop up and show ad");
    m->NextTool();  // a tool calling in anyway changes nothing
    Frames(2);
    EXPECT_EQ(log_.Count("appear pop up and show ad"), finished);
  }
}

TEST_F(GameplayMainTest, TheBarShrinksTheOldToolAndGrowsTheNextFromNothing) {
  GameplayMainManager* m = Start(0);
  Transform& drill = Find("Bar/Drill")->transform;
  m->toolSelected = true;
  m->NextTool();
  Seconds(0.45);
  // First half: the old tool still counts as selected while it shrinks.
  EXPECT_EQ(m->currentSelectedTool, 4);
  EXPECT_FALSE(Pulsing("Bar/Drill"));
  EXPECT_LT(drill.localScale().x, 1.0f);
  Seconds(0.1);
  // The same tool again: deactivated, activated, growing back from zero.
  EXPECT_EQ(m->currentSelectedTool, 4);
  EXPECT_TRUE(Active("Bar/Drill"));
  EXPECT_LT(drill.localScale().x, 0.6f);
  EXPECT_FALSE(m->toolSelected);
  Seconds(0.5);
  EXPECT_NEAR(drill.localScale().x, 1.0f, 1e-4);
  EXPECT_TRUE(Pulsing("Bar/Drill"));

  m->NextTool();
  Seconds(1.05);
  EXPECT_EQ(m->currentSelectedTool, 5);
  EXPECT_FALSE(Active("Bar/Drill"));
  EXPECT_TRUE(Active("Bar/Spray"));
  EXPECT_TRUE(Pulsing("Bar/Spray"));
}

TEST_F(GameplayMainTest, FinishingStoresTheNextLevelUnlessItWasTheLast) {
  struct Case {
    int sequence, steps, stored;
  };
  for (Case c : {Case{0, 3, 1}, Case{1, 1, 2}, Case{2, 2, 2}}) {
    SCOPED_TRACE(c.sequence);
    GameplayMainManager* m = Start(c.sequence);
    int finished = log_.Count("appear pop up and show ad");
    for (int i = 0; i < c.steps; ++i) {
      m->NextTool();
      Seconds(1.05);
    }
    EXPECT_EQ(log_.Count("appear pop up and show ad"), finished + 1);
    EXPECT_EQ(MyUtils::GetInt(MyConstants::SEQUENCE_NUMBER), c.stored);
    Frames(2);
    EXPECT_NE(engine_.scenes().GetSceneByName("FinalPopup"), nullptr);
    EXPECT_EQ(engine_.scenes().activeScene()->name(), "Test");
  }
}

TEST_F(GameplayMainTest, AToolWithoutAPulseThatFollowsItselfGrowsBackToItsLaidOutSize) {
  GameplayMainManager* m = Start(2);
  Transform& braces = Find("Bar/Braces")->transform;
  m->NextTool();
  Seconds(1.05);
  EXPECT_EQ(m->currentSelectedTool, 12);
  EXPECT_TRUE(Active("Bar/Braces"));
  EXPECT_NEAR(braces.localScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(braces.localScale().y, 1.0f, 1e-4);
}

TEST_F(GameplayMainTest, ReportsAfterTheLastStepFinishTheLevelOnce) {
  // The second report arrives while the bar is still shrinking the first tool.
  GameplayMainManager* m = Start(2);
  m->NextTool();
  Seconds(0.1);
  m->NextTool();
  Seconds(1.05);
  EXPECT_EQ(log_.Count("appear pop up and show ad"), 1);
  EXPECT_FALSE(Active("Bar/Braces"));  // the transition gave up: nothing follows
  // A reusable tool reporting again later changes nothing either.
  m->NextTool();
  Seconds(1.05);
  EXPECT_EQ(log_.Count("appear pop up and show ad"), 1);
  EXPECT_EQ(MyUtils::GetInt(MyConstants::SEQUENCE_NUMBER), 2);
  int popups = 0;
  for (Scene* s : engine_.scenes().loadedScenes()) popups += s->name() == "FinalPopup";
  EXPECT_EQ(popups, 1);
}

TEST_F(GameplayMainTest, TheSecondFillingShowsTheSecondBar) {
  GameplayMainManager* m = Start(0);
  m->TeethFilligComplete();
  EXPECT_TRUE(Active("Bar1"));
  EXPECT_FALSE(Active("Bar2"));
  for (int i = 0; i < 2; ++i) {
    m->TeethFilligComplete();
    EXPECT_TRUE(Active("Bar2"));
    EXPECT_FALSE(Active("Bar1") || Active("Bar3"));
  }
  m->ActivateBar3();
  EXPECT_TRUE(Active("Bar3"));
  EXPECT_FALSE(Active("Bar1") || Active("Bar2"));
}

TEST_F(GameplayMainTest, TheDoneButtonFadesAndLeavesForTheLevelsLater) {
  GameplayMainManager* m = Start(0);
  Exit::stopAtLoading = false;
  m->DoneButtonMethod();
  EXPECT_TRUE(Exit::stopAtLoading);  // no exit popup while the scene leaves
  Seconds(1.2);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "Test");
  EXPECT_TRUE(LevelSelectionManager::toNextLevelDirectly);
  Seconds(0.2);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "LevelSelectionScreen");
  LevelSelectionManager::toNextLevelDirectly = false;
}

}  // namespace
}  // namespace ht::test
