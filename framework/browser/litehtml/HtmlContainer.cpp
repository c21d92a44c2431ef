/*
 * Answers the questions litehtml asks while it parses, lays out and draws a page, and does the
 * drawing into a Texture. Parsing and layout come here for view size, fonts, text widths and image
 * sizes; drawing comes back with the canvas passed as `hdc`, a Texture pointer cast to an integer.
 * Text and images go to that `hdc`, while plain fills go to the canvas given to SetCanvas, so a
 * caller must set the same texture in both before it draws. The folder and view size likewise have
 * to be set before a page is parsed. Fonts are shared by all containers; decoded images, converted
 * words and the stack of clips belong to one container.
 */
#include "framework/browser/litehtml/HtmlContainer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/XFont.h"
#include "platform/files/Files.h"
#include "platform/text/GbkText.h"
#include "platform/window/WindowManager.h"

namespace {

namespace fs = std::filesystem;

// What a page may rely on without a stylesheet of its own. Scripts, styles
// and the head are never shown; nothing here loads anything.
constexpr const char* kMasterCss = R"(
html, body, div, p, center, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, pre, blockquote,
form, hr, address, table caption { display: block; }
head, script, style, title, link, meta, noscript, iframe, object, embed { display: none; }
li { display: list-item; }
table { display: table; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
td, th { display: table-cell; padding: 1px; }
body { margin: 8px; }
p { margin-top: 1em; margin-bottom: 1em; }
ul, ol { margin-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
center { text-align: center; }
b, strong, th { font-weight: bold; }
i, em { font-style: italic; }
u { text-decoration: underline; }
a[href] { color: #0000ff; text-decoration: underline; cursor: pointer; }
h1 { font-size: 2em; font-weight: bold; margin: 0.67em 0; }
h2 { font-size: 1.5em; font-weight: bold; margin: 0.75em 0; }
h3 { font-size: 1.17em; font-weight: bold; margin: 0.83em 0; }
hr { border: 1px inset #808080; margin: 0.5em 0; }
pre { white-space: pre; }
img { display: inline-block; }
br { display: block; }
)";

// The address of a record is the font handle litehtml holds: create_font casts it to an integer,
// and text_width and draw_text cast it back.
struct FontRecord {
    XFont font;
    bool underline = false;
};

// Shared by every pane: opening a font costs a font-file lookup, and the
// fonts' glyph caches fill once for all pages.
std::map<std::tuple<int, bool, bool, bool>, std::unique_ptr<FontRecord>>& Fonts() {
    // The key is size, bold, slanted, underline. An entry must not be erased while a document is
    // alive, since documents keep the record's address as their font handle; growth of the map
    // does not move the records.
    static std::map<std::tuple<int, bool, bool, bool>, std::unique_ptr<FontRecord>> fonts;
    return fonts;
}

// Packs to 0xAARRGGBB: opaque red (alpha 255, red 255) becomes 0xFFFF0000.
uint32_t Colour(litehtml::web_color c) {
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// A read position over GIF bytes in memory. `at` must not pass `size`, because ReadGifBytes
// subtracts the two as unsigned numbers.
struct GifBytes {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// Called by giflib, with the GifBytes given to DGifOpen in UserData. At the end of the data it
// returns fewer bytes than asked for, which giflib takes as a failed read, so a truncated file
// ends in an error and not in a read past the buffer.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* bytes = static_cast<GifBytes*>(gif->UserData);
    size_t n = std::min(size_t(std::max(length, 0)), bytes->size - bytes->at);
    std::memcpy(out, bytes->data + bytes->at, n);
    bytes->at += n;
    return static_cast<int>(n);
}

// Closing also frees the saved frames and colour maps, so pointers into them are good only while
// the owning unique_ptr lives.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Scales `source` to w x h by the nearest pixel (emotion images are drawn
// at the size the page asks for).
std::unique_ptr<Texture> Scaled(const Texture& source, int w, int h) {
    // Each target row and column takes the source pixel at its own proportion, rounded down: ten
    // source rows drawn as four use rows 0, 2, 5 and 7. The products are taken in 64 bits, as
    // position times size can exceed an int.
    auto out = std::make_unique<Texture>(w, h, 0);
    for (int y = 0; y < h; ++y) {
        const uint32_t* from = source.Row(int(int64_t(y) * source.GetHeight() / h));
        uint32_t* to = out->Row(y);
        for (int x = 0; x < w; ++x) to[x] = from[int64_t(x) * source.GetWidth() / w];
    }
    return out;
}

}  // namespace

std::string ResolvePageFile(const std::string& src, const std::string& folder) {
    if (src.empty() || folder.empty()) return "";
    std::string path = src;
    if (path.compare(0, 8, "file:///") == 0)
        path.erase(0, 7);
    else if (path.compare(0, 5, "file:") == 0)
        path.erase(0, 5);
    // A scheme (http:, ftp:, data:, ...) or a network path is never a file of ours.
    size_t colon = path.find(':');
    // This also turns away drive letters such as "C:".
    if (colon != std::string::npos) return "";
    if (path.compare(0, 2, "//") == 0 || path.compare(0, 2, "\\\\") == 0) return "";
    std::string resolved = platform::files::ResolvePath(
        path[0] == '/' || path[0] == '\\' ? path.c_str() : (folder + "/" + path).c_str());
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file is no error
    // here; the regular file test at the end refuses it.
    fs::path root = fs::weakly_canonical(fs::path(folder), error);
    if (error) return "";
    fs::path file = fs::weakly_canonical(fs::path(resolved), error);
    if (error) return "";
    // Inside the folder after every "..", "." and link is followed.
    auto mismatch = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Whole path components are compared, so with the folder /data/web the file /data/web/a.gif
    // passes and /data/web2/a.gif does not, though its text starts the same. Any component of the
    // root left unmatched means the file lies elsewhere.
    if (mismatch.first != root.end()) return "";
    return platform::files::IsRegularFile(file.c_str()) ? file.string() : "";
}

std::unique_ptr<Texture> DecodeGif(const uint8_t* data, size_t size) {
    // A GIF starts with a six byte signature and version; anything shorter or different is left
    // for the caller to try with another decoder.
    if (!data || size < 6 || std::memcmp(data, "GIF", 3) != 0) return nullptr;
    GifBytes bytes{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&bytes, ReadGifBytes, &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return nullptr;
    // The size comes from the file, so it is checked before a texture of that size is allocated.
    if (!Texture::SizeAllowed(gif->SWidth, gif->SHeight)) return nullptr;
    const SavedImage& frame = gif->SavedImages[0];
    // A frame's own colour map takes precedence over the one for the whole image.
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!map || !frame.RasterBits) return nullptr;
    GraphicsControlBlock control;
    // Stays -1 when the frame has no control block or names no transparent colour. Pixel indexes
    // are never negative, so then none matches.
    int transparent = -1;
    if (DGifSavedExtensionToGCB(gif.get(), 0, &control) == GIF_OK)
        transparent = control.TransparentColor;
    // Starts fully transparent, because the first frame may cover only part of the GIF's screen
    // and its transparent pixels are skipped.
    auto texture = std::make_unique<Texture>(gif->SWidth, gif->SHeight, 0);
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
        int ty = d.Top + y;
        if (ty < 0 || ty >= gif->SHeight) continue;
        uint32_t* row = texture->Row(ty);
        for (int x = 0; x < d.Width; ++x) {
            int tx = d.Left + x;
            int index = frame.RasterBits[size_t(y) * d.Width + x];
            // Pixels outside the screen are skipped, and so is an index beyond the colour map,
            // which would read past the map's end.
            if (tx < 0 || tx >= gif->SWidth || index == transparent || index >= map->ColorCount)
                continue;
            const GifColorType& c = map->Colors[index];
            row[tx] = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
    }
    return texture;
}

HtmlContainer::HtmlContainer() {
    m_context.load_master_stylesheet(kMasterCss);
}

HtmlContainer::~HtmlContainer() = default;

litehtml::context* HtmlContainer::Context() {
    return &m_context;
}

// The canvas is borrowed, not owned. The clip stack is emptied so that clips from an earlier draw
// do not narrow this one; a null canvas makes FillRect do nothing.
void HtmlContainer::SetCanvas(Texture* canvas, const Rect& clip) {
    m_canvas = canvas;
    m_canvasClip = clip;
    m_clips.clear();
}

// The canvas clip cut down by every clip now on the stack. Each draw call works it out afresh, so
// pushing and popping need no other bookkeeping.
Rect HtmlContainer::Clip() const {
    Rect clip = m_canvasClip;
    for (const Rect& r : m_clips) clip = Intersect(clip, r);
    return clip;
}

// The argument must not be null, as it is made into a std::string key. The reference returned
// holds only until the next call, which may clear the whole map.
const std::string& HtmlContainer::ToGbk(const char* utf8) {
    auto it = m_gbk.find(utf8);
    if (it == m_gbk.end()) {
        // A long chat keeps meeting new words (every player's name): a few
        // thousand hold the characters and words a page draws again and again.
        if (m_gbk.size() > 4096) m_gbk.clear();
        it = m_gbk.emplace(utf8, text::Utf8ToGbk(utf8)).first;
    }
    return it->second;
}

litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName, int size,
                                              int weight, litehtml::font_style italic,
                                              unsigned int decoration, litehtml::font_metrics* fm) {
    // The page's face name is ignored and its size is held to 6..96, so the shared table can hold
    // only a bounded number of fonts: 91 sizes times eight styles.
    size = std::clamp(size, 6, 96);
    bool bold = weight >= 600;
    bool slanted = italic == litehtml::fontStyleItalic;
    bool underline = (decoration & litehtml::font_decoration_underline) != 0;
    std::unique_ptr<FontRecord>& record = Fonts()[{size, bold, slanted, underline}];
    if (!record) {
        auto made = std::make_unique<FontRecord>();
        LogFont logfont;
        // In a Windows LOGFONT a negative height asks for the height of the characters, not of the
        // whole line cell.
        logfont.lfHeight = -size;
        logfont.lfWeight = bold ? 700 : 400;
        logfont.lfItalic = slanted ? 1 : 0;
        std::strcpy(logfont.lfFaceName, "宋体");
        // On failure the table entry stays null, so the next request tries again. The handle 0
        // returned here is what text_width and draw_text test for.
        if (!made->font.Create(&logfont, XFONT_GREY)) return 0;
        made->underline = underline;
        record = std::move(made);
    }
    if (fm) {
        const TextMetric& m = record->font.GetTextMetrics();
        fm->height = m.tmHeight;
        fm->ascent = m.tmAscent;
        fm->descent = m.tmDescent;
        fm->x_height = m.tmAscent / 2;
        // Spaces need drawing only when underlined; otherwise the line would break between words.
        fm->draw_spaces = underline;
    }
    return reinterpret_cast<litehtml::uint_ptr>(record.get());
}

// Fonts stay in the shared table for the next page.
void HtmlContainer::delete_font(litehtml::uint_ptr font) {}

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
    auto* record = reinterpret_cast<FontRecord*>(font);
    if (!record || !text || !*text) return 0;
    return record->font.MeasureText(0, ToGbk(text).c_str(), 0).width;
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                              litehtml::uint_ptr font, litehtml::web_color color,
                              const litehtml::position& pos) {
    auto* record = reinterpret_cast<FontRecord*>(font);
    auto* canvas = reinterpret_cast<Texture*>(hdc);
    if (!record || !canvas || !text) return;
    const Rect clip = Clip();
    // Lines wholly above or below the clip are dropped before any glyph work or conversion to GBK.
    if (pos.y >= clip.bottom || pos.y + pos.height <= clip.top) return;
    record->font.SetTextColour(Colour(color));
    record->font.DrawText(canvas, pos.x, pos.y, 0, ToGbk(text).c_str(), clip, BLEND_ALPHA);
    if (record->underline) {
        // One row below the baseline: text at y 100 with an ascent of 10 gets its line at 111. It
        // is cut to the clip by hand, since FillRect on the canvas is not given a clip.
        int y = pos.y + record->font.GetTextMetrics().tmAscent + 1;
        if (y >= clip.top && y < clip.bottom) {
            int left = std::max(pos.x, clip.left), right = std::min(pos.x + pos.width, clip.right);
            if (right > left) canvas->FillRect(left, y, right - left, 1, Colour(color));
        }
    }
}

// 96 pixels and 72 points to the inch, rounded down: 9pt is 12 pixels, and 10pt is 13.
int HtmlContainer::pt_to_px(int pt) const {
    return pt * 96 / 72;
}

int HtmlContainer::get_default_font_size() const {
    return 12;
}

const litehtml::tchar_t* HtmlContainer::get_default_font_name() const {
    return "SimSun";
}

// Every kind of marker is drawn as a centred square half the size of its box, at least 2 pixels
// wide: a 10 x 10 box gets a 5 pixel square set in by 2.
void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    litehtml::position dot = marker.pos;
    int side = std::max(2, std::min(dot.width, dot.height) / 2);
    dot.x += (dot.width - side) / 2;
    dot.y += (dot.height - side) / 2;
    dot.width = dot.height = side;
    FillRect(dot, marker.color);
}

// Loads on first use and keeps the result, failures included, so a missing or damaged image is not
// read again at every layout. The cache owns the texture; callers only borrow it.
const Texture* HtmlContainer::Image(const std::string& src) {
    auto it = m_images.find(src);
    if (it != m_images.end()) return it->second.get();
    std::unique_ptr<Texture> image;
    std::string path = ResolvePageFile(src, m_folder);
    if (!path.empty()) {
        platform::files::FileHandle file(platform::files::OpenFile(path.c_str(), "rb"));
        std::vector<uint8_t> bytes;
        if (file) {
            uint8_t buffer[16384];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0 &&
                   bytes.size() < size_t(Texture::kMaxBlockBytes))
                bytes.insert(bytes.end(), buffer, buffer + n);
        }
        // Noted before decoding, so the list also names files that turn out not to open or decode.
        m_loadedFiles.push_back(path);
        try {
            image = DecodeGif(bytes.data(), bytes.size());
            if (!image) image = DecodeImage(bytes.data(), bytes.size());
        } catch (const std::exception&) {
            image.reset();  // a damaged image shows as nothing
        }
    }
    return m_images.emplace(src, std::move(image)).first->second.get();
}

void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                               bool redraw_on_ready) {
    // The image is loaded here and now, so no later redraw has to be asked for. `baseurl` is not
    // used: every src is resolved against the page folder.
    if (src) Image(ToGbk(src));
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                   litehtml::size& sz) {
    const Texture* image = src ? Image(ToGbk(src)) : nullptr;
    sz.width = image ? image->GetWidth() : 0;
    sz.height = image ? image->GetHeight() : 0;
}

// Draws to m_canvas within the current clip. Opaque colours overwrite, translucent ones blend and
// fully transparent ones draw nothing.
void HtmlContainer::FillRect(const litehtml::position& pos, litehtml::web_color colour) {
    if (!m_canvas || colour.alpha == 0) return;
    Rect r = Intersect(Rect{pos.x, pos.y, pos.x + pos.width, pos.y + pos.height}, Clip());
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (colour.alpha == 255)
        m_canvas->FillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, Colour(colour));
    else
        m_canvas->BlendRect(r.left, r.top, r.right - r.left, r.bottom - r.top, Colour(colour));
}

// litehtml sends img elements here as well as CSS backgrounds. The colour goes down first, so it
// shows through the transparent parts of the image.
void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    auto* canvas = reinterpret_cast<Texture*>(hdc);
    if (!canvas) return;
    FillRect(bg.clip_box, bg.color);
    if (bg.image.empty()) return;
    const Texture* image = Image(ToGbk(bg.image.c_str()));
    if (!image) return;
    int w = bg.image_size.width > 0 ? bg.image_size.width : image->GetWidth();
    int h = bg.image_size.height > 0 ? bg.image_size.height : image->GetHeight();
    std::unique_ptr<Texture> scaled;
    if (w != image->GetWidth() || h != image->GetHeight()) {
        // Width and height can come from the page's markup, so they are checked before the scaled
        // copy is allocated.
        if (!Texture::SizeAllowed(w, h)) return;
        scaled = Scaled(*image, w, h);
        image = scaled.get();
    }
    const Rect clip =
        Intersect(Clip(), Rect{bg.clip_box.x, bg.clip_box.y, bg.clip_box.x + bg.clip_box.width,
                               bg.clip_box.y + bg.clip_box.height});
    int x = bg.position_x, y = bg.position_y;
    // The part of the image left of or above the clip is skipped in the source: an image 20 wide
    // at x -5 with the clip starting at 0 gives sx 5 and cw 15, drawn at 0.
    int sx = std::max(0, clip.left - x), sy = std::max(0, clip.top - y);
    int cw = std::min(x + w, clip.right) - (x + sx);
    int ch = std::min(y + h, clip.bottom) - (y + sy);
    if (cw > 0 && ch > 0) canvas->AlphaBlit(x + sx, y + sy, *image, sx, sy, cw, ch);
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& box, bool root) {
    // A visible side is a solid strip inside the box, whatever its line style: a bottom border of
    // 2 on a box at y 10 with height 20 starts at 28.
    auto side = [&](const litehtml::border& b, litehtml::position p) {
        if (b.width > 0 && b.style != litehtml::border_style_none &&
            b.style != litehtml::border_style_hidden)
            FillRect(p, b.color);
    };
    side(borders.top, {box.x, box.y, box.width, borders.top.width});
    side(borders.bottom,
         {box.x, box.y + box.height - borders.bottom.width, box.width, borders.bottom.width});
    side(borders.left, {box.x, box.y, borders.left.width, box.height});
    side(borders.right,
         {box.x + box.width - borders.right.width, box.y, borders.right.width, box.height});
}

void HtmlContainer::on_anchor_click(const litehtml::tchar_t* url,
                                    const litehtml::element::ptr& el) {
    if (url && onAnchor) onAnchor(url);
}

void HtmlContainer::set_cursor(const litehtml::tchar_t* cursor) {
    // A null cursor, or any name but "pointer", asks for the arrow.
    if (onCursor) onCursor(cursor && std::strcmp(cursor, "pointer") == 0);
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // Only ASCII letters change. Every byte of a longer UTF-8 character lies outside both ranges,
    // so Chinese text passes through whole.
    for (char& c : text) {
        if (tt == litehtml::text_transform_uppercase && c >= 'a' && c <= 'z') c -= 32;
        if (tt == litehtml::text_transform_lowercase && c >= 'A' && c <= 'Z') c += 32;
    }
}

// Nothing is imported: a stylesheet address could reach outside the program.
void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                               litehtml::tstring& baseurl) {
    text.clear();
}

void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius,
                             bool valid_x, bool valid_y) {
    Rect r{pos.x, pos.y, pos.x + pos.width, pos.y + pos.height};
    // An axis that is not valid is left practically unbounded; the canvas clip still limits it
    // once Clip() intersects them.
    if (!valid_x) r.left = INT32_MIN / 2, r.right = INT32_MAX / 2;
    if (!valid_y) r.top = INT32_MIN / 2, r.bottom = INT32_MAX / 2;
    m_clips.push_back(r);
}

void HtmlContainer::del_clip() {
    // An unmatched pop is ignored, which can follow when SetCanvas has emptied the stack.
    if (!m_clips.empty()) m_clips.pop_back();
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    client = {0, 0, m_viewWidth, m_viewHeight};
}

std::shared_ptr<litehtml::element> HtmlContainer::create_element(
    const litehtml::tchar_t* tag_name, const litehtml::string_map& attributes,
    const std::shared_ptr<litehtml::document>& doc) {
    return nullptr;  // litehtml's own elements; a script element is kept and never run
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    // Media queries are answered from the pane size, so SetViewSize has to run before the page is
    // parsed. The window and the device count as the same size.
    media.width = media.device_width = m_viewWidth;
    media.height = media.device_height = m_viewHeight;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}
