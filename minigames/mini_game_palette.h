// The mini-games' scores, lives and warnings in the colours of the art palette
// (assets/STYLE.md), not pure screen red, green and blue.
#pragma once
#include "engine/math.h"

namespace ht::mini_palette {

inline constexpr Color kWhite{1, 1, 1, 1};
// Coral #FF7A6B: a point lost, a wrong answer, a wall touched.
inline constexpr Color kCoral{1.0f, 122 / 255.0f, 107 / 255.0f, 1};
// Sky #5AB8F0: a point won in the tap game.
inline constexpr Color kSky{90 / 255.0f, 184 / 255.0f, 240 / 255.0f, 1};
// Leaf green #6CC04A: a right answer.
inline constexpr Color kLeaf{108 / 255.0f, 192 / 255.0f, 74 / 255.0f, 1};

}  // namespace ht::mini_palette
