/*
 * Wraps a SimpleIni document behind IIniParser. Text enters through LoadData, which LoadFile calls
 * with the file's bytes, is read and changed in memory by section and key, and reaches the disk
 * only through SaveFile. Successive loads merge into one document until Reset empties it.
 */
#include "engine/core/IniParser.h"

// The documents are 8-bit text (GBK or UTF-8) and stay as bytes: no wide
// character converter is needed.
#define SI_NO_CONVERSION
// Debian keeps the template bodies behind SI_IMPLEMENTATION; this is the
// only file that includes the header, so they are instantiated here.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Environment.h"
#include "engine/core/ReadWholeFile.h"
#include "platform/files/Files.h"

namespace {

class IniParser : public IIniParser {
public:
    IniParser() : m_document(false, false, true) {}

    void Release() override { delete this; }

    // The file name and error text outlive a reset; clearing m_loaded lets the next load choose
    // the encoding again.
    void Reset() override {
        m_document.Reset();
        m_loaded = false;
    }

    bool LoadFile(const char* path, int utf8) override {
        std::vector<char> bytes;
        size_t size;
        if (!ReadWholeFile(path, bytes, size, m_errorText)) return false;
        return LoadData(bytes.data(), size, utf8);
    }

    bool LoadData(const char* text, size_t length, int utf8) override {
        if (!text) return false;
        // The first successful load fixes the encoding for those that follow. Only the value 1
        // selects UTF-8.
        if (!m_loaded) m_document.SetUnicode(utf8 == 1);
        m_document.SetMultiLine(true);
        m_document.SetSpaces(true);
        // With multi-key off, a repeated key keeps its last value.
        m_document.SetMultiKey(false);
        if (m_document.LoadData(text, length) < 0) return false;
        m_loaded = true;
        return true;
    }

    bool SetFileName(const char* path) override {
        if (!path || !*path || std::char_traits<char>::length(path) >= MAX_PATH_LENGTH)
            return false;
        m_fileName = path;
        return true;
    }

    bool SaveFile(const char* path) override {
        std::string target = path && *path ? path : m_fileName;
        if (target.empty()) return false;
        std::string text;
        // The text is built before the file is opened, because "wb" empties the target at once: if
        // Save fails, the old file is untouched. The second argument puts a byte order mark in
        // front of UTF-8 documents.
        if (m_document.Save(text, m_document.IsUnicode()) < 0) return false;
        platform::files::FileHandle file(platform::files::OpenFile(target.c_str(), "wb"));
        if (!file) return false;
        // fwrite may only fill the stdio buffer, so a full disk can first show at the flush.
        return std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
               std::fflush(file.get()) == 0;
    }

    bool Delete(const char* section, const char* key, bool removeEmptySection) override {
        // A null key removes the whole section.
        return section && m_document.Delete(section, key, removeEmptySection);
    }

    bool SetValue(const char* section, const char* key, const char* value,
                  const char* comment) override {
        // SimpleIni returns negative codes for errors and positive ones for updated or inserted
        // entries, hence the test against 0.
        return section && key && value &&
               m_document.SetValue(section, key, value, comment, true) >= 0;
    }

    const char* GetValue(const char* section, const char* key, const char* defaultValue) override {
        // The pointer leads into the document, or is defaultValue itself when the key is missing.
        // Reset and Release end its life, and so can a change to the entry.
        return m_document.GetValue(section, key, defaultValue);
    }

    bool SetLongValue(const char* section, const char* key, long value, const char* comment,
                      bool hex) override {
        // With hex set, 255 is stored as 0xff, which GetLongValue reads back as 255.
        return section && key &&
               m_document.SetLongValue(section, key, value, comment, hex, true) >= 0;
    }

    long GetLongValue(const char* section, const char* key, long defaultValue) override {
        return m_document.GetLongValue(section, key, defaultValue);
    }

    bool SetBoolValue(const char* section, const char* key, bool value,
                      const char* comment) override {
        return section && key && m_document.SetBoolValue(section, key, value, comment, true) >= 0;
    }

    bool GetBoolValue(const char* section, const char* key, bool defaultValue) override {
        return m_document.GetBoolValue(section, key, defaultValue);
    }

    int GetSectionCount() override {
        CSimpleIniA::TNamesDepend sections;
        m_document.GetAllSections(sections);
        return static_cast<int>(sections.size());
    }

    int GetKeyCount(const char* section) override {
        CSimpleIniA::TNamesDepend keys;
        if (!section || !m_document.GetAllKeys(section, keys)) return 0;
        return static_cast<int>(keys.size());
    }

    int GetValueCount(const char* section, const char* key) override {
        CSimpleIniA::TNamesDepend values;
        // Multi-key is off, so an existing key counts as 1.
        if (!section || !key || !m_document.GetAllValues(section, key, values)) return 0;
        return static_cast<int>(values.size());
    }

    const char* GetErrorText() override { return m_errorText.c_str(); }

private:
    std::string m_errorText;
    std::string m_fileName;
    CSimpleIniA m_document;
    bool m_loaded = false;
};

}  // namespace

// Null when the allocation fails. The caller owns the object and must end it with Release, not use
// it afterwards.
IIniParser* CreateIniParser() {
    return new (std::nothrow) IniParser();
}
