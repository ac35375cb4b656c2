// The patient selection from its real scene, over launches of the game on one
// preference file: which patients a fresh install lets the child choose, which
// a win in each mini-game frees (the one chosen when the game was won, and no
// other, for good), and what a tap on a free or a locked patient does.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "frontend/selection_manager.h"
#include "minigames/mini_game1.h"
#include "minigames/mini_game2.h"
#include "minigames/mini_game3.h"
#include "minigames/mini_game4.h"
#include "monetization/platform/services.h"
#include "monetization/platform/simulation.h"
#include "monetization/tessivo.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

constexpr const char* kNames[] = {"", "Emma", "Marrie", "Mason", "Jason"};

// A mini-game and the way its manager declares a win.
struct Game {
  const char* scene;
  std::function<void(Engine&)> win;
};

const Game kGames[] = {
    {"MiniGame-1", [](Engine& e) { e.FindObjectOfType<MiniGame1Manager>()->Complete(); }},
    {"MiniGame-2", [](Engine& e) { e.FindObjectOfType<MiniGame2Manager>()->Complete(); }},
    {"MiniGame-3", [](Engine& e) { e.FindObjectOfType<MiniGame3Manager>()->YouWon(); }},
    {"MiniGame-4", [](Engine& e) { e.FindObjectOfType<MiniGame4Manager>()->YouWon(); }},
};

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "/selection_prefs_" + std::to_string(::getpid()) + "_" +
            std::to_string(std::hash<std::string>{}(
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) +
            ".db";
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    Exit::stopAtLoading = true;
    LevelSelectionManager::startedOutsideHub = false;
    LevelSelectionManager::toNextLevelDirectly = false;
  }

  // One launch of the game: the start-up scene writes its defaults, then
  // `play` runs (in place of the start-up scene's own hand-over).
  void Launch(const std::function<void(Engine&)>& play) {
    EngineConfig c;
    c.headless = true;
    c.offline = true;
    c.prefsPath = path_;
    Engine e(c);
    // Consent answered long ago: nothing holds the time still. Ads refused, so
    // no full-screen ad holds it either and the screen's own timing shows.
    MyUtils::SetInt("showConsent", 1);
    services::ServicesSettings refused;
    refused.Edit<services::ConsentSection>().adsAllowed = false;
    services::Services::Get().Configure(std::move(refused));
    ASSERT_NE(e.scenes().LoadSceneNow("SplashScreen"), nullptr);
    e.Step();
    // The services start on the main menu, the way to this screen.
    if (Tessivo* ads = Tessivo::Instance()) ads->initTessivo(0, 1, false);
    play(e);
  }
  static void Open(Engine& e, const char* scene) {
    ASSERT_NE(e.scenes().LoadSceneNow(scene), nullptr);
    e.Step();
  }
  static SelectionManager* Manager(Engine& e) { return e.FindObjectOfType<SelectionManager>(); }
  static std::string Scene(Engine& e) { return e.scenes().activeScene()->name(); }
  // Whether the patient's padlock shows.
  static bool Marked(Engine& e, int character) {
    GameObject* lock = e.Find(std::string("Canvas/Patients/") + kNames[character] + "/Locked");
    return lock && lock->activeSelf();
  }
  static bool PopupShown(Engine& e, int character) {
    GameObject* p = e.Find(std::string("Canvas/Popups/") + kNames[character] + "Popup");
    return p && p->activeSelf();
  }
  static void Tap(Engine& e, int character) {
    SelectionManager* m = Manager(e);
    switch (character) {
      case 1:
        return m->EmmaMethod();
      case 2:
        return m->MarrieMethod();
      case 3:
        return m->MasonMethod();
      case 4:
        return m->JasonMethod();
    }
  }

  LogCapture log_;
  std::string path_;
};

TEST_F(SelectionTest, AFreshInstallLetsOnlyMasonBeChosen) {
  Launch([](Engine& e) {
    Open(e, "SelectionScreen");
    EXPECT_TRUE(SelectionManager::IsUnlocked(3));
    for (int c : {1, 2, 4}) {
      EXPECT_FALSE(SelectionManager::IsUnlocked(c)) << kNames[c];
      EXPECT_TRUE(Marked(e, c)) << kNames[c];
    }
    EXPECT_EQ(e.Find("Canvas/Patients/Mason/Locked"), nullptr);
  });
}

// Each patient, won free in each mini-game: after a restart that patient is
// free and unmarked and every other locked patient stays locked.
class LockRules : public SelectionTest,
                  public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(LockRules, AWinFreesThePatientChosenForTheGameAndNoOtherAcrossARestart) {
  const int character = std::get<0>(GetParam());
  const Game& game = kGames[std::get<1>(GetParam())];
  Launch([&](Engine& e) {
    MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, character);
    Open(e, game.scene);
    game.win(e);
  });
  Launch([&](Engine& e) {
    Open(e, "SelectionScreen");
    for (int c : {1, 2, 4}) {
      const bool freed = c == character;
      EXPECT_EQ(SelectionManager::IsUnlocked(c), freed) << kNames[c];
      EXPECT_EQ(Marked(e, c), !freed) << kNames[c];
    }
    EXPECT_TRUE(SelectionManager::IsUnlocked(3));
    // A tap on the freed patient chooses them; a tap on a locked one would
    // have opened its popup.
    e.RunFor(2);
    Tap(e, character);
    EXPECT_TRUE(Manager(e)->isSelected);
    EXPECT_FALSE(PopupShown(e, character));
    EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER), character);
  });
}

INSTANTIATE_TEST_SUITE_P(EachPatientEachGame, LockRules,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                           std::string game = kGames[std::get<1>(info.param)].scene;
                           return std::string(kNames[std::get<0>(info.param)]) + "_MiniGame" +
                                  game.substr(9);
                         });

// A locked patient's tap stores their number and opens their popup, so the
// mini-game behind it runs with them; the popup closes and Mason is chosen.
TEST_F(SelectionTest, ALockedPatientOpensItsPopupAndAnotherCanBeChosenAfterIt) {
  Launch([this](Engine& e) {
    Open(e, "SelectionScreen");
    e.RunFor(2.5);
    Tap(e, 1);
    EXPECT_TRUE(PopupShown(e, 1));
    EXPECT_FALSE(Manager(e)->isSelected);
    EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER), 1);
    EXPECT_EQ(log_.Count("I am Emma"), 1);
    Tap(e, 3);
    EXPECT_TRUE(Manager(e)->isSelected);
    EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER), 3);
  });
}

// The bounce, the fade, the loading panel and the interstitial: the check-up
// loads 5.6 s after the tap with the patient chosen, and a second tap on any
// patient in between changes nothing.
TEST_F(SelectionTest, AChosenPatientBouncesAndTheCheckUpFollowsWithThem) {
  Launch([this](Engine& e) {
    MyUtils::SetInt(MyConstants::MARRIE, 1);
    Open(e, "SelectionScreen");
    e.RunFor(2.5);
    GameObject* marrie = e.Find("Canvas/Patients/Marrie");
    Tap(e, 2);
    EXPECT_TRUE(Exit::stopAtLoading);
    e.RunFor(0.27);
    EXPECT_GT(marrie->transform.localScale().x, 1.15f);
    Tap(e, 3);
    Tap(e, 1);
    EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER), 2);
    EXPECT_FALSE(PopupShown(e, 1));
    e.RunFor(0.4);
    EXPECT_NEAR(marrie->transform.localScale().x, 1, 0.01);
    e.RunFor(1.1);
    EXPECT_TRUE(e.Find("Canvas/Loading")->activeSelf());
    e.RunFor(3.7);
    EXPECT_EQ(Scene(e), "SelectionScreen");
    e.RunFor(0.2);
    EXPECT_EQ(Scene(e), "GameplayCommon");
    EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER), 2);
    EXPECT_TRUE(SoundController::Instance()->Gp_bgMusic->isPlaying());
    EXPECT_FALSE(Application::quitRequested());
  });
}

// Home leads back to the main menu; a patient tapped on the way starts nothing.
TEST_F(SelectionTest, HomeLeadsBackToTheMenuAndTakesTheScreenLikeAChoice) {
  Launch([](Engine& e) {
    Open(e, "SelectionScreen");
    e.RunFor(2.5);
    Manager(e)->HomeButton();
    Tap(e, 3);
    Tap(e, 1);
    EXPECT_FALSE(PopupShown(e, 1));
    EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_CHARACTER), 3);
    EXPECT_TRUE(Exit::stopAtLoading);
    e.RunFor(1.1);
    EXPECT_EQ(Scene(e), "Mainmenu");
  });
}

// The patients come one by one from 1 s on; the tap sound of the play button
// plays 2 s in even with the effects switched off; the menu music replaces the
// gameplay music.
TEST_F(SelectionTest, ThePatientsPopInOneByOneToTheMenuMusic) {
  Launch([](Engine& e) {
    SoundController* sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    sound->PlayGamePlayBgMusic();
    MyUtils::SetInt(MyConstants::SFX_KEY_SOUND, 0);
    Open(e, "SelectionScreen");
    EXPECT_FALSE(sound->Gp_bgMusic->isPlaying());
    EXPECT_TRUE(sound->_bgMusic->isPlaying());
    auto shown = [&] {
      int n = 0;
      for (int c = 1; c <= 4; ++c)
        n += e.Find(std::string("Canvas/Patients/") + kNames[c])->activeSelf();
      return n;
    };
    e.RunFor(0.9);
    EXPECT_EQ(shown(), 0);
    e.RunFor(0.2);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(e.Find("Canvas/Patients/Emma")->activeSelf());
    e.RunFor(0.3);
    EXPECT_EQ(shown(), 2);
    EXPECT_FALSE(sound->_PlayButtonSound->isPlaying());
    e.RunFor(0.7);
    EXPECT_EQ(shown(), 4);
    EXPECT_TRUE(sound->_PlayButtonSound->isPlaying());
  });
}

}  // namespace
}  // namespace ht::test
