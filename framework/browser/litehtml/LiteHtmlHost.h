// The real WebBrowserHost: litehtml lays the page out and HtmlContainer draws
// it into a child window of the parent ("LiteHtmlPane"), which the window
// layer lays over the frame. The pane scrolls with the wheel and its
// scroll bar, follows links through BeforeNavigate2, and hands its right
// button to the parent as WM_CONTEXTMENU. An http or https page is shown as
// a framed box holding its address; a click on it opens the address in the
// user's own browser.
//
// Text appended to an open page (the chat transcript) is kept in blocks of
// its own, each a small litehtml document parsed with the page's head and
// body, laid out one under the other below the page. A write lays out only
// the last block and a redraw draws only the blocks on screen, so a line
// costs the same whether the transcript holds ten lines or thousands. A new
// block begins at a line break once the last one holds kBlockLines of them;
// the block's edge is that break. A block off screen keeps only what was
// written into it and its measures: its document, the bulk of a line's heap,
// is parsed again when it comes back into view or is laid out anew.
#pragma once

#include <litehtml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Texture.h"
#include "framework/browser/BrowserHostBase.h"
#include "framework/browser/litehtml/HtmlContainer.h"

class LiteHtmlHost final : public BrowserHostBase {
public:
    static constexpr int kScrollBarWidth = 16;
    static constexpr int kWheelStep = 48;  // pixels per notch
    static constexpr int kBlockLines = 32;
    // The transcript keeps its most recent blocks, a few thousand lines:
    // what a player scrolls back to. Older blocks are dropped.
    static constexpr size_t kMaxBlocks = 100;

    LiteHtmlHost();
    ~LiteHtmlHost() override;

    HWND GetPaneWindow() const { return m_pane; }
    int ScrollX() const { return m_scrollX; }
    int ScrollY() const { return m_scrollY; }
    const HtmlContainer& Container() const { return m_container; }
    // Lays the whole page out again at the pane's width (what a resize costs).
    void Relayout();
    // Lays out and draws what changed since the last time; the message queue
    // calls it whenever it looks for messages.
    void Flush();

    // The pane's window procedure.
    static platform::window::LRESULT PaneProc(HWND hwnd, platform::window::UINT message,
                                              platform::window::WPARAM wParam,
                                              platform::window::LPARAM lParam);

protected:
    bool OpenControl(HWND parent) override;
    void CloseControl() override;
    void PlaceControl(const RECT& rect) override;
    void DocumentChanged(const std::string* appended) override;
    void ScrollDocument(int x, int y) override;
    bool DocumentScrollSize(int* width, int* height) override;

private:
    platform::window::LRESULT OnPaneMessage(platform::window::UINT message,
                                            platform::window::WPARAM wParam,
                                            platform::window::LPARAM lParam);
    struct Block {
        std::shared_ptr<litehtml::document> doc;  // null while parked
        litehtml::element::ptr body;
        std::string written;         // GBK of its writes, one after another
        std::vector<uint32_t> ends;  // where each write ends in `written`
        size_t source = 0;           // bytes of the document's text its writes took
        int breaks = 0;              // line breaks written into it
        int top = 0;                 // page y of its content
        int height = 0;              // content height
        int width = 0;               // its document's width
        int contentTop = 0;          // y of the content in its own document
        int laidOutAt = 0;           // the width it was laid out at
        bool layoutDue = true;
    };
    // A document and the offset of page coordinates in it.
    struct Hit {
        litehtml::document* doc = nullptr;
        int dy = 0;
    };

    void Build();
    void EnsureLayout();
    void LayOutBlock(Block& block);
    void StackBlocks();
    void Redraw();
    void ClampScroll();
    int ViewWidth() const;
    void Append(const std::string& gbk);
    bool StartBlock();
    bool ParseBlock(Block& block);
    void ParkBlock(Block& block);
    void ParkBlocksOffScreen();
    void DropOldestBlocks();
    Hit DocumentAt(int pageY);
    void OnMouseButton(bool down, int x, int y);

    HWND m_pane = nullptr;
    HtmlContainer m_container;
    std::shared_ptr<litehtml::document> m_page;
    litehtml::element::ptr m_body;
    std::string m_prefix;         // UTF-8 of the page, which every block is parsed with
    size_t m_prefixChildren = 0;  // what the page's body holds of its own
    std::vector<Block> m_blocks;
    int m_blocksTop = 0;    // page y where the blocks begin: the end of the body's content
    int m_belowBlocks = 0;  // the page's height below its body's content
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    litehtml::document* m_hover = nullptr;
    bool m_tailDue = false;  // only the last block needs laying out
    std::unique_ptr<Texture> m_canvas;
    int m_width = 0;
    int m_height = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_barShown = false;
    bool m_layoutDue = false;
    bool m_drawDue = false;
    int m_poll = 0;
    std::string m_pendingLink;  // UTF-8, followed once litehtml is done with the click
};
