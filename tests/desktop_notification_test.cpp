// The desktop's notification service for real: a private session bus with a
// small notification server of our own on it, and the reminder's presenter
// showing through libnotify, off the main thread.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "monetization/platform/notification_client.h"

namespace ht::test {
namespace {

// Starts a throwaway D-Bus daemon, points the session address at it and lets two sides meet there.
// A service thread owns the notification name and answers calls through its own GLib main loop,
// while the test thread creates the presenter and polls for the result. They share the Server
// record and the owned flag, which holds the presenter back until the name has been requested.
// Teardown runs from client to service to daemon, and the recorded values are checked after that.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// The notification server: records what it was asked to show.
struct Server {
  // Guards the three strings; the counter is atomic, so the polling loop reads it without the
  // lock.
  std::mutex mutex;
  std::string app, summary, body;
  std::atomic<int> notified{0};

  // Runs on the service thread, inside its main loop. GDBus checks calls against the introspection
  // data first, so the argument types are known here and the last branch is left with
  // CloseNotification.
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* params, GDBusMethodInvocation* inv, gpointer self) {
    auto* s = static_cast<Server*>(self);
    const std::string m = method;
    if (m == "Notify") {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      // "&s" borrows a pointer into params instead of copying, so the text has to be copied into
      // the strings before the call is finished with.
      g_variant_get_child(params, 0, "&s", &app);
      g_variant_get_child(params, 1, "u", &replaces);
      g_variant_get_child(params, 2, "&s", &icon);
      g_variant_get_child(params, 3, "&s", &summary);
      g_variant_get_child(params, 4, "&s", &body);
      {
        std::lock_guard lock(s->mutex);
        s->app = app, s->summary = summary, s->body = body;
      }
      // Counted after the strings are stored, so a reader that sees 1 also finds them filled in.
      ++s->notified;
      g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", 7u));
    } else if (m == "GetCapabilities") {
      // "^as" reads a null-terminated array, hence the closing nullptr.
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(inv, g_variant_new("(^as)", caps));
    } else if (m == "GetServerInformation") {
      g_dbus_method_invocation_return_value(inv, g_variant_new("(ssss)", "test", "ht", "1", "1.2"));
    } else {
      g_dbus_method_invocation_return_value(inv, nullptr);
    }
  }
};

TEST(DesktopNotificationTest, AReminderReachesTheSessionsNotificationService) {
  if (!std::filesystem::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "no dbus-daemon";
  // With --fork the launched process exits and the daemon lives on, so pclose does not end it; the
  // printed pid is kept for the kill at the end.
  FILE* p = popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1", "r");
  ASSERT_NE(p, nullptr);
  char address[512] = {0};
  long pid = 0;
  ASSERT_NE(std::fgets(address, sizeof address, p), nullptr);
  ASSERT_EQ(std::fscanf(p, "%ld", &pid), 1);
  pclose(p);
  std::string addr(address);
  while (!addr.empty() && (addr.back() == '\n' || addr.back() == ' ')) addr.pop_back();

  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because setenv may invalidate the pointer from getenv; afterwards old just tells
  // whether to restore the variable or unset it.
  const std::string saved = old ? old : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", addr.c_str(), 1);

  Server server;
  GMainContext* ctx = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(ctx, false);
  std::atomic<bool> owned{false};
  std::thread service([&] {
    // Must come before the object is registered: GDBus delivers method calls to the context that
    // is thread-default at registration.
    g_main_context_push_thread_default(ctx);
    GError* err = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        addr.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    if (c) {
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
      GDBusInterfaceVTable vtable{&Server::Call, nullptr, nullptr, {}};
      // Registered before the name is requested, so a client that finds the name also finds the
      // object. The server is passed by bare pointer and must outlive this thread, which the join
      // ensures.
      g_dbus_connection_register_object(c, "/org/freedesktop/Notifications", node->interfaces[0],
                                        &vtable, &server, nullptr, nullptr);
      GVariant* r = g_dbus_connection_call_sync(
          c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
      if (r) g_variant_unref(r);
      owned = true;
      g_main_loop_run(loop);
      g_dbus_node_info_unref(node);
      g_object_unref(c);
    } else {
      // Set on failure too, so the test thread does not sit out its full wait of 400 × 5 ms = 2 s.
      owned = true;
      if (err) g_error_free(err);
    }
    g_main_context_pop_thread_default(ctx);
  });
  for (int i = 0; i < 400 && !owned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  auto presenter = services::MakeDesktopNotificationPresenter("Happy Teeth");
  ASSERT_NE(presenter, nullptr);
  presenter->Show("Happy Teeth", "The patients miss you!");
  std::string message;
  // Waits up to 600 × 5 ms = 3 s for both the server's record and the presenter's message, which
  // may arrive in either order. The first non-empty message is kept.
  for (int i = 0; i < 600 && (server.notified == 0 || message.empty()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (message.empty()) message = presenter->TakeMessage();
  }
  // The presenter goes first, while the service can still answer it. The loop and context are
  // released after the join because the thread uses them until it ends.
  presenter.reset();
  g_main_loop_quit(loop);
  service.join();
  g_main_loop_unref(loop);
  g_main_context_unref(ctx);
  ::kill(pid_t(pid), SIGTERM);
  if (old)
    ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

  EXPECT_EQ(server.notified, 1);
  std::lock_guard lock(server.mutex);
  EXPECT_EQ(server.app, "Happy Teeth");
  EXPECT_EQ(server.summary, "Happy Teeth");
  EXPECT_EQ(server.body, "The patients miss you!");
  EXPECT_NE(message.find("shown on the desktop"), std::string::npos) << message;
}

}  // namespace
}  // namespace ht::test
