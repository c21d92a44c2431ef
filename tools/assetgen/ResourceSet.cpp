/*
 * Collects generated pictures, animation scripts and sounds as files in memory, together with the
 * list entries that register them. Strips and skins take the same path: the picture is stored as a
 * texture, its qualified name is written into a script of frame rectangles, and both are entered
 * in the list. The files and the entries are separate, so several entries can point to one file.
 * ResourceListDocument finally joins the entries of the sets into one text, so it has to run after
 * they are filled.
 */
#include "tools/assetgen/ResourceSet.h"

#include <algorithm>

namespace assetgen {

namespace {

// Joins the values with commas, so {70, 95} becomes "70,95".
std::string Numbers(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

}  // namespace

ResourceSet::ResourceSet(std::string nameSpace, std::string folder)
    : m_nameSpace(std::move(nameSpace)), m_folder(std::move(folder)) {}

void ResourceSet::AddFile(const std::string& path, std::string bytes) {
    // The first file of a path wins and later bytes are dropped without notice, which is how
    // several names share one sound.
    if (m_fileIndex.count(path)) return;
    // The index is taken before the push, while the size is still the new file's position.
    m_fileIndex[path] = m_files.size();
    m_files.push_back({path, std::move(bytes)});
}

std::string ResourceSet::AddTexture(const std::string& name, const Canvas& picture) {
    const std::string file = m_folder + name + ".png";
    AddFile(file, picture.Png());
    m_entries.push_back({"texture", {name, file}});
    return Qualified(name);
}

void ResourceSet::AddAnimation(const std::string& name, const std::string& textureName,
                               const std::vector<AniFrame>& frames, bool sized) {
    std::string script = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<animation";
    // The size comes from the first frame alone, hence the rule that sized frames be equal.
    if (sized && !frames.empty()) script += " size=\"" + Numbers({frames[0].w, frames[0].h}) + "\"";
    script += " clip=\"0\">\n";
    for (const AniFrame& f : frames) {
        script += "  <aniframe texture=\"" + textureName + "\" rectangle=\"" +
                  Numbers({f.x, f.y, f.w, f.h}) + "\" alpha=\"255\" delaytime=\"" +
                  std::to_string(f.delay) + "\" method=\"0\" offset=\"0,0\"";
        if (!f.effect.empty()) script += " effect=\"" + f.effect + "\"";
        script += "/>\n";
    }
    script += "</animation>\n";
    const std::string file = m_folder + name + ".xml";
    AddFile(file, script);
    m_entries.push_back({"animation", {name, file}});
}

void ResourceSet::AddStrip(const std::string& name, const std::vector<Canvas>& frames, bool sized,
                           int delay, const std::vector<std::string>& effects) {
    // Long strips wrap into rows, so no sheet grows too wide.
    constexpr int kMaxSheetWidth = 1024;
    int width = 0, rowWidth = 0, rowHeight = 0, height = 0;
    std::vector<AniFrame> placed;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Canvas& f = frames[i];
        // With 70 pixel cards 14 fit, since 980 + 70 exceeds 1024, and the fifteenth opens a new
        // row. The second condition lets a frame wider than the limit have a row to itself instead
        // of leaving an empty one.
        if (rowWidth + f.Width() > kMaxSheetWidth && rowWidth > 0) {
            height += rowHeight;
            rowWidth = rowHeight = 0;
        }
        // `height` counts the closed rows alone, so it is the top of the current row.
        AniFrame frame{rowWidth, height, f.Width(), f.Height(), delay, {}};
        if (i < effects.size()) frame.effect = effects[i];
        placed.push_back(frame);
        rowWidth += f.Width();
        rowHeight = std::max(rowHeight, f.Height());
        width = std::max(width, rowWidth);
    }
    // Closes the last row, which the loop leaves open. The sheet can be made and drawn on after
    // that, when its full size is known.
    height += rowHeight;
    Canvas sheet(width, height);
    for (size_t i = 0; i < frames.size(); ++i) sheet.Draw(frames[i], placed[i].x, placed[i].y);
    // The prefix keeps the texture's name apart from the animation's, as both live in one name
    // space.
    const std::string texture = AddTexture("t_" + name, sheet);
    AddAnimation(name, texture, placed, sized);
}

void ResourceSet::AddSkin9(const std::string& name, const Canvas& picture, int left, int top,
                           int right, int bottom) {
    const std::string texture = AddTexture("t_" + name, picture);
    const int w = picture.Width(), h = picture.Height();
    // Start and length of the three columns, then of the rows. A 24 pixel picture with borders of
    // 8 gives starts 0, 8, 16 and lengths of 8; the borders must leave something for the middle.
    const int xs[] = {0, left, w - right};
    const int ws[] = {left, w - left - right, right};
    const int ys[] = {0, top, h - bottom};
    const int hs[] = {top, h - top - bottom, bottom};
    std::vector<AniFrame> frames;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            frames.push_back({xs[col], ys[row], ws[col], hs[row], 0, {}});
    // Unsized, because the first frame is just a corner piece.
    AddAnimation(name, texture, frames, false);
}

void ResourceSet::AddSkin3(const std::string& name, const Canvas& picture, int cap, bool vertical) {
    const std::string texture = AddTexture("t_" + name, picture);
    const int w = picture.Width(), h = picture.Height();
    std::vector<AniFrame> frames;
    if (vertical)
        frames = {
            {0, 0, w, cap, 0, {}}, {0, cap, w, h - 2 * cap, 0, {}}, {0, h - cap, w, cap, 0, {}}};
    else
        frames = {
            {0, 0, cap, h, 0, {}}, {cap, 0, w - 2 * cap, h, 0, {}}, {w - cap, 0, cap, h, 0, {}}};
    AddAnimation(name, texture, frames, false);
}

void ResourceSet::AddEffect(const std::string& name, const std::string& file,
                            const std::string& bytes) {
    // `file` brings its own extension, unlike the names of textures and animations.
    const std::string path = m_folder + file;
    AddFile(path, bytes);
    m_entries.push_back({"effect", {name, path}});
}

std::string ResourceSet::ListElement() const {
    std::string text = "<resources name=\"" + m_nameSpace + "\">\n";
    // Entries keep the order they were added in, so a strip's texture is listed before its
    // animation.
    for (const auto& [element, entry] : m_entries)
        text += "  <" + element + " resname=\"" + entry.first + "\" filename=\"" + entry.second +
                "\"/>\n";
    return text + "</resources>\n";
}

std::string ResourceListDocument(const std::vector<const ResourceSet*>& sets) {
    std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";
    for (const ResourceSet* set : sets) text += set->ListElement();
    return text;
}

}  // namespace assetgen
