// Reading animations for the resource manager: the XML script form, and the
// byte-coded form, which is recognised by its magic and refused.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/core/XmlParser.h"
#include "engine/res/ResourceManager.h"

namespace {

// The first attribute of the two that is present and (when `skipEmpty`) not
// empty; null when neither is.
const char* AttributeOr(IXmlParser* doc, XmlHandle node, const char* name, const char* fallback,
                        bool skipEmpty) {
    // The null default tells a missing attribute from an empty one. Without skipEmpty an empty
    // first attribute wins over the fallback; with it the fallback gets its turn.
    const char* value = doc->GetAttribute(node, name, nullptr, 0);
    if (!value || (skipEmpty && !*value)) value = doc->GetAttribute(node, fallback, nullptr, 0);
    if (value && skipEmpty && !*value) return nullptr;
    return value;
}

int IntAttribute(IXmlParser* doc, XmlHandle node, const char* name) {
    return doc->GetAttributeInt(node, name, 0, 0);
}

}  // namespace

Animation* ResourceManager::LoadAnimationData(const char* name, const void* bytes, uint32_t size) {
    // Shorter than the magic (an empty file, say) is no animation at all.
    if (!bytes || size < sizeof AniDataHeader::kMagic) return nullptr;
    // The size test above guarantees the four bytes read here. It also keeps an empty buffer with
    // size 0 from reaching the script reader, which would take it for a file name.
    if (std::memcmp(bytes, AniDataHeader::kMagic, sizeof AniDataHeader::kMagic) == 0)
        return LoadAnimationBinary(name, bytes, size);
    return LoadAnimationScript(name, bytes, size);
}

// No byte-coded animation is ever made in this system, so none is read.
Animation* ResourceManager::LoadAnimationBinary(const char* name, const void* bytes,
                                                uint32_t size) {
    // LoadAnimationData passes at least four bytes, so from there the second message is written;
    // the first serves direct calls without data.
    if (!bytes || size == 0)
        WriteLog(LOG_INFO, "加载动画 %s 时动画数据异常!", name);
    else
        WriteLog(LOG_INFO, "获取动画 %s 的数据头失败!", name);
    return nullptr;
}

Animation* ResourceManager::LoadAnimationScript(const char* name, const void* source,
                                                uint32_t size) {
    if (!m_script) {
        WriteLog(LOG_INFO, "创建动画解析器失败! %s", name);
        return nullptr;
    }
    if (!source) {
        WriteLog(LOG_INFO, "加载动画脚本 %s 时出现异常!", name);
        return nullptr;
    }
    IXmlParser* doc = m_script.get();
    // Size 0 means that source is a file name, otherwise it is script text of that many bytes.
    const bool loaded = size != 0 ? doc->LoadData(static_cast<const char*>(source), size, 0)
                                  : doc->LoadFile(static_cast<const char*>(source), 0);
    if (!loaded) {
        WriteLog(LOG_INFO, "Can't load animate script! #%s.", doc->GetErrorText());
        if (size != 0)
            WriteLog(LOG_INFO, "RESNAME: %s FILENAME: MEMORY", name);
        else
            WriteLog(LOG_INFO, "RESNAME: %s FILENAME: %s", name, static_cast<const char*>(source));
        return nullptr;
    }
    XmlHandle root = doc->GetRootElement("animation", 0);
    if (!root) {
        WriteLog(LOG_INFO, "获取动画脚本 %s 的数据失败!", name);
        return nullptr;
    }
    // A size that is not given has to end up as 0 for the frame's own size to count, which is why
    // the numbers go through SetWidth and SetHeight below.
    Point size2d;
    size2d.Parse(doc->GetAttribute(root, "size", nullptr, 0));
    const int clip = IntAttribute(doc, root, "clip");
    XmlHandle node = doc->GetFirstChild(root, "aniframe", 0);
    if (!node) {
        WriteLog(LOG_INFO, "获取动画脚本 %s 的帧数据失败!", name);
        return nullptr;
    }
    // Owns the half-built animation: the return inside the loop frees it together with the frames
    // inserted so far.
    std::unique_ptr<Animation> animation(new (std::nothrow) Animation);
    if (!animation) {
        WriteLog(LOG_INFO, "创建动画数据 %s 失败!", name);
        return nullptr;
    }
    animation->SetWidth(size2d.x);
    animation->SetHeight(size2d.y);
    animation->SetClip(clip);
    for (; node; node = doc->GetNextSibling(node, "aniframe", 0)) {
        IAniFrame* frame = animation->InsertFrame(-1);
        if (!frame) return nullptr;
        const char* keyword = doc->GetAttribute(node, "keyword", "", 0);
        // A missing or malformed keyword leaves the frame's keyword empty and does not stop the
        // loading.
        if (CheckIdentifier(keyword)) frame->SetKeyword(keyword);
        // An empty delaytime still counts as given and reads as 0; waittime is used only when
        // delaytime is absent.
        const char* delay = AttributeOr(doc, node, "delaytime", "waittime", false);
        frame->SetDelay(delay ? std::atoi(delay) : 0);
        frame->SetMethod(IntAttribute(doc, node, "method"));
        Point offset;
        offset.Parse(doc->GetAttribute(node, "offset", nullptr, 0));
        frame->SetOffsetX(offset.x);
        frame->SetOffsetY(offset.y);
        std::string qualified;
        // Stored with its name space, so "logo" becomes "_GLOBAL.logo". Without a usable name the
        // texture stays empty, and CreateAnimationPlayer later refuses that frame.
        if (QualifyName(AttributeOr(doc, node, "texture", "texresname", true), &qualified))
            frame->SetTexture(qualified.c_str());
        // Limited before the cast, which alone would keep the low 8 bits: 300 becomes 255 here,
        // not 44.
        frame->SetAlpha(static_cast<uint8_t>(std::clamp(IntAttribute(doc, node, "alpha"), 0, 255)));
        Rect rect;
        rect.Parse(AttributeOr(doc, node, "rectangle", "texrange", true));
        frame->SetRectX(rect.left);
        frame->SetRectY(rect.top);
        // The third and fourth numbers are width and height already, so left and top are not
        // subtracted: left 10 with right 32 gives a width of 32.
        frame->SetRectW(rect.right);
        frame->SetRectH(rect.bottom);
        if (QualifyName(doc->GetAttribute(node, "effect", "", 0), &qualified))
            frame->SetEffect(qualified.c_str());
    }
    // Hands ownership to the caller, which stores the pointer in a resource entry.
    return animation.release();
}
