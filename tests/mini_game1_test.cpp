// The catch game on a small scene of its own (a bucket, a spawner with one
// template of each kind, a floor and two popups) and on its real scene data:
// scoring, the lane moves by key and swipe, what the falling items do to the
// bucket and the floor, the clock and the results, the ways out; and the
// selection screen's buttons.
#include "minigames/mini_game1.h"

#include <set>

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

// `items` is the JSON list of the spawner's templates.
std::string Game(const std::string& items, int target = 30) {
  // The templates are inactive, so they stay out of play and what falls is the copies the spawner
  // makes. The tag is what tells a good item from a bad one; "Untagged" stands for anything else.
  auto item = [](const char* name, const char* tag) {
    return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag +
           R"(", "active": false, "rect": {"size": [100, 100]}, "components": [
        {"type": "Rigidbody2D", "freezeRotation": true},
        {"type": "CircleCollider2D", "radius": 45}]})";
  };
  // The geometry decides the outcomes. The bucket reaches 100 to each side of its centre and an
  // item has radius 45, so an item in a neighbouring lane, 250 away, comes no nearer than 205 and
  // passes it. The floor is 2000 wide and lies under all three lanes. Resizing any of these can
  // turn a miss into a catch.
  return R"({"objects": [
  {"name": "Score", "components": [{"type": "Text", "text": "0"}]},
  {"name": "Time", "components": [{"type": "Text"}]},
  {"name": "Won", "active": false},
  {"name": "Lost", "active": false},
  {"name": "Field", "children": [
    {"name": "Templates", "children": [)" +
         item("Good", "Mini1Target") + "," + item("Bad", "Mini1NotTarget") + "," +
         item("Other", "Untagged") + R"(]},
    {"name": "Spawner", "position": [0, 400, 0], "components": [
      {"type": "ItemSpawner", "items": )" +
         items + R"(}]},
    {"name": "Bucket", "position": [0, -300, 0], "rect": {"size": [200, 120]}, "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "BoxCollider2D"},
      {"type": "Bucket", "Speed": 0.2}]},
    {"name": "Floor", "position": [0, -600, 0], "rect": {"size": [2000, 40]}, "components": [
      {"type": "BoxCollider2D"}, {"type": "BottomCollider"}]}]},
  {"name": "Manager", "components": [{"type": "MiniGame1Manager", "scoreValueTxt": "Score",
    "timeLeftTxt": "Time", "gameOverPopUp": "Lost", "youWon": "Won", "bucket": "Field/Bucket",
    "targetScore": )" +
         std::to_string(target) + "}]}]}";
}

constexpr const char* kNone = "[]";
constexpr const char* kGood = R"(["Field/Templates/Good"])";
constexpr const char* kBad = R"(["Field/Templates/Bad"])";
constexpr const char* kOther = R"(["Field/Templates/Other"])";
// Seconds from the game's start to both the first item and the first clock text.
constexpr double kIntro = 5.0;
// Distance between neighbouring lanes; the lane centres are -250, 0 and 250.
constexpr float kLane = 250;

class MiniGame1Test : public EngineTest {
 protected:
  // The flag is static and outlives a scene, so it is cleared here for tests that check who sets
  // it, and TearDown puts it back along with the selection statics.
  void SetUp() override { Exit::stopAtLoading = false; }
  void TearDown() override {
    Exit::stopAtLoading = true;
    LevelSelectionManager::toNextLevelDirectly = false;
    LevelSelectionManager::currentLevelSelected = 0;
  }
  // The default template is the untagged one, because items of that kind reach the floor without
  // changing the score. A test that only wants a running game is therefore not disturbed by what
  // the spawner drops. Call it again for a fresh game and use the new pointer, as the looping
  // tests do.
  MiniGame1Manager* Open(const std::string& items = kOther, int target = 30) {
    Load(Game(items, target));
    Frames(1);
    return Get<MiniGame1Manager>("Manager");
  }
  // The falling copies now.
  std::vector<GameObject*> Falling() {
    std::vector<GameObject*> out;
    // Spawned copies sit directly under Field, next to the fixed objects. Those have no tag in the
    // scene text, while a copy carries at least "Untagged", so a non-empty tag picks out the
    // copies. Giving the bucket or the floor a tag would make it count as falling. Items already
    // marked for destruction are left out.
    for (auto& c : Find("Field")->children())
      if (!c->destroyPending() && !c->tag.empty() && c->activeSelf()) out.push_back(c.get());
    return out;
  }
  // The path must resolve, since the result of Find is used unchecked; for an object that may be
  // gone, test Find itself.
  bool Shown(const char* path) { return Find(path)->activeSelf(); }
  float BucketX() { return Find("Field/Bucket")->transform.position().x; }
  std::string ScoreText() { return Get<Text>("Score")->text; }
  // A lost point shows in the palette's coral.
  bool Red() { return Get<Text>("Score")->color == mini_palette::kCoral; }
};

TEST_F(MiniGame1Test, ACatchScoresWhiteAMissCostsRedButNeverBelowZeroNorAfterTheEnd) {
  struct Case {
    const char* events;  // + caught, - missed
    int score;
    bool red;
  };
  // A catch is worth 10 and a miss takes 10, stopping at 0. "+--" goes 10, 0, 0 and ends red,
  // since even a miss that takes nothing colours the text; "--+" goes 0, 0, 10 and the catch
  // clears the red.
  for (const Case& c : {Case{"-", 0, true}, Case{"+", 10, false}, Case{"++-", 10, true},
                        Case{"+--", 0, true}, Case{"--+", 10, false}}) {
    SCOPED_TRACE(c.events);
    MiniGame1Manager* m = Open();
    for (const char* e = c.events; *e; ++e)
      *e == '+' ? m->IncreaseScoreUpdate() : m->DecreaseScoreUpdate();
    EXPECT_EQ(m->score, c.score);
    EXPECT_EQ(ScoreText(), std::to_string(c.score));
    EXPECT_EQ(Red(), c.red);
  }
  MiniGame1Manager* m = Open();
  m->IncreaseScoreUpdate();
  // Once the game is over a miss changes neither the number nor the colour.
  m->gameOverFlag = true;
  m->DecreaseScoreUpdate();
  EXPECT_EQ(m->score, 10);
  EXPECT_FALSE(Red());
}

TEST_F(MiniGame1Test, TheBucketMovesOneLaneAtATimeByKeyOrSwipeAndStopsAtTheOuterLanes) {
  Open();
  auto* b = Get<Bucket>("Field/Bucket");
  // The scene sets Speed to 0.2 and the wait is a hundredth longer, so the 0.3 s steps below
  // outlast both the move and the lock on the next one.
  EXPECT_FLOAT_EQ(b->waitTime, 0.21f);
  Input::PressKey(Key::RightArrow);
  Frames(1);
  EXPECT_FALSE(b->canMove);
  // A second move while the first runs is dropped.
  Input::PressKey(Key::RightArrow);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(BucketX(), kLane);
  EXPECT_TRUE(b->canMove);
  // At the right lane a further right does nothing.
  Input::PressKey(Key::RightArrow);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(BucketX(), kLane);
  // A one-pixel swipe counts; a press and release in one place does not.
  struct Swipe {
    float from, to, x;
  };
  // The bucket starts this loop at 250. Three swipes left give 0, -250 and again -250 at the outer
  // lane, the press in place leaves it there, and one pixel to the right brings it to 0. Only the
  // direction counts, not the length.
  for (const Swipe& s : {Swipe{500, 499, 0}, Swipe{500, 499, -kLane}, Swipe{500, 499, -kLane},
                         Swipe{700, 700, -kLane}, Swipe{300, 301, 0}}) {
    SCOPED_TRACE(s.x);
    Input::SetPointer({s.from, 500}, true);
    Frames(1);
    Input::SetPointer({s.to, 500}, false);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(BucketX(), s.x);
  }
}

TEST_F(MiniGame1Test, ATapThatWobblesOnAButtonAndAnythingWhileFrozenMovesNoBucket) {
  Open();
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "position": [-800, 400, 0], "rect": {"size": [160, 160]},
     "components": [{"type": "Image", "raycastTarget": true}, {"type": "Button"}]}]}]})",
       "UI", LoadSceneMode::Additive);
  // Press, one frame for the press to be seen, then release dx further on: the movement is judged
  // between the two.
  auto swipe = [&](Vec2 from, float dx) {
    Input::SetPointer(from, true);
    Frames(1);
    Input::SetPointer({from.x + dx, from.y}, false);
    Seconds(0.3);
  };
  // Pointer positions count from the screen's corner and scene positions from its centre, hence
  // the added 960 and 540. The button reaches 80 to each side, so the 6 pixel wobble both starts
  // and ends on it.
  swipe({960 - 800, 540 + 400}, 6);  // on the pause button
  EXPECT_FLOAT_EQ(BucketX(), 0);
  engine_.SetTimeScale(0);
  swipe({960, 300}, 40);
  Input::PressKey(Key::RightArrow);
  Frames(2);
  // Time runs again for longer than a move takes, which shows that the input given while frozen
  // was dropped and not kept for later.
  engine_.SetTimeScale(1);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(BucketX(), 0);
  swipe({960, 300}, 6);  // the same wobble on the playfield is a swipe
  EXPECT_FLOAT_EQ(BucketX(), kLane);
}

TEST_F(MiniGame1Test, ItemsStartAfterTheIntroEveryPointEightSecondsInTheThreeLanes) {
  // Lanes are drawn at random; the fixed seed makes the run repeatable, and this one visits all
  // three lanes within eleven items.
  Random::Seed(7);
  MiniGame1Manager* m = Open(kOther);
  Find("Field/Floor")->SetActive(false);
  // Stops at about 4.95 s with nothing out yet; the three frames after it carry the time just past
  // 5 s, where the first item appears.
  Seconds(kIntro - 0.05);
  EXPECT_TRUE(Falling().empty());
  Frames(3);
  ASSERT_EQ(Falling().size(), 1u);
  EXPECT_NEAR(Falling()[0]->transform.position().y, 400, 5);
  std::set<float> lanes;
  std::set<uint64_t> seen;
  // Set by hand to show that the spawner does not look at the end of the game.
  m->gameOverFlag = true;
  for (int f = 0; f < 60 * 8; ++f) {
    Frames(1);
    for (GameObject* g : Falling()) {
      // An index may be used again after an item is destroyed, so the generation is packed in with
      // it; otherwise a later item could pass for one already seen.
      uint64_t id = uint64_t(g->id().index) << 32 | g->id().generation;
      // The lane is noted on first sight only, before a collision can push the item sideways and
      // add a false lane to the set.
      if (seen.insert(id).second) lanes.insert(g->transform.position().x);
    }
  }
  // The first and ten more in eight seconds, the game's end notwithstanding.
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(lanes, (std::set<float>{-kLane, 0, kLane}));
}

TEST_F(MiniGame1Test, FallingItemsAreCaughtByTheBucketOrEndOnTheFloor) {
  // A good one down the bucket's lane is caught.
  MiniGame1Manager* m = Open(kGood);
  // SpawnPosition1 drops into the middle lane, where the bucket starts. The calls are made by hand
  // and each game here ends before 5 s, so the spawner's own items do not mix in.
  Get<ItemSpawner>("Field/Spawner")->SpawnPosition1();
  Seconds(2);
  EXPECT_EQ(m->score, 10);
  EXPECT_TRUE(Falling().empty());
  // One beside it falls past to the floor and costs: at 10 it goes to 0, red.
  Get<ItemSpawner>("Field/Spawner")->SpawnPosition2();
  Seconds(2);
  EXPECT_EQ(m->score, 0);
  EXPECT_TRUE(Red());
  EXPECT_EQ(log_.Count("decrease"), 1);
  EXPECT_TRUE(Falling().empty());
  // Anything else reaching the floor just goes.
  m = Open(kOther);
  Get<ItemSpawner>("Field/Spawner")->SpawnPosition3();
  Get<ItemSpawner>("Field/Spawner")->SpawnPosition2();
  Seconds(2);
  EXPECT_TRUE(Falling().empty());
  EXPECT_EQ(m->score, 0);
  EXPECT_FALSE(Red());
  EXPECT_TRUE(Find("Field/Bucket"));
}

TEST_F(MiniGame1Test, ASweetCaughtLosesBelowTheTargetAndTakesTheBucketWithIt) {
  MiniGame1Manager* m = Open(kBad, 30);
  // Ten short of the target of 30, so the bad item must lose the game.
  m->score = 20;
  Get<ItemSpawner>("Field/Spawner")->SpawnPosition1();
  Seconds(2);
  EXPECT_TRUE(m->gameOverFlag);
  EXPECT_TRUE(Shown("Lost"));
  EXPECT_FALSE(Shown("Won"));
  // Frames have run since the catch, so the bucket is really gone and not just hidden.
  EXPECT_FALSE(Find("Field/Bucket"));
  EXPECT_FALSE(Get<Text>("Time")->enabled());
  // Good items now fall through to the floor without touching the score.
  Get<ItemSpawner>("Field/Spawner")->items = {Ref<GameObject>(Find("Field/Templates/Good"))};
  Get<ItemSpawner>("Field/Spawner")->SpawnPosition1();
  Seconds(2.5);
  EXPECT_TRUE(Falling().empty());
  EXPECT_EQ(m->score, 20);
  EXPECT_EQ(log_.Count("decrease"), 0);
}

TEST_F(MiniGame1Test, ASweetAtTheTargetWinsAndFreesTheChosenPatient) {
  struct Case {
    int character;  // 0: none stored
    int score, target;
    const char* key;  // the patient freed, if any
  };
  // Reaching the target exactly is enough, even 0 of 0. Characters 1 to 4 each free one patient;
  // with none stored, or with the unknown number 5, the game is still won and no key is written.
  for (const Case& c : {Case{1, 30, 30, MyConstants::EMMA}, Case{2, 40, 30, MyConstants::MARRIE},
                        Case{3, 0, 0, MyConstants::MASON}, Case{4, 30, 30, MyConstants::JASON},
                        Case{0, 30, 30, nullptr}, Case{5, 30, 30, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.character) + " " + std::to_string(c.score));
    // Without this, a patient freed by an earlier case would still read 1 and fail the next one.
    PlayerPrefs::DeleteAll();
    if (c.character) MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, c.character);
    MiniGame1Manager* m = Open(kOther, c.target);
    m->score = c.score;
    m->GameOver();
    EXPECT_EQ(m->selectedCharacter, c.character);
    EXPECT_TRUE(m->gameOverFlag);
    EXPECT_TRUE(Shown("Won"));
    EXPECT_FALSE(Shown("Lost"));
    // No frame has run since GameOver, so the bucket can still be found here, already switched
    // off.
    EXPECT_FALSE(Shown("Field/Bucket"));
    // All four keys are read, so freeing a wrong patient as well as the right one fails too. The
    // names are compared as text, and a case without a key expects 0 throughout.
    for (const char* k :
         {MyConstants::EMMA, MyConstants::MARRIE, MyConstants::MASON, MyConstants::JASON})
      EXPECT_EQ(MyUtils::GetInt(k, 0), c.key && std::string(k) == c.key ? 1 : 0) << k;
  }
}

TEST_F(MiniGame1Test, TheClockShowsOneMinuteDownToOneSecondAndAMinuteSurvivedWins) {
  MiniGame1Manager* m = Open();
  Seconds(kIntro - 0.1);
  EXPECT_EQ(Get<Text>("Time")->text, "");
  std::vector<std::string> shown;
  // Runs to 64.95 s, just short of the end, and notes each new text once. Entry i shows 60 - i
  // seconds, so entry 51 is "0:09" and the last, entry 59, is "0:01".
  while (engine_.time() < kIntro + 60 - 0.05) {
    Frames(1);
    const std::string& t = Get<Text>("Time")->text;
    if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
  }
  ASSERT_EQ(shown.size(), 60u);
  EXPECT_EQ(shown.front(), "1:00");
  EXPECT_EQ(shown[1], "0:59");
  EXPECT_EQ(shown[51], "0:09");
  EXPECT_EQ(shown.back(), "0:01");
  EXPECT_FALSE(Shown("Won"));
  // Crosses 65 s. The win comes in place of a "0:00": the text stays at "0:01".
  Seconds(0.1);
  EXPECT_TRUE(m->gameOverFlag);
  EXPECT_TRUE(Shown("Won"));
  EXPECT_FALSE(Shown("Lost"));
  EXPECT_EQ(Get<Text>("Time")->text, "0:01");
  // A game already lost stops the clock where it stands.
  m = Open();
  Seconds(kIntro + 3.5);
  m->GameOver();
  Seconds(60);
  // By 8.5 s four texts have been shown, 1:00 to 0:57, and 60 - 4 = 56: timeLeft stands one below
  // the last text. The further 60 s would have passed the end of the minute, so a clock still
  // running would have won.
  EXPECT_EQ(m->timeLeft, 56);
  EXPECT_FALSE(Shown("Won"));
}

TEST_F(MiniGame1Test, MissingTemplatesAndFieldsAreNamed) {
  Open(R"(["Field/Templates/Good", null])");
  EXPECT_TRUE(log_.Contains("ItemSpawner on 'Field/Spawner': items[1] is not set"))
      << log_.Joined();
  Open(kNone);
  EXPECT_TRUE(log_.Contains("ItemSpawner on 'Field/Spawner': items is empty"));
  // Goes past the time of the first item, so spawning from an empty list is really tried.
  Seconds(kIntro + 2);
  EXPECT_TRUE(Falling().empty());
  Load(R"({"objects": [{"name": "Bare", "components": [{"type": "MiniGame1Manager"}]},
    {"name": "B", "components": [{"type": "Bucket"}, {"type": "BottomCollider"}]}]})");
  Frames(1);
  for (const char* field : {"scoreValueTxt", "timeLeftTxt", "gameOverPopUp", "youWon", "bucket"})
    EXPECT_TRUE(log_.Contains(std::string("MiniGame1Manager on 'Bare': ") + field + " is not set"))
        << field;
  // With none of its fields set, the manager must still run the whole minute and end the game.
  Seconds(kIntro + 61);
  EXPECT_TRUE(Get<MiniGame1Manager>("Bare")->gameOverFlag);
}

TEST_F(MiniGame1Test, ThePopupButtonsLeaveWithTheirFlags) {
  ExpectPopupButtonsLeaveWithTheirFlags<MiniGame1Manager>(engine_, "MiniGame-1",
                                                          [this] { return Open(); });
}

// The real scene: every reference set, both kinds of template, and an item from
// the spawner's height landing in the bucket.
TEST_F(MiniGame1Test, TheRealSceneDropsItemsFromAboveTheScreenIntoTheBucket) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("MiniGame-1"), nullptr);
  Frames(1);
  auto* m = FindObjectOfType<MiniGame1Manager>();
  auto* s = FindObjectOfType<ItemSpawner>();
  ASSERT_TRUE(m && s);
  EXPECT_TRUE(m->scoreValueTxt && m->timeLeftTxt && m->gameOverPopUp && m->youWon && m->bucket);
  EXPECT_GT(m->targetScore, 0);
  // Half of the 1080 high screen is 540, so above that an item appears out of sight.
  EXPECT_GT(s->transform().position().y, 540);
  std::set<std::string> tags;
  for (auto& t : s->items) {
    ASSERT_TRUE(t.get());
    EXPECT_FALSE(t->activeSelf());
    tags.insert(t->tag);
  }
  // A set, so several templates of one kind are fine; what matters is that both tags occur and no
  // third one does.
  EXPECT_EQ(tags, (std::set<std::string>{"Mini1Target", "Mini1NotTarget"}));
  // Matches both "Error" and "error".
  EXPECT_TRUE(log_.Joined().find("rror") == std::string::npos) << log_.Joined();
  Random::Seed(1);
  // The list is cut to its first template, which must be a good one: no bad item can then end the
  // game. The loop stops after the first catch, hence exactly 10 below.
  for (int tries = 0; tries < 20 && m->score == 0; ++tries) {
    s->items = {s->items[0]};
    s->SpawnPosition1();
    Seconds(2.5);
  }
  EXPECT_EQ(m->score, 10);
  EXPECT_FALSE(m->gameOverFlag);
}

TEST_F(MiniGame1Test, TheSelectionScreenShutsTheGamesLeftOutAndLoadsTheChosenOne) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("MiniGameSelection"), nullptr);
  Frames(1);
  // Whatever this build holds: a tile is open exactly when its scene is in it.
  for (int i = 1; i <= 4; ++i) {
    const std::string tile = "Canvas/Games/Game" + std::to_string(i);
    // A negative index means the build has no such scene.
    const bool built = engine_.scenes().BuildIndexOf("MiniGame-" + std::to_string(i)) >= 0;
    SCOPED_TRACE(tile);
    EXPECT_EQ(Get<Button>(tile)->interactable, built);
    EXPECT_EQ(Find(tile + "/Locked")->activeSelf(), !built);
  }
  EXPECT_FALSE(log_.Contains("which is not in the build")) << log_.Joined();
  Get<Button>("Canvas/Games/Game2")->onClick.Invoke();
  // This line is logged once for a choice that is taken; the home button test counts it to show
  // that a choice was refused.
  EXPECT_EQ(log_.Count("somethig"), 1);
  Frames(1);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "MiniGame-2");
}

TEST_F(MiniGame1Test, TheSelectionScreensHomeButtonLeadsBackToTheMenuOnce) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("MiniGameSelection"), nullptr);
  Frames(1);
  // Cleared first, so that finding it true afterwards can only come from the press.
  Exit::stopAtLoading = false;
  Get<Button>("Canvas/HomeButton")->onClick.Invoke();
  EXPECT_TRUE(Exit::stopAtLoading);  // the back key stays shut through the fade
  // A tile or a second home press while the fade runs leaves the road as it is.
  Get<Button>("Canvas/HomeButton")->onClick.Invoke();
  Get<Button>("Canvas/Games/Game1")->onClick.Invoke();
  EXPECT_EQ(log_.Count("somethig"), 0);
  // The two waits bracket the one second fade: still here at 0.9 s, in the menu by 1.1 s.
  Seconds(0.9);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "MiniGameSelection");
  Seconds(0.2);
  EXPECT_EQ(engine_.scenes().activeScene()->name(), "Mainmenu");
}

TEST_F(MiniGame1Test, ASelectionTileWhoseGameNoBuildHoldsIsShutAndShowsItsLock) {
  // The tiles' names say nothing about their games, so the scene must be taken from the argument
  // of the button's click. The lock starts hidden, so seeing it means that it was switched on.
  Load(R"({"objects": [
    {"name": "Manager", "components": [{"type": "MiniGameSelectionManager"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Maze", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
        {"target": "Manager", "type": "MiniGameSelectionManager", "op": "MiniGameSelected",
         "arg": "MiniGame-2"}]}]},
      {"name": "Gone", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
        {"target": "Manager", "type": "MiniGameSelectionManager", "op": "MiniGameSelected",
         "arg": "MiniGame-9"}]}],
       "children": [{"name": "Locked", "active": false}]}]}]})");
  Frames(1);
  EXPECT_TRUE(Get<Button>("Canvas/Maze")->interactable);
  EXPECT_FALSE(Get<Button>("Canvas/Gone")->interactable);
  EXPECT_TRUE(Find("Canvas/Gone/Locked")->activeSelf());
  // The log names both the button and the scene it lacks, and does so once.
  EXPECT_EQ(log_.Count("mini-game button 'Canvas/Gone' needs scene 'MiniGame-9', which is not in "
                       "the build"),
            1);
}

}  // namespace
}  // namespace ht::test
