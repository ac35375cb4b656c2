// What the mini-games' tests share.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "engine/scene.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"

namespace ht {

// The result popup's buttons, as every mini-game manager has them: play again
// reloads the game itself, the others return to the level screen (the won
// game's with the go-on flag), and each leave stops the back key's exit popup.
// The scene changes on the next frame, not inside the button.
template <class Manager>
void ExpectPopupButtonsLeaveWithTheirFlags(Engine& engine, const char* ownScene,
                                           const std::function<Manager*()>& open) {
  struct Case {
    void (Manager::*op)();
    const char* scene;
    bool stopAtLoading, goOn;
  };
  for (const Case& c : {Case{&Manager::RestartLevel, ownScene, false, false},
                        Case{&Manager::GameOverOk, "LevelSelectionScreen", true, false},
                        Case{&Manager::GameCompleteOk, "LevelSelectionScreen", true, true}}) {
    SCOPED_TRACE(c.scene);
    Exit::stopAtLoading = false;
    LevelSelectionManager::toNextLevelDirectly = false;
    Manager* m = open();
    (m->*c.op)();
    EXPECT_EQ(Exit::stopAtLoading, c.stopAtLoading);
    EXPECT_EQ(LevelSelectionManager::toNextLevelDirectly, c.goOn);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Test");
    engine.RunFrames(1);
    EXPECT_EQ(engine.scenes().activeScene()->name(), c.scene);
  }
}

}  // namespace ht
