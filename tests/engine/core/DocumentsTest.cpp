/*
 * Drives the INI and XML parsers through their public calls, mostly on text held in memory, with
 * temporary folders where saving or file lookup matters. LoadedIni and LoadedXml hand each test a
 * parser that has already loaded something, which the test then queries, changes or loads again.
 * The INI tests follow values through merging, typed reads and a save and reload. The XML tests
 * walk from handle to handle and separate the failures that discard the tree from those that keep
 * it. Each test builds its own parsers, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

#include "engine/core/IniParser.h"
#include "engine/core/XmlParser.h"
#include "platform/files/TempFolder.h"

namespace {

// Reports a failed load as a test failure but still returns the parser. The utf8 value matters
// beyond this call, because the first load decides whether a saved file gets a signature.
IniParserPtr LoadedIni(const std::string& text, int utf8 = 0) {
    IniParserPtr ini(CreateIniParser());
    EXPECT_TRUE(ini->LoadData(text.data(), text.size(), utf8));
    return ini;
}

TEST(IniParserTest, LaterLoadsAddAndWin) {
    IniParserPtr ini = LoadedIni("[GAME]\nSND = 1\nANI=0\n[A]\nx=1\n");
    std::string second = "[GAME]\nSND=0\nWNDTOP=1\n[B]\ny=2\n";
    ASSERT_TRUE(ini->LoadData(second.data(), second.size(), 0));
    // The sections are GAME, A and B. GAME holds SND, ANI and WNDTOP, because the second SND
    // replaces the first instead of adding a key or a second value.
    EXPECT_EQ(ini->GetSectionCount(), 3);
    EXPECT_EQ(ini->GetKeyCount("GAME"), 3);
    EXPECT_EQ(ini->GetKeyCount("NONE"), 0);
    EXPECT_EQ(ini->GetValueCount("GAME", "SND"), 1);
    EXPECT_EQ(ini->GetValueCount("GAME", "NONE"), 0);
    EXPECT_STREQ(ini->GetValue("GAME", "SND", "d"), "0");
    EXPECT_STREQ(ini->GetValue("GAME", "ANI", "d"), "0");
    EXPECT_STREQ(ini->GetValue("B", "y", "d"), "2");
    EXPECT_STREQ(ini->GetValue("B", "missing", "d"), "d");
    // A null section is treated as one that isn't there and yields the default.
    EXPECT_STREQ(ini->GetValue(nullptr, "y", "d"), "d");
    ini->Reset();
    EXPECT_EQ(ini->GetSectionCount(), 0);
}

TEST(IniParserTest, TypedValues) {
    IniParserPtr ini = LoadedIni(
        "[N]\ndec=42\nneg=-7\nhex=0x1F\nbad=abc\n[F]\nt=true\ny=yes\none=1\noff=off\nno=0\n"
        "[M]\ntext=<<<END\nline one\nline two\nEND\n");
    struct LongCase {
        const char* key;
        // Hex text is read by its prefix, so 0x1F gives 31. Text that is no number gives the
        // fallback 99, just as a missing key does.
        long expected;
    } longs[] = {{"dec", 42}, {"neg", -7}, {"hex", 31}, {"bad", 99}, {"missing", 99}};
    for (const LongCase& c : longs)
        EXPECT_EQ(ini->GetLongValue("N", c.key, 99), c.expected) << c.key;
    struct BoolCase {
        const char* key;
        // For the keys that exist, the fallback is the opposite of the expected value, so a word
        // the parser failed to understand would show.
        bool fallback;
        bool expected;
    } bools[] = {{"t", false, true},   {"y", false, true},  {"one", false, true},
                 {"off", true, false}, {"no", true, false}, {"missing", true, true}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(ini->GetBoolValue("F", c.key, c.fallback), c.expected) << c.key;
    // The lines between <<<END and END become one value, joined by a newline but with none after
    // the last line.
    EXPECT_STREQ(ini->GetValue("M", "text", ""), "line one\nline two");
}

TEST(IniParserTest, SettersReplaceAndSaveRoundTrips) {
    platform::files::TempFolder temp;
    IniParserPtr ini = LoadedIni("[GAME]\nSND=1\nKEEP=yes\n");
    EXPECT_FALSE(ini->SaveFile(nullptr));  // no remembered name
    EXPECT_TRUE(ini->SetValue("GAME", "SND", "0", nullptr));
    // The last argument picks the written form: true stores 255 as 0xff, and GetLongValue reads it
    // back as 255 further down.
    EXPECT_TRUE(ini->SetLongValue("GAME", "SCREEN", 255, nullptr, true));
    EXPECT_TRUE(ini->SetLongValue("GAME", "COUNT", -12, nullptr, false));
    EXPECT_TRUE(ini->SetBoolValue("GAME", "ANI", true, nullptr));
    EXPECT_TRUE(ini->SetValue("NEW", "k", "中文", "; comment"));
    EXPECT_FALSE(ini->SetValue(nullptr, "k", "v", nullptr));
    EXPECT_EQ(ini->GetValueCount("GAME", "SND"), 1);

    // An empty name and one of 300 characters are refused. The name accepted after them is the one
    // that SaveFile(nullptr) writes to.
    EXPECT_FALSE(ini->SetFileName(""));
    EXPECT_FALSE(ini->SetFileName(std::string(300, 'a').c_str()));
    ASSERT_TRUE(ini->SetFileName((temp / "Config.ini").c_str()));
    ASSERT_TRUE(ini->SaveFile(nullptr));
    std::string saved = temp.ReadFile("Config.ini");
    EXPECT_NE(saved.find("SCREEN = 0xff"), std::string::npos) << saved;
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF", 0), std::string::npos);  // no signature when not UTF-8

    IniParserPtr back(CreateIniParser());
    ASSERT_TRUE(back->LoadFile((temp / "CONFIG.INI").c_str(), 0));  // found without regard to case
    EXPECT_STREQ(back->GetValue("GAME", "SND", ""), "0");
    EXPECT_STREQ(back->GetValue("GAME", "KEEP", ""), "yes");
    EXPECT_EQ(back->GetLongValue("GAME", "SCREEN", 0), 255);
    EXPECT_EQ(back->GetLongValue("GAME", "COUNT", 0), -12);
    EXPECT_TRUE(back->GetBoolValue("GAME", "ANI", false));
    EXPECT_STREQ(back->GetValue("NEW", "k", ""), "中文");

    EXPECT_TRUE(back->Delete("GAME", "SND", false));
    // The first Delete already removed the key, so a second finds nothing and reports false.
    EXPECT_FALSE(back->Delete("GAME", "SND", false));
    // A null key deletes the whole section, which leaves GAME as the only one.
    EXPECT_TRUE(back->Delete("NEW", nullptr, false));
    EXPECT_EQ(back->GetSectionCount(), 1);
    EXPECT_TRUE(back->SaveFile((temp / "Other.ini").c_str()));
    EXPECT_EQ(temp.ReadFile("Other.ini").find("SND"), std::string::npos);
    // Saving does not create missing folders, so this fails.
    EXPECT_FALSE(back->SaveFile((temp / "missing/dir/x.ini").c_str()));
}

TEST(IniParserTest, FirstLoadChoosesUtf8Mode) {
    platform::files::TempFolder temp;
    IniParserPtr utf8 = LoadedIni("[S]\nk=v\n", 1);
    ASSERT_TRUE(utf8->SaveFile((temp / "u.ini").c_str()));
    // rfind with position 0 can match only at the very start, so 0 means the file begins with the
    // signature and npos means it does not.
    EXPECT_EQ(temp.ReadFile("u.ini").rfind("\xEF\xBB\xBF", 0), 0u);

    IniParserPtr plain = LoadedIni("[S]\nk=v\n", 0);
    std::string more = "[T]\nk=v\n";
    // The flag 1 on a second load must not change the mode: the parser began with 0, so the saved
    // file has no signature.
    ASSERT_TRUE(plain->LoadData(more.data(), more.size(), 1));
    ASSERT_TRUE(plain->SaveFile((temp / "p.ini").c_str()));
    EXPECT_EQ(temp.ReadFile("p.ini").rfind("\xEF\xBB\xBF", 0), std::string::npos);
}

TEST(IniParserTest, MissingFilesAndOddText) {
    IniParserPtr ini(CreateIniParser());
    // Before any error the text is an empty string, not null.
    EXPECT_STREQ(ini->GetErrorText(), "");
    EXPECT_FALSE(ini->LoadFile("/no/such/Config.ini", 0));
    EXPECT_STREQ(ini->GetErrorText(), "cannot open file /no/such/Config.ini");
    // A folder opens for reading too, with a size that can't be allocated:
    // it must fail like a missing file, not end the program.
    platform::files::TempFolder temp;
    temp.MakeFolder("Config.ini");
    EXPECT_FALSE(ini->LoadFile((temp / "Config.ini").c_str(), 0));
    EXPECT_EQ(std::string(ini->GetErrorText()), "cannot open file " + temp / "Config.ini");
    // Malformed lines are skipped, and what is well formed around them is
    // still read.
    struct OddCase {
        // A std::string carries its own length, so a case can hold a NUL in the middle.
        std::string text;
        // The first two inputs have one well-formed named section, [S], yet count two: what stands
        // before it adds a section as well.
        int sections;
        const char* section;
        const char* key;
        const char* value;
    } odd[] = {
        {"[unterminated\nk=v\n[S]\nj=w\n", 2, "S", "j", "w"},
        {"=novalue\n[]\n[S]\n=\nk\nj=w\n", 2, "S", "j", "w"},
        {"[S]\nk=<<<END\nnever ends", 1, "S", "k", "never ends"},
        {std::string("[S]\nk=v\0[T]\nj=w\n", 17), 1, "S", "k", "v"},  // ends at the NUL
        {"\xEF\xBB\xBF[S]\n\x81=\xFE\n", 1, "S", "\x81", "\xFE"},
    };
    // The cases also fix how odd input is read: a <<<END value that is not closed runs to the end
    // of the text, a leading signature is skipped even with the flag 0, and bytes that are not
    // valid UTF-8 come back unchanged.
    for (const OddCase& c : odd) {
        IniParserPtr doc(CreateIniParser());
        EXPECT_TRUE(doc->LoadData(c.text.data(), c.text.size(), 0)) << c.text;
        EXPECT_EQ(doc->GetSectionCount(), c.sections) << c.text;
        EXPECT_STREQ(doc->GetValue(c.section, c.key, "missing"), c.value) << c.text;
    }
    // A broken header after a good key must not take that key away.
    IniParserPtr kept = LoadedIni("[S]\nk=v\n[broken\nj=w\n");
    EXPECT_STREQ(kept->GetValue("S", "k", ""), "v");
}

// Texture and texture differ only in case, to tell exact searches from those that ignore it. The
// odd numbers feed the range checks, and the second top-level element gives the root a sibling.
const char* const kResources =
    "<?xml version=\"1.0\"?>\n"
    "<resources name=\"game\">\n"
    "  <packet filename=\"Game.Dat\"/>\n"
    "  <Texture resname=\"back\" filename=\"a.png\" size=\"12abc\" big=\"99999999999\" "
    "small=\"-99999999999\" alpha=\"0.5\" huge=\"1e300\" empty=\"\"/>\n"
    "  <texture resname=\"face\"/>\n"
    "  <note>some text</note>\n"
    "</resources>\n"
    "<other/>\n";

// Passes the length without the closing NUL. A failed load prints the parser's own error text.
XmlParserPtr LoadedXml(const char* text = kResources) {
    XmlParserPtr xml(CreateXmlParser());
    EXPECT_TRUE(xml->LoadData(text, std::char_traits<char>::length(text), 0))
        << xml->GetErrorText();
    return xml;
}

TEST(XmlParserTest, WalksTheTree) {
    XmlParserPtr xml = LoadedXml();
    XmlHandle root = xml->GetRootElement("resources", 1);
    ASSERT_NE(root, 0u);
    // As a parent, handle 0 stands for the top level, so this finds the same element as
    // GetRootElement. A null name matches any element.
    EXPECT_EQ(xml->GetFirstChild(0, "resources", 1), root);
    EXPECT_EQ(xml->GetRootElement(nullptr, 1), root);
    EXPECT_EQ(xml->GetRootElement("RESOURCES", 1), 0u);
    // The last argument is 1 for an exact match of case and 0 to ignore it.
    EXPECT_EQ(xml->GetRootElement("RESOURCES", 0), root);
    EXPECT_STREQ(xml->GetNodeName(xml->GetNextSibling(root, nullptr, 1)), "other");

    // The exact search passes over Texture and lands on the second element, "face". Ignoring case
    // stops at the first, "back", whose next match is then the element found here.
    XmlHandle texture = xml->GetFirstChild(root, "texture", 1);
    EXPECT_STREQ(xml->GetAttribute(texture, "resname", "", 1), "face");
    XmlHandle anyCase = xml->GetFirstChild(root, "texture", 0);
    EXPECT_STREQ(xml->GetAttribute(anyCase, "resname", "", 1), "back");
    EXPECT_EQ(xml->GetNextSibling(anyCase, "TEXTURE", 0), texture);
    EXPECT_EQ(xml->GetNextSibling(texture, "texture", 0), 0u);
    EXPECT_EQ(xml->ScanChildren(root, "texture", 0), 2);
    EXPECT_EQ(xml->ScanChildren(0, "packet", 1), 0);  // no top-level "packet"
    // Handle 0 has no children to count here, although GetFirstChild finds "resources" from it.
    EXPECT_EQ(xml->ScanChildren(0, "resources", 1), 0);

    XmlHandle note = xml->GetFirstChild(root, "note", 1);
    EXPECT_STREQ(xml->GetNodeValue(note), "some text");
    // An element without text has an empty value, not a null one.
    EXPECT_STREQ(xml->GetNodeValue(texture), "");
    EXPECT_EQ(xml->GetParent(note), root);

    // The root's parent is the document node. It has an empty name, no parent and no sibling, but
    // its handle is real and can be searched like any other parent.
    XmlHandle top = xml->GetParent(root);
    ASSERT_NE(top, 0u);
    EXPECT_STREQ(xml->GetNodeName(top), "");
    EXPECT_EQ(xml->GetParent(top), 0u);
    EXPECT_EQ(xml->GetNextSibling(top, nullptr, 1), 0u);
    EXPECT_EQ(xml->GetFirstChild(top, "resources", 1), root);
}

TEST(XmlParserTest, AttributesAreReadWithRangeChecks) {
    XmlParserPtr xml = LoadedXml();
    XmlHandle back = xml->GetFirstChild(xml->GetRootElement("resources", 1), "Texture", 1);
    ASSERT_NE(back, 0u);
    // Reading stops at the first character that is no digit, so "12abc" gives 12.
    EXPECT_EQ(xml->GetAttributeInt(back, "size", -1, 1), 12);
    // 99999999999 is above INT_MAX (2147483647) and is held at that limit instead of wrapping. The
    // negative value stops at INT_MIN in the same way.
    EXPECT_EQ(xml->GetAttributeInt(back, "big", -1, 1), INT_MAX);
    EXPECT_EQ(xml->GetAttributeInt(back, "small", -1, 1), INT_MIN);
    // "back" has no digits and reads as 0. The default is kept for attributes that are missing,
    // not for ones that can't be read.
    EXPECT_EQ(xml->GetAttributeInt(back, "resname", -1, 1), 0);
    EXPECT_EQ(xml->GetAttributeInt(back, "missing", -1, 1), -1);
    EXPECT_EQ(xml->GetAttributeInt(back, "SIZE", -1, 1), -1);
    EXPECT_EQ(xml->GetAttributeInt(back, "SIZE", -1, 0), 12);
    EXPECT_FLOAT_EQ(xml->GetAttributeFloat(back, "alpha", 2.0f, 1), 0.5f);
    // 1e300 does not fit in a float and becomes FLT_MAX, not infinity.
    EXPECT_FLOAT_EQ(xml->GetAttributeFloat(back, "huge", 2.0f, 1), FLT_MAX);
    EXPECT_FLOAT_EQ(xml->GetAttributeFloat(back, "missing", 2.0f, 1), 2.0f);
    // An attribute that is present but empty gives its own empty text, not the default.
    EXPECT_STREQ(xml->GetAttribute(back, "empty", "d", 1), "");
    EXPECT_STREQ(xml->GetAttribute(back, "missing", "d", 1), "d");
    EXPECT_STREQ(xml->GetAttribute(0, "size", "d", 1), "d");
}

TEST(XmlParserTest, ForeignStaleAndMadeUpHandlesAreNoNode) {
    XmlParserPtr xml = LoadedXml();
    XmlParserPtr other = LoadedXml();
    XmlHandle root = xml->GetRootElement("resources", 1);
    XmlHandle child = xml->GetFirstChild(root, "packet", 1);
    // Both parsers loaded the same text, so this handle names the same place in an equal tree and
    // differs only in the parser it came from.
    XmlHandle foreign = other->GetFirstChild(other->GetRootElement("resources", 1), "packet", 1);
    ASSERT_NE(foreign, 0u);

    // Cutting child to its low 32 bits or flipping bit 40 must make it unknown, so the upper half
    // of a handle counts in recognising it. The last entry is a plain address, which must be
    // refused and not followed.
    const XmlHandle refused[] = {foreign, child + 1000, (child & 0xFFFFFFFFu),
                                 child ^ (XmlHandle{1} << 40), reinterpret_cast<uintptr_t>(&xml)};
    for (XmlHandle handle : refused) {
        // Null means no such node, while the document node has the name "". Callers can tell the
        // two apart.
        EXPECT_EQ(xml->GetNodeName(handle), nullptr) << std::hex << handle;
        EXPECT_EQ(xml->GetParent(handle), 0u);
        EXPECT_EQ(xml->GetNextSibling(handle, nullptr, 1), 0u);
        EXPECT_STREQ(xml->GetAttribute(handle, "filename", "d", 1), "d");
        EXPECT_EQ(xml->GetFirstChild(handle, "resources", 1), root);  // searches the top level
    }

    // The same text again: the old handles belong to the earlier load.
    ASSERT_TRUE(xml->LoadData(kResources, std::char_traits<char>::length(kResources), 1));
    // The reload built an equal tree, so only the load they came from makes these handles stale.
    EXPECT_EQ(xml->GetNodeName(child), nullptr);
    EXPECT_EQ(xml->GetNodeName(root), nullptr);
    xml->Clear();
    EXPECT_EQ(xml->GetRootElement("resources", 1), 0u);
}

TEST(XmlParserTest, FailedLoadsKeepNoHalfBuiltTree) {
    const std::string broken[] = {
        "not xml",
        "<resources><packet filename=\"a\"/><texture",
        "<a x='1></a>",
        "<!-- never closed",
        "<a>&#xFFFFFFFF;</a>",
        std::string("<a>\0</a>", 8),
        "<a b=\"\x81\"></a",
    };
    for (const std::string& text : broken) {
        // A good document is loaded first, so the empty root afterwards shows that the old tree is
        // gone as well as the broken one.
        XmlParserPtr xml = LoadedXml();
        EXPECT_FALSE(xml->LoadData(text.data(), text.size(), 0)) << text;
        EXPECT_STRNE(xml->GetErrorText(), "") << text;
        EXPECT_EQ(xml->GetRootElement(nullptr, 1), 0u) << text;
        EXPECT_EQ(xml->GetRootElement("resources", 1), 0u) << text;
    }
    // RapidXml's default flags let these through: nothing to refuse, but
    // nothing of the earlier document may survive either.
    const std::string accepted[] = {"", "<a></b>", "<?xml version='1.0'?>", "\xEF\xBB\xBF"};
    for (const std::string& text : accepted) {
        XmlParserPtr xml = LoadedXml();
        EXPECT_TRUE(xml->LoadData(text.data(), text.size(), 0)) << text;
        EXPECT_EQ(xml->GetRootElement("resources", 1), 0u) << text;
    }
    XmlParserPtr xml(CreateXmlParser());
    // This parser has loaded nothing before, and the exact message shows that the XML library's
    // own error text is passed on.
    EXPECT_FALSE(xml->LoadData("not xml", 7, 0));
    EXPECT_STREQ(xml->GetErrorText(), "expected <");
}

// Puts inner one level below the innermost <a>, so Nested(256, "<b/>") is 257 levels deep. Each
// opening tag takes three characters, which lets a test cut the text right after the last of them.
std::string Nested(int levels, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<a>";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "</a>";
    return text;
}

// The parser descends once per level: a hostile document a hundred thousand
// levels deep would overflow the stack, so nesting has a limit.
TEST(XmlParserTest, DocumentsNestedTooDeeplyAreRefused) {
    // 257 levels is the first depth refused. The cut at 300000 characters keeps the 100000 opening
    // tags and no closing tag, and the <b> inside 256 levels is itself level 257.
    const std::string deep[] = {
        Nested(100000), Nested(257), Nested(100000).substr(0, 300000),  // never closed
        Nested(256, "<b x='>'>"),                                       // quoted '>' ends no tag
    };
    for (const std::string& text : deep) {
        XmlParserPtr xml = LoadedXml();
        // Only the first 40 characters are printed, as the whole text can run to hundreds of
        // thousands.
        EXPECT_FALSE(xml->LoadData(text.data(), text.size(), 0)) << text.substr(0, 40);
        EXPECT_STREQ(xml->GetErrorText(), "elements nested too deeply");
        EXPECT_EQ(xml->GetRootElement(nullptr, 1), 0u);
    }
    // Up to the limit, and markup that holds no element, still parses.
    const std::string fine[] = {
        Nested(256),
        Nested(255, "<b/><b />"),
        Nested(200, "<!--" + Nested(100) + "-->"),
        Nested(200, "<![CDATA[" + Nested(100) + "]]>"),
        Nested(200, "<?pi " + Nested(100) + "?>"),
        "<!DOCTYPE a [<!ENTITY e '>'>]>" + Nested(256),
        Nested(200, "<b x=\"" + std::string(100, '<') + "\"/>"),
    };
    // The two <b> siblings inside 255 levels both sit at level 256, so a self-closed element must
    // give its level back. The 100 tags inside a comment, CDATA section or processing instruction
    // would make 300 levels if they were counted, as would the 100 '<' characters in the
    // attribute.
    for (const std::string& text : fine) {
        XmlParserPtr xml(CreateXmlParser());
        EXPECT_TRUE(xml->LoadData(text.data(), text.size(), 0))
            << xml->GetErrorText() << " " << text.substr(0, 40);
        EXPECT_NE(xml->GetRootElement("a", 1), 0u);
    }
}

TEST(XmlParserTest, BadModesAndMissingFilesLeaveTheDocument) {
    platform::files::TempFolder temp;
    temp.WriteFile("Res/List.xml", kResources);
    XmlParserPtr xml(CreateXmlParser());
    // The file was written as Res/List.xml, so loading must accept '\' as a separator and ignore
    // case.
    ASSERT_TRUE(xml->LoadFile((temp / "res\\list.XML").c_str(), 1));
    XmlHandle root = xml->GetRootElement("resources", 1);
    ASSERT_NE(root, 0u);

    // Modes other than 0 and 1 are refused without an error text, and the handle taken earlier
    // still works.
    EXPECT_FALSE(xml->LoadData("<x/>", 4, 2));
    EXPECT_FALSE(xml->LoadFile((temp / "Res/List.xml").c_str(), -1));
    EXPECT_STREQ(xml->GetErrorText(), "");
    EXPECT_STREQ(xml->GetNodeName(root), "resources");

    std::string missing = temp / "missing.xml";
    // A file that can't be opened sets the error text but keeps the tree, unlike text that fails
    // to parse, which drops it.
    EXPECT_FALSE(xml->LoadFile(missing.c_str(), 0));
    EXPECT_EQ(std::string(xml->GetErrorText()), "cannot open file " + missing);
    EXPECT_STREQ(xml->GetNodeName(root), "resources");

    temp.MakeFolder("Folder.xml");
    // A folder is reported with the same message as a missing file, and the loaded document stays
    // here too.
    EXPECT_FALSE(xml->LoadFile((temp / "Folder.xml").c_str(), 0));
    EXPECT_EQ(std::string(xml->GetErrorText()), "cannot open file " + temp / "Folder.xml");
    EXPECT_STREQ(xml->GetNodeName(root), "resources");
}

}  // namespace
