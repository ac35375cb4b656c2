// The pop-up tap game on a small scene of its own (holes, templates by tag, two
// popups) and on its real scene data: score, hits, the spawner's holes, the
// clock and its result, the unlock, the ways out, and the holes hiding what has
// sunk into them.
#include "minigames/mini_game3.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/event_system.h"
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

// `holes` and `templates` are the JSON lists of the manager's two lists.
std::string Game(const std::string& holes, const std::string& templates) {
  // Templates start inactive, so one is not itself in play; a copy has to be switched on. The tag
  // is what tells the three kinds apart.
  auto hidden = [](const char* name, const char* tag) {
    return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag +
           R"(", "active": false, "components": [
        {"type": "M3_HiddenObjects", "gameManager": "Manager"}]})";
  };
  // The manager finds its texts, popups, holes and templates by name or path, so renaming an
  // object here means renaming its reference too. Both list arguments are pasted in raw and must
  // be valid JSON; a null entry is allowed and stands for an unset reference.
  return R"({"objects": [
  {"name": "Score", "components": [{"type": "Text", "text": "0"}]},
  {"name": "Time", "components": [{"type": "Text"}]},
  {"name": "Holes", "children": [{"name": "H1"}, {"name": "H2"}, {"name": "H3"}]},
  {"name": "Templates", "children": [)" +
         hidden("T", "Mini3_Target") + "," + hidden("N", "Mini3_NotTarget") + "," +
         hidden("O", "Other") + R"(]},
  {"name": "Won", "active": false},
  {"name": "Lost", "active": false},
  {"name": "Manager", "components": [{"type": "MiniGame3Manager", "scoreText": "Score",
    "timeLeftTxt": "Time", "objectParent": )" +
         holes + R"(, "objectToAppear": )" + templates + R"(,
    "gameOverPopUp": "Lost", "youWonPopup": "Won"}]}]})";
}

constexpr const char* kThreeHoles = R"(["Holes/H1", "Holes/H2", "Holes/H3"])";
constexpr const char* kTwoHoles = R"(["Holes/H1", "Holes/H2"])";
constexpr const char* kAllKinds = R"(["Templates/T", "Templates/N", "Templates/O"])";
// The intro before the clock starts, and the spawner's first wait after it.
constexpr double kIntro = 5.0, kFirstSpawn = 6.0;

// Builds a fresh small scene for each case and reads the board through helpers. Tests step
// simulated time with Frames and Seconds, so the waits below are exact offsets from the scene's
// opening, not real time.
class MiniGame3Test : public EngineTest {
 protected:
  void SetUp() override { Exit::stopAtLoading = false; }
  // These are statics that outlive the scene, so whatever a popup button set must be put back
  // before the next test.
  void TearDown() override {
    Exit::stopAtLoading = true;
    LevelSelectionManager::toNextLevelDirectly = false;
    LevelSelectionManager::currentLevelSelected = 0;
  }
  MiniGame3Manager* Open(const std::string& holes = kThreeHoles,
                         const std::string& templates = kAllKinds) {
    Load(Game(holes, templates));
    // One frame runs before the manager is handed out, so every later wait starts a sixtieth of a
    // second into the scene.
    Frames(1);
    return Get<MiniGame3Manager>("Manager");
  }
  // The objects out in the holes now.
  std::vector<GameObject*> Out() {
    // An object marked for destruction can still be listed under its hole, so it is skipped. The
    // pointers are raw: a caller that steps frames and still needs the object must hold it in a
    // Ref.
    std::vector<GameObject*> out;
    for (const char* h : {"Holes/H1", "Holes/H2", "Holes/H3"})
      for (auto& c : Find(h)->children())
        if (!c->destroyPending()) out.push_back(c.get());
    return out;
  }
  bool Shown(const char* path) { return Find(path)->activeSelf(); }
  std::string ScoreText() { return Get<Text>("Score")->text; }
  Color ScoreColor() { return Get<Text>("Score")->color; }
};

TEST_F(MiniGame3Test, TheScoreNeverDropsBelowZeroAndItsTextTurnsBlueOnAGainRedOnALoss) {
  struct Case {
    const char* hits;  // + a target, - a non-target
    int score;
    bool blue;
  };
  for (const Case& c : {Case{"-", 0, false}, Case{"+", 10, true}, Case{"++-", 10, false},
                        Case{"+--", 0, false}, Case{"--+", 10, true}}) {
    SCOPED_TRACE(c.hits);
    MiniGame3Manager* m = Open();
    // Each loss is clamped as it happens, not at the end: "--+" goes 0, 0, 10 and not -10. The
    // colour follows the last call even when the score did not move, so a lone "-" at zero still
    // turns the text red.
    for (const char* h = c.hits; *h; ++h) *h == '+' ? m->IncreaseScore() : m->DecreaseScore();
    EXPECT_EQ(m->score, c.score);
    EXPECT_EQ(ScoreText(), std::to_string(c.score));
    Color want = c.blue ? mini_palette::kSky : mini_palette::kCoral;
    EXPECT_EQ(ScoreColor().r, want.r);
    EXPECT_EQ(ScoreColor().b, want.b);
  }
}

TEST_F(MiniGame3Test, AHitScoresByTagOnlyOnceAndTheObjectPulsesInPlaceAndGoesOnce) {
  struct Case {
    const char* templ;
    int score;
  };
  for (const Case& c : {Case{"Templates/T", 10}, Case{"Templates/N", 0}, Case{"Templates/O", 0}}) {
    SCOPED_TRACE(c.templ);
    // With a single template in the list the spawner has no choice of kind, so the case decides
    // which tag gets tapped.
    MiniGame3Manager* m = Open(kTwoHoles, std::string("[\"") + c.templ + "\"]");
    // A tenth of a second after the first pop, so a possible second object of the same cycle, due
    // half a second after the first, is not out yet.
    Seconds(kFirstSpawn + 0.1);
    ASSERT_EQ(Out().size(), 1u);
    // The Ref reads as null once the copy is destroyed, which is how its removal is seen below.
    Ref<GameObject> copy = Out()[0];
    auto* hidden = copy->GetComponent<M3_HiddenObjects>();
    // Still rising out of the hole: the hit counts and holds it at its rest.
    EXPECT_LT(copy->transform.localPosition().y, 0);
    hidden->ObjectPointerDown();
    // A second tap in the same frame must add nothing: a target stays at 10, not 20.
    hidden->ObjectPointerDown();
    EXPECT_EQ(m->score, c.score);
    EXPECT_FALSE(hidden->canDisappear);
    // The copy is still there 0.4 s after the hit and gone at 0.6 s, so the pulse has to end
    // between the two.
    Seconds(0.4);
    ASSERT_TRUE(copy.get());
    EXPECT_EQ(copy->transform.localPosition().y, 0);
    EXPECT_GT(copy->transform.localScale().x, 1);
    hidden->ObjectPointerDown();
    EXPECT_EQ(m->score, c.score);
    Seconds(0.2);
    EXPECT_FALSE(copy.get());
    // Long enough for a leftover timer of the removed copy to act, which would show as a changed
    // score or a logged error.
    Seconds(1.5);
    EXPECT_EQ(m->score, c.score);
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(log_.Joined().find("rror"), std::string::npos) << log_.Joined();
  }
}

TEST_F(MiniGame3Test, AnUntouchedObjectBouncesUpRestsSinksAndIsRemoved) {
  Open(kTwoHoles, R"(["Templates/N"])");
  Seconds(kFirstSpawn + 1.0 / 60);
  ASSERT_EQ(Out().size(), 1u);
  Ref<GameObject> copy = Out()[0];
  EXPECT_EQ(copy->transform.localPosition().y, -160);
  // Both start outside the range of travel, so the first height measured replaces them.
  float top = -1000, low = 1000;
  bool rested = false;
  // The limit of 150 frames, 2.5 s, ends the loop even if the object never goes.
  for (int f = 0; f < 150 && copy.get(); ++f) {
    Frames(1);
    // The copy may be destroyed during the frame just run, so it is checked again before its
    // transform is read.
    if (!copy.get()) break;
    float y = copy->transform.localPosition().y;
    top = std::max(top, y);
    rested = rested || y == 0;
    // The low point counts only after the peak of 35; otherwise the starting depth of -160 would
    // pass for the sinking.
    if (top >= 35) low = std::min(low, y);
  }
  EXPECT_FALSE(copy.get());
  EXPECT_EQ(top, 35);
  EXPECT_TRUE(rested);
  EXPECT_LT(low, -150);
}

TEST_F(MiniGame3Test, ADoubleSpawnNeverPutsItsTwoObjectsInOneHole) {
  int doubles = 0;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    // Two holes are the fewest the manager accepts and make a clash most likely: a free second
    // pick would land in the first one's hole about half the time.
    Open(kTwoHoles, R"(["Templates/T", "Templates/N"])");
    Seconds(kFirstSpawn - 0.1);
    // Copy id -> (frame it appeared, its hole).
    std::map<uint64_t, std::pair<uint64_t, GameObject*>> seen;
    // Fifteen seconds at 60 frames a second, looked at every frame so that the recorded frame is
    // the one the copy appeared in.
    for (int f = 0; f < 60 * 15; ++f) {
      Frames(1);
      for (GameObject* g : Out()) {
        // Index and generation together name one copy even if an index is used again. The cast
        // comes before the shift because a 32-bit value cannot be shifted by 32.
        uint64_t key = uint64_t(g->id().index) << 32 | g->id().generation;
        if (!seen.count(key)) seen[key] = {engine_.frameCount(), g->parent()};
      }
    }
    // The map is ordered by id, which need not be the order of appearance, so the spawns are
    // sorted by frame before neighbours are compared.
    std::vector<std::pair<uint64_t, GameObject*>> spawns;
    for (auto& [id, s] : seen) spawns.push_back(s);
    std::sort(spawns.begin(), spawns.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The second object of a cycle follows the first by half a second; cycles
    // are two seconds or more apart.
    for (size_t i = 1; i < spawns.size(); ++i) {
      ASSERT_NE(spawns[i].first, spawns[i - 1].first);
      // Half a second is 30 frames; one more is allowed for rounding. The next cycle is about 120
      // frames away, so it cannot be mistaken for a double.
      if (spawns[i].first - spawns[i - 1].first <= 31) {
        ++doubles;
        EXPECT_NE(spawns[i].second, spawns[i - 1].second);
      }
    }
  }
  // Without enough doubles over the 30 seeds the hole check above would pass having compared
  // almost nothing.
  EXPECT_GT(doubles, 40);
}

TEST_F(MiniGame3Test, TheClockShowsOneMinuteDownToOneSecondAndDecidesAtSixty) {
  MiniGame3Manager* m = Open();
  Seconds(kIntro - 0.1);
  EXPECT_EQ(Get<Text>("Time")->text, "");
  std::vector<std::string> shown;
  // Stops at 64.95 s, just short of the decision at 65: five seconds of intro and sixty of clock.
  while (engine_.time() < kIntro + 60 - 0.05) {
    Frames(1);
    const std::string& t = Get<Text>("Time")->text;
    // Only changes are kept, so entry n shows 60 - n seconds: entry 51 is "0:09", which also
    // checks the padded zero.
    if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
  }
  ASSERT_EQ(shown.size(), 60u);
  EXPECT_EQ(shown.front(), "1:00");
  EXPECT_EQ(shown[1], "0:59");
  EXPECT_EQ(shown[50], "0:10");
  EXPECT_EQ(shown[51], "0:09");
  EXPECT_EQ(shown.back(), "0:01");
  EXPECT_FALSE(m->gameOver);
  EXPECT_FALSE(Shown("Lost"));
  Seconds(0.1);
  EXPECT_TRUE(m->gameOver);
  EXPECT_TRUE(Shown("Lost"));
  // The text stays at its last value; zero is never shown.
  EXPECT_EQ(Get<Text>("Time")->text, "0:01");
  // No new objects once time is up; those out finish and go.
  Seconds(3);
  EXPECT_TRUE(Out().empty());
  Seconds(3);
  EXPECT_TRUE(Out().empty());
}

TEST_F(MiniGame3Test, ThirtyPointsWinAndFreeTheChosenPatientTwentyLose) {
  struct Case {
    int character;  // 0: none stored
    int score;
    bool won;
    const char* key;  // the patient freed, if any
  };
  for (const Case& c :
       {Case{1, 30, true, MyConstants::EMMA}, Case{2, 40, true, MyConstants::MARRIE},
        Case{3, 30, true, MyConstants::MASON}, Case{4, 30, true, MyConstants::JASON},
        Case{0, 30, true, nullptr}, Case{5, 30, true, nullptr}, Case{1, 20, false, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.character) + " " + std::to_string(c.score));
    // Clears the patient freed and the character chosen in the case before; the case with none
    // stored depends on it.
    PlayerPrefs::DeleteAll();
    if (c.character) MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, c.character);
    // The log runs on across the cases, so each one counts only the lines it added.
    const int wonBefore = log_.Count("YOU WON");
    // With no templates nothing pops up, and the score set by hand below stays as it is until the
    // clock runs out.
    MiniGame3Manager* m = Open(kThreeHoles, "[]");
    m->score = c.score;
    Seconds(kIntro + 60.1);
    EXPECT_EQ(m->selectedCharacter, c.character);
    EXPECT_EQ(Shown("Won"), c.won);
    EXPECT_EQ(Shown("Lost"), !c.won);
    EXPECT_EQ(log_.Count("YOU WON") - wonBefore, c.won ? 1 : 0);
    // Exactly the expected key reads 1 and the others 0. A null key means all four stay 0, and it
    // is tested first because a string cannot be compared with null.
    for (const char* k :
         {MyConstants::EMMA, MyConstants::MARRIE, MyConstants::MASON, MyConstants::JASON})
      EXPECT_EQ(MyUtils::GetInt(k, 0), c.key && std::string(k) == c.key ? 1 : 0) << k;
    // Taps after the result still count on the board but change nothing else.
    m->IncreaseScore();
    m->IncreaseScore();
    Seconds(1);
    // In the losing case this lifts 20 to 40, past the winning 30, and the lost card must still
    // stand.
    EXPECT_EQ(ScoreText(), std::to_string(c.score + 20));
    EXPECT_EQ(Shown("Won"), c.won);
    EXPECT_EQ(log_.Count("YOU WON") - wonBefore, c.won ? 1 : 0);
  }
}

TEST_F(MiniGame3Test, MissingHolesTemplatesOrTextsAreNamedAndTheMinuteStillEnds) {
  struct Case {
    const char* holes;
    const char* templates;
    const char* error;
  };
  for (const Case& c :
       {Case{R"(["Holes/H1"])", kAllKinds, "objectParent needs at least 2 holes, it has 1"},
        Case{kThreeHoles, "[]", "objectToAppear is empty"},
        Case{R"(["Holes/H1", null])", kAllKinds, "objectParent[1]"}}) {
    SCOPED_TRACE(c.error);
    MiniGame3Manager* m = Open(c.holes, c.templates);
    Seconds(kFirstSpawn + 1);
    EXPECT_TRUE(log_.Contains("MiniGame3Manager on 'Manager': ")) << log_.Joined();
    EXPECT_TRUE(log_.Contains(c.error)) << log_.Joined();
    EXPECT_TRUE(Out().empty());
    // Brings the total to 67 s, past the end of the clock at 65: a spawner that cannot run must
    // not hold up the result.
    Seconds(60);
    EXPECT_TRUE(m->gameOver);
    EXPECT_TRUE(Shown("Lost"));
  }
  Load(R"({"objects": [{"name": "Bare", "components": [{"type": "MiniGame3Manager"}]}]})");
  Seconds(kFirstSpawn);
  for (const char* field : {"scoreText", "timeLeftTxt", "gameOverPopUp", "youWonPopup"})
    EXPECT_TRUE(log_.Contains(std::string("MiniGame3Manager on 'Bare': ") + field + " is not set"))
        << field;
  EXPECT_TRUE(log_.Contains("MiniGame3Manager on 'Bare': objectParent needs at least 2 holes"));
}

TEST_F(MiniGame3Test, ThePopupButtonsLeaveWithTheirFlags) {
  ExpectPopupButtonsLeaveWithTheirFlags<MiniGame3Manager>(engine_, "MiniGame-3",
                                                          [this] { return Open(); });
}

// The scene data: its holes, templates and buttons, and the draw order that
// hides an object sunk into a hole behind the hole's front (the engine has no
// masks), which also keeps it from being tapped there.
TEST_F(MiniGame3Test, TheRealSceneHidesASunkObjectBehindItsHoleAndShowsARestingOne) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("MiniGame-3"), nullptr);
  // Past the fade cover's clearing, before the first pop.
  Seconds(2.5);
  auto* m = FindObjectOfType<MiniGame3Manager>();
  ASSERT_NE(m, nullptr);
  ASSERT_GE(m->objectParent.size(), 3u);
  std::set<std::string> tags;
  for (auto& t : m->objectToAppear) {
    ASSERT_TRUE(t.get());
    EXPECT_FALSE(t->activeSelf());
    tags.insert(t->tag);
    EXPECT_EQ(t->GetComponent<M3_HiddenObjects>()->gameManager.get(), m->gameObject());
  }
  // Comparing whole sets demands both kinds and rules out a template with any other tag.
  EXPECT_EQ(tags, (std::set<std::string>{"Mini3_Target", "Mini3_NotTarget"}));
  EXPECT_TRUE(m->scoreText && m->timeLeftTxt && m->gameOverPopUp && m->youWonPopup);
  EXPECT_FALSE(m->gameOverPopUp->activeSelf());
  EXPECT_FALSE(m->youWonPopup->activeSelf());

  EventSystem* events = EventSystem::current();
  for (auto& spot : m->objectParent) {
    for (auto& t : m->objectToAppear) {
      SCOPED_TRACE(spot->Path() + " " + t->name);
      // The copy is placed by hand instead of waiting for the spawner, so each template is tried
      // in each hole. It copies an inactive template and must be switched on to be hit at all.
      GameObject* copy = engine_.Instantiate(t.get(), spot.get());
      copy->SetActive(true);
      // The depth an object starts from, and one a little deeper.
      for (float y : {-160.f, -180.f}) {
        copy->transform.SetLocalPosition({0, y, 0});
        Vec3 c = copy->transform.position();
        Vec2 half = copy->transform.size() * 0.5f;
        // Twenty points over the object, closer together near its top edge, the part that would
        // show first. The factor 0.98 below keeps them just inside the border.
        for (float fx : {-1.f, -0.5f, 0.f, 0.5f, 1.f})
          for (float fy : {-1.f, 0.f, 0.9f, 1.f}) {
            // World positions count from the middle of a 1920 by 1080 screen and pointer positions
            // from its corner, so world (0, 0) becomes (960, 540).
            Vec2 p{c.x + fx * half.x * 0.98f + 960, c.y + fy * half.y * 0.98f + 540};
            EXPECT_NE(events->Raycast(p), copy) << y << " at " << fx << "," << fy;
          }
      }
      copy->transform.SetLocalPosition({0, 0, 0});
      Vec3 c = copy->transform.position();
      // The opposite check: at rest the middle of the object must take the tap, or the game could
      // not be played.
      EXPECT_EQ(events->Raycast({c.x + 960, c.y + 540}), copy);
      // Removed at once, so that it cannot catch the rays meant for the next copy in the same
      // hole.
      engine_.DestroyImmediate(copy);
    }
  }
}

}  // namespace
}  // namespace ht::test
