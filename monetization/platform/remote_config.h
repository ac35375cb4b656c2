// Remote configuration: defaults, fetched values, active values, and the last
// activated values kept on disk so that the next start reads them before any
// fetch. Two fetchers share the store: the simulated one (values from the
// services file) and the real one, a GET over HTTP(S) on a worker thread with a
// timeout, its result handed back to the main thread.
//
// The served body is JSON: {"entries": {"key": value, ...}} where each value is
// a bool, a number or a string (strings such as "true" or "30" read as their
// type, as the usual remote-config services send them).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <thread>

#include "monetization/platform/clients.h"
#include "monetization/platform/simulation.h"

namespace ht::services {

class Services;

struct RemoteConfigParse {
  std::map<std::string, Json> entries;
  std::string error;  // empty when the body was sound
  bool ok() const { return error.empty(); }
};
// Text in, entries or the reason out.
RemoteConfigParse ParseRemoteConfigBody(std::string_view text);

class RemoteConfigStore : public RemoteConfigClient {
 public:
  // `cachePath` empty: nothing is kept on disk.
  RemoteConfigStore(Services& hub, std::string cachePath);
  void SetDefaults(std::map<std::string, Json> defaults, Done done) override;
  void Fetch(double maxAgeSeconds, Done done) override;
  void Activate(Done done) override;
  RemoteValue GetValue(const std::string& key) const override;

  // When the active values were fetched (UTC seconds), 0 when never.
  double activeFetchedAt() const { return activeFetchedAt_; }
  bool activateFails = false;

 protected:
  // Fetches; calls `done` on the main thread with the entries or an error.
  virtual void FetchNow(std::function<void(RemoteConfigParse)> done) = 0;
  Services& hub_;

 private:
  void LoadCache();
  void SaveCache() const;
  std::string cachePath_;
  std::map<std::string, Json> defaults_, fetched_, active_;
  bool hasFetched_ = false;
  double fetchedAt_ = 0, activeFetchedAt_ = 0;
  bool fetching_ = false;
};

class SimulatedRemoteConfig : public RemoteConfigStore {
 public:
  SimulatedRemoteConfig(Services& hub, std::string cachePath, RemoteConfigSection s);

 protected:
  void FetchNow(std::function<void(RemoteConfigParse)> done) override;

 private:
  RemoteConfigSection s_;
};

class HttpRemoteConfig : public RemoteConfigStore {
 public:
  HttpRemoteConfig(Services& hub, std::string cachePath, std::string url, double timeoutSeconds);
  ~HttpRemoteConfig() override;

 protected:
  void FetchNow(std::function<void(RemoteConfigParse)> done) override;

 private:
  std::string url_;
  double timeout_;
  std::thread worker_;
};

}  // namespace ht::services
