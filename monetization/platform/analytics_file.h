// Analytics as JSON lines: one event a line in a file of the user's data
// folder, written and flushed per event, so a killed process loses at most the
// event being written. With an upload address the lines also go out in
// batches over HTTP(S) from a worker thread, retried with a growing delay;
// the main thread only hands lines over and never waits.
//
//   {"time":"2026-12-25T22:43:48.120Z","event":"AdPaid","params":{"Placeholder":"banner",...}}
#pragma once
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "monetization/platform/clients.h"
#include "monetization/platform/simulation.h"

namespace ht::services {

class Services;

// One event as its line (no newline); `utc` in seconds since the epoch.
std::string AnalyticsLine(double utc, const std::string& name, const Params& params);

class AnalyticsFile : public AnalyticsClient {
 public:
  // `path` empty: the lines are only kept in memory.
  AnalyticsFile(Services& hub, AnalyticsSection s, std::string path);
  ~AnalyticsFile() override;

  void CheckDependencies(std::function<void(bool, const std::string&)> done) override;
  void LogEvent(const std::string& name, const Params& params) override;

  const std::string& path() const { return path_; }
  // The events of this run, oldest first.
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines the uploader has had accepted.
  size_t uploaded() const;

 private:
  void UploadLoop();
  Services& hub_;
  AnalyticsSection s_;
  std::string path_;
  std::FILE* file_ = nullptr;
  bool fileFailed_ = false;
  std::vector<std::string> lines_;
  // Upload hand-over.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> outbox_;
  size_t uploaded_ = 0;
  bool stop_ = false;
  std::thread uploader_;
};

}  // namespace ht::services
