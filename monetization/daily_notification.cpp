/*
 * Start prepares the notification client and hands over to ScheduleCustom, which builds the
 * reminder from the component's fields; Update then polls the same client for reminders that have
 * come due. Without a client nothing is scheduled or polled.
 */
#include "monetization/daily_notification.h"

#include <ctime>

#include "engine/log.h"
#include "engine/reflect.h"
#include "monetization/platform/services_rest.h"

namespace ht {

HT_REGISTER(DailyNotification) {
  HT_FIELDS(t, channelID, channelName, NotificationID, Hours, MessageText);
  HT_OPS(t, ScheduleCustom);
}

void DailyNotification::Start() {
  // The flag is static and so shared by all instances: once one Start has finished, a second
  // component leaves the schedule alone. Without a client it stays false.
  if (isOnceDone) return;
  services::NotificationClient* client = services::Clients().notifications.get();
  if (!client) return;
  client->RequestPermission(PERMISSION);
  services::NotificationChannel channel;
  channel.id = channelID;
  channel.name = channelName;
  channel.description = "Generic notifications";
  client->RegisterChannel(channel);
  std::string error;
  // Old entries go before the new one is made; a failed cancel is only logged and scheduling still
  // follows.
  if (client->CancelAllNotifications(&error))
    Log::Info("Notification: Daily Notification Canceled.");
  else
    Log::Info("Notification: Exception in Scheduling..." + error);
  ScheduleCustom();
  isOnceDone = true;
}

void DailyNotification::ScheduleCustom() {
  services::NotificationClient* client = services::Clients().notifications.get();
  if (!client) return;
  std::string error;
  if (Hours <= 0) {
    // A zero or negative interval would fire at once and repeat without end.
    Log::Info("Notification: Exception in Creating...Hours must be 1 or more, not " +
              std::to_string(Hours));
    return;
  }
  services::ScheduledNotification n;
  n.id = NotificationID;
  n.channel = channelID;
  n.title = PRODUCT_NAME;
  n.text = MessageText;
  // Widened before the multiplication, so a large Hours cannot overflow int. 24 gives 86400
  // seconds, and the first showing is one full interval away.
  n.repeatSeconds = int64_t(Hours) * 3600;
  n.fireTime = int64_t(std::time(nullptr)) + n.repeatSeconds;
  if (client->SendNotification(n, &error))
    Log::Info("Notification: Scheduled Success.");
  else
    Log::Info("Notification: Exception in Creating..." + error);
}

void DailyNotification::Update() {
  // Reminders are due to the second; a look once a second is plenty.
  const int64_t now = int64_t(std::time(nullptr));
  if (now == lastLook_) return;
  lastLook_ = now;
  if (services::NotificationClient* client = services::Clients().notifications.get())
    client->Poll(now);
}

}  // namespace ht
