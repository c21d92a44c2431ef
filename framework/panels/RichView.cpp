/*
 * Feeds chat lines as HTML to a browser host laid over the control's rectangle and answers link
 * clicks itself. OnCreate makes the host and writes the stored page to it; after that AppendText,
 * AppendLineBreak and ScrollToEnd act on that host, and do nothing while m_pHost is null. The host
 * is placed separately from the control, so OnMove, OnSize, OnShow and ShowNative pass position or
 * hiding on to it. The view owns the host until OnDetach with a release, or the destructor,
 * deletes it.
 */
#include "framework/panels/RichView.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Environment.h"
#include "engine/core/GbkText.h"
#include "engine/gui/GuiKernel.h"
#include "engine/pack/FileData.h"
#include "platform/window/MessageBox.h"

namespace {

namespace pw = platform::window;

// The bytes of `text` that hold whole characters within `limit` bytes.
size_t CutAtCharacter(const char* text, size_t length, size_t limit) {
    size_t cut = 0;
    // Stops before the character that would cross either bound: sixteen two-byte characters with a
    // limit of 31 give 30, since the last one would end at 32.
    while (cut < length) {
        size_t next = static_cast<size_t>(GbkNextChar(text + cut) - text);
        if (next > limit || next > length) break;
        cut = next;
    }
    return cut;
}

}  // namespace

std::string DropUnterminatedTag(const char* text) {
    if (!text) return "";
    const char* open = nullptr;  // the last '<' not yet closed by a '>'
    for (const char* p = text; *p; p = GbkNextChar(p)) {
        // Only what an HTML parser reads as a tag opens one: "1<2" is text.
        const char next = p[1];
        const bool tag = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                         next == '/' || next == '!' || next == '?';
        // The mark is where the text is cut if no '>' follows, so "hi <b" becomes "hi " with its
        // blank kept.
        if (*p == '<' && tag) open = p;
        if (*p == '>') open = nullptr;
    }
    return open ? std::string(text, open) : std::string(text);
}

void SplitLinkAddress(const char* url, std::string* caption, std::string* text) {
    const char* colon = std::strchr(url, ':');
    size_t head = colon ? size_t(colon - url) : std::strlen(url);
    // For "news:hello world" the caption is "news" and the text "hello"; without a colon the
    // address itself is the caption and the text stays empty.
    caption->assign(url, CutAtCharacter(url, head, 31));
    text->clear();
    if (!colon) return;
    const char* rest = colon + 1;
    size_t tail = 0;
    while (rest[tail] && rest[tail] != ' ' && rest[tail] != '\t' && rest[tail] != '\r' &&
           rest[tail] != '\n')
        ++tail;
    text->assign(rest, CutAtCharacter(rest, tail, 255));
}

RichView::~RichView() {
    // Normally gone with OnDetach(1); a view deleted without it still closes
    // its pane.
    delete m_pHost;
}

int RichView::OnCreate(int width, int height) {
    m_pHost = CreateWebBrowserHost();
    if (!m_pHost->Create(GetHwnd(), static_cast<WebBrowserEvents*>(this))) {
        delete m_pHost;
        m_pHost = nullptr;
        return 0;
    }
    m_pHost->SetUiFlags(DOCHOSTUIFLAG_NO3DBORDER);
    size_t size = 0;
    // A page that can't be loaded does not fail the creation: m_strPage keeps what it had, which
    // is nothing in a new view.
    if (void* data = LoadFileData(GetFullPath("ChatView.html"), &size, false)) {
        m_strPage.assign(static_cast<const char*>(data), size);
        FreeFileBuffer(data);
    }
    m_pHost->LoadHtml("");
    m_pHost->WriteHtml(m_strPage.c_str(), 0);
    return 1;
}

void RichView::OnMove(int x, int y) {
    GUI::OnMove(x, y);
    // A hidden view's host stays collapsed; moving it here would bring it back over the window.
    if (!m_pHost || !IsVisible()) return;
    m_pHost->Move(GetAbsX() + 1, GetAbsY() + 1, GetWidth() - 2, GetHeight() - 22);
}

void RichView::OnSize(int width, int height) {
    GUI::OnSize(width, height);
    if (!m_pHost || !IsVisible()) return;
    // Leaves a one-pixel border on each side: a 300 by 200 control gets a 298 by 198 host.
    m_pHost->Move(GetAbsX() + 1, GetAbsY() + 1, width - 2, height - 2);
}

void RichView::OnShow(int visible) {
    GUI::OnShow(visible);
    if (m_pHost && !IsVisible()) m_pHost->Move(0, 0, 0, 0);
}

void RichView::ShowNative(bool show) {
    if (m_pHost && !show) m_pHost->Move(0, 0, 0, 0);
}

void RichView::OnDetach(int release) {
    GUI::OnDetach(release);
    if (release) {
        delete m_pHost;
        // The null keeps the destructor from deleting the host again; with release 0 the host
        // lives on.
        m_pHost = nullptr;
    }
}

void RichView::OnBeforeNavigate2(const char* url, uint32_t flags, const char* targetFrame,
                                 const void* postData, uint32_t postDataLength, const char* headers,
                                 int* cancel) {
    if (!url || std::strcmp(url, "about:blank") == 0) {
        *cancel = 0;
        return;
    }
    std::string caption, text;
    SplitLinkAddress(url, &caption, &text);
    pw::ShowMessageBox(0, text.c_str(), caption.c_str(), pw::MB_OK);
    *cancel = 1;
}

int RichView::AppendText(const char* text, uint32_t colour) {
    if (!m_pHost) return 0;
    char open[32];
    // The mask leaves six hex digits, so the tag is 22 characters and fits the buffer: 0xFF8000
    // gives #ff8000.
    std::snprintf(open, sizeof open, "<FONT COLOR=\"#%06x\">", colour & 0xFFFFFFu);
    // No cap on the line: a long chat line is written whole.
    std::string line = open + DropUnterminatedTag(text) + "</FONT>";
    return m_pHost->WriteHtml(line.c_str(), 0);
}

int RichView::AppendLineBreak() {
    return m_pHost ? m_pHost->WriteHtml("<BR>", 0) : 0;
}

int RichView::ScrollToEnd() {
    return m_pHost ? m_pHost->ScrollTo(0, -1) : 0;
}
