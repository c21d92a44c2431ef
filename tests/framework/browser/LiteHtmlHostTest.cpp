// The litehtml pane on the headless window: what it draws (checked by
// pixels of the composed frame), the wheel, links through BeforeNavigate2,
// remote pages and what a page may load. Glyphs are synthetic: every
// character is a solid box one pixel inside its cell (6 x 12 for ASCII).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Texture.h"
#include "framework/browser/litehtml/LiteHtmlHost.h"
#include "platform/files/TempFolder.h"
#include "platform/shell/Shell.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/GifFiles.h"

namespace {

namespace pw = platform::window;
using pw::HWND;

constexpr uint32_t kFrame = 0xFF808080;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

pw::LRESULT FrameProc(HWND hwnd, pw::UINT m, pw::WPARAM w, pw::LPARAM l) {
    return pw::DefWindowProc(hwnd, m, w, l);
}

struct Events : WebBrowserEvents {
    std::vector<std::string> asked;
    bool cancel = true;
    void OnBeforeNavigate2(const char* url, uint32_t, const char*, const void*, uint32_t,
                           const char*, int* cancelFlag) override {
        asked.push_back(url ? url : "(null)");
        *cancelFlag = cancel && std::string(url ? url : "") != "about:blank";
    }
};

class LiteHtmlHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pw::headless::Use());
        m_opener = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        platform::shell::UseRecordingShell(true);
        SetPageFolder(m_folder.Path().c_str());
        pw::WNDCLASS wc;
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "BrowserTestFrame";
        pw::RegisterClass(wc);
        m_frame = pw::CreateWindowEx(0, "BrowserTestFrame", "frame", pw::WS_VISIBLE, 100, 50, 400,
                                     300, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        ASSERT_EQ(m_host.Create(m_frame, &m_events), 1);
    }
    void TearDown() override {
        m_host.Close();
        SetPageFolder(nullptr);
        platform::shell::UseRecordingShell(false);
        text::SetGlyphSourceOpener(m_opener);
        pw::ResetWindows();
    }

    // The frame as the window shows it: a grey back buffer presented through
    // the window's sink, with the pane laid over it.
    const pw::HeadlessPresentSink& Show() {
        Pump();  // the pane draws at the next look at the queue
        Texture back(400, 300, kFrame);
        pw::GetWindowPresentSink(m_frame)->Present(
            {back.GetPixels(), back.GetStrideBytes(), 400, 300}, 0, 0, 400, 300, 0, 0);
        return *pw::headless::GetFramebuffer(m_frame);
    }
    void Pump() {
        pw::MSG msg;
        while (pw::PeekMessage(&msg, nullptr, 0, 0, pw::PM_REMOVE)) pw::DispatchMessage(&msg);
    }
    void Click(int x, int y) {
        pw::headless::InjectMouse(m_frame, pw::WM_LBUTTONDOWN, x, y, pw::MK_LBUTTON);
        pw::headless::InjectMouse(m_frame, pw::WM_LBUTTONUP, x, y, 0);
        Pump();
    }

    platform::files::TempFolder m_folder;
    text::GlyphSourceOpener m_opener = nullptr;
    HWND m_frame = nullptr;
    Events m_events;
    LiteHtmlHost m_host;
};

TEST_F(LiteHtmlHostTest, DrawsAColouredRunALineBreakAndAnEmotionImage) {
    m_folder.WriteFile("Emotion/01.gif", testsupport::MakeGif(20, 20, 0x0000FF, 19));
    m_host.Move(10, 20, 200, 100);
    ASSERT_EQ(m_host.LoadHtml("<body style=\"margin:0\"><FONT COLOR=\"#ff0000\">AB</FONT><BR>"
                              "<img src='Emotion\\01.gif' width=20 height=20 /></body>"),
              1);
    const auto& fb = Show();
    pw::headless::SaveWindowPng(m_frame, "LiteHtmlHostTest_pixels.png");

    // The pane sits at (10, 20) of the frame, white; the frame shows around it.
    EXPECT_EQ(fb.Pixel(9, 60), kFrame);
    EXPECT_EQ(fb.Pixel(210, 60), kFrame);
    EXPECT_EQ(fb.Pixel(150, 60), kWhite);
    // "AB" in red on the first line: two glyph boxes, x 1..4 and 7..10, y 1..10
    // (their last column is half covered).
    for (int x : {1, 3, 7, 9}) EXPECT_EQ(fb.Pixel(10 + x, 20 + 5), kRed) << x;
    EXPECT_EQ(fb.Pixel(10 + 0, 20 + 5), kWhite);
    EXPECT_EQ(fb.Pixel(10 + 6, 20 + 5), kWhite);
    EXPECT_EQ(fb.Pixel(10 + 13, 20 + 5), kWhite);
    // The image on the second line, 20 x 20 from the left edge, its last
    // column transparent; nothing of it on the first line.
    int top = -1;
    for (int y = 0; y < 100 && top < 0; ++y)
        if (fb.Pixel(10 + 5, 20 + y) == kBlue) top = y;
    EXPECT_EQ(top, 12);  // right below the 12-pixel first line
    EXPECT_EQ(fb.Pixel(10 + 0, 20 + top), kBlue);
    EXPECT_EQ(fb.Pixel(10 + 18, 20 + top + 19), kBlue);
    EXPECT_EQ(fb.Pixel(10 + 19, 20 + top + 10), kWhite);
    EXPECT_EQ(fb.Pixel(10 + 10, 20 + top + 20), kWhite);
    EXPECT_EQ(m_host.Container().LoadedFiles().size(), 1u);
}

TEST_F(LiteHtmlHostTest, WheelScrollsThePaneAndScrollToEndReachesTheBottom) {
    m_host.Move(0, 0, 200, 100);
    std::string page = "<body style=\"margin:0\">";
    for (int i = 0; i < 40; ++i) page += "<FONT COLOR=\"#ff0000\">A</FONT><BR>";
    ASSERT_EQ(m_host.LoadHtml((page + "</body>").c_str()), 1);
    int width = 0, height = 0;
    ASSERT_EQ(m_host.GetScrollSize(&width, &height), 1);
    EXPECT_EQ(height, 40 * 12);
    EXPECT_EQ(width, 200 - LiteHtmlHost::kScrollBarWidth);

    // One notch down, over the pane: the frame's message goes to the pane.
    pw::headless::InjectMouse(m_frame, pw::WM_MOUSEWHEEL, 50, 50,
                              pw::WPARAM(uint16_t(-pw::WHEEL_DELTA)) << 16);
    Pump();
    EXPECT_EQ(m_host.ScrollY(), LiteHtmlHost::kWheelStep);
    // The first line on screen is now line 4 (48 / 12): its glyph starts at y 1.
    const auto& fb = Show();
    EXPECT_EQ(fb.Pixel(2, 1), kRed);
    EXPECT_EQ(fb.Pixel(2, 0), kWhite);
    // The scroll bar shows at the right edge.
    EXPECT_NE(fb.Pixel(199, 50), kWhite);

    // Up past the top stops at 0; the far end is the last page of lines.
    pw::headless::InjectMouse(m_frame, pw::WM_MOUSEWHEEL, 50, 50,
                              pw::WPARAM(uint16_t(3 * pw::WHEEL_DELTA)) << 16);
    Pump();
    EXPECT_EQ(m_host.ScrollY(), 0);
    EXPECT_EQ(m_host.ScrollTo(0, -1), 1);
    EXPECT_EQ(m_host.ScrollY(), 40 * 12 - 100);

    // A wheel over the frame beside the pane does not reach it.
    m_host.ScrollTo(0, 0);
    pw::headless::InjectMouse(m_frame, pw::WM_MOUSEWHEEL, 300, 50,
                              pw::WPARAM(uint16_t(-pw::WHEEL_DELTA)) << 16);
    Pump();
    EXPECT_EQ(m_host.ScrollY(), 0);
}

TEST_F(LiteHtmlHostTest, AppendedWritesExtendTheOpenPage) {
    m_host.Move(0, 0, 200, 100);
    ASSERT_EQ(m_host.LoadHtml(""), 1);
    ASSERT_EQ(m_host.WriteHtml("<body style=\"margin:0\">", 0), 1);
    for (int i = 0; i < 3; ++i) {
        if (i) m_host.WriteHtml("<BR>", 0);
        m_host.WriteHtml(
            i == 1 ? "<FONT COLOR=\"#0000ff\">AA</FONT>" : "<FONT COLOR=\"#ff0000\">AA</FONT>", 0);
    }
    const auto& fb = Show();
    pw::headless::SaveWindowPng(m_frame, "LiteHtmlHostTest_append.png");
    EXPECT_EQ(fb.Pixel(2, 5), kRed);
    EXPECT_EQ(fb.Pixel(2, 12 + 5), kBlue);
    EXPECT_EQ(fb.Pixel(2, 24 + 5), kRed);
    EXPECT_EQ(fb.Pixel(2, 36 + 5), kWhite);
}

// A chat line ends with the scroll to the end: by then the pane shows it, in
// the frame the line arrived, without waiting for the next look at the queue.
TEST_F(LiteHtmlHostTest, ALineEndedByTheScrollToTheEndShowsAtOnce) {
    m_host.Move(0, 0, 200, 100);
    ASSERT_EQ(m_host.LoadHtml(""), 1);
    ASSERT_EQ(m_host.WriteHtml("<body style=\"margin:0\">", 0), 1);
    m_host.WriteHtml("<FONT COLOR=\"#ff0000\">AA</FONT>", 0);
    Show();
    m_host.WriteHtml("<BR>", 0);
    m_host.WriteHtml("<FONT COLOR=\"#0000ff\">AA</FONT>", 0);
    ASSERT_EQ(m_host.ScrollTo(0, -1), 1);
    // The frame presented before any message is looked at.
    Texture back(400, 300, kFrame);
    pw::GetWindowPresentSink(m_frame)->Present(
        {back.GetPixels(), back.GetStrideBytes(), 400, 300}, 0, 0, 400, 300, 0, 0);
    const auto& fb = *pw::headless::GetFramebuffer(m_frame);
    EXPECT_EQ(fb.Pixel(2, 5), kRed);
    EXPECT_EQ(fb.Pixel(2, 12 + 5), kBlue);
}

TEST_F(LiteHtmlHostTest, HostileLinesAndPagesStayBounded) {
    // One chat line of 2^31 spanned columns had litehtml allocate 32 GB; 21
    // nested tables took seconds; a page's margin-top of -2^31 pixels overflowed
    // the page's sums.
    m_host.Move(0, 0, 200, 100);
    ASSERT_EQ(m_host.LoadHtml(""), 1);
    ASSERT_EQ(m_host.WriteHtml("<body style=\"margin:0;margin-top:-2147483648px\">", 0), 1);
    std::string nested;
    for (int i = 0; i < 21; ++i) nested += "<table><tr><td>";
    const std::string lines[] = {
        "<table><tr><td colspan=2147483647>a</td></tr></table>",
        "<table><tr><td rowspan=2147483647 colspan=10000000>a</td></tr></table>",
        nested + "a",
        "<div style=\"margin-top:-2147483648px;height:2147483647px\">a</div>",
    };
    for (const std::string& line : lines) {
        m_host.WriteHtml("<BR>", 0);
        m_host.WriteHtml(line.c_str(), 0);
    }
    int width = 0, height = 0;
    ASSERT_EQ(1, m_host.GetScrollSize(&width, &height));
    EXPECT_LE(width, 200 * 128);
    EXPECT_LE(height, 40000);
    Show();
}

TEST_F(LiteHtmlHostTest, TheTranscriptKeepsItsMostRecentLines) {
    // Lines were never dropped: a long evening grew the transcript without end.
    m_host.Move(0, 0, 200, 100);
    ASSERT_EQ(m_host.LoadHtml(""), 1);
    ASSERT_EQ(m_host.WriteHtml("<body style=\"margin:0\">", 0), 1);
    const int kept = static_cast<int>(LiteHtmlHost::kMaxBlocks) * LiteHtmlHost::kBlockLines;
    auto append = [&](int lines) {
        for (int i = 0; i < lines; ++i) {
            m_host.WriteHtml("<BR>", 0);
            m_host.WriteHtml("<FONT COLOR=\"#ff0000\">AA</FONT>", 0);
        }
        int width = 0, height = 0;
        EXPECT_EQ(1, m_host.GetScrollSize(&width, &height));
        return height;
    };
    const int few = append(100);
    const int full = append(kept);
    const int later = append(kept / 2);
    const int lineHeight = few / 100;
    ASSERT_GT(lineHeight, 0);
    EXPECT_GE(full, (kept - LiteHtmlHost::kBlockLines) * lineHeight);
    EXPECT_LE(later, full + LiteHtmlHost::kBlockLines * lineHeight);
    // The newest line is still there at the end.
    m_host.ScrollTo(0, -1);
    const auto& fb = Show();
    EXPECT_EQ(kRed, fb.Pixel(2, 100 - lineHeight + 5));
}

TEST_F(LiteHtmlHostTest, TheWrittenPageKeepsOnlyWhatTheTranscriptShows) {
    // The document's text kept every line ever written, long after the
    // transcript had dropped it; a refresh then laid it all out as one page.
    m_host.Move(0, 0, 200, 100);
    ASSERT_EQ(m_host.LoadHtml(""), 1);
    const std::string page = "<body style=\"margin:0\">";
    ASSERT_EQ(m_host.WriteHtml(page.c_str(), 0), 1);
    const std::string line = "<FONT COLOR=\"#ff0000\">AA</FONT>";
    const size_t kept = LiteHtmlHost::kMaxBlocks * LiteHtmlHost::kBlockLines;
    for (size_t i = 0; i < 3 * kept; ++i) {
        m_host.WriteHtml("<BR>", 0);
        m_host.WriteHtml(line.c_str(), 0);
    }
    const std::string& html = m_host.Document().html;
    EXPECT_EQ(html.compare(0, page.size(), page), 0);
    // A block holds its lines from one edge to the next: kBlockLines + 1.
    const size_t most = (LiteHtmlHost::kMaxBlocks + 1) * (LiteHtmlHost::kBlockLines + 1);
    EXPECT_LE(html.size(), page.size() + most * (4 + line.size()));
    EXPECT_GE(html.size(), page.size() + (kept - LiteHtmlHost::kBlockLines) * (4 + line.size()));
    int width = 0, height = 0;
    ASSERT_EQ(1, m_host.GetScrollSize(&width, &height));
    m_host.Refresh();
    int refreshedWidth = 0, refreshedHeight = 0;
    ASSERT_EQ(1, m_host.GetScrollSize(&refreshedWidth, &refreshedHeight));
    EXPECT_EQ(refreshedHeight, height);
    // Lines written after the refresh still join the transcript at its end.
    m_host.WriteHtml("<BR>", 0);
    m_host.WriteHtml("<FONT COLOR=\"#0000ff\">AA</FONT>", 0);
    m_host.ScrollTo(0, -1);
    const auto& fb = Show();
    EXPECT_EQ(kBlue, fb.Pixel(2, 100 - 12 + 5));
    EXPECT_EQ(kRed, fb.Pixel(2, 100 - 24 + 5));
}

TEST_F(LiteHtmlHostTest, LinesKeepTheirPlacesAcrossTheTranscriptsBlocks) {
    m_host.Move(0, 0, 200, 100);
    m_host.LoadHtml("");
    m_host.WriteHtml("<html><body style=\"margin:0\">", 0);
    const int lines = 3 * LiteHtmlHost::kBlockLines + 5;
    for (int i = 0; i < lines; ++i) {
        if (i) m_host.WriteHtml("<BR>", 0);
        if (i == lines - 3)
            m_host.WriteHtml("<a href=\"FACE:7\">AAAA</a>", 0);
        else
            m_host.WriteHtml(
                i % 2 ? "<FONT COLOR=\"#0000ff\">AA</FONT>" : "<FONT COLOR=\"#ff0000\">AA</FONT>",
                0);
    }
    int width = 0, height = 0;
    ASSERT_EQ(m_host.GetScrollSize(&width, &height), 1);
    EXPECT_EQ(height, lines * 12);  // no line lost or added where a block ends
    for (int first : {0, 30, 31, 32, 33, 63, 64, 65, lines - 9}) {
        m_host.ScrollTo(0, first * 12);
        const auto& fb = Show();
        for (int row = 0; row < 8; ++row) {
            int line = first + row;
            if (line == lines - 3) continue;
            EXPECT_EQ(fb.Pixel(2, row * 12 + 5), line % 2 ? kBlue : kRed) << line;
            EXPECT_EQ(fb.Pixel(2, row * 12), kWhite) << line;
        }
    }
    // The far end and a link in the last block.
    m_host.ScrollTo(0, -1);
    EXPECT_EQ(m_host.ScrollY(), lines * 12 - 100);
    m_events.asked.clear();
    Click(5, 100 - 3 * 12 + 5);
    EXPECT_EQ(m_events.asked, std::vector<std::string>{"FACE:7"});
}

TEST_F(LiteHtmlHostTest, ALinkClickIsCancelledThroughBeforeNavigate2) {
    m_host.Move(0, 0, 200, 100);
    m_host.LoadHtml("<body style=\"margin:0\"><a href=\"FACE:12\">AAAA</a></body>");
    m_events.asked.clear();
    Click(5, 5);
    EXPECT_EQ(m_events.asked, std::vector<std::string>{"FACE:12"});
    EXPECT_EQ(m_host.Document().url, "about:blank");
    EXPECT_NE(m_host.Document().html.find("FACE:12"), std::string::npos);

    // Beside the link nothing is asked.
    Click(150, 50);
    EXPECT_EQ(m_events.asked.size(), 1u);

    // Accepted, an http address becomes a framed pane with the address; a
    // click on it opens the user's browser and the pane stays.
    m_host.LoadHtml("<body style=\"margin:0\"><a href=\"http://example.com/x\">AAAA</a></body>");
    m_events.cancel = false;
    Click(5, 5);
    EXPECT_EQ(m_host.Document().url, "http://example.com/x");
    EXPECT_EQ(m_host.Document().kind, PageKind::Remote);
    EXPECT_TRUE(platform::shell::TakeRecordedOpens().empty());
    Click(20, 20);
    EXPECT_EQ(platform::shell::TakeRecordedOpens(),
              std::vector<std::string>{"http://example.com/x"});
    EXPECT_EQ(m_host.Document().kind, PageKind::Remote);
}

TEST_F(LiteHtmlHostTest, RightButtonPostsTheContextMenuToTheParent) {
    m_host.Move(0, 0, 200, 100);
    m_host.LoadHtml("x");
    pw::headless::InjectMouse(m_frame, pw::WM_RBUTTONDOWN, 30, 40, pw::MK_RBUTTON);
    pw::headless::InjectMouse(m_frame, pw::WM_RBUTTONUP, 30, 40, 0);
    std::vector<pw::MSG> toFrame;
    pw::MSG msg;
    while (pw::PeekMessage(&msg, nullptr, 0, 0, pw::PM_REMOVE)) {
        if (msg.message == pw::WM_CONTEXTMENU) toFrame.push_back(msg);
        pw::DispatchMessage(&msg);
    }
    ASSERT_EQ(toFrame.size(), 1u);
    EXPECT_EQ(toFrame[0].hwnd, m_frame);
    EXPECT_EQ(toFrame[0].wParam, 130u);  // screen coordinates: the frame is at (100, 50)
    EXPECT_EQ(toFrame[0].lParam, 90);
}

TEST_F(LiteHtmlHostTest, RemoteImagesScriptsAndOutsideFilesLoadAndRunNothing) {
    m_folder.WriteFile("inside.gif", testsupport::MakeGif(4, 4, 0x0000FF));
    m_host.Move(0, 0, 200, 100);
    m_host.LoadHtml("<body style=\"margin:0\">");
    m_host.WriteHtml(
        "<FONT COLOR=\"#ff0000\"><img src=\"http://example.com/a.gif\"><img "
        "src=\"https://example.com/b.gif\"><img src=\"//example.com/c.gif\">"
        "<script>document.write('<b>AAAA</b>');location='http://example.com/';</script>"
        "<img src=\"../inside.gif\"><img src=\"/etc/hostname\"><img src=\"x.gif\" "
        "onerror=\"location='http://example.com/'\"></FONT>",
        0);
    const auto& fb = Show();
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 200; x += 3) ASSERT_EQ(fb.Pixel(x, y), kWhite) << x << "," << y;
    EXPECT_TRUE(m_host.Container().LoadedFiles().empty());
    EXPECT_EQ(m_events.asked, std::vector<std::string>{"about:blank"});
    EXPECT_TRUE(platform::shell::TakeRecordedOpens().empty());
    EXPECT_EQ(m_host.Document().url, "about:blank");
}

TEST(PageFileTest, OnlyFilesUnderTheFolderAreResolved) {
    platform::files::TempFolder folder;
    folder.WriteFile("Emotion/01.gif", "GIF89a");
    folder.WriteFile("page.html", "<p>x</p>");
    std::string root = folder.Path();
    std::string emotion = root + "Emotion/01.gif";
    struct Case {
        std::string src;
        std::string expected;
    } cases[] = {
        {"Emotion\\01.gif", emotion},
        {"emotion/01.GIF", emotion},
        {root + "Emotion\\01.gif", emotion},
        {"file://" + root + "Emotion/01.gif", emotion},
        {"Emotion/../Emotion/01.gif", emotion},
        {"page.html", root + "page.html"},
        {"../" + std::string(), ""},
        {"Emotion/../../x.gif", ""},
        {"/etc/hostname", ""},
        {"http://example.com/01.gif", ""},
        {"https://example.com/01.gif", ""},
        {"//example.com/01.gif", ""},
        {"data:image/gif;base64,R0lGOD", ""},
        {"Emotion/02.gif", ""},
        {"Emotion", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePageFile(c.src, root), c.expected) << c.src;
}

TEST(GifDecodeTest, FirstFrameWithItsTransparentColour) {
    std::string gif = testsupport::MakeGif(3, 2, 0x112233, 1);
    auto image = DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), gif.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(image->Row(1)[0], 0xFF112233u);
    EXPECT_EQ(image->Row(1)[1], 0u);
    EXPECT_EQ(image->Row(0)[2], 0xFF112233u);
    // Anything else, or a cut file, is no image.
    EXPECT_EQ(DecodeGif(reinterpret_cast<const uint8_t*>("GIF89a"), 6), nullptr);
    EXPECT_EQ(DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), gif.size() / 2), nullptr);
    EXPECT_EQ(DecodeGif(reinterpret_cast<const uint8_t*>("\x89PNG\r\n"), 6), nullptr);
}

}  // namespace
