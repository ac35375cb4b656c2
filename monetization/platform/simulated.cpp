/*
 * Plays the part of the consent form, the reachability check and the ad networks, with outcomes
 * and delays taken from the services file. The section readers fill plain structs, and each client
 * works from its own copy. Answers that take time go through the hub's timer and come back through
 * callbacks. An ad lives in its network's map under its id: Load creates it, the timed answer
 * makes it Loaded or Failed, Show or a banner's own load makes it Showing, Closed makes it Spent
 * and Destroy erases it. Callbacks may destroy the ad, so later steps find it again by id.
 */
#include "monetization/platform/simulated.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/log.h"
#include "monetization/platform/ad_display.h"
#include "monetization/platform/services.h"

namespace ht::services {

// ---- sections ------------------------------------------------------------------------
void ConsentSection::Read(SectionReader& r) {
  r.Bool("required", required);
  r.Bool("adsAllowed", adsAllowed);
  r.String("formError", formError);
  r.String("updateError", updateError);
  r.Number("delay", delay, 0, 600);
}

void ReachabilitySection::Read(SectionReader& r) {
  r.OptionalBool("reachable", reachable);
}

void AnalyticsSection::Read(SectionReader& r) {
  r.Bool("ready", ready);
  r.String("status", status);
  r.Number("checkDelay", checkDelay, 0, 600);
  r.String("uploadURL", uploadURL);
  r.Int("uploadBatch", uploadBatch, 1, 10000);
  r.Number("uploadInterval", uploadInterval, 0.1, 86400);
}

void RemoteConfigSection::Read(SectionReader& r) {
  r.Choice("fetch", fetch, {"ok", "fail"});
  r.Number("fetchDelay", fetchDelay, 0, 600);
  r.Bool("activateFails", activateFails);
  r.String("url", url);
  r.Number("timeout", timeout, 0.05, 600);
  // Remote value names are free-form, so Scalars takes every key and none is reported as unknown.
  r.Object("values", [&](SectionReader& v) { v.Scalars(values); });
}

void FullScreenAdSection::Read(SectionReader& r) {
  r.Number("closeAfter", closeAfter, 0, 600);
}

namespace {

// Finds the format whose key matches and overwrites only the settings present in the file.
// Returning false makes Map report the name as unknown.
bool ReadFormat(const std::string& key, SectionReader& r, NetworkSim& n) {
  for (int i = 0; i < kAdUnitFormats; ++i) {
    if (key != AdUnitFormatKey(AdUnitFormat(i))) continue;
    FormatSim& f = n.formats[size_t(i)];
    r.Bool("fill", f.fill);
    r.Number("loadDelay", f.loadDelay, 0, 600);
    r.Bool("showFails", f.showFails);
    r.Bool("click", f.click);
    r.Number("paidValue", f.paidValue, 0, 1000);
    r.String("currency", f.currency);
    r.String("networkName", f.networkName);
    r.Bool("reward", f.reward);
    // A negative number stands for "not given", since Number cannot fill an optional. Left at -1,
    // f.closeAfter stays unset and Show uses the network's default; an explicit 0 is kept as a
    // real value.
    double close = -1;
    r.Number("closeAfter", close, -1, 600);
    if (close >= 0) f.closeAfter = close;
    return true;
  }
  return false;
}

void ReadNetwork(SectionReader& r, NetworkSim& n) {
  r.Number("initDelay", n.initDelay, 0, 600);
  r.Map("formats", [&](const std::string& key, SectionReader& f) { return ReadFormat(key, f, n); });
}

}  // namespace

void AdNetworksSection::Read(SectionReader& r) {
  r.Object("AdMob", [&](SectionReader& n) { ReadNetwork(n, admob); });
  r.Object("MAX", [&](SectionReader& n) { ReadNetwork(n, max); });
}

HT_SERVICES_SECTION(ConsentSection);
HT_SERVICES_SECTION(ReachabilitySection);
HT_SERVICES_SECTION(AnalyticsSection);
HT_SERVICES_SECTION(RemoteConfigSection);
HT_SERVICES_SECTION(FullScreenAdSection);
HT_SERVICES_SECTION(AdNetworksSection);

// ---- shared helpers -------------------------------------------------------------------
const char* AdUnitFormatKey(AdUnitFormat f) {
  // The order must follow the values of AdUnitFormat, which index this table directly. ReadFormat
  // relies on the same index to pick the slot in NetworkSim::formats.
  static constexpr const char* kKeys[] = {"banner",       "bigBanner", "appOpen",
                                          "interstitial", "rewarded",  "rewardedInterstitial"};
  return kKeys[int(f)];
}

const char* AdUnitFormatLabel(AdUnitFormat f) {
  // Indexed like kKeys, so a new format needs an entry at the same position in both tables.
  static constexpr const char* kLabels[] = {"BANNER", "MREC",     "APPOPEN",
                                            "INTER",  "REWARDED", "REWARDED_INTER"};
  return kLabels[int(f)];
}

bool IsFullScreen(AdUnitFormat f) {
  // Splits the two life cycles: formats that return false go on display as soon as they load, the
  // others wait for Show.
  return f != AdUnitFormat::Banner && f != AdUnitFormat::MedRect;
}

std::string MaskSecret(const std::string& secret) {
  if (secret.empty()) return "(not set)";
  // The longer form reveals six characters, which would be most of a secret this short, so only
  // the length is given. A 12-character "abcdefghijkl" comes out as "abcd...kl (12 chars)".
  if (secret.size() <= 8) return "**** (" + std::to_string(secret.size()) + " chars)";
  return secret.substr(0, 4) + "..." + secret.substr(secret.size() - 2) + " (" +
         std::to_string(secret.size()) + " chars)";
}

// ---- consent ---------------------------------------------------------------------------
void SimulatedConsent::RequestInfoUpdate(bool underAgeOfConsent, Done done) {
  (void)underAgeOfConsent;
  // The form's server answers the update; without a connection it never does.
  bool online = NetworkReachable();
  // The connection is sampled at the request, so a change during the delay does not alter the
  // answer. Being offline takes precedence over updateError.
  hub_.After(s_.delay, [this, online, done = std::move(done)] {
    done(!online ? std::string(kConsentNoConnection) : s_.updateError);
  });
}

void SimulatedConsent::LoadAndShowConsentFormIfRequired(Done done) {
  hub_.After(s_.required ? s_.delay : 0, [this, done = std::move(done)] {
    // Set before done runs, so the callback already sees the new CanRequestAds(). A formError
    // blocks ads even when adsAllowed is true, and both settings count even if no form is
    // required.
    canRequest_ = s_.formError.empty() && s_.adsAllowed;
    done(s_.formError);
  });
}

bool SimulatedReachability::IsReachable() const {
  // Tests whether the file gave an answer, not what it was; an explicit false is returned as
  // false.
  if (s_.reachable) return *s_.reachable;
  return Application::internetReachability() != NetworkReachability::NotReachable;
}

// ---- ad networks -----------------------------------------------------------------------
namespace {
// How long a network takes to find that the device has no connection.
constexpr double kNoConnectionSeconds = 0.1;
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Services& hub, std::string name, PositionCodes codes,
                                       NetworkSim sim, double defaultCloseAfter)
    : hub_(hub),
      name_(std::move(name)),
      codes_(codes),
      sim_(std::move(sim)),
      defaultCloseAfter_(defaultCloseAfter) {}

void SimulatedAdNetwork::Initialize(const AdNetworkInit& init, std::function<void()> done) {
  // Once the network is up, a repeated call keeps the first settings and only has its callback
  // posted.
  if (initialized_) {
    hub_.Post(std::move(done));
    return;
  }
  if (!init.sdkKey.empty()) Log::Info(name_ + ": SDK key " + MaskSecret(init.sdkKey));
  init_ = init;
  if (init.childDirected)
    Log::Info(name_ +
              ": started for a child: child-directed, under the age of consent, ads rated " +
              init.maxAdContentRating + " at most, nothing sold, no consent assumed" +
              (init.advertisingId ? "" : ", no advertising identifier"));
  if (done) initWaiters_.push_back(std::move(done));
  // A call made during start-up has its callback queued and its init stored, but must not start a
  // second timer.
  if (initializing_) return;
  initializing_ = true;
  hub_.After(sim_.initDelay, [this] {
    initialized_ = true;
    initializing_ = false;
    // The list is moved out first because a waiter may call back into this network. The flags are
    // already set by then, so a Load from a waiter starts its own timer instead of joining the
    // queue.
    auto waiters = std::move(initWaiters_);
    initWaiters_.clear();
    for (auto& w : waiters) w();
  });
}

SimulatedAdNetwork::Ad* SimulatedAdNetwork::Find(AdId id) {
  auto it = ads_.find(id);
  return it == ads_.end() ? nullptr : &it->second;
}

void SimulatedAdNetwork::Later(AdId id, double seconds, std::function<void(Ad&)> f) {
  // Captures the id rather than a pointer, so destroying an ad cancels its pending steps. Ids come
  // from a counter that only grows, so a late step cannot reach a different ad.
  hub_.After(seconds, [this, id, f = std::move(f)] {
    if (Ad* ad = Find(id)) f(*ad);
  });
}

AdPaidValue SimulatedAdNetwork::PaidFor(const Ad& ad) const {
  const FormatSim& f = sim_.format(ad.format);
  AdPaidValue v;
  // Rounds rather than truncates, as the product may fall just under a whole number. A paidValue
  // of 0.002 gives 2000 micros.
  v.valueMicros = int64_t(std::llround(f.paidValue * 1e6));
  v.currencyCode = f.currency;
  v.revenue = f.paidValue;
  v.networkName = f.networkName.empty() ? name_ : f.networkName;
  v.adUnitId = ad.request.unitId;
  v.adFormat = AdUnitFormatLabel(ad.format);
  // Stays empty for banners, because only Show sets it and Show refuses them.
  v.placement = ad.placement;
  return v;
}

AdId SimulatedAdNetwork::Load(AdUnitFormat format, const AdRequest& request, AdListener listener) {
  AdId id = next_++;
  // A request needs the connection when it goes out and until its answer comes.
  bool onlineAtRequest = NetworkReachable();
  if (request.childDirected)
    ht::Log::Info(name_ + ": " + AdUnitFormatKey(format) +
                  " request tagged child-directed, under the age of consent" +
                  (request.nonPersonalised ? ", not personalised" : ""));
  lastRequest_ = request;
  Ad fresh;
  fresh.format = format;
  fresh.request = request;
  fresh.listener = std::move(listener);
  ads_[id] = std::move(fresh);
  auto complete = [this, id, onlineAtRequest](Ad& ad) {
    if (ad.state != State::Loading) return;
    const FormatSim& f = sim_.format(ad.format);
    if (!onlineAtRequest || !NetworkReachable()) {
      ad.state = State::Failed;
      if (ad.listener.loadFailed)
        ad.listener.loadFailed(
            id, codes_ == PositionCodes::AdMob ? kAdmobNoConnection : kMaxNoConnection);
      return;
    }
    if (!f.fill) {
      ad.state = State::Failed;
      if (ad.listener.loadFailed) ad.listener.loadFailed(id, "No fill");
      return;
    }
    ad.state = State::Loaded;
    // Banners get no Show call, so they are displayed and marked Showing before the loaded
    // callback. Full-screen ads stay Loaded and report their impression and payment from Show.
    if (!IsFullScreen(ad.format)) {
      hub_.display().ShowBanner(id, name_, ad.format, ad.request.banner, codes_);
      ad.state = State::Showing;
    }
    if (ad.listener.loaded) ad.listener.loaded(id);
    if (ad.state != State::Showing || !Find(id)) return;
    // A banner pays for its first impression at once and may be clicked a moment later.
    if (ad.listener.impression) ad.listener.impression(id);
    // The impression callback may have destroyed the ad, so it is looked up again.
    if (Ad* again = Find(id); again && again->listener.paid)
      again->listener.paid(id, PaidFor(*again));
    if (f.click)
      Later(id, 1.0, [this, id](Ad& a) {
        if (a.listener.clicked) a.listener.clicked(id, PaidFor(a));
      });
  };
  // Without a connection the request fails as soon as the network tries to send it.
  double delay = onlineAtRequest ? sim_.format(format).loadDelay
                                 : std::min(sim_.format(format).loadDelay, kNoConnectionSeconds);
  // Offline, a loadDelay of 1 is cut to 0.1 while one of 0.05 stays. A load made before start-up
  // gets no answer until Initialize has finished, and still fails if the device was offline when
  // it was requested.
  if (initialized_)
    Later(id, delay, complete);
  else
    // Held until the network is up; Initialize starts the clock.
    initWaiters_.push_back([this, id, complete, delay] { Later(id, delay, complete); });
  return id;
}

bool SimulatedAdNetwork::IsReady(AdId id) const {
  auto it = ads_.find(id);
  return it != ads_.end() && it->second.state == State::Loaded && IsFullScreen(it->second.format);
}

bool SimulatedAdNetwork::Show(AdId id, const std::string& placement) {
  Ad* ad = Find(id);
  // An ad can be shown once: after the first display its state is Showing, then Spent, and both
  // are refused here.
  if (!ad || ad->state != State::Loaded || !IsFullScreen(ad->format)) return false;
  ad->placement = placement;
  const FormatSim& f = sim_.format(ad->format);
  // Show still returns true, as the failure arrives through showFailed. The state stays Loaded, so
  // IsReady keeps reporting the ad.
  if (f.showFails) {
    Later(id, 0.05, [id](Ad& a) {
      if (a.listener.showFailed) a.listener.showFailed(id, "Simulated failure to show the ad");
    });
    return true;
  }
  ad->state = State::Showing;
  double closeAfter = f.closeAfter ? *f.closeAfter : defaultCloseAfter_;
  // A rewarded ad the file says is skipped closes early; watched, it runs its length.
  hub_.display().ShowFullScreen(
      id, name_, ad->format, placement, closeAfter, [this, id] { Closed(id); }, !f.reward);
  Later(id, 0, [this, id](Ad& a) {
    if (a.listener.displayed) a.listener.displayed(id);
    // Each callback may destroy the ad, so the next one starts from a new lookup.
    if (Ad* b = Find(id); b && b->listener.impression) b->listener.impression(id);
    if (Ad* c = Find(id); c && c->listener.paid) c->listener.paid(id, PaidFor(*c));
  });
  if (f.click)
    Later(id, 0.5, [this, id](Ad& a) {
      // The state check drops the click if the ad was closed within the half second.
      if (a.state == State::Showing && a.listener.clicked) a.listener.clicked(id, PaidFor(a));
    });
  return true;
}

void SimulatedAdNetwork::Closed(AdId id) {
  Ad* ad = Find(id);
  if (!ad) return;
  // Marked Spent before any callback runs, so a listener that asks IsReady or calls Show again is
  // refused. The reward is reported ahead of closed, letting a listener settle it before treating
  // the ad as finished.
  ad->state = State::Spent;
  bool rewardable =
      ad->format == AdUnitFormat::Rewarded || ad->format == AdUnitFormat::RewardedInterstitial;
  // The network rewards a video that ran to its end, however the file set it up.
  if (rewardable && hub_.display().ranToEnd() && ad->listener.rewarded) ad->listener.rewarded(id);
  if (Ad* again = Find(id); again && again->listener.closed) again->listener.closed(id);
}

void SimulatedAdNetwork::Destroy(AdId id) {
  // An unknown or already destroyed id is ignored. Erasing the entry also drops the listener, so
  // timed steps still waiting for this ad do nothing.
  if (!Find(id)) return;
  hub_.display().Remove(id);
  ads_.erase(id);
}

void SimulatedAdNetwork::OpenDebugger() {
  Log::Info(name_ + ": mediation debugger opened (test ads from the services file)");
}

}  // namespace ht::services
