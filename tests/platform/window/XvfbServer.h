// An Xvfb server of the test's own: started on a display number that Xvfb
// picks itself (-displayfd), so parallel tests never meet, and stopped with
// the test. DISPLAY is set for the process while it runs.
//
// Without Xvfb the SDL tests skip, unless CLIENT_REQUIRE_XVFB=1 (test.sh and
// CI set it: set-up installs Xvfb there, so its absence is a broken install
// that a skip would hide); then the missing server is a test failure.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

class XvfbServer {
public:
    XvfbServer() {
        std::string binary = Find("Xvfb");
        if (binary.empty()) {
            m_problem = "Xvfb is not installed (package xvfb); the SDL2 window test needs it";
            if (Required()) ADD_FAILURE() << m_problem << " (CLIENT_REQUIRE_XVFB=1)";
            return;
        }
        m_available = true;
        int fds[2];
        if (pipe(fds) != 0) {
            m_problem = "no pipe for Xvfb";
            return;
        }
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {binary.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                              "1024x768x24",  "-nolisten",  "tcp",      nullptr};
        if (posix_spawn(&m_pid, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                        environ) != 0) {
            m_pid = 0;
            m_problem = "Xvfb could not be started";
        }
        close(fds[1]);
        std::string number;
        char c;
        while (m_pid && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            m_problem = "Xvfb did not report its display";
            return;
        }
        m_display = ":" + number;
        setenv("DISPLAY", m_display.c_str(), 1);
        m_x = XOpenDisplay(m_display.c_str());
        if (!m_x) m_problem = "cannot connect to Xvfb at " + m_display;
    }
    ~XvfbServer() {
        if (m_x) XCloseDisplay(m_x);
        if (m_pid) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        unsetenv("DISPLAY");
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Available() const { return m_available; }
    bool Running() const { return m_x != nullptr; }
    const std::string& Problem() const { return m_problem; }

    // The screen's pixels in a rectangle as RGB bytes, rows top-down; empty on failure.
    std::string Screenshot(int x, int y, int width, int height) {
        if (!m_x) return {};
        XSync(m_x, False);
        XImage* image =
            XGetImage(m_x, DefaultRootWindow(m_x), x, y, width, height, AllPlanes, ZPixmap);
        if (!image) return {};
        std::string rgb;
        rgb.reserve(size_t(width) * height * 3);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                unsigned long p = XGetPixel(image, col, row);
                rgb += char((p >> 16) & 0xFF);
                rgb += char((p >> 8) & 0xFF);
                rgb += char(p & 0xFF);
            }
        XDestroyImage(image);
        return rgb;
    }

    // A window's _NET_WM_ICON: width, height, then ARGB pixels; empty when unset.
    std::vector<unsigned long> WindowIcon(Window window) {
        std::vector<unsigned long> icon;
        if (!m_x) return icon;
        XSync(m_x, False);
        Atom property = XInternAtom(m_x, "_NET_WM_ICON", False);
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_x, window, property, 0, 1 << 16, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            icon.assign(longs, longs + count);
        }
        if (data) XFree(data);
        return icon;
    }

private:
    static bool Required() {
        const char* required = std::getenv("CLIENT_REQUIRE_XVFB");
        return required && std::string(required) == "1";
    }

    static std::string Find(const char* name) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::string candidate = dirs.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return {};
    }

    bool m_available = false;
    pid_t m_pid = 0;
    std::string m_display;
    std::string m_problem;
    Display* m_x = nullptr;
};
