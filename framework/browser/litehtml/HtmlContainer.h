// The document container of the litehtml pane: litehtml asks it for fonts,
// text widths, images and drawing. Text is drawn with the engine's glyph
// fonts (litehtml speaks UTF-8; the fonts take GBK, converted here), images
// are decoded with the engine's codecs and giflib and are read only from
// files under the page folder, and nothing is ever fetched from a network:
// stylesheets that a page links or imports are not loaded at all.
#pragma once

#include <litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/gfx/Texture.h"

// The image file a page's src names, as a path on disk, or "" when it is not
// a file under `folder` (remote addresses, other schemes, paths leaving the
// folder). `\` and `/` both separate; names match without regard to case.
std::string ResolvePageFile(const std::string& src, const std::string& folder);

// The first frame of a GIF image; null for anything else.
std::unique_ptr<Texture> DecodeGif(const uint8_t* data, size_t size);

class HtmlContainer final : public litehtml::document_container {
public:
    HtmlContainer();
    ~HtmlContainer();

    // The master stylesheet every document starts from.
    litehtml::context* Context();

    void SetViewSize(int width, int height) {
        m_viewWidth = width;
        m_viewHeight = height;
    }
    void SetFolder(const std::string& folder) { m_folder = folder; }
    // A link the user pressed (UTF-8) and the cursor litehtml asks for.
    std::function<void(const std::string&)> onAnchor;
    std::function<void(bool hand)> onCursor;
    // Every image file read, in order (tests see what a page loaded).
    const std::vector<std::string>& LoadedFiles() const { return m_loadedFiles; }

    // Drawing target: the canvas the next draw calls go to.
    void SetCanvas(Texture* canvas, const Rect& clip);

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override {}
    void set_base_url(const litehtml::tchar_t* base_url) override {}
    void link(const std::shared_ptr<litehtml::document>& doc,
              const litehtml::element::ptr& el) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius,
                  bool valid_x, bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t* tag_name, const litehtml::string_map& attributes,
        const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    Rect Clip() const;
    const Texture* Image(const std::string& src);
    void FillRect(const litehtml::position& pos, litehtml::web_color colour);
    const std::string& ToGbk(const char* utf8);

    litehtml::context m_context;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    std::string m_folder;
    Texture* m_canvas = nullptr;
    Rect m_canvasClip;
    std::vector<Rect> m_clips;
    std::map<std::string, std::unique_ptr<Texture>> m_images;  // by src; null: not loadable
    std::vector<std::string> m_loadedFiles;
    std::map<std::string, std::string> m_gbk;  // words seen, converted once
};
