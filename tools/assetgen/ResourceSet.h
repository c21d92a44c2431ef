// ResourceSet: one name space of the generated resources: the files that
// make it (pictures, animation scripts, sounds), under one top folder, and
// the resource list that registers them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// One frame of an animation script.
struct AniFrame {
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the texture
    int delay = 0;
    std::string effect;  // qualified sound name, or empty
};

struct FileEntry {
    std::string path;  // '/' separated, as written into the list
    std::string bytes;
};

class ResourceSet {
public:
    // `folder` is the top folder of the files ("game/").
    ResourceSet(std::string nameSpace, std::string folder);

    const std::string& NameSpace() const { return m_nameSpace; }
    std::string Qualified(const std::string& name) const { return m_nameSpace + "." + name; }

    // The picture as texture `name` (file <folder><name>.png); its
    // qualified name.
    std::string AddTexture(const std::string& name, const Canvas& picture);
    void AddAnimation(const std::string& name, const std::string& textureName,
                      const std::vector<AniFrame>& frames, bool sized);

    // Frames side by side in one sheet "t_<name>", each a frame of the
    // animation `name`. Frame sizes may differ; `sized` writes the size
    // attribute (all frames must then be of one size).
    void AddStrip(const std::string& name, const std::vector<Canvas>& frames, bool sized,
                  int delay = 0, const std::vector<std::string>& effects = {});
    // A stretchable skin cut from one picture: 9 pieces (corners, edges,
    // centre) with corners of `corner` pixels, or with borders of their own.
    void AddSkin9(const std::string& name, const Canvas& picture, int corner) {
        AddSkin9(name, picture, corner, corner, corner, corner);
    }
    void AddSkin9(const std::string& name, const Canvas& picture, int left, int top, int right,
                  int bottom);
    // 3 pieces: cap, middle, cap; across, or down when vertical.
    void AddSkin3(const std::string& name, const Canvas& picture, int cap, bool vertical);

    // Several names may share one sound file.
    void AddEffect(const std::string& name, const std::string& file, const std::string& bytes);

    const std::vector<FileEntry>& Files() const { return m_files; }
    // The <resources> element of this name space.
    std::string ListElement() const;

private:
    void AddFile(const std::string& path, std::string bytes);

    std::string m_nameSpace;
    std::string m_folder;
    std::vector<FileEntry> m_files;
    std::map<std::string, size_t> m_fileIndex;
    // (element, resname, file) in the order added.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> m_entries;
};

// The document of a resource list made of the sets' elements.
std::string ResourceListDocument(const std::vector<const ResourceSet*>& sets);

}  // namespace assetgen
