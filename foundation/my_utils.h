// Static helpers that read and write the preference store by the keys of
// MyConstants. Booleans are stored as integers 1/0.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ht {

class MyUtils {
 public:
  static void SetInt(std::string_view key, int32_t value);
  static int32_t GetInt(std::string_view key);
  static int32_t GetInt(std::string_view key, int32_t defaultValue);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key);
  static void SetBool(std::string_view key, bool value);
  // True exactly when the stored integer equals 1; an absent key reads false.
  static bool GetBool(std::string_view key);
  // True exactly when the stored integer, or defaultValue when absent, equals 1.
  static bool GetBool(std::string_view key, int32_t defaultValue);
};

}  // namespace ht
