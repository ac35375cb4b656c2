/*
 * Draws numbers from one shared 64-bit Mersenne Twister, seeded with 0 until Seed is called, so
 * the order of calls shapes the results too.
 */
#include "engine/random.h"

#include <random>

namespace ht {
namespace {
std::mt19937_64& gen() {
  static std::mt19937_64 g(0);
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) {
  gen().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range takes no draw, so the shared sequence stays where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Closed range: draw on [0, 1] with both ends reachable.
  double u = double(gen()() >> 11) / double((uint64_t(1) << 53) - 1);
  // With u = 0.5, bounds 2 and 4 give 3.
  return float(minInclusive + (maxInclusive - minInclusive) * u);
}

float Random::value() {
  return Range(0.0f, 1.0f);
}

}  // namespace ht
