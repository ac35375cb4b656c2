// The attribution service and its ad-revenue module, as the services layer
// needs them. The simulated client writes what it is told, one JSON object a
// line, to its own file beside the analytics file, so a run can be checked
// afterwards.
#pragma once
#include <cstdio>
#include <map>
#include <string>

#include "monetization/platform/clients.h"

namespace ht::services {

struct AdRevenueRecord {
  std::string monetizationNetwork;
  std::string mediationNetwork;  // "ApplovinMax" or "GoogleAdMob"
  double revenue = 0;
  std::string currency;
  std::map<std::string, std::string> additionalParameters;
};

class AttributionClient {
 public:
  virtual ~AttributionClient() = default;
  virtual void SetDebugLog(bool on) = 0;
  // The developer key is a secret: clients never log it in full.
  virtual void Init(const std::string& devKey, const std::string& appId) = 0;
  virtual void Start() = 0;
  virtual void StartAdRevenue(bool debugLog) = 0;
  virtual void LogAdRevenue(const AdRevenueRecord& record) = 0;
  virtual void SetUninstallToken(const std::string& token) = 0;
  virtual void Log(const std::string& tag, const std::string& text) = 0;
  // A status code of the last request, when one has arrived since the last call;
  // a request made offline waits for the connection and only then answers.
  virtual bool TakeRequestResponse(int* statusCode) = 0;
};

class JsonLinesAttributionClient : public AttributionClient {
 public:
  // `path` empty: nothing is written (the records are still counted).
  explicit JsonLinesAttributionClient(std::string path);
  ~JsonLinesAttributionClient() override;
  void SetDebugLog(bool on) override { debug_ = on; }
  void Init(const std::string& devKey, const std::string& appId) override;
  void Start() override;
  void StartAdRevenue(bool debugLog) override;
  void LogAdRevenue(const AdRevenueRecord& record) override;
  void SetUninstallToken(const std::string& token) override;
  void Log(const std::string& tag, const std::string& text) override;
  bool TakeRequestResponse(int* statusCode) override;

  const std::string& path() const { return path_; }
  int revenueRecords() const { return revenue_; }
  bool debug() const { return debug_; }
  bool adRevenueDebug() const { return adRevenueDebug_; }

 private:
  void Write(const std::string& line);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool debug_ = false;
  bool adRevenueDebug_ = false;
  bool started_ = false;
  bool startRequestOut_ = false;  // sent, not yet answered
  int revenue_ = 0;
};

}  // namespace ht::services
