// The runner's start-up failures, each with its result, its log line and
// what the game module was asked: the link library missing under both names,
// the engine parameters refused, the game's resources or the framework's
// pack missing (the loading window then stays on screen), and the layout
// document handed over as text in memory. The program's folder holds no
// "Framework.Dat", so no run gets as far as a window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/IniParser.h"
#include "framework/base/GameModule.h"
#include "framework/base/LayoutConfig.h"
#include "framework/shell/FrameworkRunner.h"
#include "platform/files/Files.h"
#include "platform/modules/Modules.h"
#include "platform/window/WindowManager.h"

namespace {

namespace pw = platform::window;
namespace pm = platform::modules;

constexpr const char* kLogName = "FrameworkStartTest";

// Asked for what each case sets; records what the runner asked of it.
class StartModule : public GameModule {
public:
    const char* linkName = nullptr;
    std::string layoutText;  // empty: no layout text of the game's own
    int engineParams = 1;
    int userResources = 1;
    std::vector<std::string> asked;
    std::string loadingBitmap;  // the layout document's value, read during start-up

    int FillEngineParams(EngineInitInfo* info) override {
        asked.push_back("FillEngineParams");
        info->m_szLogName = kLogName;
        return engineParams;
    }
    int FillWindowParams(WindowCreateInfo*) override {
        asked.push_back("FillWindowParams");
        return 1;
    }
    int ExitInstance() override {
        asked.push_back("ExitInstance");
        return 1;
    }
    int AttachUserResources() override {
        asked.push_back("AttachUserResources");
        IIniParser* layout = GetLayoutIni();
        loadingBitmap = layout ? layout->GetValue("LOADWND", "RESLOADING", "-") : "(none)";
        return userResources;
    }
    const char* GetLinkLibraryName() override {
        asked.push_back("GetLinkLibraryName");
        return linkName;
    }
    const char* GetLayoutFileName(int* size) override {
        asked.push_back("GetLayoutFileName");
        if (layoutText.empty()) return nullptr;
        *size = static_cast<int>(layoutText.size());
        return layoutText.c_str();
    }
    GameInterface* CreateGameArea(int, int, GUI*) override { return nullptr; }
};

std::string LogText() {
    std::ifstream in(platform::files::ExecutableFolder() + kLogName + "~0.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

struct Outcome {
    int result = -99;
    std::string asked, loadingBitmap, log;
    bool loadWindowShown = false, layoutGone = false;
};

// Runs `run` in a child process and hands back what it found (fields one a
// line; the log, last, to the end).
template <class Run>
Outcome InChild(Run run) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::remove((platform::files::ExecutableFolder() + kLogName + "~0.log").c_str());
        const Outcome o = run();
        std::remove((platform::files::ExecutableFolder() + kLogName + "~0.log").c_str());
        const std::string text = std::to_string(o.result) + "\n" + o.asked + "\n" +
                                 o.loadingBitmap + "\n" + (o.loadWindowShown ? "1" : "0") +
                                 (o.layoutGone ? "1" : "0") + "\n" + o.log;
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = write(pipeEnds[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Outcome o;
    std::istringstream in(text);
    std::string result, flags;
    if (!std::getline(in, result) || !std::getline(in, o.asked) ||
        !std::getline(in, o.loadingBitmap) || !std::getline(in, flags) || flags.size() != 2)
        return o;
    o.result = std::stoi(result);
    o.loadWindowShown = flags[0] == '1';
    o.layoutGone = flags[1] == '1';
    o.log.assign(std::istreambuf_iterator<char>(in), {});
    return o;
}

TEST(FrameworkStartTest, StartUpFailuresEndTheRunWithTheirLine) {
    const std::string pack = platform::files::ExecutableFolder() + "Framework.Dat";
    const std::string inMemory = "[LOADWND]\nRESLOADING=Res\\Memory.bmp\n";
    struct Case {
        const char* what;
        bool noLibrary;
        const char* linkName;
        std::string layoutText;
        int engineParams, userResources;
        int result;
        const char* asked;
        std::string line;  // "" : no log at all
        const char* loadingBitmap;
        bool loadWindowStays;
    } cases[] = {
        {"no link library under either name", true, "Other.dll", "", 1, 1, -1,
         "GetLinkLibraryName", "", "", false},
        {"engine parameters refused", false, "", "", 0, 1, 0,
         "GetLinkLibraryName GetLayoutFileName FillEngineParams", "", "", false},
        {"the game's resources missing", false, nullptr, "", 1, 0, 0,
         "GetLinkLibraryName GetLayoutFileName FillEngineParams AttachUserResources ExitInstance",
         "Can't attach user resources!", "-", true},
        {"no framework pack, the layout from memory", false, "Corvex.dll", inMemory, 1, 1, 0,
         "GetLinkLibraryName GetLayoutFileName FillEngineParams AttachUserResources ExitInstance",
         "Can't find framework resources! Source: " + pack, "Res\\Memory.bmp", true},
    };
    for (const Case& c : cases) {
        // The engine starts once in a process: each run is a child of its own.
        const Outcome o = InChild([&] {
            Outcome out;
            std::vector<pm::ModuleDefinition> previous;
            if (c.noLibrary) previous = pm::SetModuleTable({});
            StartModule module;
            module.linkName = c.linkName;
            module.layoutText = c.layoutText;
            module.engineParams = c.engineParams;
            module.userResources = c.userResources;
            out.result = RunFramework(nullptr, &module);
            if (c.noLibrary) pm::SetModuleTable(previous);
            out.asked = Join(module.asked);
            out.loadingBitmap = module.loadingBitmap;
            out.log = LogText();
            // After a failure the loading window stays in the middle of the
            // work area until the process ends.
            pw::RECT work;
            pw::GetWorkArea(&work);
            HWND load =
                pw::WindowFromPoint({(work.left + work.right) / 2, (work.top + work.bottom) / 2});
            out.loadWindowShown =
                load && pw::GetWindowText(load) == "LoadWnd" && pw::IsWindowVisible(load);
            out.layoutGone = GetLayoutIni() == nullptr;
            return out;
        });
        EXPECT_EQ(c.result, o.result) << c.what;
        EXPECT_EQ(c.asked, o.asked) << c.what;
        EXPECT_EQ(c.loadingBitmap, o.loadingBitmap) << c.what;
        if (c.line.empty()) {
            EXPECT_EQ("", o.log) << c.what;
        } else {
            EXPECT_NE(std::string::npos, o.log.find(c.line)) << c.what << "\n" << o.log;
            EXPECT_NE(std::string::npos, o.log.find("FrameworkVersion: 1.0.607.0")) << c.what;
        }
        EXPECT_EQ(c.loadWindowStays, o.loadWindowShown) << c.what;
        EXPECT_TRUE(o.layoutGone) << c.what;  // nothing of the document outlives the run
    }
    std::remove((platform::files::ExecutableFolder() + kLogName + "~0.log").c_str());
}

}  // namespace
