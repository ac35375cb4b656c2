// One repeating local reminder that invites the player back: once per run it
// asks for the permission, registers its channel, cancels what was scheduled
// before and schedules the reminder anew, `Hours` hours from now.
#pragma once
#include <cstdint>
#include <string>

#include "engine/behaviour.h"

namespace ht {

class DailyNotification : public Behaviour {
 public:
  // The schedule has been made in this run.
  static inline bool isOnceDone = false;

  std::string channelID = "DailyNotification";
  std::string channelName = "DailyNotificationCH";
  int NotificationID = 1234;
  int Hours = 24;
  std::string MessageText;

  static constexpr const char* PERMISSION = "android.permission.POST_NOTIFICATIONS";
  static constexpr const char* PRODUCT_NAME = "Happy Teeth";

  void ScheduleCustom();
  void Start() override;
  // Shows a reminder that falls due while the game runs.
  void Update() override;

 private:
  int64_t lastLook_ = 0;
};

}  // namespace ht
