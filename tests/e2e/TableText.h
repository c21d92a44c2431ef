// The table's text as a player reads it, at a window size the layouts are
// made for: the client in this process logs in, says a line with Latin
// letters, digits and Chinese in it, plays a whole game in trustee mode and,
// with the result panel up, starts typing the next line. The window is saved
// beside the program as E2eTextWxH.png: the user list with four users, the
// props line, the seat plates, the result panel, the chat line and the edit
// box while typing, for people to read zoomed. The client runs once per
// process, so each size has a test program of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/uiEditCtrl.h"
#include "framework/panels/CfgFramework.h"
#include "framework/panels/UserList.h"
#include "framework/panels/uiListCtrl.h"
#include "game/ResultPanels.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace table_text {

struct WindowSize {
    int width, height;
};

class SizedModule : public e2e::ProbedModule {
public:
    explicit SizedModule(WindowSize size) : m_size(size) {}
    int FillWindowParams(WindowCreateInfo* info) override {
        const int filled = e2e::ProbedModule::FillWindowParams(info);
        info->m_nWidth = m_size.width;
        info->m_nHeight = m_size.height;
        return filled;
    }

private:
    WindowSize m_size;
};

// Types GBK text into the window as the keyboard and the input method would.
inline void Type(e2e::ProbedTable& table, const std::string& gbk) {
    namespace pw = platform::window;
    for (size_t i = 0; i < gbk.size(); ++i) {
        const auto byte = static_cast<uint8_t>(gbk[i]);
        if (byte >= 0x81 && i + 1 < gbk.size()) {
            const unsigned code = byte * 256u + static_cast<uint8_t>(gbk[++i]);
            pw::headless::InjectMessage(table.GetHwnd(), pw::WM_IME_CHAR, code, 1);
        } else {
            pw::headless::InjectMessage(table.GetHwnd(), pw::WM_CHAR, byte, 1);
        }
    }
}

// Latin letters that run together when drawn badly, every digit, names.
inline const std::string kSaid = "runner 0123456789 Wm 张三胜负";
inline const std::string kTyping = "1000 l1I 昵称积分";

inline void ReadTheTableAt(WindowSize size) {
    const std::string name =
        "E2eText" + std::to_string(size.width) + "x" + std::to_string(size.height);
    std::vector<std::string> args = {"--port", "0", "--game", "--seed", "5", "--robot-delay-ms",
                                     "50", "--turn-seconds", "1", "--trustee-seconds", "1",
                                     "--result-seconds", "60"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord(name, port);

    struct Seen {
        int onlineFrames = 0, resultFrames = 0;
        bool said = false, heard = false, started = false, saved = false;
        int windowWidth = 0, listWidth = 0, listScroll = -1, users = 0;
        std::string typed;
    } seen;
    SizedModule module(size);
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (module.seen.frames > 30 * 240) platform::window::PostQuitMessage(1);  // a stuck run
        MainFrame* frame = table.Frame();
        if (!frame || !table.Online()) return;
        CfgFramework* panel = frame->GetFrameworkPanel();
        uiEditCtrl* edit = panel ? panel->FindChild<uiEditCtrl>(KW_CHAT_PANEL_EDIT_CTRL) : nullptr;
        UserList* users = panel ? panel->FindChild<UserList>(KW_USER_LIST) : nullptr;
        if (!edit || !users || frame->GetUserCount() < 4) return;
        if (!seen.said && ++seen.onlineFrames > 15) {
            seen.said = true;
            table.ClickCentre(edit);
            Type(table, kSaid + "\r");
            return;
        }
        for (const e2e::ChatLine& line : module.seen.chat)
            seen.heard |= line.text.find(kSaid) != std::string::npos;
        if (seen.heard && !seen.started && table.StartButton()->IsVisible()) {
            seen.started = true;
            table.ClickCentre(table.StartButton());
            return;
        }
        if (!table.Result()->IsVisible()) return;
        ++seen.resultFrames;
        if (seen.resultFrames == 5) {
            table.ClickCentre(edit);
            Type(table, kTyping);
        }
        if (seen.resultFrames == 15) {
            seen.windowWidth = frame->GetWidth();
            seen.listWidth = users->GetList()->GetWidth();
            seen.listScroll = users->GetList()->GetScrollRange().x;
            seen.users = frame->GetUserCount();
            seen.typed = edit->GetText();
            seen.saved = platform::window::headless::SaveWindowPng(
                table.GetHwnd(), e2e::DataFolder() + name + ".png");
            platform::window::PostQuitMessage(0);
        }
    };
    e2e::RunClient(name, module);
    std::remove(record.c_str());

    EXPECT_TRUE(seen.heard) << "the chat line did not come back";
    ASSERT_GT(seen.resultFrames, 0) << "the game did not reach its result";
    EXPECT_TRUE(seen.saved);
    EXPECT_EQ(size.width, seen.windowWidth);
    EXPECT_EQ(4, seen.users);
    EXPECT_EQ(kTyping, seen.typed);
    // The server's columns fit the list as the layout makes it.
    EXPECT_GT(seen.listWidth, 0);
    EXPECT_EQ(0, seen.listScroll) << "the user list's columns are wider than the list";
}

}  // namespace table_text
