// The game's one vocabulary for persisted values: preference keys and the shared
// timing values. Every persisted game value goes through these keys.
#pragma once

namespace ht {

struct MyConstants {
  static constexpr const char* KEY_SOUND = "keysound";
  static constexpr const char* SFX_KEY_SOUND = "SfxKeySound";
  static constexpr const char* KEY_IS_APP_LAUNCHED_FIRST_TIME = "isapplaunchedfirsttime";
  static constexpr const char* SELECTED_CHARACTER = "SelectedCharacter";
  static constexpr const char* SELECTED_LEVEL = "SelectedLevel";
  static constexpr const char* MASON = "Mason";
  static constexpr const char* EMMA = "Emma";
  static constexpr const char* JASON = "Jason";
  static constexpr const char* MARRIE = "Marrie";
  static constexpr const char* RATE_CLICKED = "RateClicked";
  static constexpr const char* SEQUENCE_NUMBER = "SEQUENCE_NUMBER";
  static constexpr const char* Levels_Unlocked = "Levels_Unlocked";
  // Seconds.
  static constexpr float moveBackSpeed = 0.2f;
  static constexpr float moveBackSpeedMain = 0.2f;
  static constexpr float NURSE_ANIM_TIME = 5.0f;
};

}  // namespace ht
