// The display back end chosen before the first window: X11 on a Wayland session that offers
// XWayland, unless the user chose one.

#include "kit/DisplayBackend.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

TEST(DisplayBackendTest, X11OnlyOnAWaylandSessionWithXWaylandAndNoChoiceMade)
{
    const struct
    {
        const char* qpa; // nullptr: unset
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        const char* expected;
    } cases[] = {
        // Wayland with XWayland, nothing chosen: X11.
        {nullptr, "wayland", "wayland-0", ":0", "xcb"},
        {nullptr, "wayland", nullptr, ":0", "xcb"},
        {nullptr, nullptr, "wayland-0", ":0", "xcb"},
        {nullptr, "Wayland", nullptr, ":1", "xcb"},
        {"", "wayland", "wayland-0", ":0", "xcb"},
        // The user's own choice stands.
        {"wayland", "wayland", "wayland-0", ":0", ""},
        {"xcb", "wayland", "wayland-0", ":0", ""},
        {"offscreen", "x11", nullptr, ":0", ""},
        // No XWayland: Qt's own choice.
        {nullptr, "wayland", "wayland-0", nullptr, ""},
        {nullptr, "wayland", "wayland-0", "", ""},
        // An X11 session, a text console, nothing at all: Qt's own choice.
        {nullptr, "x11", nullptr, ":0", ""},
        {nullptr, nullptr, nullptr, ":0", ""},
        {nullptr, "tty", nullptr, nullptr, ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
        {nullptr, "wayland", "", ":0", "xcb"},
        {nullptr, "", "", ":0", ""},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env;
        const auto put = [&](const char* name, const char* value) {
            if (value)
                env.insert(QLatin1String(name), QLatin1String(value));
        };
        put("QT_QPA_PLATFORM", c.qpa);
        put("XDG_SESSION_TYPE", c.sessionType);
        put("WAYLAND_DISPLAY", c.waylandDisplay);
        put("DISPLAY", c.display);
        SCOPED_TRACE(testing::Message()
                     << "QT_QPA_PLATFORM=" << (c.qpa ? c.qpa : "(unset)")
                     << " XDG_SESSION_TYPE=" << (c.sessionType ? c.sessionType : "(unset)")
                     << " WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)")
                     << " DISPLAY=" << (c.display ? c.display : "(unset)"));
        EXPECT_EQ(kit::DisplayBackend::PluginFor(env), QByteArray(c.expected));
    }
}

} // namespace
