// Keyboard shortcuts meant for developers (the sound controller's A/S/D, the
// patient's face keys Q/W/E/R) act only behind a developer switch: the
// environment variable HT_DEV_KEYS=1, or a test that turns them on. In the game
// a toddler at a laptop must not switch the effects off for good (the switch is
// saved) or pull faces at random.
#pragma once

namespace ht {

class DeveloperKeys {
 public:
  static bool On();
  // Tests: force the switch on or off; Reset goes back to the environment.
  static void Set(bool on);
  static void Reset();
};

}  // namespace ht
