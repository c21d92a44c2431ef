/*
 * Shows a page in a child window: litehtml lays it out, a texture receives the drawing, and its
 * pixels are handed to the window. The page is one document, and text appended later goes into
 * blocks stacked below its body, each a small document of its own, so a new chat line costs the
 * layout of one block and not of the whole log. Blocks off screen are parked, keeping only their
 * text and measures, and are parsed again when needed. Changes merely set the flags m_layoutDue,
 * m_tailDue and m_drawDue; Flush, scrolling and mouse input act on them. Layout must come before
 * drawing, scrolling or hit testing, since all three rely on the block positions it sets.
 */
#include "framework/browser/litehtml/LiteHtmlHost.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "framework/browser/litehtml/HtmlBounds.h"
#include "platform/files/Files.h"
#include "platform/shell/Shell.h"
#include "platform/text/GbkText.h"
#include "platform/window/ChildWindows.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"

namespace {

namespace pw = platform::window;
using pw::LPARAM;
using pw::LRESULT;
using pw::UINT;
using pw::WPARAM;

constexpr const char* kPaneClass = "LiteHtmlPane";
constexpr uint32_t kPageColour = 0xFFFFFFFF;
constexpr uint32_t kTrackColour = 0xFFF0F0F0;
constexpr uint32_t kThumbColour = 0xFFC0C0C0;

// Leads from a window handle to its host, as PaneProc is a plain function without an object. An
// entry lives from WM_CREATE to WM_NCDESTROY.
std::map<HWND, LiteHtmlHost*>& Panes() {
    static std::map<HWND, LiteHtmlHost*> panes;
    return panes;
}

// A remote page is never fetched: the pane shows where it leads.
std::string RemotePage(const std::string& url) {
    // The address is escaped, so its characters show as text and cannot end the span. The box
    // holds no link: a click anywhere on a remote page is handled in WM_LBUTTONUP.
    return "<html><body style=\"margin:0\"><div style=\"margin:4px;padding:6px;border:1px solid "
           "#7f9db9;background-color:#f4f7fc;cursor:pointer\"><span style=\"color:#0000ff;"
           "text-decoration:underline\">" +
           EscapeHtml(url) + "</span></div></body></html>";
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ReadText(const std::string& path) {
    std::string text;
    platform::files::FileHandle file(platform::files::OpenFile(path.c_str(), "rb"));
    if (!file) return text;
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
    return text;
}

}  // namespace

LiteHtmlHost::LiteHtmlHost() {
    // The link is only noted here, because this call comes from inside litehtml's handling of the
    // mouse button, and following it could destroy the document still at work. WM_LBUTTONUP picks
    // it up afterwards.
    m_container.onAnchor = [this](const std::string& url) { m_pendingLink = url; };
    m_container.onCursor = [](bool hand) {
        pw::SetCursor(pw::LoadCursor(hand ? pw::IDC_HAND : pw::IDC_ARROW));
    };
}

LiteHtmlHost::~LiteHtmlHost() {
    Close();
}

LRESULT LiteHtmlHost::PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == pw::WM_CREATE) {
        const auto* create = reinterpret_cast<const pw::CREATESTRUCT*>(lParam);
        Panes()[hwnd] = static_cast<LiteHtmlHost*>(create->lpCreateParams);
        return 0;
    }
    auto it = Panes().find(hwnd);
    // Messages that arrive before WM_CREATE or after WM_NCDESTROY have no host and get the default
    // treatment.
    if (it == Panes().end()) return pw::DefWindowProc(hwnd, message, wParam, lParam);
    LiteHtmlHost* host = it->second;
    if (message == pw::WM_NCDESTROY) {
        Panes().erase(it);
        // CloseControl has already cleared m_pane when it destroys the window itself; this covers
        // a window destroyed from elsewhere, such as along with its parent.
        if (host->m_pane == hwnd) host->m_pane = nullptr;
        return 0;
    }
    return host->OnPaneMessage(message, wParam, lParam);
}

bool LiteHtmlHost::OpenControl(HWND parent) {
    pw::WNDCLASS wc;
    wc.lpfnWndProc = PaneProc;
    wc.hCursor = pw::LoadCursor(pw::IDC_ARROW);
    wc.lpszClassName = kPaneClass;
    pw::RegisterClass(wc);  // already there after the first pane
    RECT client;
    pw::GetClientRect(parent, &client);
    // `this` travels as the creation parameter and is what PaneProc stores on WM_CREATE.
    m_pane = pw::CreateWindowEx(0, kPaneClass, "", pw::WS_CHILD | pw::WS_VISIBLE, 0, 0,
                                client.right, client.bottom, parent, this);
    if (m_pane) m_poll = pw::AddPollSource([this] { Flush(); });
    return m_pane != nullptr;
}

void LiteHtmlHost::CloseControl() {
    // m_pane is cleared and the poll source removed before the window is destroyed, so that
    // messages sent during the destruction cannot draw to a dying pane.
    HWND pane = m_pane;
    m_pane = nullptr;
    if (m_poll) pw::RemovePollSource(m_poll);
    m_poll = 0;
    m_layoutDue = m_tailDue = m_drawDue = false;
    if (pw::IsWindow(pane)) pw::DestroyWindow(pane);
    m_page.reset();
    m_body.reset();
    m_blocks.clear();
    // A bare pointer into one of the documents just released, so it must go with them.
    m_hover = nullptr;
    m_canvas.reset();
    m_scrollX = m_scrollY = 0;
}

void LiteHtmlHost::PlaceControl(const RECT& rect) {
    // The host's own width and height are not touched here; they are taken from WM_SIZE.
    if (pw::IsWindow(m_pane))
        pw::SetWindowPos(m_pane, nullptr, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, pw::SWP_NOZORDER | pw::SWP_NOACTIVATE);
}

namespace {

// litehtml parses a fragment as a whole document and appends its html
// element, so what that document's body holds is moved up into `body` (a
// nested body would bring its margins along).
void AppendFragment(litehtml::document& doc, const litehtml::element::ptr& body,
                    const std::string& gbk) {
    // Only children from this index on are new; those already in the body must stay where they
    // are.
    const size_t before = body->get_children_count();
    doc.append_children_from_utf8(*body, text::GbkToUtf8(gbk).c_str());
    std::vector<litehtml::element::ptr> added;
    for (size_t i = before; i < body->get_children_count(); ++i)
        added.push_back(body->get_child(static_cast<int>(i)));
    // The new children are listed first and removed second, as removing while walking by index
    // would skip some.
    for (const auto& element : added) body->removeChild(element);
    for (const auto& element : added) {
        if (std::strcmp(element->get_tagName(), "html") != 0) {
            body->appendChild(element);
            continue;
        }
        for (size_t i = 0; i < element->get_children_count(); ++i) {
            litehtml::element::ptr part = element->get_child(static_cast<int>(i));
            // Of the html element only the body's content is carried over; a head beside it is
            // left behind.
            if (std::strcmp(part->get_tagName(), "body") != 0) continue;
            std::vector<litehtml::element::ptr> moved;
            for (size_t j = 0; j < part->get_children_count(); ++j)
                moved.push_back(part->get_child(static_cast<int>(j)));
            for (const auto& child : moved) body->appendChild(child);
        }
    }
}

// True for a write that is a single line break and nothing else: spaces and slashes are dropped
// and capitals lowered, so "<BR />" counts, while "<br>text" and "<br><br>" do not.
bool IsLineBreak(const std::string& gbk) {
    std::string t;
    for (char c : gbk)
        if (c != ' ' && c != '/') t += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t == "<br>";
}

}  // namespace

void LiteHtmlHost::Build() {
    const BrowserDocument& doc = Document();
    // The same written page again (a refresh): its lines stay in their blocks,
    // parsed again with the page.
    std::vector<Block> kept;
    // doc.html is the page followed by everything appended since, and pageBytes is where the page
    // itself ends. Only when something follows the page are there blocks worth keeping.
    if (doc.kind == PageKind::Blank && doc.html.size() > doc.pageBytes) kept.swap(m_blocks);
    m_page.reset();
    m_body.reset();
    m_blocks.clear();
    m_hover = nullptr;
    std::string gbk;
    switch (doc.kind) {
        case PageKind::Blank:
            gbk = doc.html.substr(0, doc.pageBytes);
            break;
        case PageKind::Local: {
            std::string path = ResolvePageFile(doc.url, PageFolder());
            // A file outside the folder leaves the text empty, and the pane shows an empty page.
            if (!path.empty()) gbk = ReadText(path);
            break;
        }
        case PageKind::Remote:
            gbk = RemotePage(doc.url);
            break;
    }
    // Both must be set before parsing, which may already load images and evaluate media queries.
    m_container.SetFolder(PageFolder());
    m_container.SetViewSize(m_width, m_height);
    std::string bounded;
    // The bounded text is kept in m_prefix because every block parses it again for its styles. A
    // page over the limits is shown as escaped text.
    m_prefix = text::GbkToUtf8(BoundHtml(gbk, kPageLimits, &bounded) ? bounded : EscapeHtml(gbk));
    m_page =
        litehtml::document::createFromUTF8(m_prefix.c_str(), &m_container, m_container.Context());
    if (m_page && m_page->root()) m_body = m_page->root()->select_one("body");
    // Tells ParseBlock how many children at the front of a fresh body are the page's own and have
    // to be removed.
    m_prefixChildren = m_body ? m_body->get_children_count() : 0;
    if (!m_body) return;
    // The kept blocks still hold documents made from the old page. Parking drops these, so each is
    // parsed against the new m_prefix when next needed.
    for (Block& block : kept) ParkBlock(block);
    m_blocks = std::move(kept);
}

// A block is the page parsed again, without what the page's body holds of its
// own: it inherits the page's styles and adds only what is written into it.
bool LiteHtmlHost::StartBlock() {
    Block block;
    // The block joins the list only once parsed, so on failure the list is unchanged.
    if (!ParseBlock(block)) return false;
    m_blocks.push_back(std::move(block));
    return true;
}

// Each write is its own fragment again, as it was when appended, so a write
// left open does not reach into the next.
bool LiteHtmlHost::ParseBlock(Block& block) {
    auto doc =
        litehtml::document::createFromUTF8(m_prefix.c_str(), &m_container, m_container.Context());
    if (!doc || !doc->root()) return false;
    litehtml::element::ptr body = doc->root()->select_one("body");
    if (!body) return false;
    // Always index 0, since the rest move down after each removal.
    for (size_t i = 0; i < m_prefixChildren && body->get_children_count() > 0; ++i)
        body->removeChild(body->get_child(0));
    size_t from = 0;
    // `ends` holds the offset in `written` where each write stops: "<b>a" followed by "b" gives
    // ends 4 and 5, and two fragments, so the open <b> stays in the first.
    for (uint32_t end : block.ends) {
        AppendFragment(*doc, body, block.written.substr(from, end - from));
        from = end;
    }
    // Stored only after everything succeeded; a failed parse leaves the block as it was.
    block.doc = std::move(doc);
    block.body = std::move(body);
    block.layoutDue = true;
    return true;
}

// The block's text and measures stay, so it still takes its room in the stack and the scroll
// range.
void LiteHtmlHost::ParkBlock(Block& block) {
    if (!block.doc) return;
    if (m_hover == block.doc.get()) m_hover = nullptr;
    block.body.reset();
    block.doc.reset();
}

// What is not on screen keeps only its text; the last block takes the writes.
void LiteHtmlHost::ParkBlocksOffScreen() {
    // `i + 1 < size` spares the last block and also holds for an empty list, where `size - 1`
    // would wrap round.
    for (size_t i = 0; i + 1 < m_blocks.size(); ++i) {
        Block& block = m_blocks[i];
        const int top = block.top - m_scrollY;
        if (top >= m_height || top + block.height <= 0) ParkBlock(block);
    }
}

// A view scrolled back keeps showing the same lines while the oldest go.
void LiteHtmlHost::DropOldestBlocks() {
    while (m_blocks.size() > kMaxBlocks) {
        const Block& oldest = m_blocks.front();
        if (m_hover == oldest.doc.get()) m_hover = nullptr;
        // Everything below moves up by this height, so the scroll position moves with it: at 500,
        // dropping a block of 200 gives 300.
        m_scrollY = std::max(0, m_scrollY - oldest.height);
        // `source` counts bytes as they were written, before clamping or escaping changed their
        // length, so it measures the original text and not `written`.
        ForgetOldestWrites(oldest.source);
        m_blocks.erase(m_blocks.begin());
    }
}

void LiteHtmlHost::Append(const std::string& written) {
    // A line over the limits shows as the text it is.
    std::string gbk;
    if (!BoundHtml(written, kLineLimits, &gbk)) gbk = EscapeHtml(written);
    const bool lineBreak = IsLineBreak(gbk);
    // A full block is closed only by a line break, so a line made of several writes is never split
    // over two blocks.
    const bool full = !m_blocks.empty() && m_blocks.back().breaks >= kBlockLines;
    if (m_blocks.empty() || (lineBreak && full)) {
        if (!StartBlock()) {
            // Without a block the write goes into the page's own body, which calls for a full
            // layout.
            AppendFragment(*m_page, m_body, gbk);
            m_layoutDue = true;
            return;
        }
        DropOldestBlocks();
        // The new block's edge breaks the line.
        if (m_blocks.size() > 1 && lineBreak) {
            // Nothing is added to the block, but the bytes are still counted, or the count given
            // to ForgetOldestWrites would fall short later.
            m_blocks.back().source += written.size();
            m_tailDue = true;
            return;
        }
    }
    Block& block = m_blocks.back();
    block.source += written.size();
    // The last block can be parked after Build. ParseBlock replays its earlier writes, so the new
    // one must join `written` only after this, or it would show twice.
    if (!block.doc && !ParseBlock(block)) return;
    AppendFragment(*block.doc, block.body, gbk);
    block.written += gbk;
    block.ends.push_back(static_cast<uint32_t>(block.written.size()));
    if (lineBreak) ++block.breaks;
    block.layoutDue = true;
    m_tailDue = true;
}

void LiteHtmlHost::DocumentChanged(const std::string* appended) {
    // A null pointer means the page itself changed. A write with no page or body to take it also
    // ends in a full build.
    if (appended && m_page && m_body) {
        Append(*appended);
    } else {
        Build();
        m_scrollX = m_scrollY = 0;
        // A new page is first laid out at full width; Relayout brings the bar back if it is
        // needed.
        m_barShown = false;
        m_layoutDue = true;
    }
    // Laid out and drawn once for a burst of writes: at the next look at the
    // message queue, or at once when a scroll needs the page's size.
    m_drawDue = true;
}

void LiteHtmlHost::Flush() {
    EnsureLayout();
    if (m_drawDue) {
        m_drawDue = false;
        Redraw();
    }
}

// Brings positions and sizes up to date, and costs nothing when no change is waiting. A full
// layout covers the blocks too, so it clears both flags; otherwise only blocks marked due are laid
// out and the stack is added up again.
void LiteHtmlHost::EnsureLayout() {
    if (m_layoutDue) {
        m_layoutDue = m_tailDue = false;
        Relayout();
    } else if (m_tailDue) {
        m_tailDue = false;
        // Without a size there is nothing to lay out for; the WM_SIZE that brings one asks for a
        // full layout.
        if (!m_page || m_width <= 0 || m_height <= 0) return;
        const bool bar = m_barShown;
        for (Block& block : m_blocks)
            if (block.layoutDue) LayOutBlock(block);
        StackBlocks();
        // The scroll bar came or went: every block is laid out at the new width.
        bool wanted = !(Document().uiFlags & DOCHOSTUIFLAG_SCROLL_NO) && m_pageHeight > m_height;
        if (wanted != bar) Relayout();
        ClampScroll();
    }
}

namespace {

// litehtml's coordinates are int, and a page may say margin-top:-2147483648px:
// the page's own sums are taken in 64 bits and kept within this.
constexpr int64_t kMaxPagePixels = 1 << 24;
// The limit is 16777216, so a margin of -2147483648 becomes -16777216, and adding or subtracting a
// few such values still fits an int.
int ClampPixels(int64_t v) {
    return static_cast<int>(std::clamp(v, -kMaxPagePixels, kMaxPagePixels));
}

}  // namespace

// Parses the block if it is parked, then measures it at the current width. On a failed parse the
// old measures stay.
void LiteHtmlHost::LayOutBlock(Block& block) {
    if (!block.doc && !ParseBlock(block)) return;
    block.laidOutAt = std::max(ViewWidth(), 1);
    block.doc->render(block.laidOutAt);
    litehtml::position content = block.body->get_placement();
    // Where the content starts inside the block's own document, which repeats the page's body
    // margin. Only the content's height is counted, so that margin does not open gaps between
    // blocks.
    block.contentTop = ClampPixels(content.y);
    block.height = ClampPixels(std::max(content.height, 0));
    block.width = ClampPixels(block.doc->width());
    block.layoutDue = false;
}

void LiteHtmlHost::StackBlocks() {
    // Tops are running sums: blocks of 20 and 30 from m_blocksTop 50 stand at 50 and 70, and with
    // 8 below them the page is 108 high. The page is as wide as its widest part.
    int64_t y = m_blocksTop;
    m_pageWidth = m_page ? ClampPixels(m_page->width()) : 0;
    for (Block& block : m_blocks) {
        block.top = ClampPixels(y);
        y += block.height;
        m_pageWidth = std::max(m_pageWidth, block.width);
    }
    m_pageHeight =
        ClampPixels(m_blocks.empty() ? (m_page ? m_page->height() : 0) : y + m_belowBlocks);
}

int LiteHtmlHost::ViewWidth() const {
    return std::max(0, m_width - (m_barShown ? kScrollBarWidth : 0));
}

void LiteHtmlHost::Relayout() {
    if (!m_page || m_width <= 0 || m_height <= 0) return;
    m_container.SetViewSize(m_width, m_height);
    // The bar takes width, and width decides the height that calls for the bar. If the first pass
    // finds the bar wrongly shown or hidden, it is switched and all is laid out again; the limit
    // of two stops a page whose need changes with the width from going round for ever.
    for (int pass = 0; pass < 2; ++pass) {
        m_page->render(std::max(ViewWidth(), 1));
        if (m_body) {
            litehtml::position content = m_body->get_placement();
            // Blocks start where the body's content ends, and what the page has under that follows
            // the last block: a page 120 high with its body at 8 and 100 high gives 108 and 12.
            m_blocksTop = ClampPixels(int64_t(content.y) + content.height);
            m_belowBlocks =
                ClampPixels(std::max<int64_t>(0, int64_t(m_page->height()) - m_blocksTop));
        }
        // A parked block keeps its measures while the width stays; at a new
        // width it is parsed for them and parked again, one at a time.
        const int width = std::max(ViewWidth(), 1);
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            Block& block = m_blocks[i];
            if (block.doc) {
                LayOutBlock(block);
            } else if (block.laidOutAt != width) {
                LayOutBlock(block);
                // The last block keeps its document, as the next write goes into it.
                if (i + 1 < m_blocks.size()) ParkBlock(block);
            }
        }
        StackBlocks();
        bool wanted = !(Document().uiFlags & DOCHOSTUIFLAG_SCROLL_NO) && m_pageHeight > m_height;
        if (wanted == m_barShown) break;
        m_barShown = wanted;
    }
    ClampScroll();
}

// To be called whenever sizes or the scroll position change. The inner max keeps the upper bound
// at 0 for a page smaller than the view, since std::clamp needs its bounds in order.
void LiteHtmlHost::ClampScroll() {
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, m_pageWidth - ViewWidth()));
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, m_pageHeight - m_height));
}

void LiteHtmlHost::Redraw() {
    if (!pw::IsWindow(m_pane) || m_width <= 0 || m_height <= 0) return;
    if (!m_canvas || m_canvas->GetWidth() != m_width || m_canvas->GetHeight() != m_height)
        m_canvas = std::make_unique<Texture>(m_width, m_height, kPageColour);
    else
        m_canvas->Clear(kPageColour);
    const int view = ViewWidth();
    // The container's draw calls cast this back to a Texture, so it must be the same canvas as the
    // one given to SetCanvas.
    const auto hdc = reinterpret_cast<litehtml::uint_ptr>(m_canvas.get());
    if (m_page) {
        m_container.SetCanvas(m_canvas.get(), Rect{0, 0, view, m_height});
        litehtml::position clip(0, 0, view, m_height);
        m_page->draw(hdc, -m_scrollX, -m_scrollY, &clip);
        // A parked block coming on screen is parsed and laid out again.
        bool measured = false;
        for (Block& block : m_blocks) {
            int top = block.top - m_scrollY;
            if (top >= m_height || top + block.height <= 0 || (block.doc && !block.layoutDue))
                continue;
            const int height = block.height;
            LayOutBlock(block);
            // A parked block may come back with another height, for example after the page was
            // rebuilt with other styles; then all tops below it have to be worked out again before
            // drawing.
            measured |= block.height != height;
        }
        if (measured) {
            StackBlocks();
            ClampScroll();
        }
        // Each block on screen draws in its own band, over the page's background.
        for (Block& block : m_blocks) {
            int top = block.top - m_scrollY;
            if (top >= m_height || top + block.height <= 0 || !block.doc) continue;
            int bandTop = std::max(top, 0), bandBottom = std::min(top + block.height, m_height);
            m_container.SetCanvas(m_canvas.get(), Rect{0, bandTop, view, bandBottom});
            litehtml::position band(0, bandTop, view, bandBottom - bandTop);
            // contentTop is taken off so that the content, not the document's margin, lands on the
            // block's top: with top 100 and contentTop 8 the document is drawn from 92.
            block.doc->draw(hdc, -m_scrollX, top - block.contentTop, &band);
        }
        // The container lets go of the canvas, which a later resize replaces.
        m_container.SetCanvas(nullptr, Rect{});
        ParkBlocksOffScreen();
    }
    if (m_barShown && m_page) {
        int pageHeight = std::max(m_pageHeight, m_height);
        // The thumb is to the track as the view is to the page, at least 16 pixels: a view of 300
        // on a page of 1200 gives 75. Scrolled to 450 of 900, its top is 225 * 450 / 900, or 112.
        // OnMouseButton repeats this sum, so the two must change together.
        int thumb = std::max(16, int(int64_t(m_height) * m_height / pageHeight));
        int range = std::max(1, pageHeight - m_height);
        int top = int(int64_t(m_height - thumb) * m_scrollY / range);
        m_canvas->FillRect(view, 0, kScrollBarWidth, m_height, kTrackColour);
        m_canvas->FillRect(view + 2, top, kScrollBarWidth - 4, thumb, kThumbColour);
    }
    pw::SetChildWindowPixels(
        m_pane, {m_canvas->GetPixels(), m_canvas->GetStrideBytes(), m_width, m_height});
}

void LiteHtmlHost::ScrollDocument(int x, int y) {
    // Waiting writes are laid out first, so that a scroll to the end is clamped against the new
    // height. Callers may pass positions beyond either end.
    EnsureLayout();
    m_scrollX = x;
    m_scrollY = y;
    ClampScroll();
    // Drawn at once: a chat line ends with the scroll to its end, and shows
    // in the frame it arrived rather than at the next look at the queue.
    m_drawDue = false;
    Redraw();
}

bool LiteHtmlHost::DocumentScrollSize(int* width, int* height) {
    // The size includes writes not yet laid out, and is never smaller than the view. Without a
    // page the outputs are left alone.
    EnsureLayout();
    if (!m_page) return false;
    *width = std::max(m_pageWidth, ViewWidth());
    *height = std::max(m_pageHeight, m_height);
    return true;
}

// Finds the document under a page position and the `dy` that turns page into document coordinates:
// a block at 100 with contentTop 8 gives -92, so page y 105 is 13 in the block. Outside the blocks
// the page itself answers, so callers first make sure there is one.
LiteHtmlHost::Hit LiteHtmlHost::DocumentAt(int pageY) {
    for (Block& block : m_blocks) {
        if (pageY < block.top || pageY >= block.top + block.height) continue;
        if (!block.doc || block.layoutDue) LayOutBlock(block);
        if (block.doc) return {block.doc.get(), block.contentTop - block.top};
    }
    return {m_page.get(), 0};
}

void LiteHtmlHost::OnMouseButton(bool down, int x, int y) {
    EnsureLayout();
    if (!m_page) return;
    if (down && m_barShown && x >= ViewWidth()) {
        // The track pages up or down towards the press.
        int pageHeight = std::max(m_pageHeight, m_height);
        int range = std::max(1, pageHeight - m_height);
        int thumb = std::max(16, int(int64_t(m_height) * m_height / pageHeight));
        int top = int(int64_t(m_height - thumb) * m_scrollY / range);
        // At most one of the two tests holds; a press on the thumb itself does nothing.
        if (y < top) ScrollDocument(m_scrollX, m_scrollY - m_height);
        if (y >= top + thumb) ScrollDocument(m_scrollX, m_scrollY + m_height);
        return;
    }
    Hit hit = DocumentAt(y + m_scrollY);
    litehtml::position::vector boxes;
    // litehtml wants both the position in the document and the one in the window, so the scroll
    // offset goes only into the first pair.
    const int px = x + m_scrollX, py = y + m_scrollY + hit.dy;
    bool changed = down ? hit.doc->on_lbutton_down(px, py, x, y, boxes)
                        : hit.doc->on_lbutton_up(px, py, x, y, boxes);
    if (changed) m_drawDue = true;
}

LRESULT LiteHtmlHost::OnPaneMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = pw::GET_X_LPARAM(lParam), y = pw::GET_Y_LPARAM(lParam);
    switch (message) {
        case pw::WM_SIZE:
            m_width = pw::LOWORD(lParam);
            m_height = pw::HIWORD(lParam);
            m_layoutDue = m_drawDue = true;
            return 0;
        case pw::WM_MOUSEMOVE:
            if (m_page) {
                EnsureLayout();
                Hit hit = DocumentAt(y + m_scrollY);
                litehtml::position::vector boxes;
                // When the mouse crosses into another document, the old one has to be told, or its
                // hover styles would stay on.
                if (m_hover && m_hover != hit.doc && m_hover->on_mouse_leave(boxes))
                    m_drawDue = true;
                m_hover = hit.doc;
                if (hit.doc->on_mouse_over(x + m_scrollX, y + m_scrollY + hit.dy, x, y, boxes))
                    m_drawDue = true;
            }
            return 0;
        case pw::WM_LBUTTONDOWN:
        case pw::WM_LBUTTONDBLCLK:
            // With the capture, the release arrives even when the mouse has left the pane;
            // `inside` below then decides whether it counts as a click.
            pw::SetCapture(m_pane);
            OnMouseButton(true, x, y);
            return 0;
        case pw::WM_LBUTTONUP: {
            if (pw::GetCapture() == m_pane) pw::ReleaseCapture();
            const bool inside = x >= 0 && y >= 0 && x < m_width && y < m_height;
            if (Document().kind == PageKind::Remote) {
                if (inside) platform::shell::OpenAddress(Document().url.c_str());
                return 0;
            }
            OnMouseButton(false, x, y);
            // litehtml is done with the page now, so following the link may replace it.
            std::string link;
            // Taken out even when the release was outside, so that a link not followed now cannot
            // fire on a later click.
            link.swap(m_pendingLink);
            if (!link.empty() && inside) FollowLink(text::Utf8ToGbk(link));
            return 0;
        }
        case pw::WM_RBUTTONUP: {
            pw::POINT screen{x, y};
            pw::ClientToScreen(m_pane, &screen);
            ShowContextMenu(screen.x, screen.y);
            return 0;
        }
        case pw::WM_MOUSEWHEEL: {
            int delta = pw::GET_WHEEL_DELTA_WPARAM(wParam);
            // A positive delta, the wheel turned away from the user, scrolls up: a full
            // WHEEL_DELTA moves kWheelStep pixels, half of one moves half as far.
            ScrollDocument(m_scrollX, m_scrollY - delta * kWheelStep / pw::WHEEL_DELTA);
            return 0;
        }
        default:
            return pw::DefWindowProc(m_pane, message, wParam, lParam);
    }
}
