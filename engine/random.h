// The one seeded random generator (--seed N), so a run is repeatable.
#pragma once
#include <cstdint>

namespace ht {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Number in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
};

}  // namespace ht
