// RichView: the chat transcript. A browser host over the main window shows
// the page "ChatView.html", kept open, to which every chat line is appended
// as coloured HTML; the view follows its end. No link of the transcript is
// ever followed: a click shows the link's two parts in a message box.
#pragma once

#include <string>

#include "framework/browser/WebBrowserHost.h"
#include "framework/panels/NativePane.h"

class RichView : public NativePane, public WebBrowserEvents {
public:
    RichView() = default;
    ~RichView() override;

    int OnCreate(int width, int height) override;
    void OnMove(int x, int y) override;
    void OnSize(int width, int height) override;
    void OnShow(int visible) override;
    void OnDetach(int release) override;
    void ShowNative(bool show) override;

    void OnBeforeNavigate2(const char* url, uint32_t flags, const char* targetFrame,
                           const void* postData, uint32_t postDataLength, const char* headers,
                           int* cancel) override;

    // Each returns the write's result; 0 without a host.
    int AppendText(const char* text, uint32_t colour);
    int AppendLineBreak();
    int ScrollToEnd();

    WebBrowserHost* GetHost() const { return m_pHost; }
    const std::string& GetPage() const { return m_strPage; }

private:
    std::string m_strPage;
    WebBrowserHost* m_pHost = nullptr;
};

// A chat text as it is written: an unterminated tag at its end (a line cut
// in the middle of one) is dropped, so it can't take the closing tag and
// the lines after it into itself. A '<' that opens no tag ("1<2") is text.
std::string DropUnterminatedTag(const char* text);
// Caption and text of the box a transcript link shows: the part before the
// first colon (at most 31 bytes) and the part after it up to the first
// blank (at most 255 bytes), each cut at a whole character.
void SplitLinkAddress(const char* url, std::string* caption, std::string* text);
