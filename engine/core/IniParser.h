// IIniParser: the engine's INI documents (configuration such as
// "Config.ini" and "Layout.ini"), over SimpleIni with 8-bit text.
//
// Made by CreateIniParser, given back with Release (never deleted by the
// caller; IniParserPtr does it by scope). Loading adds to what the document
// holds until Reset: a key loaded twice keeps the later value. Multi-line
// values and blanks around '=' are on, multiple keys per name off. The
// document's UTF-8 mode is fixed by the first load (flag 1 = UTF-8).
// Texts returned by GetValue point into the document and stay valid until
// it changes.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/Releaser.h"

class IIniParser {
public:
    virtual ~IIniParser() = default;
    virtual void Release() = 0;
    virtual void Reset() = 0;
    // False when the file can't be read (GetErrorText then says why) or
    // SimpleIni refuses the text.
    virtual bool LoadFile(const char* path, int utf8) = 0;
    virtual bool LoadData(const char* text, size_t length, int utf8) = 0;
    // Remembers the path for SaveFile(null); false for null, empty or a
    // path too long for a path buffer.
    virtual bool SetFileName(const char* path) = 0;
    // Null or empty: the remembered name. The UTF-8 signature is written
    // for UTF-8 documents.
    virtual bool SaveFile(const char* path) = 0;
    // Null key: the whole section.
    virtual bool Delete(const char* section, const char* key, bool removeEmptySection) = 0;
    virtual bool SetValue(const char* section, const char* key, const char* value,
                          const char* comment) = 0;
    virtual const char* GetValue(const char* section, const char* key,
                                 const char* defaultValue) = 0;
    virtual bool SetLongValue(const char* section, const char* key, long value, const char* comment,
                              bool hex) = 0;
    virtual long GetLongValue(const char* section, const char* key, long defaultValue) = 0;
    virtual bool SetBoolValue(const char* section, const char* key, bool value,
                              const char* comment) = 0;
    virtual bool GetBoolValue(const char* section, const char* key, bool defaultValue) = 0;
    virtual int GetSectionCount() = 0;
    virtual int GetKeyCount(const char* section) = 0;
    virtual int GetValueCount(const char* section, const char* key) = 0;
    // "" when none.
    virtual const char* GetErrorText() = 0;
};

// Null when the object can't be allocated.
IIniParser* CreateIniParser();

using IniParserPtr = std::unique_ptr<IIniParser, Releaser<IIniParser>>;
