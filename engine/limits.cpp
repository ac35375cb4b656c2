/*
 * Words the messages for values that break a limit, and checks numbers and string cuts. The
 * message functions only format what they are given, taking fixed limits from the shared constants
 * so that text and limit agree. CheckNumber and CheckWhole do the deciding and use those messages
 * to explain a refusal.
 */
#include "engine/limits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ht::limits {
namespace {

// Whole numbers in full (a seed limit, a sorting order), others short.
std::string Num(double v) {
  // Below 1e18 a whole number has at most 18 digits and a sign, so it fits the buffer. 300 prints
  // as "300", 2.5 as "2.5" and 1e20 as "1e+20".
  char buf[64];
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e18)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Stays in integers, because a double would round large sizes above 2^53.
std::string Count(size_t n) {
  return std::to_string(n);
}

}  // namespace

std::string NotFinite() {
  return "a number must be finite";
}

std::string NumberOutOfRange(double value) {
  return "the number " + Num(value) + " is outside -" + Num(kNumberMagnitude) + ".." +
         Num(kNumberMagnitude);
}

std::string NotAWholeNumber(double value) {
  return "expected a whole number, found " + Num(value);
}

// For 300 with limits 0 and 255 the text ends "300 is outside 0..255".
std::string IntegerOutOfRange(double value, double lo, double hi) {
  return "the whole number " + Num(value) + " is outside " + Num(lo) + ".." + Num(hi);
}

std::string StringTooLong(size_t bytes) {
  return "a string of " + Count(bytes) + " bytes is longer than the " + Count(kStringBytes) +
         " allowed";
}

std::string ArrayTooLong(size_t count) {
  return "an array of " + Count(count) + " elements is longer than the " + Count(kArrayLength) +
         " allowed";
}

std::string FileTooLarge(size_t bytes) {
  return "the file has " + Count(bytes) + " bytes, more than the " + Count(kSceneFileBytes) +
         " allowed";
}

std::string NestedTooDeep(int line) {
  return "line " + std::to_string(line) + ": brackets nest deeper than " +
         std::to_string(kJsonNesting) + " levels";
}

std::string ObjectsTooDeep() {
  return "objects nest deeper than " + std::to_string(kObjectDepth) +
         " levels; the children here are left out";
}

std::string TooManyObjects() {
  return "the scene has more than " + Count(kObjectsPerScene) + " objects";
}

std::string TooManyComponents(size_t count) {
  return "an object has " + Count(count) + " components, more than the " +
         Count(kComponentsPerObject) + " allowed";
}

std::string RectSizeOutOfRange(double value) {
  return "a rectangle's size " + Num(value) + " is outside 0.." + Num(kRectSize);
}

std::string UnreadableJson(std::string_view what) {
  return "unreadable JSON: " + std::string(what);
}

std::string BadSceneName(std::string_view name, std::string_view why) {
  return "scene name \"" + std::string(name.substr(0, 200)) + "\" " + std::string(why);
}

std::string OptionOutOfRange(std::string_view what, double lo, double hi) {
  return std::string(what) + " must be in " + Num(lo) + ".." + Num(hi);
}

// Returns the longest length up to `max` that does not split a character, stepping back while the
// first byte left out is a continuation byte. For the bytes 61 C3 A9 and max 2, s[2] is A9, so the
// result is 1. When the whole string fits, s[n] is not read.
size_t Utf8Prefix(std::string_view s, size_t max) {
  size_t n = std::min(s.size(), max);
  while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// The finite test must come first: NaN compares false with everything and would pass the magnitude
// test. `why` may be null and is untouched on success; the limit itself is accepted.
bool CheckNumber(double v, std::string* why) {
  if (!std::isfinite(v)) {
    if (why) *why = NotFinite();
    return false;
  }
  if (std::fabs(v) > kNumberMagnitude) {
    if (why) *why = NumberOutOfRange(v);
    return false;
  }
  return true;
}

// Both bounds are inclusive. The order picks the message: infinity equals its own floor, so it
// must be caught first, and 3.5 against 0..3 is reported as not whole rather than out of range.
bool CheckWhole(double v, double lo, double hi, std::string* why) {
  if (!std::isfinite(v)) {
    if (why) *why = NotFinite();
    return false;
  }
  if (v != std::floor(v)) {
    if (why) *why = NotAWholeNumber(v);
    return false;
  }
  if (v < lo || v > hi) {
    if (why) *why = IntegerOutOfRange(v, lo, hi);
    return false;
  }
  return true;
}

}  // namespace ht::limits
