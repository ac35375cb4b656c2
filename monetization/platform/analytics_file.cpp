/*
 * Turns each logged event into one JSON line and hands it on: to a list in memory, to a file
 * opened at the first event, and to an outbox that a worker thread empties in batches by HTTP
 * POST. LogEvent feeds all three. UploadLoop touches only the outbox, so mutex_ guards outbox_,
 * uploaded_ and stop_ but not the list or the file. The worker runs only when an upload address is
 * set.
 */
#include "monetization/platform/analytics_file.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/log.h"
#include "monetization/platform/http.h"
#include "monetization/platform/services.h"

namespace ht::services {

std::string AnalyticsLine(double utc, const std::string& name, const Params& params) {
  // Rounding down, not towards zero, keeps the milliseconds at 0 to 999 even before the epoch:
  // -0.25 gives second -1 and 750 ms.
  std::time_t secs = std::time_t(std::floor(utc));
  int millis = int((utc - std::floor(utc)) * 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  // The ordered type keeps keys as they are set, so time and event lead the line; a parameter
  // named twice keeps its first place and takes the last value.
  nlohmann::ordered_json line;
  line["time"] = when;
  line["event"] = name;
  auto p = nlohmann::ordered_json::object();
  for (const auto& param : params)
    std::visit([&p, &param](const auto& v) { p[param.first] = v; }, param.second);
  line["params"] = p;
  // Text from outside (placement names, network names) may hold anything.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AnalyticsFile::AnalyticsFile(Services& hub, AnalyticsSection s, std::string path)
    : hub_(hub), s_(std::move(s)), path_(std::move(path)) {
  if (!s_.uploadURL.empty()) uploader_ = std::thread([this] { UploadLoop(); });
}

AnalyticsFile::~AnalyticsFile() {
  {
    // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
    // through the notify.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (uploader_.joinable()) uploader_.join();
  if (file_) std::fclose(file_);
}

void AnalyticsFile::CheckDependencies(std::function<void(bool, const std::string&)> done) {
  // A status of "Available" with ready false is reported as "UnavailableOther", so the text does
  // not contradict the flag.
  hub_.After(s_.checkDelay, [this, done = std::move(done)] {
    done(s_.ready, s_.ready                   ? std::string("Available")
                   : s_.status == "Available" ? std::string("UnavailableOther")
                                              : s_.status);
  });
}

void AnalyticsFile::LogEvent(const std::string& name, const Params& params) {
  std::string line = AnalyticsLine(hub_.Now(), name, params);
  lines_.push_back(line);
  // One failed open sets fileFailed_, so the error is logged once and later events do not try
  // again.
  if (!path_.empty() && !file_ && !fileFailed_) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) {
      fileFailed_ = true;
      Log::Error(path_ + ": cannot write the analytics file; events stay in memory");
    }
  }
  if (file_) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  if (uploader_.joinable()) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A long outage must not grow without bound: the oldest lines go first.
    constexpr size_t kMaxOutbox = 10000;
    if (outbox_.size() >= kMaxOutbox) outbox_.pop_front();
    outbox_.push_back(std::move(line));
    // Only a full batch wakes the worker early; fewer lines wait for its interval to run out.
    if (outbox_.size() >= size_t(s_.uploadBatch)) wake_.notify_all();
  }
}

size_t AnalyticsFile::uploaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uploaded_;
}

namespace {
constexpr double kOfflinePollSeconds = 1;
}

void AnalyticsFile::UploadLoop() {
  using namespace std::chrono;
  double retryDelay = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    auto wait = duration<double>(retryDelay > 0 ? retryDelay : s_.uploadInterval);
    // During a retry delay a full batch does not end the wait, else each new event would cut the
    // delay short.
    wake_.wait_for(lock, wait, [&] {
      return stop_ || (retryDelay == 0 && outbox_.size() >= size_t(s_.uploadBatch));
    });
    if (stop_ || outbox_.empty()) continue;
    // Offline nothing is sent: the lines wait, and the connection is looked for
    // again a second later, so they go as soon as it is back.
    if (!hub_.onlineForWorkers()) {
      retryDelay = kOfflinePollSeconds;
      continue;
    }
    size_t n = std::min(outbox_.size(), size_t(s_.uploadBatch));
    std::string body = "[";
    for (size_t i = 0; i < n; ++i) body += (i ? "," : "") + outbox_[i];
    body += "]";
    // The request may take up to 10 seconds; holding the lock would stall LogEvent for as long.
    lock.unlock();
    HttpResult r = HttpPostJson(s_.uploadURL, body, 10);
    lock.lock();
    if (r.ok()) {
      // Lines may have been dropped from the front meanwhile; never pop more than are left.
      for (size_t i = 0; i < n && !outbox_.empty(); ++i) outbox_.pop_front();
      uploaded_ += n;
      retryDelay = 0;
    } else {
      // Repeated failures wait 2, 4, 8 and so on up to 64 seconds; after an offline poll of 1 the
      // next is 2.
      retryDelay = std::min(64.0, retryDelay > 0 ? retryDelay * 2 : 2.0);
    }
  }
}

}  // namespace ht::services
