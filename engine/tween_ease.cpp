// The ease curves: tweeny's Penner curves, and the game's own spring and punch.
#include <tweeny/easing.h>

#include <cctype>
#include <cmath>
#include <string>

#include "engine/tween.h"
#include "engine/tween_internal.h"

namespace ht {
using namespace tween_detail;
namespace {

// Folds every spelling of an ease name into one: lower case, no separators, no
// "ease" prefix, and the long family names cut to the short ones.
std::string NormalizeEase(std::string_view name) {
  std::string n;
  for (char c : name)
    if (c != '-' && c != '_' && c != ' ') n += char(std::tolower(static_cast<unsigned char>(c)));
  if (n.size() > 4 && n.compare(0, 4, "ease") == 0) n.erase(0, 4);
  static const std::pair<const char*, const char*> kFamilies[] = {
      {"sinusoidal", "sine"}, {"exponential", "expo"}, {"circular", "circ"},
      {"quadratic", "quad"},  {"quartic", "quart"},    {"quintic", "quint"}};
  for (auto [longName, shortName] : kFamilies) {
    size_t at = n.find(longName);
    if (at != std::string::npos) n.replace(at, std::string_view(longName).size(), shortName);
  }
  return n;
}

float Spring(float t) {
  // Overshoots a little and settles: a damped sine whose frequency rises with t.
  float damp = std::pow(1.0f - t, 2.2f);
  return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * damp + t) * (1.0f + 1.2f * (1.0f - t));
}

}  // namespace

float Ease(EaseType type, float t) {
  using E = tweeny::easing;
  if (type == EaseType::punch) return t <= 0 || t >= 1 ? 0.0f : PunchCurve(t);
  if (t <= 0) return 0.0f;
  if (t >= 1) return 1.0f;
  switch (type) {
    case EaseType::easeInQuad:
      return E::quadraticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutQuad:
      return E::quadraticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutQuad:
      return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInCubic:
      return E::cubicIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutCubic:
      return E::cubicOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutCubic:
      return E::cubicInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInQuart:
      return E::quarticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutQuart:
      return E::quarticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutQuart:
      return E::quarticInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInQuint:
      return E::quinticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutQuint:
      return E::quinticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutQuint:
      return E::quinticInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInSine:
      return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutSine:
      return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutSine:
      return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    // The exponential curves are Penner's, as tweeny has them, but with exp2f in
    // place of tweeny's powf(2, x): easeOutExpo is the default ease, so it is on
    // the hot path of most tweens, and powf costs three times as much.
    case EaseType::easeInExpo:
      return std::exp2(10.0f * (t - 1.0f));
    case EaseType::easeOutExpo:
      return 1.0f - std::exp2(-10.0f * t);
    case EaseType::easeInOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                      : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case EaseType::easeInCirc:
      return E::circularIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutCirc:
      return E::circularOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutCirc:
      return E::circularInOut.run(t, 0.0f, 1.0f);
    case EaseType::linear:
      return t;
    case EaseType::spring:
      return Spring(t);
    case EaseType::easeInBounce:
      return E::bounceIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutBounce:
      return E::bounceOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutBounce:
      return E::bounceInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInBack:
      return E::backIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutBack:
      return E::backOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutBack:
      return E::backInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInElastic:
      return E::elasticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutElastic:
      return E::elasticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutElastic:
      return E::elasticInOut.run(t, 0.0f, 1.0f);
    case EaseType::punch:
      break;
  }
  return t;
}

std::optional<EaseType> ParseEase(std::string_view name) {
  std::string n = NormalizeEase(name);
  if (n.empty()) return std::nullopt;
  for (int i = 0; i < kEaseTypeCount; ++i)
    if (NormalizeEase(EnumInfo<EaseType>::names[i]) == n) return EaseType(i);
  return std::nullopt;
}

const char* EaseName(EaseType type) {
  int i = int(type);
  return i >= 0 && i < kEaseTypeCount ? EnumInfo<EaseType>::names[i] : "?";
}

static_assert(std::size(EnumInfo<EaseType>::names) == size_t(kEaseTypeCount));

}  // namespace ht
