#include "monetization/open_ads.h"

#include "engine/engine.h"
#include "engine/reflect.h"
#include "monetization/tessivo.h"

namespace ht {

HT_REGISTER(AdmobOpenAds) {
  t.field("loadsRequested", &AdmobOpenAds::loadsRequested);
  t.field("showsRequested", &AdmobOpenAds::showsRequested);
}

HT_REGISTER(MaxOpenAds) {
  t.field("loadsRequested", &MaxOpenAds::loadsRequested);
  t.field("showsRequested", &MaxOpenAds::showsRequested);
}

namespace {
template <class T>
T* Find() {
  Engine* e = Engine::TryGet();
  return e ? e->FindObjectOfType<T>() : nullptr;
}

void Note(const char* what) {
  if (Tessivo* t = Tessivo::Instance()) t->log(what);
}
}  // namespace

AdmobOpenAds* AdmobOpenAds::Instance() {
  return Find<AdmobOpenAds>();
}
void AdmobOpenAds::LoadOpenAds() {
  ++loadsRequested;
  Note("Admob open ad load requested");
}
void AdmobOpenAds::showOpenAds() {
  ++showsRequested;
  Note("Admob open ad show requested");
}

MaxOpenAds* MaxOpenAds::Instance() {
  return Find<MaxOpenAds>();
}
void MaxOpenAds::LoadOpenAds() {
  ++loadsRequested;
  Note("Max open ad load requested");
}
void MaxOpenAds::showOpenAds() {
  ++showsRequested;
  Note("Max open ad show requested");
}

}  // namespace ht
