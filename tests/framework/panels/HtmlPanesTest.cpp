// The host's shared rules (documents, writes, navigation, app: addresses,
// scrolling, options), the HTML view registry, RichView and HtmlView, on the
// recording browser backend and a headless main window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Environment.h"
#include "engine/core/HandlePool.h"
#include "engine/gui/GuiKernel.h"
#include "framework/browser/recording/RecordingBrowserHost.h"
#include "framework/panels/HtmlView.h"
#include "framework/panels/HtmlViewRegistry.h"
#include "framework/panels/RichView.h"
#include "platform/files/TempFolder.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace {

namespace pw = platform::window;

// Event sink that turns the callbacks it overrides into text lines, so a test can compare a whole
// sequence, order included, with one vector. A test clears lines between steps when it wants to
// look at a single step.
struct EventLog : WebBrowserEvents {
    std::vector<std::string> lines;
    // When set, OnBeforeNavigate2 writes 1 to *cancel; otherwise it leaves the host's own starting
    // value alone.
    bool cancelAll = false;
    void OnBeforeNavigate2(const char* url, uint32_t flags, const char* target, const void*,
                           uint32_t, const char*, int* cancel) override {
        // A null address is logged as "(null)", because building a std::string from a null pointer
        // is undefined.
        lines.push_back(std::string("before ") + (url ? url : "(null)"));
        if (cancelAll) *cancel = 1;
    }
    void OnProgressChange(int p, int m) override {
        lines.push_back("progress " + std::to_string(p) + "/" + std::to_string(m));
    }
    void OnDownloadBegin() override { lines.push_back("begin"); }
    void OnDownloadComplete() override { lines.push_back("complete"); }
    void OnNavigateComplete(const char* url) override {
        lines.push_back(std::string("done ") + url);
    }
};

// Hands everything to DefWindowProc, so the tests see what the host posts by taking it from the
// queue, not through this procedure.
pw::LRESULT PlainProc(pw::HWND h, pw::UINT m, pw::WPARAM w, pw::LPARAM l) {
    return pw::DefWindowProc(h, m, w, l);
}

// Common ground for the host, registry and view tests: headless windows, the recording backend and
// one visible parent window. TearDown goes backwards through it: hosts first, then the backend
// choice, then the windows they were created on.
class PanesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pw::headless::Use());
        // The previous choice is kept so that TearDown can put it back for tests that run later in
        // the same process.
        m_previous = SelectBrowserBackend(BrowserBackend::Recording);
        pw::WNDCLASS wc;
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "PanesTestWindow";
        pw::RegisterClass(wc);
        // The size matters: a new host fills its parent, and the first test expects exactly "place
        // 0,0,800,600".
        m_window = pw::CreateWindowEx(0, "PanesTestWindow", "", pw::WS_VISIBLE, 0, 0, 800, 600,
                                      nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // Drops boxes left over from earlier, so that a test counts only its own.
        pw::TakeRecordedMessageBoxes();
    }
    void TearDown() override {
        // Each successful call removes one host, and 0 means the window has none left. The loop is
        // needed because several hosts can be registered for the same window.
        while (HtmlViewDestroy(m_window)) {
        }
        SelectBrowserBackend(m_previous);
        pw::ResetWindows();
    }
    // Empties the whole queue but returns only WM_APP and WM_CONTEXTMENU; whatever else was
    // waiting is thrown away. Calling it and ignoring the result is therefore the way to start a
    // test with a clean queue. A test that waits for another message has to peek for it before
    // calling this.
    std::vector<pw::MSG> PostedApp() {
        std::vector<pw::MSG> out;
        pw::MSG msg;
        while (pw::PeekMessage(&msg, nullptr, 0, 0, pw::PM_REMOVE))
            if (msg.message == pw::WM_APP || msg.message == pw::WM_CONTEXTMENU) out.push_back(msg);
        return out;
    }

    BrowserBackend m_previous{};
    pw::HWND m_window = nullptr;
};

using HostTest = PanesFixture;

// Walks a host through its life: refused creation, creation, refused second creation, closing and
// the inert state after it. The log is read after each stage, since TakeLog also empties it and
// the next comparison then covers only the next stage.
TEST_F(HostTest, CreateNeedsAWindowAndAnInertHost) {
    RecordingBrowserHost host;
    EXPECT_EQ(host.Create(nullptr, nullptr), 0);
    // A handle that is not null but names no window must be refused as well, and without leaving a
    // trace in the log.
    EXPECT_EQ(host.Create(reinterpret_cast<pw::HWND>(uintptr_t(999999)), nullptr), 0);
    EXPECT_EQ(host.TakeLog(), "");
    ASSERT_EQ(host.Create(m_window, nullptr), 1);
    // The control first fills the parent.
    EXPECT_EQ(host.TakeLog(), "open | place 0,0,800,600");
    EXPECT_EQ(host.Create(m_window, nullptr), 0);
    EXPECT_EQ(host.GetParentWindow(), m_window);
    EXPECT_EQ(host.Close(), 1);
    // Closing twice still reports success, yet the log below holds a single "close", so the second
    // call does no work.
    EXPECT_EQ(host.Close(), 1);
    EXPECT_EQ(host.TakeLog(), "close");
    EXPECT_EQ(host.GetParentWindow(), nullptr);
    // Inert, everything degrades to nothing.
    EXPECT_EQ(host.Navigate("about:blank"), BROWSER_E_FAIL);
    EXPECT_EQ(host.LoadHtml("x"), 0);
    EXPECT_EQ(host.ScrollTo(0, 0), 0);
    // The 7 is a marker: a failing GetOption must leave the caller's variable as it was.
    int on = 7;
    EXPECT_EQ(host.SetOption(BROWSER_SILENT, 1), 0);
    EXPECT_EQ(host.GetOption(BROWSER_SILENT, &on), 0);
    EXPECT_EQ(on, 7);
}

// Navigate gives 0 for a null address, for a finished navigation and for a cancelled one, so the
// test tells them apart by the events and the document, not by the result.
TEST_F(HostTest, NavigationRaisesItsEventsInOrder) {
    RecordingBrowserHost host;
    EventLog events;
    ASSERT_EQ(host.Create(m_window, &events), 1);
    EXPECT_EQ(host.Navigate(nullptr), 0);
    EXPECT_TRUE(events.lines.empty());
    EXPECT_EQ(host.Navigate("http://example.com/ad"), 0);
    // The completion is expected twice for one navigation, so a handler has to stand being called
    // again with the same address.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"before http://example.com/ad", "begin", "progress 100/100",
                                        "complete", "done http://example.com/ad",
                                        "done http://example.com/ad"}));
    EXPECT_EQ(host.Document().kind, PageKind::Remote);

    // Cancelled: only the question, and the page stays.
    events.lines.clear();
    events.cancelAll = true;
    EXPECT_EQ(host.Navigate("Local.html"), 0);
    EXPECT_EQ(events.lines, std::vector<std::string>{"before Local.html"});
    EXPECT_EQ(host.Document().url, "http://example.com/ad");

    // A sub-frame's navigation is neither reported nor cancelled; without an
    // events object nothing is cancelled either.
    events.lines.clear();
    // The sink still cancels everything here, so the false result comes from the second argument:
    // with false for a sub-frame the sink is not asked, with true for the top page it is.
    EXPECT_FALSE(host.RaiseBeforeNavigate("http://frame/", false));
    EXPECT_TRUE(events.lines.empty());
    EXPECT_TRUE(host.RaiseBeforeNavigate("http://top/", true));
    // A second host on the same window is allowed; only a second Create on the same host is
    // refused.
    RecordingBrowserHost silent;
    ASSERT_EQ(silent.Create(m_window, nullptr), 1);
    EXPECT_FALSE(silent.RaiseBeforeNavigate("http://top/", true));
    EXPECT_EQ(silent.Navigate("page.html"), 0);
    EXPECT_EQ(silent.Document().url, "page.html");
}

// An app: address becomes a WM_APP message to the parent, with the number in wParam and 0 in
// lParam. Navigate and FollowLink both post, but only Navigate changes the page.
TEST_F(HostTest, AppAddressesPostTheirNumberAndShowABlankPage) {
    RecordingBrowserHost host;
    EventLog events;
    ASSERT_EQ(host.Create(m_window, &events), 1);
    PostedApp();
    struct Case {
        const char* url;
        bool translated;
        pw::WPARAM number;
    } cases[] = {
        {"app:12", true, 12}, {"APP:12", true, 12},  {"app: 12x", true, 12},
        {"app:\t7", true, 7}, {"app:", true, 0},     {"app:4294967297", true, 1},
        {"ap", false, 0},     {"apple:x", false, 0}, {"http://app:1/", false, 0},
    };
    for (const Case& c : cases) {
        events.lines.clear();
        host.Navigate(c.url);
        std::vector<pw::MSG> posted = PostedApp();
        if (c.translated) {
            // An assertion that ends the test, since the next lines read posted[0].
            ASSERT_EQ(posted.size(), 1u) << c.url;
            EXPECT_EQ(posted[0].hwnd, m_window);
            EXPECT_EQ(posted[0].wParam, c.number) << c.url;
            EXPECT_EQ(posted[0].lParam, 0);
            // The address is exchanged before the sink is asked, so the sink sees about:blank and
            // not the app: address.
            EXPECT_EQ(events.lines.front(), "before about:blank") << c.url;
            EXPECT_EQ(host.Document().url, "about:blank");
        } else {
            EXPECT_TRUE(posted.empty()) << c.url;
            EXPECT_EQ(events.lines.front(), std::string("before ") + c.url);
        }
    }
    // A followed link with an app: address posts too, but the page it was on
    // stays.
    host.LoadHtml("<p>kept</p>");
    // Loading the text raised events of its own; they are cleared so that the empty list checked
    // below speaks for the link alone.
    events.lines.clear();
    host.FollowLink("app:3");
    std::vector<pw::MSG> posted = PostedApp();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 3u);
    EXPECT_TRUE(events.lines.empty());
    EXPECT_EQ(host.Document().html, "<p>kept</p>");
}

// Follows one document through open and closed. LoadHtml writes and closes; WriteHtml appends
// while the document is open and begins a new one when it is closed.
TEST_F(HostTest, WritesAppendWhileTheDocumentIsOpen) {
    RecordingBrowserHost host;
    ASSERT_EQ(host.Create(m_window, nullptr), 1);
    host.TakeLog();
    // No document before the first navigation.
    EXPECT_EQ(host.WriteHtml("x", 0), 0);
    EXPECT_EQ(host.WriteHtml(nullptr, 0), 0);
    ASSERT_EQ(host.LoadHtml("<p>page</p>"), 1);
    // LoadHtml first navigates to a blank page, which gives it a document to write into even on a
    // host that never had one.
    EXPECT_EQ(host.TakeLog(), "page about:blank | write <p>page</p>");
    EXPECT_FALSE(host.Document().open);
    // A closed document starts afresh with the next write, which stays open.
    EXPECT_EQ(host.WriteHtml("one", 0), 1);
    EXPECT_EQ(host.WriteHtml("two", 0), 1);
    EXPECT_EQ(host.TakeLog(), "write one | write two");
    EXPECT_EQ(host.Document().html, "onetwo");
    EXPECT_TRUE(host.Document().open);
    // The second argument closes the document after the write, not before it: "three" still joins
    // "onetwo", and only the following "four" starts from nothing.
    EXPECT_EQ(host.WriteHtml("three", 1), 1);
    EXPECT_FALSE(host.Document().open);
    EXPECT_EQ(host.Document().html, "onetwothree");
    EXPECT_EQ(host.WriteHtml("four", 0), 1);
    EXPECT_EQ(host.Document().html, "four");
    // Clear leaves the document empty but open, so a write after it would append.
    EXPECT_EQ(host.Clear(), 1);
    EXPECT_EQ(host.Document().html, "");
    EXPECT_TRUE(host.Document().open);
}

TEST_F(HostTest, LoadHtmlWaitsForNothingAndStopsWhenTheParentIsGone) {
    // Destroys the parent from inside the completion callback, which LoadHtml reaches after its
    // blank page and before its write. It is declared before the host, whose Create gets its
    // address, and so outlives it.
    struct Destroyer : WebBrowserEvents {
        pw::HWND window = nullptr;
        void OnNavigateComplete(const char*) override {
            // Does nothing until a test sets the window. The handle is reset afterwards because
            // the completion can arrive more than once for one navigation.
            if (window) pw::DestroyWindow(window);
            window = nullptr;
        }
    } destroyer;
    pw::HWND child = pw::CreateWindowEx(0, "static", "", pw::WS_CHILD | pw::WS_VISIBLE, 0, 0, 50,
                                        50, m_window, nullptr);
    RecordingBrowserHost host;
    ASSERT_EQ(host.Create(child, &destroyer), 1);
    // A message waiting for the parent is not run by the load.
    pw::PostMessage(child, pw::WM_APP + 5, 0, 0);
    ASSERT_EQ(host.LoadHtml("first"), 1);
    pw::MSG msg;
    // The filter names this window and this message, so success means the load left the message in
    // the queue instead of dispatching it.
    EXPECT_TRUE(pw::PeekMessage(&msg, child, pw::WM_APP + 5, pw::WM_APP + 5, pw::PM_REMOVE));
    destroyer.window = child;
    // The first load worked with the same sink; now the window disappears halfway, so the load
    // reports 0 and "second" is not written.
    EXPECT_EQ(host.LoadHtml("second"), 0);
    EXPECT_EQ(host.Document().html, "");
}

// A negative coordinate stands for the far end of its own axis, and each axis is resolved
// separately. With a scroll size of 300 by 2000, (0, -1) becomes 0,2000, (-1, 40) becomes 300,40
// and (-5, -5) becomes 300,2000.
TEST_F(HostTest, ScrollToTheFarEndUsesTheScrollSize) {
    RecordingBrowserHost host;
    ASSERT_EQ(host.Create(m_window, nullptr), 1);
    int w = -1, h = -1;
    // Without a document there is no size to ask for and nothing to scroll, so both calls give 0.
    EXPECT_EQ(host.GetScrollSize(&w, &h), 0);
    EXPECT_EQ(host.ScrollTo(0, -1), 0);
    host.LoadHtml("x");
    host.SetScrollSize(300, 2000);
    host.TakeLog();
    EXPECT_EQ(host.ScrollTo(0, -1), 1);
    EXPECT_EQ(host.ScrollTo(-1, 40), 1);
    EXPECT_EQ(host.ScrollTo(-5, -5), 1);
    EXPECT_EQ(host.TakeLog(), "scroll 0,2000 | scroll 300,40 | scroll 300,2000");
    EXPECT_EQ(host.GetScrollSize(&w, &h), 1);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 2000);
}

TEST_F(HostTest, OptionsFlagsAndHistory) {
    RecordingBrowserHost host;
    // The flags can be set before Create and survive it. SetUiFlags returns the flags it replaces:
    // first 0, then 4.
    EXPECT_EQ(host.SetUiFlags(4), 0u);
    EXPECT_EQ(host.SetUiFlags(0x1C), 4u);
    EXPECT_EQ(host.GetUiFlags(), 0x1Cu);
    ASSERT_EQ(host.Create(m_window, nullptr), 1);
    // Kinds 0 to 7 are accepted; 8 and -1, just outside the range, are refused after the loop.
    for (int kind = 0; kind < 8; ++kind) {
        // Starts at -1, a value GetOption is not expected to give, so an output that is never
        // filled in would be noticed.
        int on = -1;
        EXPECT_EQ(host.SetOption(kind, 1), 1);
        EXPECT_EQ(host.GetOption(kind, &on), 1);
        EXPECT_EQ(on, 1);
        EXPECT_EQ(host.SetOption(kind, -1), 1);  // any non-zero value is on
        EXPECT_EQ(host.GetOption(kind, &on), 1);
        EXPECT_EQ(on, 1);
        EXPECT_EQ(host.SetOption(kind, 0), 1);
        EXPECT_EQ(host.GetOption(kind, &on), 1);
        EXPECT_EQ(on, 0);
    }
    EXPECT_EQ(host.SetOption(8, 1), 0);
    EXPECT_EQ(host.SetOption(-1, 1), 0);
    // The flags of a document are those its navigation began with.
    host.Navigate("a.html");
    // Changing the flags now leaves the loaded a.html at 0x1C; the new value is for navigations
    // that begin later.
    host.SetUiFlags(4);
    EXPECT_EQ(host.Document().uiFlags, 0x1Cu);
    // History is now a, b, c. One step back gives b, two more stop at a because nothing lies
    // before it, and forward gives b again. Navigating to d.html from there drops c, so the last
    // GoForward has nowhere to go and the page stays d.html.
    host.Navigate("b.html");
    host.Navigate("c.html");
    host.GoBack();
    EXPECT_EQ(host.Document().url, "b.html");
    host.GoBack();
    host.GoBack();
    EXPECT_EQ(host.Document().url, "a.html");
    host.GoForward();
    EXPECT_EQ(host.Document().url, "b.html");
    host.Navigate("d.html");
    host.GoForward();
    EXPECT_EQ(host.Document().url, "d.html");
    host.GoHome();
    EXPECT_EQ(host.Document().url, "about:blank");
}

// The message carries x in wParam and y in lParam as plain numbers. This differs from the usual
// Win32 layout, with the window in wParam and both coordinates packed into lParam, so a handler
// must not unpack it.
TEST_F(HostTest, RightButtonPostsTheContextMenu) {
    RecordingBrowserHost host;
    ASSERT_EQ(host.Create(m_window, nullptr), 1);
    PostedApp();
    host.ShowContextMenu(300, 200);
    std::vector<pw::MSG> posted = PostedApp();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, pw::WM_CONTEXTMENU);
    EXPECT_EQ(posted[0].wParam, 300u);
    EXPECT_EQ(posted[0].lParam, 200);
}

using RegistryTest = PanesFixture;

// Several hosts may share a window; lookups and the calls by window go to the one registered
// first. Live() lists the recording hosts that still exist, which lets the test see deletions as
// well as lookups.
TEST_F(RegistryTest, HostsAreKeptByWindowAndTheFirstOneAnswers) {
    pw::HWND other =
        pw::CreateWindowEx(0, "static", "", pw::WS_CHILD, 0, 0, 10, 10, m_window, nullptr);
    // For a window with no host the calls report 0 or null, and HtmlViewStop simply returns.
    EXPECT_EQ(FindHtmlView(m_window), nullptr);
    EXPECT_EQ(HtmlViewNavigate(m_window, "x", 0, 0), 0);
    EXPECT_EQ(HtmlViewMove(m_window, 0, 0, 1, 1), 0);
    EXPECT_EQ(HtmlViewDestroy(m_window), 0);
    HtmlViewStop(m_window);

    WebBrowserHost* first = nullptr;
    WebBrowserHost* second = nullptr;
    EXPECT_EQ(HtmlViewCreate(nullptr, nullptr, &first), 0);
    EXPECT_EQ(first, nullptr);
    ASSERT_EQ(HtmlViewCreate(m_window, nullptr, &first), 1);
    ASSERT_EQ(HtmlViewCreate(m_window, nullptr, &second), 1);
    // The output pointer is optional; the host can still be reached through FindHtmlView.
    ASSERT_EQ(HtmlViewCreate(other, nullptr, nullptr), 1);
    EXPECT_EQ(FindHtmlView(m_window), first);
    EXPECT_NE(FindHtmlView(other), nullptr);
    EXPECT_EQ(RecordingBrowserHost::Live().size(), 3u);

    // The last two arguments swap between this call and the next one. With (1, 0) the flags are
    // 0x14 and BROWSER_SILENT is on; with (0, 1) the flags gain 8 and become 0x1C, and the option
    // is off. The settings therefore follow each call and do not pile up.
    EXPECT_EQ(HtmlViewNavigate(m_window, "http://example.com/", 1, 0), 1);
    EXPECT_EQ(first->GetUiFlags(), 0x14u);
    int silent = -1;
    first->GetOption(BROWSER_SILENT, &silent);
    EXPECT_EQ(silent, 1);
    EXPECT_EQ(HtmlViewNavigate(m_window, "http://example.com/", 0, 1), 1);
    EXPECT_EQ(first->GetUiFlags(), 0x1Cu);
    first->GetOption(BROWSER_SILENT, &silent);
    EXPECT_EQ(silent, 0);
    auto* recording = static_cast<RecordingBrowserHost*>(first);
    recording->TakeLog();
    EXPECT_EQ(HtmlViewMove(m_window, 1, 2, 30, 40), 1);
    EXPECT_EQ(recording->TakeLog(), "place 1,2,30,40");

    // Destroying takes the first, deletes it, and the second answers.
    EXPECT_EQ(HtmlViewDestroy(m_window), 1);
    EXPECT_EQ(RecordingBrowserHost::Live().size(), 2u);
    EXPECT_EQ(FindHtmlView(m_window), second);
    // Registering null removes the window's host and deletes it too: once the other window's host
    // is destroyed below, no live host remains. The pointer in second must not be used after this
    // line.
    EXPECT_EQ(HtmlViewRegister(m_window, nullptr), 1);
    EXPECT_EQ(FindHtmlView(m_window), nullptr);
    EXPECT_EQ(HtmlViewDestroy(other), 1);
    EXPECT_TRUE(RecordingBrowserHost::Live().empty());
}

// A main window with its root widget, and ChatView.html in the working folder.
class ViewTest : public PanesFixture {
protected:
    // The base set-up comes first, because the main window and the views need headless windows and
    // the recording backend in place.
    void SetUp() override {
        PanesFixture::SetUp();
        // A function-local static runs InitHandlePools once per process; later tests only check
        // the stored result.
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
        m_opener = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        m_work = GetWorkFolder();
        // The page file is looked up in the working folder, so each test gets an empty temporary
        // one. The old folder is kept in m_work and restored in TearDown.
        SetWorkFolder(m_folder.Path().c_str());
        m_root = new GuiKernel(nullptr);
        m_main = m_root->CreateWindow("main", 800, 600, 0, nullptr);
        ASSERT_NE(m_main, nullptr);
        // In Win32 a child counts as visible only while its parents are shown, so the visibility
        // checks on HtmlView depend on this call.
        pw::ShowWindow(m_main, pw::SW_SHOW);
    }
    // The root goes first, while the backend and windows its views use still exist; the base class
    // resets those last.
    void TearDown() override {
        m_root->Destroy();
        SetWorkFolder(m_work.c_str());
        text::SetGlyphSourceOpener(m_opener);
        PanesFixture::TearDown();
    }
    // Valid only because the base set-up selects the recording backend, which makes the hosts of
    // this type. A null host stays null and is caught by the tests that check it.
    RecordingBrowserHost* Host(WebBrowserHost* host) {
        return static_cast<RecordingBrowserHost*>(host);
    }

    platform::files::TempFolder m_folder;
    std::string m_work;
    text::GlyphSourceOpener m_opener = nullptr;
    GuiKernel* m_root = nullptr;
    pw::HWND m_main = nullptr;
};

TEST_F(ViewTest, RichViewLoadsTheChatPageAndAppendsColouredLines) {
    // Written before the view is created and attached, since the page is expected in the document
    // right after. Its body is left unclosed, so the chat lines continue it.
    m_folder.WriteFile("ChatView.html", "<html><body>");
    auto* view = new RichView();
    view->Create("chat", 200, 100, nullptr, 0);
    ASSERT_EQ(m_root->AppendChild(view, 10, 20), 1);
    auto* host = Host(view->GetHost());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetParentWindow(), m_main);
    EXPECT_EQ(host->GetUiFlags(), 4u);
    EXPECT_EQ(view->GetPage(), "<html><body>");
    std::string log = host->TakeLog();
    // Compares only the log's first entry, up to the first placement; the placement numbers have a
    // test of their own.
    EXPECT_EQ(log.substr(0, log.find(" | place")), "open");
    EXPECT_NE(log.find("page about:blank | page about:blank | write <html><body>"),
              std::string::npos)
        << log;
    // Open, unlike after LoadHtml, so the lines that follow are added to the page instead of
    // replacing it.
    EXPECT_TRUE(host->Document().open);
    host->SetScrollSize(200, 900);

    // Three lines: a break before the last two, each coloured, scrolled to the end.
    const struct {
        // The text is passed on as markup, not escaped: the tags in "<b>x</b>" reach the page
        // unchanged.
        const char* text;
        // The top byte is ignored and the rest is written as six lower-case hex digits with
        // leading zeros: 0x8007A207 gives #07a207 and 0x00000005 gives #000005.
        uint32_t colour;
    } lines[] = {{"红色", 0xFFFF0000}, {"<b>x</b>", 0x00000005}, {"绿", 0x8007A207}};
    for (size_t i = 0; i < 3; ++i) {
        if (i) {
            // The break is a call of its own; AppendText does not add one, so the caller decides
            // where a line ends.
            EXPECT_EQ(view->AppendLineBreak(), 1);
        }
        EXPECT_EQ(view->AppendText(lines[i].text, lines[i].colour), 1);
        EXPECT_EQ(view->ScrollToEnd(), 1);
    }
    EXPECT_EQ(host->TakeLog(),
              "write <FONT COLOR=\"#ff0000\">红色</FONT> | scroll 0,900 | write <BR> | "
              "write <FONT COLOR=\"#000005\"><b>x</b></FONT> | scroll 0,900 | write <BR> | "
              "write <FONT COLOR=\"#07a207\">绿</FONT> | scroll 0,900");

    // No cap on a line, and a tag cut off at the end is dropped.
    std::string longLine(5000, 'a');
    view->AppendText(longLine.c_str(), 0);
    EXPECT_EQ(host->TakeLog(), "write <FONT COLOR=\"#000000\">" + longLine + "</FONT>");
    // Only an unfinished tag at the end is cut: "a<b>c</b" keeps its complete <b> and loses "</b".
    // A lone ">" stays, and so does a "<" followed by a digit or a space, as in "1<2 and 3 < 4".
    // An unfinished comment counts as a cut tag, so "x<!-- y" leaves "x".
    view->AppendText("abc<img src='x", 0);
    view->AppendText("a<b>c</b", 0);
    view->AppendText("a>b", 0);
    view->AppendText("1<2 and 3 < 4", 0);
    view->AppendText("x<!-- y", 0);
    EXPECT_EQ(
        host->TakeLog(),
        "write <FONT COLOR=\"#000000\">abc</FONT> | write <FONT COLOR=\"#000000\">a<b>c</FONT> "
        "| write <FONT COLOR=\"#000000\">a>b</FONT> | write <FONT COLOR=\"#000000\">1<2 and 3 "
        "< 4</FONT> | write <FONT COLOR=\"#000000\">x</FONT>");
    m_root->RemoveChild(view, 1);
}

TEST_F(ViewTest, RichViewPlacementIsInsetAndCollapsesWhenHidden) {
    auto* view = new RichView();
    view->Create("chat", 200, 100, nullptr, 0);
    ASSERT_EQ(m_root->AppendChild(view, 10, 20), 1);
    auto* host = Host(view->GetHost());
    host->TakeLog();
    view->SetPos(30, 40);
    EXPECT_EQ(host->TakeLog(), "place 31,41,198,78");
    // The browser sits one pixel inside the view on every side: position 30,40 gives 31,41 and
    // size 300 by 150 gives 298 by 148.
    view->SetSize(300, 150);
    EXPECT_EQ(host->TakeLog(), "place 31,41,298,148");
    view->Show(0);
    EXPECT_EQ(host->TakeLog(), "place 0,0,0,0");
    // Hidden, nothing is placed; shown again it waits for the next placement.
    view->SetSize(310, 150);
    view->Show(1);
    EXPECT_EQ(host->TakeLog(), "");
    // The width 310 set while hidden never reaches the log; this call places the browser again, at
    // 320 - 2 = 318.
    view->SetSize(320, 150);
    EXPECT_EQ(host->TakeLog(), "place 31,41,318,148");
    view->ShowNative(false);
    EXPECT_EQ(host->TakeLog(), "place 0,0,0,0");
    view->ShowNative(true);
    EXPECT_EQ(host->TakeLog(), "");
    // Detached without release the host stays; released, it goes.
    view->OnDetach(0);
    EXPECT_EQ(view->GetHost(), host);
    EXPECT_EQ(RecordingBrowserHost::Live().size(), 1u);
    // The argument decides the host's fate: 0 keeps it for a later attach, 1 deletes it. After
    // that the text calls return 0 instead of reaching for a host.
    view->OnDetach(1);
    EXPECT_EQ(view->GetHost(), nullptr);
    EXPECT_TRUE(RecordingBrowserHost::Live().empty());
    EXPECT_EQ(view->AppendText("x", 0), 0);
    EXPECT_EQ(view->AppendLineBreak(), 0);
    EXPECT_EQ(view->ScrollToEnd(), 0);
    m_root->RemoveChild(view, 1);
}

TEST_F(ViewTest, RichViewCancelsEveryLinkButAboutBlankAndShowsItsParts) {
    auto* view = new RichView();
    view->Create("chat", 200, 100, nullptr, 0);
    ASSERT_EQ(m_root->AppendChild(view, 0, 0), 1);
    auto* host = Host(view->GetHost());
    pw::TakeRecordedMessageBoxes();
    // LoadHtml passes through about:blank, the one address the view lets through, so it works and
    // no box appears.
    host->LoadHtml("<p>kept</p>");
    EXPECT_TRUE(pw::TakeRecordedMessageBoxes().empty());

    // Both parts exceed their limits: 40 characters before the colon against a caption of 31, and
    // 300 after it against a text of 255.
    std::string longHead = std::string(40, 'h') + ":" + std::string(300, 't') + " rest";
    // The address is split at its first colon, and the text ends at the first space, so "a b"
    // loses its "b". Without a colon the whole address is the caption. In the last row 30 letters
    // and a three-byte UTF-8 character make 33 bytes; a cut at 31 would split that character, so
    // it is dropped whole.
    const struct {
        std::string url;
        std::string caption;
        std::string text;
    } cases[] = {
        {"FACE:12", "FACE", "12"},
        {"http://example.com/a b", "http", "//example.com/a"},
        {"nocolon", "nocolon", ""},
        {longHead, std::string(31, 'h'), std::string(255, 't')},
        {std::string(30, 'x') + "中:", std::string(30, 'x'), ""},
    };
    for (const auto& c : cases) {
        host->FollowLink(c.url);
        EXPECT_EQ(host->Document().html, "<p>kept</p>") << c.url;
        std::vector<pw::RecordedMessageBox> boxes = pw::TakeRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.url;
        EXPECT_EQ(boxes[0].caption, c.caption) << c.url;
        EXPECT_EQ(boxes[0].text, c.text) << c.url;
        EXPECT_EQ(boxes[0].type, pw::MB_OK);
    }
    // Starts at 5 to show that a null address makes the handler write 0, not merely leave the
    // variable alone.
    int cancel = 5;
    view->OnBeforeNavigate2(nullptr, 0, nullptr, nullptr, 0, nullptr, &cancel);
    EXPECT_EQ(cancel, 0);
    m_root->RemoveChild(view, 1);
}

// Unlike RichView, this view has a window of its own between the main window and the browser. The
// inset is applied to that window, and the browser fills it from 0,0.
TEST_F(ViewTest, HtmlViewPlacesItsWindowAndBrowserOnePixelInside) {
    auto* view = new HtmlView();
    view->Create("ad", 200, 100, nullptr, 0);
    ASSERT_EQ(m_root->AppendChild(view, 10, 20), 1);
    pw::HWND window = view->GetWindow();
    ASSERT_TRUE(pw::IsWindow(window));
    EXPECT_EQ(pw::GetParent(window), m_main);
    EXPECT_EQ(pw::GetWindowText(window), "AD");
    auto* host = Host(FindHtmlView(window));
    ASSERT_NE(host, nullptr);

    // An empty or null address is refused before the host is touched, so there is still no
    // document.
    EXPECT_EQ(view->Navigate(""), 0);
    EXPECT_EQ(view->Navigate(nullptr), 0);
    EXPECT_EQ(host->HasDocument(), false);
    host->TakeLog();
    EXPECT_EQ(view->Navigate("http://example.com/ad"), 1);
    EXPECT_EQ(host->Document().url, "http://example.com/ad");
    EXPECT_EQ(host->Document().uiFlags, 0x1Cu);  // no scroll bars
    // The browser's place is relative to the pane's window, hence 0,0, with 200 - 2 and 100 - 2 as
    // its size.
    EXPECT_EQ(host->TakeLog(), "page http://example.com/ad | place 0,0,198,98");
    pw::RECT rect, main;
    pw::GetWindowRect(window, &rect);
    pw::GetWindowRect(m_main, &main);
    // GetWindowRect gives screen coordinates, so the main window's corner is subtracted: 10 + 1
    // across and 20 + 1 down.
    EXPECT_EQ(rect.left - main.left, 11);
    EXPECT_EQ(rect.top - main.top, 21);
    EXPECT_EQ(rect.right - rect.left, 198);
    EXPECT_EQ(rect.bottom - rect.top, 98);

    // Show and ShowNative are two separate switches, and the window is visible only when both are
    // on. ShowNative(true) therefore cannot bring back a view hidden by Show(0), and hiding
    // through either one is enough.
    view->Show(0);
    EXPECT_FALSE(pw::IsWindowVisible(window));
    view->ShowNative(true);
    EXPECT_FALSE(pw::IsWindowVisible(window));
    view->Show(1);
    EXPECT_TRUE(pw::IsWindowVisible(window));
    view->ShowNative(false);
    EXPECT_FALSE(pw::IsWindowVisible(window));
    view->ShowNative(true);
    EXPECT_TRUE(pw::IsWindowVisible(window));

    // Destroyed, the pane stops, leaves the registry and its window goes.
    delete m_root->RemoveChild(view, 0);
    EXPECT_FALSE(pw::IsWindow(window));
    EXPECT_EQ(FindHtmlView(window), nullptr);
    EXPECT_TRUE(RecordingBrowserHost::Live().empty());
}

}  // namespace
