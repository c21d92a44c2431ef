/*
 * Checks the window layer's backend choice, message boxes and clock without opening a window. The
 * backend and message box tests set environment variables through a scope guard, which puts the
 * old values back when the scope ends. Recorded message boxes and the installed clock are state
 * shared across the process, so tests drain or restore them around their own checks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/window/Backend.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageBox.h"
#include "platform/window/WindowSystem.h"

namespace pw = platform::window;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string before the variable changes, since the pointer
        // from getenv may not survive setenv or unsetenv.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Borrowed, not copied: the name must outlive the guard, as the string literals used here do.
    const char* m_name;
    // Empty means the variable was unset, which differs from set to "", so the destructor knows
    // whether to set or unset.
    std::optional<std::string> m_old;
};

TEST(BackendTest, ChosenByVariableThenByDisplay) {
    // An empty display string counts as no display, and the unknown name "other" as no name at
    // all. A recognised name wins over the display: "sdl" without one still gives Sdl, with
    // desktop false.
    struct Case {
        const char* backend;
        const char* display;
        const char* wayland;
        pw::WindowBackend expected;
        bool named;    // the program was told which system to use
        bool desktop;  // there is a display to show windows on
    } cases[] = {
        {nullptr, nullptr, nullptr, pw::WindowBackend::Headless, false, false},
        {nullptr, ":0", nullptr, pw::WindowBackend::Sdl, false, true},
        {nullptr, nullptr, "wayland-0", pw::WindowBackend::Sdl, false, true},
        {nullptr, "", "", pw::WindowBackend::Headless, false, false},
        {"headless", ":0", nullptr, pw::WindowBackend::Headless, true, true},
        {"headless", nullptr, nullptr, pw::WindowBackend::Headless, true, false},
        {"sdl", nullptr, nullptr, pw::WindowBackend::Sdl, true, false},
        {"other", nullptr, nullptr, pw::WindowBackend::Headless, false, false},
    };
    for (const Case& c : cases) {
        // A null entry clears the variable, so the developer's own desktop settings can't leak
        // into a case. The guards unwind after each pass.
        ScopedEnv backend("CLIENT_WINDOW_BACKEND", c.backend);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        const std::string where =
            std::string(c.backend ? c.backend : "-") + " " + (c.display ? c.display : "-");
        EXPECT_EQ(pw::ChooseWindowBackend(), c.expected) << where;
        EXPECT_EQ(pw::WindowBackendNamed(), c.named) << where;
        EXPECT_EQ(pw::DisplayAvailable(), c.desktop) << where;
    }
}

TEST(MessageBoxTest, HeadlessBoxesAreRecordedAndAnsweredAtOnce) {
    ScopedEnv backend("CLIENT_WINDOW_BACKEND", "headless");
    // Drops boxes left by earlier tests in this process, which would otherwise show up in the
    // final comparison.
    pw::TakeRecordedMessageBoxes();
    EXPECT_EQ(pw::ShowMessageBox(0, "text", "caption", pw::MB_OK | pw::MB_ICONWARNING),
              pw::MB_IDOK);
    EXPECT_EQ(pw::ShowMessageBox(0, "quit?", "控制台", pw::MB_YESNO | pw::MB_ICONERROR),
              pw::MB_IDNO);
    // The answer applies to yes/no boxes; the OK box below still returns MB_IDOK. It is set back
    // to MB_IDNO afterwards, the answer the first yes/no box got.
    pw::SetRecordedAnswer(pw::MB_IDYES);
    EXPECT_EQ(pw::ShowMessageBox(0, "again?", nullptr, pw::MB_YESNO), pw::MB_IDYES);
    EXPECT_EQ(pw::ShowMessageBox(0, "ok", "c", pw::MB_OK), pw::MB_IDOK);
    pw::SetRecordedAnswer(pw::MB_IDNO);

    std::vector<pw::RecordedMessageBox> expected = {
        {"text", "caption", pw::MB_OK | pw::MB_ICONWARNING},
        {"quit?", "控制台", pw::MB_YESNO | pw::MB_ICONERROR},
        {"again?", "", pw::MB_YESNO},
        {"ok", "c", pw::MB_OK},
    };
    EXPECT_EQ(pw::TakeRecordedMessageBoxes(), expected);
    EXPECT_TRUE(pw::TakeRecordedMessageBoxes().empty());
}

// A program that chose the headless system records its boxes, whatever the
// environment says: a desktop named there must not get a blocking box.
TEST(MessageBoxTest, BoxesFollowTheWindowSystemInUse) {
    ScopedEnv backend("CLIENT_WINDOW_BACKEND", "sdl");
    ScopedEnv display("DISPLAY", ":987");
    // An assertion, so that a failed selection ends the test before ShowMessageBox could open a
    // blocking box.
    ASSERT_TRUE(pw::SelectWindowSystem("headless"));
    pw::TakeRecordedMessageBoxes();
    EXPECT_EQ(pw::ShowMessageBox(0, "text", "caption", pw::MB_OK), pw::MB_IDOK);
    std::vector<pw::RecordedMessageBox> expected = {{"text", "caption", pw::MB_OK}};
    EXPECT_EQ(pw::TakeRecordedMessageBoxes(), expected);
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
    pw::ManualClock manual(5000);
    // Declared after the manual clock, so it is destroyed first and never leaves a dead clock
    // installed.
    pw::ScopedClock installed(manual);
    EXPECT_EQ(pw::TickCount(), 5000u);
    pw::Sleep(250);
    EXPECT_EQ(pw::TickCount(), 5250u);
    manual.AdvanceMicroseconds(1500);
    // 5250 ms plus 1500 µs is 5251.5 ms: ticks round down to 5251, while the counter keeps 5251500
    // µs.
    EXPECT_EQ(pw::TickCount(), 5251u);
    EXPECT_EQ(pw::PerformanceCounter(), 5251500u);
    EXPECT_EQ(pw::PerformanceFrequency(), 1000000u);
    // Beyond 32 bits of milliseconds (about 49 days of uptime).
    manual.Advance(uint64_t{1} << 33);
    // A count cut to 32 bits would read 5251 again, because 2^33 is a multiple of 2^32.
    EXPECT_EQ(pw::TickCount(), 5251u + (uint64_t{1} << 33));
}

TEST(ClockTest, ScopedClockRestoresTheRealClock) {
    pw::Clock* real = &pw::GetClock();
    {
        pw::ManualClock manual;
        pw::ScopedClock installed(manual);
        EXPECT_EQ(&pw::GetClock(), &manual);
    }
    EXPECT_EQ(&pw::GetClock(), real);
}

TEST(ClockTest, RealClockIsMonotonicAndSleeps) {
    uint64_t before = pw::TickCount();
    uint64_t counterBefore = pw::PerformanceCounter();
    pw::Sleep(2);
    // A lower bound only, since a real sleep may overrun.
    EXPECT_GE(pw::TickCount(), before + 2);
    EXPECT_GT(pw::PerformanceCounter(), counterBefore);
    EXPECT_EQ(pw::PerformanceFrequency(), 1000000000u);
}

}  // namespace
