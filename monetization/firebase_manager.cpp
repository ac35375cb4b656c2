/*
 * Brings Firebase up, copies remote config values into the fields of Tessivo and sends level, ad
 * and custom events to analytics. InitializeFirebase counts the session and checks dependencies;
 * Continue then either falls back to local settings or registers defaults, raises _FirebaseOkToUse
 * and, if Tessivo asks for it, fetches, activates and ends in OnActivated. These steps are chained
 * through callbacks, so other code may call in before the flag is up: until then no event goes to
 * analytics and remote reads return the caller's default. Level events also store the current
 * level, which later ad events carry.
 */
#include "monetization/firebase_manager.h"

#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "monetization/kids_profile.h"
#include "monetization/layer.h"
#include "monetization/open_ads.h"
#include "monetization/platform/services.h"

namespace ht {
namespace {

constexpr const char* kSessionKey = "SDKsessionNumber";
constexpr const char* kLogsOff =
    "Firebase Custom Logs are Disabled. No Custom event will be logged.";
constexpr const char* kNotReady = "Firebase is not Ready to use for Analytics.";
constexpr const char* kHasIssues = "Firebase has issues cannot log Event.";
// Handed to Fetch as the cache age: 12 * 3600 = 43200 seconds.
constexpr double kFetchCacheSeconds = 12 * 3600;

services::AnalyticsClient& Analytics() {
  return services::Services::Get().analytics();
}

// The kids-store profile keeps attribution off: nothing starts it, nothing reaches it.
bool AttributionAllowed() {
  if (KidsProfile::Current().AttributionAllowed()) return true;
  layer::Log("Kids-store profile: attribution stays off.");
  return false;
}

// Passes on the event name alone, without parameters. The profile is asked directly rather than
// through AttributionAllowed, which would write a log line for each event it holds back.
void Forward(const std::string& name) {
  if (auto& f = Tessivo::extensions().forwardEvent;
      f && KidsProfile::Current().AttributionAllowed())
    f(name);
}

// Pairs the manager with the engine it was made for, which is how Instance notices that the engine
// has changed.
struct Engines {
  Engine* engine = nullptr;
  std::unique_ptr<FirebaseManager> manager;
};
Engines& Current() {
  static Engines e;
  return e;
}

}  // namespace

const char* FirebaseManager::Name(AdFormats f) {
  // Indexed by the enum's value with no bounds check, so the order here must match the declaration
  // of AdFormats, and a new format needs its string in the same place. The strings are sent as the
  // AdFormat parameter, so a changed spelling shows up as a separate value in the reports. The
  // other Name tables follow the same rule.
  static constexpr const char* k[] = {"Banner",        "MedRect",       "OpenAd",
                                      "Interestitial", "RewardedVideo", "RewardedInterestitial"};
  return k[int(f)];
}
const char* FirebaseManager::Name(AdStatus s) {
  static constexpr const char* k[] = {"AdRequest", "AdClick", "AdPaid"};
  return k[int(s)];
}
const char* FirebaseManager::Name(LevelType t) {
  static constexpr const char* k[] = {"Classic", "Boss",  "Multiplayer", "Challenge", "MetaGame",
                                      "Puzzle",  "Mode1", "Mode2",       "Mode3"};
  return k[int(t)];
}
const char* FirebaseManager::Name(LevelStatus s) {
  // These strings serve as the event names themselves, not as parameter values; AdStatus names are
  // used the same way.
  static constexpr const char* k[] = {"LevelStart", "LevelFailed", "LevelComplete", "LevelSkip"};
  return k[int(s)];
}
const char* FirebaseManager::Name(LevelFailReason r) {
  static constexpr const char* k[] = {"NotApplicable", "OutOfTime", "OutOfMoves", "Collided"};
  return k[int(r)];
}

FirebaseManager& FirebaseManager::Instance() {
  // One per run; a test's fresh engine is a fresh run.
  Engines& c = Current();
  Engine* e = Engine::TryGet();
  // The null test is needed as well as the comparison: on a first call without an engine both
  // pointers are null and would compare equal. Replacing the manager destroys the old one with its
  // session number, hooks and ready flag, so a reference from Instance must not be kept across a
  // change of engine.
  if (!c.manager || c.engine != e) {
    c.manager = std::make_unique<FirebaseManager>();
    c.engine = e;
  }
  return *c.manager;
}

void FirebaseManager::updateSessionNumber() {
  // With nothing stored, counting starts from the member's present value. A stored 4 becomes 5,
  // and 5 is written back for the next run.
  SDKsessionNumber = PlayerPrefs::GetInt(kSessionKey, SDKsessionNumber) + 1;
  PlayerPrefs::SetInt(kSessionKey, SDKsessionNumber);
  layer::Log("User Session No is " + std::to_string(SDKsessionNumber));
}

void FirebaseManager::setFirebaseRemoteValuesGameLogicFN(
    Tessivo::DefaultsHook _customRemoteValuesFuntion,
    std::function<void()> GameLogicRemoteValuesFuntion) {
  // Either hook may be empty. The first runs in Continue just before the defaults are registered,
  // the second in OnActivated once the fetched values are in place; a hook set after its moment
  // misses that pass.
  customRemoteValuesFuntion = std::move(_customRemoteValuesFuntion);
  setGameLogicRemoteValuesFuntion = std::move(GameLogicRemoteValuesFuntion);
}

void FirebaseManager::InitializeFirebase() {
  // Counted before the dependency check, so a run in which Firebase turns out to be unavailable is
  // still a session.
  updateSessionNumber();
  Analytics().CheckDependencies(
      [this](bool available, const std::string& status) { Continue(available, status); });
}

void FirebaseManager::StartOpenAds(Tessivo& t) {
  // Only raises a flag on the chosen component; nothing is started from here. OnActivated calls
  // this after ApplyRemoteValues because the remote values may change isOpenAdsAdmob, while the
  // fallback path in Continue uses the local setting.
  OpenAdsBase* o = SelectedOpenAds();
  if (o)
    o->CallFromFirebase_StartOpenAdFuntionality = true;
  else
    Log::Warning(std::string("Tessivo: no ") + (t.isOpenAdsAdmob ? "AdmobOpenAds" : "MaxOpenAds") +
                 " component; the ad networks do not start");
}

void FirebaseManager::Continue(bool available, const std::string& status) {
  Tessivo* t = Tessivo::Instance();
  if (!t) return;
  if (!available) {
    Log::Error("Could not resolve all Firebase dependencies: " + status);
    // The fallback path: remote values are given up for this run and open ads go ahead on the
    // local settings. _FirebaseOkToUse is not raised here, so events stay out of analytics and
    // reads keep returning the caller's default.
    t->GetValuesFromFirebase = false;
    StartOpenAds(*t);
    t->isInternetAvailable();
    // The hook is tested first, so the kids-store message is logged only when there is something
    // to hold back. The argument is false on this path and true from OnActivated.
    if (auto& f = Tessivo::extensions().initAttribution; f && AttributionAllowed()) f(false);
    return;
  }
  // Rebuilt from scratch, then offered to the custom hook, which can add keys or overwrite those
  // of the table because it runs last. The map is kept as a member since ApplyRemoteValues falls
  // back on it when a remote value has the wrong type.
  defaults.clear();
  for (auto& [k, v] : DefaultsTable(*t)) defaults[k] = v;
  if (customRemoteValuesFuntion) customRemoteValuesFuntion(defaults);
  layer::Log("Custom Default Values Set.");
  services::Services::Get().remoteConfig().SetDefaults(defaults, [this](bool) {
    // Raised in the callback and not in Continue, so events and remote reads open up only after
    // SetDefaults has answered. That holds even when GetValuesFromFirebase is off and no fetch
    // follows.
    _FirebaseOkToUse = true;
    layer::Log("Firebase is ready");
    // Looked up again instead of capturing the outer pointer: the callback may run later, when
    // that instance could be gone.
    Tessivo* t = Tessivo::Instance();
    if (!t || !t->GetValuesFromFirebase) return;
    FetchAndApply();
  });
}

void FirebaseManager::FetchAndApply() {
  auto& rc = services::Services::Get().remoteConfig();
  // The outcome of the fetch is not examined; activation is tried either way, and only its own
  // result decides whether OnActivated runs.
  rc.Fetch(kFetchCacheSeconds, [this](bool) {
    services::Services::Get().remoteConfig().Activate([this](bool ok) {
      if (ok) OnActivated();
    });
  });
}

std::vector<std::pair<std::string, nlohmann::json>> FirebaseManager::DefaultsTable(
    const Tessivo& t) {
  FirebaseManager& f = Instance();
  auto& ext = Tessivo::extensions();
  // The in-app review switch lives behind extension hooks, not in a Tessivo field. Without the
  // getter it counts as off.
  bool inAppReview = ext.inAppReviewEnabled ? ext.inAppReviewEnabled() : false;
  // Two kinds of entry: some repeat the present field, so the local setting stands unless the
  // remote side overrides it, while others are fixed. SDKisBannerAdmob, for instance, defaults to
  // false even if t.isBannerAdmob is true at this point. A key added here needs a matching read in
  // ApplyRemoteValues to have an effect on a field.
  return {{"SDKEnableLogs", t.EnableLogs},
          {"SDKDoubleBannerAds", t.DoubleBannerAds},
          {"SDKEnableOpenAds", t.EnableOpenAds},
          {"SDKMultipleOpenAds", t.ShowMultipleOpenAds},
          {"SDKTestMode", false},
          {"SDKEnableQualityControl", t.EnableQualityControl},
          {"SDK_adTimerInter", t.adTimerInter},
          {"SDKEnableInAppReview", inAppReview},
          {"SDKisBannerAdaptive", t.isBannerAdaptive},
          {"SDKEnableFirebaseLogs", t.enableFirebaseLogs},
          {"SDKmaxWaitToShowOpenAd", 7},
          {"UserReviewLevelNo", 5},
          {"SDKisBannerAdmob", false},
          {"SDKisOpenAdsAdmob", false},
          {"SDKEnableForceUpdate", false},
          {"SDKEnableNoInternetCheck", t.EnableNoInternetCheck},
          {"SDKSessionNumberToShowOpenAdFrom", 0},
          {"SDKareIntertitialsAdmob", false},
          {"SDKareRewardedAdmob", false},
          {"isRVInterAdmob", false},
          {"isBannerCollapseable", false},
          {"LogAdRequests", f.logAdRequests},
          {"LogBannerAdData", f.logBannerAdData}};
}

void FirebaseManager::ApplyRemoteValues(Tessivo& t) {
  auto& rc = services::Services::Get().remoteConfig();
  // A value that does not convert never reaches the field. The registered default is used if it is
  // a bool, which covers a custom hook that stored another type under the key; failing that, the
  // field keeps what it has.
  auto readBool = [&](const char* key, bool& field) {
    services::RemoteValue v = rc.GetValue(key);
    if (auto b = v.AsBool()) {
      field = *b;
      return;
    }
    bool fallback =
        defaults.count(key) && defaults[key].is_boolean() ? defaults[key].get<bool>() : field;
    Log::Warning("Tessivo: remote value of \"" + std::string(key) + "\" (" + v.value.dump() +
                 ") is not a bool; keeping " + (fallback ? "true" : "false"));
    field = fallback;
  };
  auto readInt = [&](const char* key, auto& field) {
    services::RemoteValue v = rc.GetValue(key);
    // The range is checked on the 64-bit number before it is narrowed. A remote 3000000000 exceeds
    // INT32_MAX and takes the fallback path below instead of wrapping to a negative number.
    if (auto n = v.AsLong(); n && *n >= INT32_MIN && *n <= INT32_MAX) {
      // field is a reference, so decltype(field) would name a reference type. Adding 0 makes a
      // plain value, and the cast then works for whichever arithmetic type the field has.
      field = decltype(field + 0)(int32_t(*n));
      return;
    }
    auto fallback = defaults.count(key) && defaults[key].is_number_integer()
                        ? defaults[key].get<int64_t>()
                        : int64_t(field);
    Log::Warning("Tessivo: remote value of \"" + std::string(key) + "\" (" + v.value.dump() +
                 ") is not a whole number; keeping " + std::to_string(fallback));
    field = decltype(field + 0)(int32_t(fallback));
  };
  readBool("SDKEnableLogs", t.EnableLogs);
  readBool("SDKDoubleBannerAds", t.DoubleBannerAds);
  readBool("SDKEnableOpenAds", t.EnableOpenAds);
  readBool("SDKMultipleOpenAds", t.ShowMultipleOpenAds);
  readBool("SDKTestMode", t.isTestModeEnabled);
  readBool("SDKEnableQualityControl", t.EnableQualityControl);
  readInt("SDK_adTimerInter", t.adTimerInter);
  auto& ext = Tessivo::extensions();
  // A local copy stands in for the field: it is filled from the getter, overwritten by the remote
  // value, then kept in inAppReviewRemote for the log line and handed to the setter at the end.
  bool inAppReview = ext.inAppReviewEnabled ? ext.inAppReviewEnabled() : false;
  readBool("SDKEnableInAppReview", inAppReview);
  readBool("SDKisBannerAdaptive", t.isBannerAdaptive);
  readBool("SDKEnableFirebaseLogs", t.enableFirebaseLogs);
  readInt("SDKmaxWaitToShowOpenAd", t.maxWaitToShowOpenAd);
  readInt("UserReviewLevelNo", t.UserReviewLevelNo);
  readBool("SDKisBannerAdmob", t.isBannerAdmob);
  readBool("SDKisOpenAdsAdmob", t.isOpenAdsAdmob);
  readBool("SDKEnableForceUpdate", t.EnableForceUpdate);
  readBool("SDKEnableNoInternetCheck", t.EnableNoInternetCheck);
  readInt("SDKSessionNumberToShowOpenAdFrom", SDKSessionNumberToShowOpenAdFrom);
  readBool("SDKareIntertitialsAdmob", t.areIntertitialsAdmob);
  readBool("SDKareRewardedAdmob", t.areRewardedAdmob);
  readBool("isRVInterAdmob", t.isRVInterAdmob);
  readBool("isBannerCollapseable", t.isBannerCollapseable);
  readBool("LogAdRequests", logAdRequests);
  readBool("LogBannerAdData", logBannerAdData);
  inAppReviewRemote = inAppReview;
  if (auto& set = Tessivo::extensions().setInAppReviewEnabled) set(inAppReview);
}

void FirebaseManager::OnActivated() {
  Tessivo* tp = Tessivo::Instance();
  if (!tp) return;
  Tessivo& t = *tp;
  // Comes first because the steps below read what it writes: the test-mode switch, the ad
  // interval, isRVInterAdmob and the open-ad choice.
  ApplyRemoteValues(t);
  // By now the fields are up to date and _FirebaseOkToUse is set, so the game's hook can use the
  // remote getters as well as Tessivo.
  if (setGameLogicRemoteValuesFuntion) setGameLogicRemoteValuesFuntion();
  std::ostringstream line;
  auto b = [](bool v) { return v ? "True" : "False"; };
  line << "FirebaseFetchData:Complete: EnableLogs:" << b(t.EnableLogs)
       << " DoubleBannerAds:" << b(t.DoubleBannerAds) << " EnableOpenAds:" << b(t.EnableOpenAds)
       << " ShowMultipleOpenAds:" << b(t.ShowMultipleOpenAds)
       << " isTestModeEnabled:" << b(t.isTestModeEnabled)
       << " EnableQualityControl:" << b(t.EnableQualityControl)
       << " adTimerInter:" << t.adTimerInter << " EnableInAppReview:" << b(inAppReviewRemote)
       << " isBannerAdaptive:" << b(t.isBannerAdaptive)
       << " enableFirebaseLogs:" << b(t.enableFirebaseLogs)
       << " maxWaitToShowOpenAd:" << t.maxWaitToShowOpenAd
       << " UserReviewLevelNo:" << t.UserReviewLevelNo << " isBannerAdmob:" << b(t.isBannerAdmob)
       << " isOpenAdsAdmob:" << b(t.isOpenAdsAdmob)
       << " EnableForceUpdate:" << b(t.EnableForceUpdate)
       << " EnableNoInternetCheck:" << b(t.EnableNoInternetCheck)
       << " SDKSessionNumberToShowOpenAdFrom:" << SDKSessionNumberToShowOpenAdFrom
       << " areIntertitialsAdmob:" << b(t.areIntertitialsAdmob)
       << " areRewardedAdmob:" << b(t.areRewardedAdmob) << " isRVInterAdmob:" << b(t.isRVInterAdmob)
       << " isBannerCollapseable:" << b(t.isBannerCollapseable)
       << " logAdRequests:" << b(logAdRequests) << " logBannerAdData:" << b(logBannerAdData);
  layer::Log(line.str());
  // The ids are replaced before StartOpenAds raises its flag. Only the AdMob ids change, banner
  // and big banner sharing one; the ids are not put back if test mode is later turned off.
  if (t.isTestModeEnabled) {
    t.AdmobBannerID = t.AdmobBigBannerID = "ca-app-pub-3940256099942544/6300978111";
    t.AdmobOpenAdID = "ca-app-pub-3940256099942544/3419835294";
    t.AdmobInterID = "ca-app-pub-3940256099942544/1033173712";
    t.AdmobRVideoID = "ca-app-pub-3940256099942544/5224354917";
    t.AdmobRVInterID = "ca-app-pub-3940256099942544/5354046379";
  }
  // Moves the last showing back by one interval, using the interval just read. With an interval of
  // 30, a time of 100 becomes 70, as if the wait had already passed.
  t.lastAdShownTime -= t.adTimerInter;
  layer::Log("Setting LAST at Fetch Complete.");
  if (auto& f = Tessivo::extensions().initAttribution; f && AttributionAllowed()) f(true);
  if (t.isRVInterAdmob) t.enabelRVInterAds();
  // Left until the settings, ids and timer are in place, so that open ads do not begin on values
  // that are about to change.
  StartOpenAds(t);
  t.isInternetAvailable();
}

bool FirebaseManager::shouldShowOpenAdsBasedOnSessionNo() {
  // The threshold itself is enough: with 3, session 2 is refused and session 3 allowed. The
  // table's default of 0 lets each counted session through.
  if (SDKsessionNumber < SDKSessionNumberToShowOpenAdFrom) {
    layer::Log("OpenAds are Disabled because of Session Numbers.");
    return false;
  }
  layer::Log("Session Check Matched for OpenAds. Should Show OpenAds.");
  return true;
}

// ---- events ------------------------------------------------------------------------------------
void FirebaseManager::Send(const std::string& name, const services::Params& params) {
  Analytics().LogEvent(name, params);
}

namespace {
// Without a Tessivo instance events count as enabled, leaving _FirebaseOkToUse as the remaining
// gate.
bool EventsOff() {
  Tessivo* t = Tessivo::Instance();
  return t && !t->enableFirebaseLogs;
}
}  // namespace

void FirebaseManager::logEvent(const std::string& eventName) {
  // Forwarded ahead of both checks, so the extension receives the name even while Firebase logging
  // is disabled or not ready.
  Forward(eventName);
  if (EventsOff()) {
    layer::Log(kLogsOff);
  } else if (_FirebaseOkToUse) {
    Send(eventName, {});
    layer::Log("FBEvent Loged: " + eventName);
  } else {
    layer::Log(kNotReady);
  }
}

void FirebaseManager::logEventWithStringValueParameter(const std::string& eventName,
                                                       const std::string& parameterName,
                                                       const std::string& parameterValue) {
  Forward(eventName);
  if (EventsOff()) return layer::Log(kLogsOff);
  if (!_FirebaseOkToUse) return layer::Log(kNotReady);
  // An empty name or value reduces the call to the bare event, so the occurrence is still counted.
  if (parameterName.empty() || parameterValue.empty()) {
    Send(eventName, {});
    return;
  }
  Send(eventName, {{parameterName, parameterValue}});
  layer::Log("FBEvent Loged Parameterized: " + eventName + " " + parameterName + " " +
             parameterValue);
}

void FirebaseManager::logEventWithIntValueParameter(const std::string& eventName,
                                                    const std::string& parameterName,
                                                    int parameterValue) {
  if (EventsOff()) return layer::Log(kLogsOff);
  if (!_FirebaseOkToUse) return layer::Log(kNotReady);
  // Only the name can be missing here; a value of 0 is a real value and is sent. The number is
  // widened to int64_t, the integer type used in the parameter lists here.
  if (parameterName.empty()) {
    Send(eventName, {});
    return;
  }
  Send(eventName, {{parameterName, int64_t(parameterValue)}});
  layer::Log("FBEvent Loged Parameterized: " + eventName + " " + parameterName + " " +
             std::to_string(parameterValue));
}

void FirebaseManager::logLevelProgression(LevelStatus levelStatus, LevelType levelType,
                                          int LevelNumber, LevelFailReason levelFailReason) {
  layer::Log(std::string("ProgressionEvent::") + Name(levelStatus) + ":" + Name(levelType) + ":" +
             std::to_string(LevelNumber) + ": " + Name(levelFailReason));
  // Stored before the checks, so later ad events carry the right level even if this event is not
  // sent. A failed boss level 12 goes out as "LevelFailed" with LevelType "Boss" and LevelNo 12.
  currentLevelNumber = LevelNumber;
  currentLevelStatus = Name(levelStatus);
  currentLevelType = Name(levelType);
  if (EventsOff()) return layer::Log(kLogsOff);
  if (!_FirebaseOkToUse) return layer::Log(kHasIssues);
  Send(Name(levelStatus), {{"LevelType", currentLevelType},
                           {"LevelNo", int64_t(currentLevelNumber)},
                           {"LevelFailReason", std::string(Name(levelFailReason))}});
}

void FirebaseManager::logAdmobData(AdStatus adStatus, AdFormats adFormat,
                                   const std::string* placeholderName,
                                   const services::AdPaidValue* admobData) {
  if (EventsOff()) return layer::Log(kLogsOff);
  if (!_FirebaseOkToUse) return layer::Log(kHasIssues);
  // Payment data counts only together with the AdPaid status. In any other combination, including
  // AdPaid with a null pointer, admobData is not read and both currency and revenue go out as
  // "N.A".
  bool paid = adStatus == AdStatus::AdPaid && admobData;
  services::Params p;
  p.emplace_back("Placeholder", placeholderName ? *placeholderName : std::string("N.A"));
  p.emplace_back("LevelNo", int64_t(currentLevelNumber));
  p.emplace_back("AdSource", std::string("N.A"));
  p.emplace_back("AdPlatform", std::string("Admob"));
  p.emplace_back("AdUnitName", std::string("N.A"));
  p.emplace_back("Currency", paid ? admobData->currencyCode : std::string("N.A"));
  // The amount arrives in millionths of the currency unit: 12500 becomes about 0.0125. Revenue is
  // therefore a number for paid events and a string for the rest. The division is done in float,
  // so about seven digits are meaningful.
  if (paid)
    p.emplace_back("Revenue", double(float(admobData->valueMicros) / 1000000.0f));
  else
    p.emplace_back("Revenue", std::string("N.A"));
  p.emplace_back("LevelType", currentLevelType);
  p.emplace_back("AdFormat", std::string(Name(adFormat)));
  Send(Name(adStatus), p);
  layer::Log("Admob Ad Data Log Successful");
}

void FirebaseManager::logMaxAdData(AdStatus adStatus, AdFormats adFormat,
                                   const std::string* placeholderName,
                                   const services::AdPaidValue* maxAdData) {
  if (EventsOff()) return layer::Log(kLogsOff);
  // The two filters differ in reach: this one drops requests of each format, the next drops each
  // status of the Banner format. MedRect is a format of its own and is not affected by
  // logBannerAdData.
  if (adStatus == AdStatus::AdRequest && !logAdRequests)
    return layer::Log("Not logging ADREQUESTS to FB");
  if (adFormat == AdFormats::Banner && !logBannerAdData)
    return layer::Log("Not logging BannerAd Data to FB");
  if (!_FirebaseOkToUse) return layer::Log(kHasIssues);
  bool request = adStatus == AdStatus::AdRequest;
  // A request has no ad behind it yet, so null data is accepted for that status alone. Past this
  // point maxAdData may be read whenever request is false, which the conditional expressions below
  // rely on.
  if (!request && !maxAdData)
    return layer::Log(
        "Critical Issue Found, Max Data is Null and AdStatus is no Requesting. Check "
        "Integration.");
  services::Params p;
  // For a request the placeholder is reported as "N.A" even if the caller passed a name.
  p.emplace_back("Placeholder", request
                                    ? std::string("N.A")
                                    : (placeholderName ? *placeholderName : std::string("N.A")));
  p.emplace_back("LevelNo", int64_t(currentLevelNumber));
  p.emplace_back("AdSource", request ? std::string("N.A") : maxAdData->networkName);
  p.emplace_back("AdPlatform", std::string("Max"));
  p.emplace_back("AdUnitName", request ? std::string("N.A") : maxAdData->adUnitId);
  p.emplace_back("Currency", std::string("USD"));
  if (request)
    p.emplace_back("Revenue", std::string("N.A"));
  else
    p.emplace_back("Revenue", maxAdData->revenue);
  // The level type comes from the last logLevelProgression call, as does LevelNo above, so an ad
  // is credited to the level most recently reported.
  p.emplace_back("LevelType", currentLevelType);
  p.emplace_back("AdFormat", std::string(Name(adFormat)));
  Send(Name(adStatus), p);
  layer::Log(request ? "Max Request Data Log Successful" : "Max Ad Data Log Successful");
}

void FirebaseManager::logAdImpression(const services::AdPaidValue& v) {
  // The ready flag is the only gate here; enableFirebaseLogs and the two ad filters are not
  // consulted.
  if (!_FirebaseOkToUse) return;
  Send("ad_impression", {{"ad_platform", std::string("AppLovin")},
                         {"ad_source", v.networkName},
                         {"ad_unit_name", v.adUnitId},
                         {"ad_format", v.adFormat},
                         {"value", v.revenue},
                         {"currency", std::string("USD")}});
}

// ---- remote reads
// ---------------------------------------------------------------------------------
int64_t FirebaseManager::getRemoteLong(const std::string& key, int64_t DefaultValue) {
  // DefaultValue applies only before Firebase is ready. Afterwards a value that cannot be read as
  // a whole number gives 0, so a key that needs another fallback should have it registered through
  // the defaults hook.
  if (!_FirebaseOkToUse) return DefaultValue;
  int64_t v = services::Services::Get().remoteConfig().GetValue(key).AsLong().value_or(0);
  layer::Log("Getting Remote Value for Key: " + key + " Value:" + std::to_string(v));
  return v;
}

bool FirebaseManager::getRemoteValuebool(const std::string& key, bool DefaultValue) {
  if (!_FirebaseOkToUse) return DefaultValue;
  // As with whole numbers, once Firebase is ready an unreadable value gives false even if
  // DefaultValue is true.
  bool v = services::Services::Get().remoteConfig().GetValue(key).AsBool().value_or(false);
  layer::Log("Getting Remote Value for Key: " + key + " Value:" + (v ? "True" : "False"));
  return v;
}

double FirebaseManager::getValueDouble(const std::string& key, double DefaultValue) {
  if (!_FirebaseOkToUse) return DefaultValue;
  layer::Log("Getting Remote Value for Key: " + key + " Value:" + std::to_string(DefaultValue));
  return services::Services::Get().remoteConfig().GetValue(key).AsDouble().value_or(0);
}

std::string FirebaseManager::getValueString(const std::string& key,
                                            const std::string& DefaultValue) {
  if (!_FirebaseOkToUse) return DefaultValue;
  layer::Log("Getting Remote Value for Key: " + key + " Value:" + DefaultValue);
  // Once Firebase is ready, a value that does not convert gives an empty string in place of
  // DefaultValue.
  return services::Services::Get().remoteConfig().GetValue(key).AsString().value_or("");
}

}  // namespace ht
