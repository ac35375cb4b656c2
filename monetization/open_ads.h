// The app-open ad components of the two networks. The one the services
// manager's isOpenAdsAdmob names serves the run's app-open ads; the main menu
// asks it for one load and one show per run.
#pragma once
#include "engine/behaviour.h"

namespace ht {

class AdmobOpenAds : public Behaviour {
 public:
  // The first component in the loaded scenes; null when there is none.
  static AdmobOpenAds* Instance();
  void LoadOpenAds();
  void showOpenAds();

  int loadsRequested = 0;
  int showsRequested = 0;
};

class MaxOpenAds : public Behaviour {
 public:
  static MaxOpenAds* Instance();
  void LoadOpenAds();
  void showOpenAds();

  int loadsRequested = 0;
  int showsRequested = 0;
};

}  // namespace ht
