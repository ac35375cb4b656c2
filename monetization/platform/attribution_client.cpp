/*
 * Stands in for an attribution service by writing each call as a JSON object on its own line. The
 * calls go through Write, which opens the file at the first record, so a client that is told
 * nothing creates no file. Start also leaves one request open, which TakeRequestResponse answers
 * once the network is seen.
 */
#include "monetization/platform/attribution_client.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace ht::services {

namespace {
using Json = nlohmann::json;
}

JsonLinesAttributionClient::JsonLinesAttributionClient(std::string path) : path_(std::move(path)) {}

JsonLinesAttributionClient::~JsonLinesAttributionClient() {
  if (file_) std::fclose(file_);
}

// An empty path means no file, so callers need not check for one before they build a record.
void JsonLinesAttributionClient::Write(const std::string& line) {
  if (path_.empty()) return;
  if (!file_) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      ::ht::Log::Warning(path_ + ": cannot open the attribution file; records are dropped");
      // The emptied path makes later writes return at the top, so the warning comes once; path()
      // is empty from then on.
      path_.clear();
      return;
    }
  }
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  // A killed game loses at most the line being written.
  std::fflush(file_);
}

void JsonLinesAttributionClient::Init(const std::string& devKey, const std::string& appId) {
  // The debug value is the one held at this moment, so SetDebugLog has to come before Init to show
  // up here.
  Write(Json{{"call", "init"}, {"devKey", MaskSecret(devKey)}, {"appId", appId}, {"debug", debug_}}
            .dump());
}

void JsonLinesAttributionClient::Start() {
  started_ = true;
  // The start's request answers once it reaches the service: at once here when
  // the device is online, else when the connection comes back.
  startRequestOut_ = true;
  Write(Json{{"call", "start"}}.dump());
}

void JsonLinesAttributionClient::StartAdRevenue(bool debugLog) {
  adRevenueDebug_ = debugLog;
  Write(Json{{"call", "startAdRevenue"}, {"debug", debugLog}}.dump());
}

void JsonLinesAttributionClient::LogAdRevenue(const AdRevenueRecord& r) {
  // Counted before writing, so the count holds even when the file cannot be opened.
  ++revenue_;
  // Starting from an object makes a record without extra parameters write {} and not null.
  Json params = Json::object();
  for (const auto& [k, v] : r.additionalParameters) params[k] = v;
  Write(Json{{"call", "logAdRevenue"},
             {"monetizationNetwork", r.monetizationNetwork},
             {"mediationNetwork", r.mediationNetwork},
             {"revenue", r.revenue},
             {"currency", r.currency},
             {"additionalParameters", params}}
            .dump());
}

void JsonLinesAttributionClient::SetUninstallToken(const std::string& token) {
  Write(Json{{"call", "uninstallToken"}, {"token", MaskSecret(token)}}.dump());
}

void JsonLinesAttributionClient::Log(const std::string& tag, const std::string& text) {
  // The full ::ht::Log is needed because this class's own Log method hides the logger's name.
  if (debug_) ::ht::Log::Info("AppsFlyer: " + tag + " " + text);
}

bool JsonLinesAttributionClient::TakeRequestResponse(int* statusCode) {
  // While offline the request stays open and a later call answers it; each Start yields at most
  // one answer.
  if (!startRequestOut_ || !NetworkReachableLately()) return false;
  startRequestOut_ = false;
  if (statusCode) *statusCode = 200;
  return true;
}

}  // namespace ht::services
