// IXmlParser: the engine's XML documents (resource lists, animation
// scripts, the item library), over RapidXml.
//
// Made by CreateXmlParser, given back with Release (XmlParserPtr does it by
// scope). Nodes are handed out as XmlHandle values: a document generation
// in the upper 32 bits and an index into the document's table of handed-out
// nodes below, 0 for no node. Every load and Clear starts a new generation,
// so handles of other documents, of earlier loads and made-up values are
// refused (treated as no node) instead of being followed.
//
// Texts returned point into the document's own copy of the text and stay
// valid until the next load or Clear. "caseSensitive" nonzero compares
// names exactly, 0 without regard to ASCII case. A text that fails to parse
// leaves the document empty, with RapidXml's message as the error text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Releaser.h"

using XmlHandle = uint64_t;

class IXmlParser {
public:
    virtual ~IXmlParser() = default;
    virtual void Release() = 0;
    // Drops the nodes, the document, the text and the error text.
    virtual void Clear() = 0;
    // Mode must be 0 or 1 (else false, nothing changed). A file that can't
    // be read leaves the document as it was and keeps the read error.
    virtual bool LoadFile(const char* path, int mode) = 0;
    virtual bool LoadData(const char* text, size_t length, int mode) = 0;
    // First top-level node of that name (null name: the first one).
    virtual XmlHandle GetRootElement(const char* name, int caseSensitive) = 0;
    // An invalid or zero node searches the top level.
    virtual XmlHandle GetFirstChild(XmlHandle node, const char* name, int caseSensitive) = 0;
    virtual XmlHandle GetNextSibling(XmlHandle node, const char* name, int caseSensitive) = 0;
    // A top-level element's parent is the document node (name "").
    virtual XmlHandle GetParent(XmlHandle node) = 0;
    // "" when the node has none; null for an invalid node.
    virtual const char* GetNodeName(XmlHandle node) = 0;
    virtual const char* GetNodeValue(XmlHandle node) = 0;
    // The default for an invalid node or a missing attribute.
    virtual const char* GetAttribute(XmlHandle node, const char* name, const char* defaultValue,
                                     int caseSensitive) = 0;
    // Read like C atof / atol ("12abc" gives 12), clamped to the result
    // type's range; a non-number gives 0.
    virtual float GetAttributeFloat(XmlHandle node, const char* name, float defaultValue,
                                    int caseSensitive) = 0;
    virtual int GetAttributeInt(XmlHandle node, const char* name, int defaultValue,
                                int caseSensitive) = 0;
    // Counts the children of that name of the node (an invalid node: of the
    // top-level element of that name; 0 when there is none).
    virtual int ScanChildren(XmlHandle node, const char* name, int caseSensitive) = 0;
    // The last load or parse error, "" when none.
    virtual const char* GetErrorText() = 0;
};

// Null when the object can't be allocated.
IXmlParser* CreateXmlParser();

using XmlParserPtr = std::unique_ptr<IXmlParser, Releaser<IXmlParser>>;

// XML readers that descend one call per element level (RapidXml here,
// TinyXML for the layout scripts and the quick-talk list) overflow the stack
// on a document nested a few ten thousand levels deep. The program's
// documents are a handful of levels deep; every reader refuses, unparsed, a
// text whose elements nest deeper than this.
constexpr int kMaxXmlDepth = 256;
// Whether elements of the NUL-terminated text nest deeper than kMaxXmlDepth.
bool XmlNestsTooDeeply(const char* text);
