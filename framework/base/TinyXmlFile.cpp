/*
 * Takes a file through three gates, reading, nesting check and TinyXML's parse, and stops at the
 * first that fails.
 */
#include "framework/base/TinyXmlFile.h"

#include <tinyxml.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReadWholeFile.h"
#include "engine/core/XmlParser.h"

bool LoadTinyXmlFile(const char* path, TiXmlDocument* document) {
    std::vector<char> bytes;
    size_t size = 0;
    std::string error;
    if (!path || !ReadWholeFile(path, bytes, size, error)) return false;
    if (XmlNestsTooDeeply(bytes.data())) {
        WriteLog(LOG_INFO, "%s: elements nested deeper than %d levels, not read", path,
                 kMaxXmlDepth);
        return false;
    }
    document->Parse(bytes.data(), nullptr, TIXML_ENCODING_LEGACY);
    // A failed parse can leave the nodes read before the error in the document, so the result must
    // be checked.
    return !document->Error();
}
