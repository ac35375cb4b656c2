// The local-notification service: a channel, a permission, and notifications
// scheduled by id that repeat. The desktop has no scheduler that outlives the
// game, so the recording client keeps the schedule in the user's data folder
// (a later start reads it back) and shows a reminder that falls due while the
// game runs through the desktop's notification service, where there is one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ht::services {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // default importance
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::string lockScreenVisibility = "Private";
};

struct ScheduledNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  int64_t fireTime = 0;       // seconds since the Unix epoch
  int64_t repeatSeconds = 0;  // 0: once
};

class NotificationClient {
 public:
  virtual ~NotificationClient() = default;
  // The player is asked by the system if needed; nothing waits for the answer.
  virtual void RequestPermission(const std::string& permission) = 0;
  virtual bool permissionGranted() const = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Each returns false with the reason in `error` (nothing is thrown).
  virtual bool CancelAllNotifications(std::string* error) = 0;
  // Replaces a notification scheduled under the same id.
  virtual bool SendNotification(const ScheduledNotification& n, std::string* error) = 0;
  virtual std::vector<ScheduledNotification> pending() const = 0;
  // Shows what has fallen due by `now` (seconds since the epoch) and moves repeats on.
  virtual void Poll(int64_t now) = 0;
};

// Shows one notification on the desktop.
class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  virtual void Show(const std::string& title, const std::string& text) = 0;
  // What the service reported since the last call, for the main thread's log.
  virtual std::string TakeMessage() { return {}; }
};

// The desktop's notification service over D-Bus (libnotify), driven from a
// worker thread so that a slow or missing service never holds a frame up. No
// service is not an error: the first failure is logged once and reminders are
// then kept in the schedule only. Null when the session has no D-Bus.
std::unique_ptr<NotificationPresenter> MakeDesktopNotificationPresenter(std::string appName);

// The schedule kept in `folder`/notifications.json (empty folder: in memory only).
class RecordingNotificationClient : public NotificationClient {
 public:
  RecordingNotificationClient(std::string folder, bool grantPermission,
                              std::unique_ptr<NotificationPresenter> presenter);
  void RequestPermission(const std::string& permission) override;
  bool permissionGranted() const override { return granted_; }
  void RegisterChannel(const NotificationChannel& channel) override;
  bool CancelAllNotifications(std::string* error) override;
  bool SendNotification(const ScheduledNotification& n, std::string* error) override;
  std::vector<ScheduledNotification> pending() const override { return pending_; }
  void Poll(int64_t now) override;

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  std::string file() const;
  int shown() const { return shown_; }

 private:
  void Load();
  bool Save(std::string* error) const;

  std::string folder_;
  bool grantOnRequest_;
  bool granted_ = false;
  bool asked_ = false;
  std::unique_ptr<NotificationPresenter> presenter_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> pending_;
  int64_t lastPoll_ = 0;
  int shown_ = 0;
};

}  // namespace ht::services
