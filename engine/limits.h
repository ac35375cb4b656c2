// Every bound the game puts on what it reads from outside (scene files, scenario
// scripts, the command line) and the words it refuses with, in one place:
// docs/data-limits.md lists the same table for the people who write the data.
//
// The bounds are far beyond anything the shipped data needs (the largest scene
// is about 250 KB, 8 objects deep and 315 objects big; no number in it passes a
// few thousand) and well inside what the engine can hold, draw and walk without
// stalling a frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ht::limits {

// ---- scene files -------------------------------------------------------------------
inline constexpr size_t kSceneFileBytes = size_t(8) << 20;
// Brackets inside one another anywhere in a scene file (each object level takes two).
inline constexpr int kJsonNesting = 256;
// Objects inside one another ("children" of "children" ...), roots counted as 1.
inline constexpr int kObjectDepth = 64;
inline constexpr size_t kObjectsPerScene = 20000;
inline constexpr size_t kComponentsPerObject = 64;
// Elements of any one array (children, components, a list field, bindings).
inline constexpr size_t kArrayLength = 10000;
// Bytes of any one string (a name, a tag, a path, a text).
inline constexpr size_t kStringBytes = 4096;
// Every number read from a scene, whole or not.
inline constexpr double kNumberMagnitude = 1e6;
// A rectangle's width and height.
inline constexpr double kRectSize = 16384;

// ---- drawing (clamps; the data limits above already keep values inside them) --------
inline constexpr size_t kDrawnTextBytes = kStringBytes;
inline constexpr int kTextPixels = 1024;  // the em size a text is rasterised at
// Pixels of one text's raster; a text that would need more is rasterised smaller.
inline constexpr double kTextArea = 16e6;
// How far outside the screen a polygon is kept before it is cut at the screen's edge.
inline constexpr float kClipMargin = 64;

// ---- command line and scripts -------------------------------------------------------
inline constexpr double kMinStep = 1e-4;  // seconds per frame
inline constexpr double kMaxStep = 1;
// One run, one `wait`: a little over eleven days of game time.
inline constexpr double kMaxSeconds = 1e6;
inline constexpr double kMaxFrames = 1e8;               // one `frames`
inline constexpr double kMaxSeed = 9007199254740992.0;  // 2^53: every integer below is exact
inline constexpr double kMaxOffset = 1e5;               // pixels, positions typed in a script

// ---- what is said -------------------------------------------------------------------
// Each returns the reason only; callers put the file, line, object path and field
// in front.
std::string NotFinite();
std::string NumberOutOfRange(double value);
std::string NotAWholeNumber(double value);
std::string IntegerOutOfRange(double value, double lo, double hi);
std::string StringTooLong(size_t bytes);
std::string ArrayTooLong(size_t count);
std::string FileTooLarge(size_t bytes);
std::string NestedTooDeep(int line);
std::string ObjectsTooDeep();
std::string TooManyObjects();
std::string TooManyComponents(size_t count);
std::string RectSizeOutOfRange(double value);
// nlohmann-json's own words for a document it cannot take ("number overflow ...").
std::string UnreadableJson(std::string_view what);
std::string BadSceneName(std::string_view name, std::string_view why);
// "--step must be a number of seconds in 0.0001..1" and the like.
std::string OptionOutOfRange(std::string_view what, double lo, double hi);

// The length of the longest prefix of `s` of at most `max` bytes that splits no UTF-8
// character.
size_t Utf8Prefix(std::string_view s, size_t max);

// Whether `v` is a finite number within +-kNumberMagnitude; the reason in `why`.
bool CheckNumber(double v, std::string* why);
// Whether `v` is a whole number in lo..hi; the reason in `why`.
bool CheckWhole(double v, double lo, double hi, std::string* why);

}  // namespace ht::limits
