/*
 * Parses XML text with RapidXml and hands its nodes out as checked numbers instead of pointers.
 * LoadFile reads the bytes and passes them to LoadData, which clears the old document, copies the
 * text, checks its depth and parses the copy in place. Node pointers leave through Hand and come
 * back through Find, which share a table that NewGeneration empties whenever the document is
 * cleared. Nodes point into m_text, so the text must stay unchanged as long as they are in use.
 */
#include "engine/core/XmlParser.h"

#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <rapidxml/rapidxml.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ReadWholeFile.h"

namespace {

using Node = rapidxml::xml_node<char>;

// Shared by every document, so two documents never hand out equal handles.
std::atomic<uint32_t> g_lastGeneration{0};

const char kTooDeepMessage[] = "elements nested too deeply";

// Without the end mark this gives the terminating zero, so the caller's next search finds nothing
// and its loop ends.
const char* SkipPast(const char* p, const char* end) {
    const char* found = std::strstr(p, end);
    return found ? found + std::strlen(end) : p + std::strlen(p);
}

}  // namespace

// Walks the markup as the readers do: comments, CDATA, processing
// instructions and declarations hold no elements, quoted attribute values
// may hold '>', and "/>" or "</" closes. Malformed text is left for the
// parser to refuse; counting it as deep as it looks can only err on the
// safe side.
bool XmlNestsTooDeeply(const char* p) {
    // In "<a><b/></a>" the depth goes to 1 at a, stays there for the empty b and returns to 0 at
    // the closing tag.
    int depth = 0;
    while ((p = std::strchr(p, '<')) != nullptr) {
        ++p;
        if (std::strncmp(p, "!--", 3) == 0) {
            // Starts behind the opening dashes, so that they can't be taken for part of the
            // closing "-->".
            p = SkipPast(p + 3, "-->");
        } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
            p = SkipPast(p + 8, "]]>");
        } else if (*p == '?') {
            p = SkipPast(p + 1, "?>");
        } else if (*p == '!') {
            // A DOCTYPE's internal subset is bracketed and may hold '>'.
            int brackets = 0;
            for (++p; *p && (*p != '>' || brackets > 0); ++p) {
                if (*p == '[') ++brackets;
                if (*p == ']' && brackets > 0) --brackets;
            }
        } else if (*p == '/') {
            // A stray closing tag must not push the depth below 0, or later levels would be
            // undercounted.
            if (depth > 0) --depth;
            p = SkipPast(p, ">");
        } else {
            // Holds the quote character that is open, 0 outside a value; only the same character
            // closes it, so the first '>' in <a t='x>y'> doesn't end the tag.
            char quote = 0;
            for (; *p && (quote || *p != '>'); ++p) {
                if (quote ? *p == quote : (*p == '"' || *p == '\'')) quote = quote ? 0 : *p;
            }
            // p has moved past the '<', so p[-1] is still inside the text. A tag cut off by the
            // end of the text counts as open.
            const bool empty = p[0] == '>' && p[-1] == '/';
            // Level 256 still passes, level 257 is refused.
            if (!empty && ++depth > kMaxXmlDepth) return true;
        }
    }
    return false;
}

namespace {

class XmlParser : public IXmlParser {
public:
    XmlParser() { NewGeneration(); }

    void Release() override { delete this; }

    void Clear() override {
        m_document.clear();
        m_text.clear();
        m_errorText.clear();
        NewGeneration();
    }

    bool LoadFile(const char* path, int mode) override {
        if (mode != 0 && mode != 1) return false;
        std::vector<char> bytes;
        size_t size;
        // Read into a local buffer first, so a failed read leaves the present document and its
        // handles in place. LoadData makes its own copy, so the buffer may go when this returns.
        if (!ReadWholeFile(path, bytes, size, m_errorText)) return false;
        return LoadData(bytes.data(), size, mode);
    }

    // The text must not point into this document, because Clear empties m_text before the copy is
    // made. Null text loads as an empty document. The depth check and the parser both stop at the
    // first zero byte.
    bool LoadData(const char* text, size_t length, int mode) override {
        if (mode != 0 && mode != 1) return false;
        Clear();
        if (text) m_text.assign(text, length);
        if (XmlNestsTooDeeply(m_text.c_str())) {
            Clear();
            m_errorText = kTooDeepMessage;
            return false;
        }
        try {
            // RapidXml writes into the text, putting terminators behind names and values and
            // expanding entities, so the depth check has to come first.
            m_document.parse<0>(m_text.data());
        } catch (const rapidxml::parse_error& error) {
            std::string message = error.what();
            Clear();  // nothing half-built stays reachable
            // Set after Clear, which empties the error text.
            m_errorText = message;
            return false;
        }
        return true;
    }

    XmlHandle GetRootElement(const char* name, int caseSensitive) override {
        return Hand(m_document.first_node(name, 0, caseSensitive != 0));
    }

    // A null name matches text nodes too: in "<a>hi<b/></a>" the first child of a is the text
    // "hi", whose name is empty.
    XmlHandle GetFirstChild(XmlHandle node, const char* name, int caseSensitive) override {
        Node* parent = Find(node);
        if (!parent) parent = &m_document;
        return Hand(parent->first_node(name, 0, caseSensitive != 0));
    }

    XmlHandle GetNextSibling(XmlHandle node, const char* name, int caseSensitive) override {
        Node* found = Find(node);
        // The document node has no siblings (and RapidXml asserts on it).
        if (!found || !found->parent()) return 0;
        return Hand(found->next_sibling(name, 0, caseSensitive != 0));
    }

    // The document node has no parent, so climbing ends with handle 0.
    XmlHandle GetParent(XmlHandle node) override {
        Node* found = Find(node);
        return found ? Hand(found->parent()) : 0;
    }

    const char* GetNodeName(XmlHandle node) override {
        Node* found = Find(node);
        return found ? found->name() : nullptr;
    }

    const char* GetNodeValue(XmlHandle node) override {
        Node* found = Find(node);
        return found ? found->value() : nullptr;
    }

    const char* GetAttribute(XmlHandle node, const char* name, const char* defaultValue,
                             int caseSensitive) override {
        rapidxml::xml_attribute<char>* attribute = FindAttribute(node, name, caseSensitive);
        return attribute ? attribute->value() : defaultValue;
    }

    float GetAttributeFloat(XmlHandle node, const char* name, float defaultValue,
                            int caseSensitive) override {
        rapidxml::xml_attribute<char>* attribute = FindAttribute(node, name, caseSensitive);
        if (!attribute) return defaultValue;
        // Clamped while still a double, since converting a value beyond float's range is
        // undefined: "1e99" gives FLT_MAX.
        double value = std::strtod(attribute->value(), nullptr);
        if (std::isnan(value)) return 0.0f;
        if (value > FLT_MAX) return FLT_MAX;
        if (value < -FLT_MAX) return -FLT_MAX;
        return static_cast<float>(value);
    }

    int GetAttributeInt(XmlHandle node, const char* name, int defaultValue,
                        int caseSensitive) override {
        rapidxml::xml_attribute<char>* attribute = FindAttribute(node, name, caseSensitive);
        if (!attribute) return defaultValue;
        // strtoll stops at the limits of long long by itself, and the checks below narrow that to
        // int: "3000000000" gives 2147483647.
        long long value = std::strtoll(attribute->value(), nullptr, 10);
        if (value > INT_MAX) return INT_MAX;
        if (value < INT_MIN) return INT_MIN;
        return static_cast<int>(value);
    }

    // With an invalid node the name serves twice, first to pick the top-level element and then to
    // count its children of the same name. Each child counted is entered in the handle table.
    int ScanChildren(XmlHandle node, const char* name, int caseSensitive) override {
        Node* start = Find(node);
        if (!start) start = m_document.first_node(name, 0, caseSensitive != 0);
        if (!start) return 0;
        int count = 0;
        for (Node* child = start->first_node(name, 0, caseSensitive != 0); child;
             child = child->next_sibling(name, 0, caseSensitive != 0)) {
            Hand(child);
            ++count;
        }
        return count;
    }

    const char* GetErrorText() override { return m_errorText.c_str(); }

private:
    // Both tables must be emptied together with the change of number: their pointers belong to the
    // old tree, and a new node at a reused address would otherwise get an old slot.
    void NewGeneration() {
        m_generation = ++g_lastGeneration;
        if (m_generation == 0) m_generation = ++g_lastGeneration;  // 0 would let handle 0 through
        m_nodes.clear();
        m_indexOf.clear();
    }

    // A node keeps one handle for the whole generation. The first node of generation 3 gets 3 *
    // 2^32 + 1 = 12884901889; the added 1 keeps the lower half from being 0.
    XmlHandle Hand(Node* node) {
        if (!node) return 0;
        auto [it, added] = m_indexOf.try_emplace(node, static_cast<uint32_t>(m_nodes.size()));
        if (added) m_nodes.push_back(node);
        return (XmlHandle{m_generation} << 32) | (XmlHandle{it->second} + 1);
    }

    // The generation is compared before the slot is used, so an old handle can't reach a new node
    // that has the same slot. Valid slots run from 1 to the table's size.
    Node* Find(XmlHandle handle) const {
        if (static_cast<uint32_t>(handle >> 32) != m_generation) return nullptr;
        uint32_t slot = static_cast<uint32_t>(handle);
        if (slot == 0 || slot > m_nodes.size()) return nullptr;
        return m_nodes[slot - 1];
    }

    rapidxml::xml_attribute<char>* FindAttribute(XmlHandle handle, const char* name,
                                                 int caseSensitive) const {
        Node* node = Find(handle);
        return node ? node->first_attribute(name, 0, caseSensitive != 0) : nullptr;
    }

    std::string m_errorText;
    // Declared before m_document, so it is destroyed after the tree that points into it.
    std::string m_text;
    rapidxml::xml_document<char> m_document;
    uint32_t m_generation = 0;
    std::vector<Node*> m_nodes;
    // The reverse of m_nodes, from node to position; Hand adds to both in step.
    std::unordered_map<Node*, uint32_t> m_indexOf;
};

}  // namespace

IXmlParser* CreateXmlParser() {
    return new (std::nothrow) XmlParser();
}
