/*
 * Thin wrappers over PlayerPrefs that fill in defaults and store booleans as the integers 1 and 0.
 */
#include "foundation/my_utils.h"

#include "engine/prefs.h"

namespace ht {

void MyUtils::SetInt(std::string_view key, int32_t value) {
  PlayerPrefs::SetInt(key, value);
}
int32_t MyUtils::GetInt(std::string_view key) {
  return PlayerPrefs::GetInt(key, 0);
}
int32_t MyUtils::GetInt(std::string_view key, int32_t defaultValue) {
  return PlayerPrefs::GetInt(key, defaultValue);
}
void MyUtils::SetString(std::string_view key, std::string_view value) {
  PlayerPrefs::SetString(key, value);
}
std::string MyUtils::GetString(std::string_view key) {
  return PlayerPrefs::GetString(key, "");
}
void MyUtils::SetBool(std::string_view key, bool value) {
  PlayerPrefs::SetInt(key, value ? 1 : 0);
}
bool MyUtils::GetBool(std::string_view key) {
  // Only a stored 1 is true; 2 reads as false.
  return PlayerPrefs::GetInt(key, 0) == 1;
}
bool MyUtils::GetBool(std::string_view key, int32_t defaultValue) {
  // The default is an integer put through the same test, so pass 1 for true.
  return PlayerPrefs::GetInt(key, defaultValue) == 1;
}

}  // namespace ht
