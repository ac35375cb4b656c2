/*
 * Keeps remote values in three maps, fetched, active and default, and turns JSON bodies into
 * entries for them. Fetch fills the fetched map, Activate moves it over the active one and saves
 * that to disk, and GetValue looks at active values before defaults, so a fetch changes nothing a
 * reader sees until it is activated. The fetchers get their entries after a timer or from a worker
 * thread, and both hand them back through the hub's pump, so the maps are used without a lock.
 */
#include "monetization/platform/remote_config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "monetization/platform/http.h"
#include "monetization/platform/services.h"

namespace ht::services {

// ---- typed reads ------------------------------------------------------------------------
std::optional<int64_t> RemoteValue::AsLong() const {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_float()) {
    double d = value.get<double>();
    // Whole floats convert, so 30.0 reads as 30 while 30.5 reads as nothing. The bound stays under
    // the int64 limit of about 9.22e18, because casting a double beyond it is undefined.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e18) return int64_t(d);
    return std::nullopt;
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so a value left by an
    // earlier call would make a good string fail. The end check then refuses trailing text such as
    // "30s".
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end || errno) return std::nullopt;
    return int64_t(v);
  }
  return std::nullopt;
}

std::optional<bool> RemoteValue::AsBool() const {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    if (v == 0 || v == 1) return v == 1;
    return std::nullopt;
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
  }
  return std::nullopt;
}

std::optional<double> RemoteValue::AsDouble() const {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // Overflow needs no errno check here: "1e999" comes back as infinity, which the finite test
    // refuses.
    double v = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(v)) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

std::optional<std::string> RemoteValue::AsString() const {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

// ---- the body ----------------------------------------------------------------------------
RemoteConfigParse ParseRemoteConfigBody(std::string_view text) {
  RemoteConfigParse out;
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    out.error = "the body is not JSON";
    return out;
  }
  if (!root.is_object()) {
    out.error = "the body is not a JSON object";
    return out;
  }
  auto it = root.find("entries");
  if (it == root.end()) {
    // An answer that says there is nothing configured is sound: no entries.
    if (root.contains("state")) return out;
    out.error = "the body has no \"entries\"";
    return out;
  }
  if (!it->is_object()) {
    out.error = "\"entries\" is not an object";
    return out;
  }
  for (auto e = it->begin(); e != it->end(); ++e) {
    if (e->is_object() || e->is_array() || e->is_null()) {
      out.error = "entry \"" + e.key() + "\" is not a bool, number or string";
      // One unusable entry refuses the whole body, so the entries gathered before it are dropped
      // and an error comes with no half-read map.
      out.entries.clear();
      return out;
    }
    out.entries[e.key()] = *e;
  }
  return out;
}

// ---- the store -----------------------------------------------------------------------------
RemoteConfigStore::RemoteConfigStore(Services& hub, std::string cachePath)
    : hub_(hub), cachePath_(std::move(cachePath)) {
  LoadCache();
}

void RemoteConfigStore::LoadCache() {
  if (cachePath_.empty()) return;
  std::ifstream in(cachePath_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  Json root = Json::parse(text.str(), nullptr, false);
  // A missing or non-numeric time becomes 0, which Fetch takes as unknown age: the kept values are
  // still served, but they do not stand in for a fetch.
  double at = root.is_object() && root.value("fetchedAt", Json()).is_number()
                  ? root["fetchedAt"].get<double>()
                  : 0;
  // The cache has the same "entries" shape as a served body, so both pass the same checks; the
  // parser ignores the extra fetchedAt key.
  RemoteConfigParse p =
      root.is_object() ? ParseRemoteConfigBody(root.dump()) : RemoteConfigParse{{}, "not JSON"};
  if (!p.ok()) {
    Log::Warning(cachePath_ + ": the kept remote values cannot be read (" + p.error +
                 "); starting from the defaults");
    return;
  }
  active_ = std::move(p.entries);
  activeFetchedAt_ = at;
}

void RemoteConfigStore::SaveCache() const {
  if (cachePath_.empty()) return;
  Json root = Json::object();
  root["fetchedAt"] = activeFetchedAt_;
  root["entries"] = Json::object();
  for (const auto& [k, v] : active_) root["entries"][k] = v;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(cachePath_).parent_path(), ec);
  // Written aside and renamed over, so a crash never leaves half a file.
  std::string tmp = cachePath_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << root.dump(2) << "\n";
    if (!out) {
      Log::Warning(cachePath_ + ": cannot keep the remote values");
      return;
    }
  }
  std::filesystem::rename(tmp, cachePath_, ec);
  if (ec) Log::Warning(cachePath_ + ": cannot keep the remote values: " + ec.message());
}

void RemoteConfigStore::SetDefaults(std::map<std::string, Json> defaults, Done done) {
  defaults_ = std::move(defaults);
  hub_.Post([done = std::move(done)] {
    if (done) done(true);
  });
}

void RemoteConfigStore::Fetch(double maxAgeSeconds, Done done) {
  double now = hub_.Now();
  // Values fetched but not yet activated count as the newest. With a maximum age of 3600, a fetch
  // at 1000 still answers a call at 4000, while at 4600 the age equals the limit and a new fetch
  // is tried.
  double newest = hasFetched_ ? fetchedAt_ : activeFetchedAt_;
  if (newest > 0 && now - newest < maxAgeSeconds) {
    hub_.Post([done = std::move(done)] {
      if (done) done(true);
    });
    return;
  }
  // A call made during a running fetch does not join it: it reports false, and the first caller
  // gets the result.
  if (fetching_) {
    hub_.Post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  // A kept copy young enough is used offline too; anything else needs the network.
  if (!NetworkReachable()) {
    Log::Warning(std::string("Remote configuration fetch failed: ") + kNoConnection);
    hub_.Post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  // Set before FetchNow so that calls made meanwhile are turned away; the callback clears it on
  // success and failure alike. A failed fetch leaves earlier fetched values and their time in
  // place.
  fetching_ = true;
  FetchNow([this, done = std::move(done)](RemoteConfigParse p) {
    fetching_ = false;
    if (p.ok()) {
      fetched_ = std::move(p.entries);
      hasFetched_ = true;
      fetchedAt_ = hub_.Now();
    } else {
      Log::Warning("Remote configuration fetch failed: " + p.error);
    }
    if (done) done(p.ok());
  });
}

void RemoteConfigStore::Activate(Done done) {
  // Having nothing new to activate still counts as success. With activateFails set, the fetched
  // values stay put for a later call.
  bool ok = !activateFails;
  if (ok && hasFetched_) {
    active_ = std::move(fetched_);
    fetched_.clear();
    hasFetched_ = false;
    // The active values carry the time they were fetched, not activated, so their age stays true
    // after the move and in the saved file.
    activeFetchedAt_ = fetchedAt_;
    SaveCache();
  }
  hub_.Post([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

RemoteValue RemoteConfigStore::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return {it->second};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second};
  return {};
}

// ---- simulated -----------------------------------------------------------------------------
SimulatedRemoteConfig::SimulatedRemoteConfig(Services& hub, std::string cachePath,
                                             RemoteConfigSection s)
    : RemoteConfigStore(hub, std::move(cachePath)), s_(std::move(s)) {
  activateFails = s_.activateFails;
}

void SimulatedRemoteConfig::FetchNow(std::function<void(RemoteConfigParse)> done) {
  hub_.After(s_.fetchDelay, [this, done = std::move(done)] {
    RemoteConfigParse p;
    if (s_.fetch == "fail")
      p.error = "the simulated server did not answer";
    else
      for (const auto& [k, v] : s_.values) p.entries[k] = v;
    done(std::move(p));
  });
}

// ---- over HTTP(S) ----------------------------------------------------------------------------
HttpRemoteConfig::HttpRemoteConfig(Services& hub, std::string cachePath, std::string url,
                                   double timeoutSeconds)
    : RemoteConfigStore(hub, std::move(cachePath)),
      url_(std::move(url)),
      timeout_(timeoutSeconds) {}

HttpRemoteConfig::~HttpRemoteConfig() {
  // The worker reads this object's members and posts to the hub, so it must end first; destroying
  // a joinable std::thread would also terminate the program. This can block until the request
  // ends.
  if (worker_.joinable()) worker_.join();
}

void HttpRemoteConfig::FetchNow(std::function<void(RemoteConfigParse)> done) {
  // Assigning over a joinable thread terminates the program. Fetch admits one request at a time,
  // so by now the old worker has already posted its result and the wait is short.
  if (worker_.joinable()) worker_.join();
  Log::Info("Remote configuration: fetching " + url_);
  worker_ = std::thread([this, done = std::move(done)]() mutable {
    HttpResult r = HttpGet(url_, timeout_);
    RemoteConfigParse p;
    if (!r.error.empty())
      p.error = r.error;
    else if (r.status < 200 || r.status >= 300)
      p.error = "HTTP status " + std::to_string(r.status);
    else
      p = ParseRemoteConfigBody(r.body);
    // The worker touches none of the store's maps; the parsed result travels in the closure and
    // done runs in the pump.
    hub_.Post([done = std::move(done), p = std::move(p)]() mutable { done(std::move(p)); });
  });
}

}  // namespace ht::services
