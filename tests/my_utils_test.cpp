// Booleans in the store are integers: only 1 reads true, and an absent key reads
// as the default the caller passes (none: false).
#include "foundation/my_utils.h"

#include "engine/prefs.h"
#include "foundation/my_constants.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

TEST_F(EngineTest, StoredBooleansReadTrueOnlyForOne) {
  struct Case {
    std::optional<int> stored;
    bool plain, defaultOn;
  };
  for (Case c : {Case{std::nullopt, false, true}, Case{1, true, true}, Case{0, false, false},
                 Case{2, false, false}, Case{-1, false, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    PlayerPrefs::DeleteKey(MyConstants::SFX_KEY_SOUND);
    if (c.stored) MyUtils::SetInt(MyConstants::SFX_KEY_SOUND, *c.stored);
    EXPECT_EQ(MyUtils::GetBool(MyConstants::SFX_KEY_SOUND), c.plain);
    EXPECT_EQ(MyUtils::GetBool(MyConstants::SFX_KEY_SOUND, 1), c.defaultOn);
  }
  MyUtils::SetBool(MyConstants::KEY_SOUND, false);
  EXPECT_EQ(MyUtils::GetInt(MyConstants::KEY_SOUND, 7), 0);
  EXPECT_EQ(MyUtils::GetInt(MyConstants::SELECTED_LEVEL), 0);
  EXPECT_EQ(MyUtils::GetString(MyConstants::EMMA), "");
}

}  // namespace
}  // namespace ht::test
