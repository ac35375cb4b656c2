/*
 * Keeps a schedule of reminders with their channels and the permission answer, and mirrors it to a
 * JSON file after each change. Load restores it at construction, and Poll, given the current time,
 * fires what is due and moves repeating entries on. Showing goes through an optional presenter,
 * whose desktop form queues the work for its own thread and leaves a text that Poll picks up and
 * logs.
 */
#include "monetization/platform/notification_client.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/log.h"

namespace ht::services {

namespace {

using Json = nlohmann::json;
constexpr const char* kFile = "notifications.json";

// For people reading the file: Load takes fireTime and ignores the local form, so a change of time
// zone does not move a reminder.
std::string LocalTime(int64_t t) {
  std::time_t tt = std::time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// All libnotify calls stay on the worker thread, so a slow notification service cannot hold up the
// caller of Show. The mutex covers only the job queue and the message.
class DesktopPresenter : public NotificationPresenter {
 public:
  explicit DesktopPresenter(std::string appName)
      : appName_(std::move(appName)), worker_([this](std::stop_token st) { Run(st); }) {}
  ~DesktopPresenter() override {
    worker_.request_stop();
    wake_.notify_all();
  }

  void Show(const std::string& title, const std::string& text) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back({title, text});
    }
    wake_.notify_all();
  }

  // Reading empties the message, so each one is logged once; an empty string means there is
  // nothing new.
  std::string TakeMessage() override {
    std::lock_guard lock(mutex_);
    return std::exchange(message_, {});
  }

 private:
  struct Job {
    std::string title, text;
  };

  // There is one slot, not a queue: a second report before the next TakeMessage replaces the
  // first.
  void Report(std::string m) {
    std::lock_guard lock(mutex_);
    message_ = std::move(m);
  }

  void Run(std::stop_token st) {
    bool inited = false, broken = false;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return st.stop_requested() || !jobs_.empty(); });
        // Stopping comes before the queue, so jobs still waiting at shutdown are not shown.
        if (st.stop_requested()) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // After a failure the loop goes on taking jobs and dropping them, so the queue does not grow
      // for the rest of the run.
      if (broken) continue;
      // libnotify is started with the first job, so a run without reminders never touches it.
      if (!inited && !(inited = notify_init(appName_.c_str()))) {
        broken = true;
        Report("Notification: the desktop notification service could not be started");
        continue;
      }
      NotifyNotification* n =
          notify_notification_new(job.title.c_str(), job.text.c_str(), "dialog-information");
      GError* err = nullptr;
      if (!notify_notification_show(n, &err)) {
        // No service on this session: reminders stay in the schedule only.
        broken = true;
        Report(std::string("Notification: no desktop notification service (") +
               (err ? err->message : "unknown") + "); the reminder stays in the schedule");
      } else {
        Report("Notification: shown on the desktop: " + job.title);
      }
      if (err) g_error_free(err);
      g_object_unref(G_OBJECT(n));
    }
    // Paired with a successful notify_init only.
    if (inited) notify_uninit();
  }

  std::string appName_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Job> jobs_;
  std::string message_;
  std::jthread worker_;  // last: it runs on the members above
};

Json ToJson(const NotificationChannel& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"importance", c.importance},
          {"canBypassDnd", c.canBypassDnd},
          {"canShowBadge", c.canShowBadge},
          {"enableLights", c.enableLights},
          {"enableVibration", c.enableVibration},
          {"lockScreenVisibility", c.lockScreenVisibility}};
}

// These keys must match what Load reads: id and fireTime are required there, the others have
// fallbacks.
Json ToJson(const ScheduledNotification& n) {
  return {{"id", n.id},
          {"channel", n.channel},
          {"title", n.title},
          {"text", n.text},
          {"fireTime", n.fireTime},
          {"fireTimeLocal", LocalTime(n.fireTime)},
          {"repeatSeconds", n.repeatSeconds}};
}

}  // namespace

// Without a session bus address there is nothing to talk to, so the result is null; the client
// accepts that and then only keeps its schedule.
std::unique_ptr<NotificationPresenter> MakeDesktopNotificationPresenter(std::string appName) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !bus[0]) return nullptr;
  return std::make_unique<DesktopPresenter>(std::move(appName));
}

RecordingNotificationClient::RecordingNotificationClient(
    std::string folder, bool grantPermission, std::unique_ptr<NotificationPresenter> presenter)
    : folder_(std::move(folder)),
      grantOnRequest_(grantPermission),
      presenter_(std::move(presenter)) {
  // Needs folder_, which the initialisers above have already set.
  Load();
}

std::string RecordingNotificationClient::file() const {
  // An empty folder means a schedule in memory only: Load and Save both return early and Save
  // reports success.
  return folder_.empty() ? std::string() : folder_ + "/" + kFile;
}

void RecordingNotificationClient::Load() {
  if (folder_.empty()) return;
  std::ifstream in(file());
  if (!in) return;  // nothing scheduled yet
  try {
    Json j = Json::parse(in);
    // The text holds three states: "granted", "denied", and empty for never asked, which leaves
    // asked_ false so the first request still counts.
    granted_ = j.value("permission", "") == "granted";
    asked_ = j.value("permission", "") != "";
    for (const Json& c : j.value("channels", Json::array())) {
      NotificationChannel ch;
      // at() throws when the id is missing, so one bad entry sends the whole load to the handler
      // below.
      ch.id = c.at("id").get<std::string>();
      ch.name = c.value("name", "");
      ch.description = c.value("description", "");
      channels_.push_back(ch);
    }
    for (const Json& p : j.value("pending", Json::array())) {
      ScheduledNotification n;
      n.id = p.at("id").get<int>();
      n.channel = p.value("channel", "");
      n.title = p.value("title", "");
      n.text = p.value("text", "");
      n.fireTime = p.at("fireTime").get<int64_t>();
      n.repeatSeconds = p.value("repeatSeconds", int64_t(0));
      pending_.push_back(n);
    }
  } catch (const std::exception& e) {
    // A damaged schedule is dropped: the game schedules anew at its next start.
    Log::Warning(file() + ": not a notification schedule (" + e.what() + "); starting afresh");
    // Entries read before the error go too, so no half schedule is left; a permission already read
    // stays.
    channels_.clear();
    pending_.clear();
  }
}

bool RecordingNotificationClient::Save(std::string* error) const {
  if (folder_.empty()) return true;
  Json j{{"permission", !asked_    ? ""
                        : granted_ ? "granted"
                                   : "denied"},
         {"channels", Json::array()},
         {"pending", Json::array()}};
  for (const auto& c : channels_) j["channels"].push_back(ToJson(c));
  for (const auto& n : pending_) j["pending"].push_back(ToJson(n));
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // Written beside the target and then renamed over it, so a game killed during the write leaves
  // the old schedule whole.
  const std::string tmp = file() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(1) << "\n";
    if (!out) {
      if (error) *error = "cannot write " + tmp;
      return false;
    }
  }
  std::filesystem::rename(tmp, file(), ec);
  if (ec) {
    if (error) *error = "cannot replace " + file() + ": " + ec.message();
    return false;
  }
  return true;
}

void RecordingNotificationClient::RequestPermission(const std::string& permission) {
  // The first answer stands, in later runs too since it is saved; further requests change nothing.
  if (!asked_) {
    asked_ = true;
    granted_ = grantOnRequest_;
    Log::Info("Notification: permission " + permission + (granted_ ? " granted" : " denied"));
    Save(nullptr);
  }
}

void RecordingNotificationClient::RegisterChannel(const NotificationChannel& channel) {
  // A known id is replaced whole, so registering the same channels at each start updates them
  // without piling up copies.
  auto it = std::find_if(channels_.begin(), channels_.end(),
                         [&](const auto& c) { return c.id == channel.id; });
  if (it != channels_.end())
    *it = channel;
  else
    channels_.push_back(channel);
  Save(nullptr);
}

bool RecordingNotificationClient::CancelAllNotifications(std::string* error) {
  // Only the reminders go; channels and the permission stay, so new ones can be sent at once.
  pending_.clear();
  return Save(error);
}

bool RecordingNotificationClient::SendNotification(const ScheduledNotification& n,
                                                   std::string* error) {
  // A reminder must name a registered channel, so RegisterChannel has to come first; a refusal
  // leaves the schedule as it was.
  if (std::none_of(channels_.begin(), channels_.end(),
                   [&](const auto& c) { return c.id == n.channel; })) {
    if (error) *error = "no channel '" + n.channel + "' is registered";
    return false;
  }
  // An id is pending at most once: sending it again replaces the earlier reminder instead of
  // adding a second.
  std::erase_if(pending_, [&](const auto& p) { return p.id == n.id; });
  pending_.push_back(n);
  return Save(error);
}

void RecordingNotificationClient::Poll(int64_t now) {
  // Taken before the once-a-second check, so a worker's report is logged at the next call.
  if (presenter_)
    if (std::string m = presenter_->TakeMessage(); !m.empty()) Log::Info(m);
  if (now == lastPoll_) return;  // once a second is plenty
  // What fell due while the game was not running was the system's to show; the
  // player is here now, so the schedule only moves on.
  const bool firstLook = lastPoll_ == 0;
  lastPoll_ = now;
  bool changed = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A reminder is due from its exact second on, since only later times are skipped.
    if (it->fireTime > now) {
      ++it;
      continue;
    }
    if (!firstLook) {
      if (granted_ && presenter_) presenter_->Show(it->title, it->text);
      // Counts reminders that fell due during the run, even when permission or a presenter is
      // missing and nothing appears.
      ++shown_;
    }
    changed = true;
    if (it->repeatSeconds > 0) {
      // A long sleep does not show a stack of missed reminders: one, then the next slot.
      const int64_t missed = (now - it->fireTime) / it->repeatSeconds + 1;
      // Lands on the first slot after now: due at 1000, repeating every 100, seen at 1250 gives
      // 250 / 100 + 1 = 3 steps, so 1300. Seen exactly at 1000 it gives one step, 1100, so it
      // cannot fire twice for one slot.
      it->fireTime += missed * it->repeatSeconds;
      ++it;
    } else {
      // A one-time reminder is finished here, also when it fell due before this run and was not
      // shown.
      it = pending_.erase(it);
    }
  }
  // Saved once after the loop, and only if something moved, so an idle poll does not touch the
  // disk.
  if (changed) Save(nullptr);
}

}  // namespace ht::services
