// The desktop appearance watcher against a settings portal on a private session bus: the desktop
// switches to dark and back, and the window follows both ways.
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/application_appearance.hpp"

namespace nesk::gtk {
namespace {

// GDBus checks incoming calls against this description. Read takes a namespace and a key as
// strings and returns one variant; SettingChanged carries the same two strings followed by the new
// value.
constexpr const char* kPortalXml = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)";

// A settings portal serving "color-scheme" from its own thread, so the watcher's synchronous
// read at start gets an answer while the test's thread waits in it.
class FakePortal {
public:
    // Returns once the portal can answer. ready_ is set after the object is registered and the
    // name has been requested, so a watcher created afterwards finds it on the bus.
    explicit FakePortal(const char* address) : address_(address) {
        thread_ = g_thread_new("fake portal", &FakePortal::run, this);
        while (!ready_) g_usleep(1000);
    }
    ~FakePortal() {
        // The quit is queued on the portal's own context, so it runs inside the loop. A direct
        // g_main_loop_quit from here could come just before g_main_loop_run starts and be lost.
        g_main_context_invoke(
            context_,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_);
        // The thread uses the members through self until it ends, so it has to be joined before
        // they are destroyed.
        g_thread_join(thread_);
    }

    // Changes the stored scheme and announces it from the portal thread. The callback reads
    // scheme_ when it runs, not when it was queued, so two quick calls could announce the second
    // value twice. The test waits for the effect of one change before making the next.
    void set(std::uint32_t scheme) {
        scheme_ = scheme;
        g_main_context_invoke(
            context_,
            [](gpointer self) -> gboolean {
                auto* portal = static_cast<FakePortal*>(self);
                g_dbus_connection_emit_signal(portal->bus_, nullptr, "/org/freedesktop/portal/desktop",
                                              "org.freedesktop.portal.Settings", "SettingChanged",
                                              g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                                                            g_variant_new_uint32(portal->scheme_)),
                                              nullptr);
                // Sends the signal out before the callback returns, instead of leaving it in the
                // connection's queue.
                g_dbus_connection_flush_sync(portal->bus_, nullptr, nullptr);
                return G_SOURCE_REMOVE;
            },
            this);
    }

private:
    static gpointer run(gpointer data) {
        auto* self = static_cast<FakePortal*>(data);
        self->context_ = g_main_context_new();
        // Must come before the object is registered, because GDBus delivers method calls to the
        // context that is the thread default at that moment. It also makes this thread the owner
        // of the context, so g_main_context_invoke from the test's thread queues its callback even
        // before the loop runs.
        g_main_context_push_thread_default(self->context_);
        self->loop_ = g_main_loop_new(self->context_, FALSE);
        // The message bus flag makes GDBus send the opening Hello call, without which a bus does
        // not serve a connection. The portal has a connection of its own, separate from the
        // watcher's.
        self->bus_ =
            g_dbus_connection_new_for_address_sync(self->address_,
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakePortal::on_call, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so whoever finds the name on the
        // bus can already call Read.
        g_dbus_connection_register_object(self->bus_, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable,
                                          self, nullptr, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(self->bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (owned) g_variant_unref(owned);
        // Set last, since it releases the constructor. The pointers written above are plain
        // members, and the atomic store makes them visible to the test's thread.
        self->ready_ = true;
        g_main_loop_run(self->loop_);
        // Reached after the destructor stops the loop. The clean-up belongs on this thread,
        // because a thread-default context has to be popped by the thread that pushed it.
        g_dbus_node_info_unref(node);
        g_dbus_connection_close_sync(self->bus_, nullptr, nullptr);
        g_object_unref(self->bus_);
        g_main_loop_unref(self->loop_);
        g_main_context_pop_thread_default(self->context_);
        g_main_context_unref(self->context_);
        return nullptr;
    }

    // Answers with the current scheme without looking at the method, namespace or key. Read is the
    // one method the description offers, so no other call gets this far.
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                        GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakePortal*>(data);
        // Older portals wrap the value twice.
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(self->scheme_))));
    }

    // Borrowed, not copied. The thread uses it to connect before ready_ is set, while the
    // constructor is still waiting, so the caller's string needs to live no longer than that.
    const char* address_;
    GThread* thread_ = nullptr;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* bus_ = nullptr;
    std::atomic<bool> ready_{false};
    // Written by the test's thread and read by the portal's, hence atomic.
    std::atomic<std::uint32_t> scheme_{0};
};

class AppearanceWithPortal : public ::testing::Test {
protected:
    // GTEST_SKIP leaves SetUp early but TearDown still runs, which is why TearDown checks each
    // pointer and the GTK settings before using them.
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
        // The private bus daemon unsets DISPLAY for the whole process; the web views of the
        // other tests still need it.
        if (const char* display = g_getenv("DISPLAY")) display_ = display;
        bus_daemon_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_daemon_);
        if (!display_.empty()) g_setenv("DISPLAY", display_.c_str(), TRUE);
        const char* address = g_test_dbus_get_bus_address(bus_daemon_);
        portal_ = std::make_unique<FakePortal>(address);
        // A connection of its own for the watcher, also used by the test for its round trip.
        // Sharing it is what gives the two a common message order.
        client_ =
            g_dbus_connection_new_for_address_sync(address,
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        ASSERT_NE(client_, nullptr);
        // Sets a known starting point. The portal begins at 0, no preference, and then the GTK
        // theme decides, so it has to be a light one whatever the machine uses.
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, "gtk-theme-name",
                     "Adwaita", nullptr);
    }
    void TearDown() override {
        // The order matters: the watcher goes before the connection it was given, and the portal
        // closes its own connection while the daemon is still running. The watcher's callback also
        // writes to seen_, which is declared after watcher_ and would be destroyed before it.
        watcher_.reset();
        if (client_) {
            g_dbus_connection_close_sync(client_, nullptr, nullptr);
            g_object_unref(client_);
        }
        portal_.reset();
        if (bus_daemon_) {
            g_test_dbus_down(bus_daemon_);
            g_object_unref(bus_daemon_);
        }
        if (!display_.empty()) g_setenv("DISPLAY", display_.c_str(), TRUE);
        if (gtk_settings_get_default())
            g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, nullptr);
    }

    // Runs the default main context until the condition holds or the time is up, sleeping a
    // millisecond when there is nothing to do. Signals reach the watcher through this loop, so a
    // plain sleep would never see a change. The limit is in microseconds. The condition is tested
    // once more at the end, so a change in the last round still counts.
    bool spin_until(const std::function<bool()>& done, gint64 limit_us = 30 * G_USEC_PER_SEC) {
        const gint64 deadline = g_get_monotonic_time() + limit_us;
        while (!done() && g_get_monotonic_time() < deadline)
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        return done();
    }

    std::string display_;
    GTestDBus* bus_daemon_ = nullptr;
    std::unique_ptr<FakePortal> portal_;
    GDBusConnection* client_ = nullptr;
    std::unique_ptr<DesktopAppearanceWatcher> watcher_;
    std::vector<Theme> seen_;
};

TEST_F(AppearanceWithPortal, FollowsTheDesktopToDarkAndBackOnceEach) {
    watcher_ = std::make_unique<DesktopAppearanceWatcher>(client_, [this](Theme t) { seen_.push_back(t); });
    EXPECT_EQ(watcher_->current(), Theme::Light);
    // The starting theme is reported during construction: nothing has run the main context yet,
    // and the entry is already there.
    ASSERT_EQ(seen_, (std::vector<Theme>{Theme::Light}));
    // A round trip to the bus after the watcher subscribed: its match rule is in place before the
    // portal says anything (messages of one connection are handled in order).
    GVariant* id =
        g_dbus_connection_call_sync(client_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    ASSERT_NE(id, nullptr);
    g_variant_unref(id);

    // In these steps 1 stands for dark, 2 for light and 0 for no preference.
    portal_->set(1);
    ASSERT_TRUE(spin_until([&] { return seen_.size() == 2; }));
    EXPECT_EQ(seen_.back(), Theme::Dark);
    gboolean prefer_dark = FALSE;
    // The watcher also has to change the GTK setting, not just call back, or the widgets would
    // stay light around a dark page.
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    EXPECT_TRUE(prefer_dark) << "the window's own widgets turn dark too";

    portal_->set(0);  // the desktop drops its preference: its light GTK theme decides again
    ASSERT_TRUE(spin_until([&] { return seen_.size() == 3; }));
    EXPECT_EQ(seen_.back(), Theme::Light);
    EXPECT_EQ(watcher_->current(), Theme::Light);

    portal_->set(1);
    ASSERT_TRUE(spin_until([&] { return seen_.size() == 4; }));
    // Goes straight from dark to an explicit light, without passing through no preference as
    // above.
    portal_->set(2);
    ASSERT_TRUE(spin_until([&] { return seen_.size() == 5; }));
    EXPECT_EQ(seen_, (std::vector<Theme>{Theme::Light, Theme::Dark, Theme::Light, Theme::Dark, Theme::Light}));
    portal_->set(2);  // no change, no report
    // The absence of a report cannot be waited for, so this spends half a second giving a wrong
    // one time to arrive. The result is ignored because running out of time is the expected end.
    spin_until([&] { return seen_.size() > 5; }, G_USEC_PER_SEC / 2);
    EXPECT_EQ(seen_.size(), 5u);
}

}  // namespace
}  // namespace nesk::gtk
