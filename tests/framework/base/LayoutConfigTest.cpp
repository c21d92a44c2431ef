// Layout scripts: one GBK fixture script read back field by field, the
// kind-specific records, the lookups, bad scripts and the placement rules.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Environment.h"
#include "engine/core/IniParser.h"
#include "engine/core/XmlParser.h"
#include "engine/gui/GUI.h"
#include "framework/base/LayoutConfig.h"
#include "platform/files/TempFolder.h"
#include "tests/support/LogLines.h"

namespace {

// Literals compile to GBK, so the script below is GBK bytes on disk.
const char* const kScript = R"(<?xml version="1.0" encoding="GBK"?>
<Layout>
  <GUI Type="CfgFramework" ID="0" 编号="9" Keyword="KW_FRAME">
    <GUI 类别="GUI控件" 编号="7" 关键字="关键字" 标题="标题" 是否显示="否" 偏移量="12" 尺寸="30,40" 资源="Framework.Back"/>
    <GUI Type="gui" 类别="按钮控件" ID="2" HorAlign="center" 横向对齐="右" VerAlign="MIDDLE" Render="false" Capture="0" DragDrop="" Filling="TRUE" Offset="12, 7" Size="22,20" EndOffset="-5,-5"/>
    <GUI Type="Gui" ID="3" HorAlign="CENTEREX" VerAlign="下" Offset="12,7" EndVerAlign="TOP" EndOffset="0,28"/>
    <GUI Type="Gui" ID="4" HorAlign="2" VerAlign="1" 纵向对齐="3" EndHorAlign="MIDDLE" 结束点的横向对齐="中" EndVerAlign="RIGHT"/>
    <GUI Type="Widget" ID="5" Color="0xFF00FF00" Keyword="KW_UNKNOWN"/>
    GUI
    <GUI Type="CfgGui" ID="11">
      <GUI Type="TextCtrl" ID="6" Color="" 颜色="0xFF123456" Text="文本" Size="10,10"/>
      <GUI Type="TextCtrl" ID="7" Color="0x1FFFFFFFF" 颜色="-1" 文本="中文文本" Size="10,10"/>
      <GUI Type="TextCtrl" ID="8" Color="4294967296" 颜色="abc" Size="10,10"/>
      <GUI Type="EditCtrl" ID="542" Keyword="KW_CHAT_PANEL_EDIT_CTRL" CursorColor="0x00FF00" ContentColor="-16777216" ChatColor="0xFF0000FF" Size="10,10"/>
      <GUI Type="HtmlView" ID="2" Keyword="Ad" URL="http://a/b?c=1" Size="10,10"/>
      <GUI Type="RichView" ID="541" URL="ignored" Size="10,10"/>
      <GUI Type="StyleCtrl" ID="1" 是否纵向="否" Vertical="1" Size="10,10"/>
      <GUI Type="UserList" ID="520" Keyword="KW_USER_LIST" Size="192,168">
        <Header ResLeft="Framework.L" 中资源="Framework.M" ResRight="Framework.R" TextColor="0xFF010203" BorderColor=""/>
        <ScrollBar ResHor="Framework.H" 纵向资源="Framework.V" DisHor="3" DisVer="-4" StartXHor="5" StartYVer="99999999999" AutoHideHor="TRUE" AutoHideVer="FALSE"/>
        <Header ResLeft="second header ignored"/>
        <Item Color="0xFF000000" 选中颜色="0xFF111111" SelectBkColor="0x" 背景颜色="0xFF222222"/>
        <GUI Type="Button" ID="521" Keyword="KW_DEEP"/>
      </GUI>
    </GUI>
    <GUI Type="Button" ID="9" Keyword="KW_DEEP"/>
  </GUI>
  <GUI Type="TextCtrl" ID="30" Color="0xFF0000FF" Text="top"/>
  <GUI Type="Button" ID="0" Keyword="KW_OTHER_ZERO"/>
  <NotGUI ID="40"/>
</Layout>
)";

// Gives each test a temporary work folder and an ini parser that the layout code reads its
// settings from. A test writes its scripts into the folder, sets the ini text with Ini() and then
// calls LoadControlConfigs, which fills one global list of records.
class LayoutScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The scripts are named without a folder in the ini texts, so the work folder must point
        // at the temporary one before anything is loaded.
        ASSERT_EQ(1, SetWorkFolder(folder.Path().c_str()));
        ini.reset(CreateIniParser());
        ASSERT_TRUE(ini);
        // The layout code gets a bare pointer; the parser stays owned by this fixture.
        SetLayoutIni(ini.get());
    }
    // The list, the ini pointer and the work folder are global and outlive the fixture. The
    // pointer has to be taken back here, because the parser is destroyed right after this with the
    // other members.
    void TearDown() override {
        ClearControlConfigs();
        SetLayoutIni(nullptr);
        SetWorkFolder("");
    }
    void Ini(const std::string& text) {
        // Without the reset, keys of an earlier text could still answer, and the tests that count
        // on a missing key would find one. The parser object stays the same, so the pointer handed
        // over in SetUp remains good.
        ini->Reset();
        ASSERT_TRUE(ini->LoadData(text.data(), text.size(), 0));
    }
    // The script under FConfigNormal.xml, the default name.
    void LoadFixture() {
        // The ini text has no CfgFileNormal key, which is what makes the loader fall back to the
        // default name. FWGroupID=0 makes the frame, the first record of id 0, the one that
        // keyword searches start from.
        folder.WriteFile("FConfigNormal.xml", kScript);
        Ini("[FRAMEWORKCONFIG]\nFWGroupID=0\n");
        ASSERT_TRUE(LoadControlConfigs("CfgFileNormal"));
    }
    // Gives null for a null record or an index past the end, so calls can be nested and the caller
    // needs just one check of the final result. Advancing a list iterator past its end would be
    // undefined.
    static const ControlConfig* Child(const ControlConfig* record, size_t index) {
        if (!record || index >= record->m_lstChildren.size()) return nullptr;
        auto it = record->m_lstChildren.begin();
        std::advance(it, index);
        return it->get();
    }
    // The list owns the record, so the pointer is good until the next load or ClearControlConfigs.
    // As in Child, an index past the end gives null.
    static const ControlConfig* Top(size_t index) {
        const auto& list = GetControlConfigs();
        if (index >= list.size()) return nullptr;
        auto it = list.begin();
        std::advance(it, index);
        return it->get();
    }

    platform::files::TempFolder folder;
    IniParserPtr ini;
};

// One expected record: the fields that a control of any kind has, in the order in which the table
// below fills them. The first member names the row in failure messages.
struct BaseFields {
    const char* where;
    int type, id;
    const char* keyword;
    const char* caption;
    bool render, capture, drag, filling;
    int hor, ver;
    Point offset;
    // True when the element has no Size at all. The control then stretches to its end point, and
    // the size below stays (0, 0).
    bool hasEnd;
    GuiSize size;
    // An end alignment that is absent or invalid is expected as 3, the far edge, whereas the plain
    // alignments above default to 0.
    int endHor, endVer;
    Point endOffset;
    const char* res;
};

TEST_F(LayoutScript, BaseFieldsReadBackFromTheGbkScript) {
    LoadFixture();
    ASSERT_EQ(3u, GetControlConfigs().size())
        << "three top-level GUI elements; NotGUI is no control";
    const ControlConfig* frame = Top(0);
    // The index counts GUI elements only, so the text between two of them shifts nothing: the
    // children are ID 7, 2, 3, 4, 5, 11 and 9, at index 0 to 6.
    ASSERT_EQ(7u, frame->m_lstChildren.size()) << "the text node GUI is skipped";

    // clang-format off
    const BaseFields table[] = {
        // English wins over 编号; no Size nor End*: end point 3, 3 at (0, 0).
        {"frame", CT_CFGFRAMEWORK, 0, "KW_FRAME", "", true, true, false, false, 0, 0, {0, 0},
         true, {0, 0}, 3, 3, {0, 0}, ""},
        // Chinese names only; "12" alone is (12, 0); 否 hides.
        {"chinese", CT_GUI, 7, "关键字", "标题", false, true, false, false, 0, 0, {12, 0},
         false, {30, 40}, 3, 3, {0, 0}, "Framework.Back"},
        // Invalid English kind and alignment fall back to 类别 and 横向对齐; an
        // invalid vertical word without a Chinese one keeps 0; "false" in lower
        // case and "" are true; Size wins over EndOffset.
        {"fallback", CT_BUTTON, 2, "", "", true, false, true, true, 3, 0, {12, 7},
         false, {22, 20}, 3, 3, {0, 0}, ""},
        // End point only: EndVerAlign TOP with "0,28"; "12,7" without a blank.
        {"end point", CT_GUI, 3, "", "", true, true, false, false, 2, 3, {12, 7},
         true, {0, 0}, 3, 0, {0, 28}, ""},
        // Digit words; an invalid English end alignment falls back to 中, and
        // RIGHT is no vertical word.
        {"digits", CT_GUI, 4, "", "", true, true, false, false, 2, 1, {0, 0},
         true, {0, 0}, 1, 3, {0, 0}, ""},
        {"unknown kind", CT_NONE, 5, "KW_UNKNOWN", "", true, true, false, false, 0, 0, {0, 0},
         true, {0, 0}, 3, 3, {0, 0}, ""},
    };
    // clang-format on
    const ControlConfig* records[] = {frame,           Child(frame, 0), Child(frame, 1),
                                      Child(frame, 2), Child(frame, 3), Child(frame, 4)};
    // Rows and records are paired by index, so a new row in the table needs its record at the same
    // place in the other array, or the loop reads past its end.
    for (size_t i = 0; i < std::size(table); ++i) {
        const BaseFields& e = table[i];
        const ControlConfig* r = records[i];
        // Ends the test here, since the lines below would follow the null pointer.
        ASSERT_NE(nullptr, r) << e.where;
        EXPECT_EQ(e.type, r->m_nType) << e.where;
        EXPECT_EQ(e.id, r->m_nID) << e.where;
        EXPECT_EQ(e.keyword, r->m_strKeyword) << e.where;
        EXPECT_EQ(e.caption, r->m_strCaption) << e.where;
        EXPECT_EQ(e.render, r->m_bRender) << e.where;
        EXPECT_EQ(e.capture, r->m_bCapture) << e.where;
        EXPECT_EQ(e.drag, r->m_bDragDrop) << e.where;
        EXPECT_EQ(e.filling, r->m_bFilling) << e.where;
        EXPECT_EQ(e.hor, r->m_nHorAlign) << e.where;
        EXPECT_EQ(e.ver, r->m_nVerAlign) << e.where;
        EXPECT_EQ(e.offset.x, r->m_ptOffset.x) << e.where;
        EXPECT_EQ(e.offset.y, r->m_ptOffset.y) << e.where;
        EXPECT_EQ(e.hasEnd, r->m_bHasEnd) << e.where;
        EXPECT_EQ(e.size, r->m_szSize) << e.where;
        EXPECT_EQ(e.endHor, r->m_nEndHorAlign) << e.where;
        EXPECT_EQ(e.endVer, r->m_nEndVerAlign) << e.where;
        EXPECT_EQ(e.endOffset.x, r->m_ptEndOffset.x) << e.where;
        EXPECT_EQ(e.endOffset.y, r->m_ptEndOffset.y) << e.where;
        EXPECT_EQ(e.res, r->m_strRes) << e.where;
    }
    // The unknown kind is a plain record: its Color was not read anywhere.
    EXPECT_EQ(typeid(ControlConfig), typeid(*Child(frame, 4)));
}

TEST_F(LayoutScript, KindSpecificFieldsGoIntoTheirOwnRecordClass) {
    LoadFixture();
    // Index 5 is the CfgGui element with ID 11, which holds one control of each kind that has
    // fields of its own, plus a few variants.
    const ControlConfig* panel = Child(Top(0), 5);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(CT_CFGGUI, panel->m_nType);
    ASSERT_EQ(8u, panel->m_lstChildren.size());

    // An empty English colour and an overflowing one fall back to 颜色;
    // decimal -1 is opaque white; a value beyond 32 bits and a word are no
    // colour, so the default stays.
    struct TextCase {
        // The last two rows expect the same colour for different reasons. At index 1 the English
        // value needs 33 bits, so the Chinese -1 is read as 0xFFFFFFFF. At index 2 the English
        // value is 2^32, one more than fits, and the Chinese one is a word, so 0xFFFFFFFF is the
        // untouched default.
        size_t index;
        uint32_t colour;
        const char* text;
    } texts[] = {{0, 0xFF123456u, "文本"}, {1, 0xFFFFFFFFu, "中文文本"}, {2, 0xFFFFFFFFu, ""}};
    for (const TextCase& c : texts) {
        // The cast gives null if the record was made as another class, so this checks the class as
        // well as the fields.
        auto* t = dynamic_cast<const TextCtrlConfig*>(Child(panel, c.index));
        ASSERT_NE(nullptr, t) << c.index;
        EXPECT_EQ(c.colour, t->m_crColor) << c.index;
        EXPECT_EQ(c.text, t->m_strText) << c.index;
    }

    auto* edit = dynamic_cast<const EditCtrlConfig*>(Child(panel, 3));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(0x0000FF00u, edit->m_crCursor) << "six hex digits: alpha 0";
    // -16777216 is -0x1000000, which as an unsigned 32-bit number is 0xFF000000: opaque black.
    EXPECT_EQ(0xFF000000u, edit->m_crContent) << "signed decimal";
    EXPECT_EQ(0xFF0000FFu, edit->m_crChat);

    auto* html = dynamic_cast<const HtmlViewConfig*>(Child(panel, 4));
    ASSERT_NE(nullptr, html);
    EXPECT_EQ("http://a/b?c=1", html->m_strURL);
    auto* rich = dynamic_cast<const HtmlViewConfig*>(Child(panel, 5));
    // A RichView shares the record class of HtmlView, so the class alone does not tell whether the
    // URL was read.
    ASSERT_NE(nullptr, rich);
    EXPECT_EQ("", rich->m_strURL) << "a RichView reads no URL";

    auto* style = dynamic_cast<const StyleCtrlConfig*>(Child(panel, 6));
    ASSERT_NE(nullptr, style);
    // The element says no under the Chinese name and 1 under the English one; the English name
    // wins.
    EXPECT_TRUE(style->m_bVertical);

    auto* list = dynamic_cast<const UserListConfig*>(Child(panel, 7));
    ASSERT_NE(nullptr, list);
    // The user list has two Header elements and the first one counts. The second would have put
    // its own text here.
    EXPECT_EQ("Framework.L", list->m_strHeadLeft);
    // The middle part is given under its Chinese name only, next to English names in the same
    // element; each attribute falls back by itself.
    EXPECT_EQ("Framework.M", list->m_strHeadMiddle);
    EXPECT_EQ("Framework.R", list->m_strHeadRight);
    EXPECT_EQ(0xFF010203u, list->m_crHeadText);
    EXPECT_EQ(0xFF010101u, list->m_crHeadBorder) << "an empty colour is absent";
    EXPECT_EQ("Framework.H", list->m_strBarHor);
    EXPECT_EQ("Framework.V", list->m_strBarVer);
    EXPECT_EQ(3, list->m_nDisHor);
    EXPECT_EQ(-4, list->m_nDisVer);
    EXPECT_EQ(5, list->m_nStartXHor);
    // The script says 99999999999. Integers are limited to the nearest value that fits, while a
    // colour that is too large is thrown away.
    EXPECT_EQ(2147483647, list->m_nStartYVer) << "an integer beyond 32 bits is clamped";
    EXPECT_TRUE(list->m_bAutoHideHor);
    EXPECT_FALSE(list->m_bAutoHideVer);
    EXPECT_EQ(0xFF000000u, list->m_crItem);
    EXPECT_EQ(0xFF111111u, list->m_crSelect);
    EXPECT_EQ(0xFF222222u, list->m_crSelectBk) << "\"0x\" without digits falls back to 背景颜色";
    // Header, ScrollBar and Item are read into the fields of the list and do not become children;
    // the nested Button is the only GUI element.
    ASSERT_EQ(1u, list->m_lstChildren.size());
    EXPECT_EQ(typeid(PlainControlConfig), typeid(*Child(list, 0)));

    // A top-level TextCtrl gets the record of its kind; the others are plain.
    auto* top = dynamic_cast<const TextCtrlConfig*>(Top(1));
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(0xFF0000FFu, top->m_crColor);
    EXPECT_EQ("top", top->m_strText);
    // typeid asks for exactly this class, where a dynamic_cast would also accept a class derived
    // from it.
    EXPECT_EQ(typeid(PlainControlConfig), typeid(*Top(0)));
    EXPECT_EQ(typeid(PlainControlConfig), typeid(*Top(2)));
}

TEST_F(LayoutScript, ParsingIntoARecordOfAnotherClassWritesOnlyBaseFields) {
    TiXmlDocument doc;
    // The legacy encoding makes TinyXML take the bytes as they are and not as UTF-8, as the GBK
    // scripts need.
    doc.Parse(R"(<GUI Type="UserList" ID="3"><Header ResLeft="x"/></GUI>)", nullptr,
              TIXML_ENCODING_LEGACY);
    PlainControlConfig plain;
    ASSERT_TRUE(ParseControlConfig(doc.RootElement(), &plain));
    // The type comes from the element and not from the class of the record. Code that wants the
    // user list fields must therefore check the class, as the type may say CT_USERLIST on a record
    // that has no room for them.
    EXPECT_EQ(CT_USERLIST, plain.m_nType);
    EXPECT_EQ(3, plain.m_nID);
    // A null element or a null record is refused with false.
    EXPECT_FALSE(ParseControlConfig(nullptr, &plain));
    EXPECT_FALSE(ParseControlConfig(doc.RootElement(), nullptr));
}

TEST_F(LayoutScript, LongTextIsKeptWhole) {
    std::string caption;
    // A GBK character of this kind takes two bytes, so the caption is 6000 bytes long, far more
    // than a widget name holds.
    for (int i = 0; i < 3000; ++i) caption += "汉";
    folder.WriteFile("Long.xml", "<L><GUI Type=\"Gui\" Caption=\"" + caption + "\"/></L>");
    Ini("[FRAMEWORKCONFIG]\nCfgFileNormal=Long.xml\n");
    ASSERT_TRUE(LoadControlConfigs("CfgFileNormal"));
    ASSERT_EQ(1u, GetControlConfigs().size());
    EXPECT_EQ(caption, Top(0)->m_strCaption);
    // The widget made from it cuts its name on a character boundary.
    GUI widget;
    ASSERT_EQ(1, widget.Create(Top(0)->m_strCaption.c_str(), 1, 1, nullptr, 0));
    // 258 bytes are 129 whole characters. A cut at an odd length would leave half a character at
    // the end.
    EXPECT_EQ(258u, std::string(widget.GetName()).size());
}

TEST_F(LayoutScript, TheIniChoosesTheScriptAndTheGroup) {
    folder.WriteFile("Match.xml", R"(<R><GUI Type="Gui" ID="3"/><GUI Type="Gui" ID="4"/></R>)");
    folder.WriteFile("FConfigNormal.xml", R"(<R><GUI Type="Gui" ID="1"/></R>)");
    // The argument of LoadControlConfigs is the ini key, not the file name. The same call also
    // reads FWGroupID, so the id checked below is set by the load.
    Ini("[FRAMEWORKCONFIG]\nFWGroupID=4\nCfgFileMatch=Match.xml\n");
    ASSERT_TRUE(LoadControlConfigs("CfgFileMatch"));
    EXPECT_EQ(4, GetFrameworkGroupId());
    EXPECT_EQ(2u, GetControlConfigs().size());
    // A key that is not there reads the default script; a second load replaces the list.
    Ini("[OTHER]\n");
    ASSERT_TRUE(LoadControlConfigs("CfgFilePreventCheat"));
    // The group id is read anew by each load: with no FRAMEWORKCONFIG section it goes back from 4
    // to 0.
    EXPECT_EQ(0, GetFrameworkGroupId());
    ASSERT_EQ(1u, GetControlConfigs().size());
    EXPECT_EQ(1, Top(0)->m_nID);
}

TEST_F(LayoutScript, BadScriptsAreRefusedWithAnEmptyList) {
    // Being refused and being empty are different results: a root without children loads well and
    // gives no records, while a script that can't be read gives false.
    struct Case {
        const char* what;
        const char* file;  // null: no file at all
        bool loads;
        size_t records;
    } cases[] = {
        {"missing file", nullptr, false, 0},
        {"not XML", "this is not xml <<<", false, 0},
        {"unclosed", "<L><GUI Type=\"Gui\">", false, 0},
        {"no root element", "<?xml version=\"1.0\"?><!-- nothing -->", false, 0},
        {"empty root", "<L/>", true, 0},
        {"empty attributes", "<L><GUI Type=\"\" ID=\"\" Offset=\"\" Size=\"\" HorAlign=\"\"/></L>",
         true, 1},
    };
    for (const Case& c : cases) {
        // A previous good load must not survive a bad one.
        folder.WriteFile("Good.xml", R"(<R><GUI Type="Gui" ID="1"/></R>)");
        Ini("[FRAMEWORKCONFIG]\nCfgFileNormal=Good.xml\nCfgFileMatch=Case.xml\n");
        ASSERT_TRUE(LoadControlConfigs("CfgFileNormal"));
        // Takes away the script of the previous case, so that a case without a file really has
        // none. Where there is nothing to remove, the error is of no interest.
        std::remove((folder / "Case.xml").c_str());
        if (c.file) folder.WriteFile("Case.xml", c.file);
        EXPECT_EQ(c.loads, LoadControlConfigs("CfgFileMatch")) << c.what;
        EXPECT_EQ(c.records, GetControlConfigs().size()) << c.what;
    }
    // The list still holds the result of the last case, so the one with empty attributes must stay
    // at the end of the table.
    const ControlConfig* r = Top(0);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(CT_NONE, r->m_nType);
    EXPECT_EQ(0, r->m_nID);
    EXPECT_EQ(0, r->m_nHorAlign);
    EXPECT_FALSE(r->m_bHasEnd) << "an empty Size is still a Size";
    EXPECT_EQ(GuiSize{}, r->m_szSize);
}

// A script whose elements nest `depth` levels, the root included.
std::string NestedScript(int depth) {
    // The root is level 1, which is why both loops start at 1. A depth of 3 gives the root with
    // two GUI elements inside each other, and a depth of 1 gives the bare root.
    std::string text = "<L>";
    for (int i = 1; i < depth; ++i) text += "<GUI Type=\"Gui\" ID=\"1\">";
    for (int i = 1; i < depth; ++i) text += "</GUI>";
    return text + "</L>";
}

TEST_F(LayoutScript, ScriptsNestedTooDeeplyAreRefusedUnreadWithALogLine) {
    testsupport::ScopedEngineLog log("LayoutScriptDepth");
    Ini("[FRAMEWORKCONFIG]\nCfgFileNormal=Deep.xml\n");
    // The log line carries the full path, although the ini names the file without its folder.
    const std::string refused =
        (folder / "Deep.xml") + ": elements nested deeper than 256 levels, not read";
    struct Case {
        // The limit itself still loads and one level more does not. The last depth is there to be
        // refused in the same orderly way, without running out of stack.
        int depth;
        bool loads;
    } cases[] = {{kMaxXmlDepth, true}, {kMaxXmlDepth + 1, false}, {100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        folder.WriteFile("Deep.xml", NestedScript(c.depth));
        EXPECT_EQ(c.loads, LoadControlConfigs("CfgFileNormal"));
        // All GUI elements sit inside one another, so a script that loads has a single top-level
        // record however deep it is.
        EXPECT_EQ(c.loads ? 1u : 0u, GetControlConfigs().size());
        // Takes the lines written since the last call, so each case is held to its own: one line
        // for a refusal, none for a load.
        const std::vector<std::string> lines = log.TakeNew();
        EXPECT_EQ(c.loads ? std::vector<std::string>{} : std::vector<std::string>{refused}, lines);
    }
}

TEST_F(LayoutScript, KindNames) {
    EXPECT_EQ(CT_GUI, ControlTypeFromName("Gui"));
    EXPECT_EQ(CT_GUI, ControlTypeFromName("GUI控件"));
    // Names are compared exactly, with upper and lower case told apart.
    EXPECT_EQ(CT_NONE, ControlTypeFromName("gui"));
    EXPECT_EQ(CT_CFGCHATPANEL, ControlTypeFromName("聊天面版控件"));
    EXPECT_EQ(CT_NONE, ControlTypeFromName(""));
    EXPECT_EQ(CT_NONE, ControlTypeFromName(nullptr));
    // Each type must come back from its own name, which also fails when two types share one. Type
    // 0 is left out because its name is empty.
    for (int type = 1; type < CT_COUNT; ++type)
        EXPECT_EQ(type, ControlTypeFromName(ControlTypeName(type))) << type;
    EXPECT_STREQ("UserList", ControlTypeName(CT_USERLIST));
    EXPECT_STREQ("", ControlTypeName(0));
    // A number outside the range gives an empty string and not null, so callers can use the result
    // unchecked.
    EXPECT_STREQ("", ControlTypeName(18));
    EXPECT_STREQ("", ControlTypeName(-1));
}

TEST_F(LayoutScript, Lookups) {
    LoadFixture();
    EXPECT_EQ(Top(0), FindControlConfig(0)) << "the first top-level record of id 0";
    EXPECT_EQ(Top(1), FindControlConfig(30));
    // Records with ID 7 do exist, but just below the frame.
    EXPECT_EQ(nullptr, FindControlConfig(7)) << "only top-level records";

    // The EditCtrl with ID 542, reached through the CfgGui at index 5. It has a keyword but no
    // caption, hence the match on an empty caption below.
    const ControlConfig* edit = Child(Child(Top(0), 5), 3);
    struct Match {
        // The flags decide which of the values are compared, and the others may be anything. The
        // first row passes id 0 for a record with id 542 and matches, since MATCH_ID is not set.
        // Without a known flag nothing is compared, and that counts as no match.
        int flags, type, id;
        const char* keyword;
        const char* caption;
        bool matches;
    } matches[] = {
        {MATCH_TYPE | MATCH_KEYWORD, CT_EDITCTRL, 0, "KW_CHAT_PANEL_EDIT_CTRL", nullptr, true},
        {MATCH_TYPE | MATCH_ID, CT_EDITCTRL, 542, nullptr, nullptr, true},
        {MATCH_TYPE | MATCH_ID, CT_EDITCTRL, 543, nullptr, nullptr, false},
        {MATCH_KEYWORD, 0, 0, "kw_chat_panel_edit_ctrl", nullptr, false},
        {MATCH_CAPTION, 0, 0, nullptr, "", true},
        {MATCH_CAPTION, 0, 0, nullptr, "x", false},
        {0, CT_EDITCTRL, 542, nullptr, nullptr, false},
        {16, CT_EDITCTRL, 542, nullptr, nullptr, false},
    };
    for (const Match& m : matches) {
        EXPECT_EQ(m.matches, MatchControlConfig(edit, m.flags, m.type, m.id, m.keyword, m.caption))
            << m.flags << " " << m.id;
    }
    EXPECT_FALSE(MatchControlConfig(nullptr, MATCH_ID, 0, 0, nullptr, nullptr));

    // Depth first: the button inside the user list comes before the frame's
    // own later child with the same keyword.
    ControlConfig* deep =
        FindControlConfigByKeyword(MATCH_TYPE | MATCH_KEYWORD, CT_BUTTON, 0, "KW_DEEP", nullptr);
    // The search starts at the top-level record whose id is the group id, here the frame. It goes
    // through the CfgGui into the user list and finds button 521 before it gets to button 9.
    ASSERT_NE(nullptr, deep);
    EXPECT_EQ(521, deep->m_nID);
    EXPECT_EQ(edit, FindControlConfigByKeyword(MATCH_TYPE | MATCH_KEYWORD, CT_EDITCTRL, 0,
                                               "KW_CHAT_PANEL_EDIT_CTRL", nullptr));
    // The record itself matches first.
    EXPECT_EQ(Top(0), FindControlConfigInTree(const_cast<ControlConfig*>(Top(0)), MATCH_ID, 0, 0,
                                              nullptr, nullptr));
    // Other top-level records are never searched, even when they match.
    EXPECT_EQ(nullptr, FindControlConfigByKeyword(MATCH_KEYWORD, 0, 0, "KW_OTHER_ZERO", nullptr));
    // No top-level record has id 77, so there is nothing to start from, and a keyword found a
    // moment ago now gives null.
    SetFrameworkGroupId(77);
    EXPECT_EQ(nullptr, FindControlConfigByKeyword(MATCH_KEYWORD, 0, 0, "KW_DEEP", nullptr));
    EXPECT_EQ(1, ClearControlConfigs());
    EXPECT_TRUE(GetControlConfigs().empty());
}

// ---- placement ----

class Placement : public ::testing::Test {
protected:
    // Both widgets are made without a parent and then joined. The numbers in the tests below rest
    // on these sizes: a parent of 400x300 and a widget of 30x20 at (20, 20).
    void SetUp() override {
        ASSERT_EQ(1, parent.Create("parent", 400, 300, nullptr, 0));
        ASSERT_EQ(1, widget.Create("widget", 30, 20, nullptr, 0));
        ASSERT_EQ(1, parent.AppendChild(&widget, 20, 20));
    }
    // Members are destroyed in reverse order, the child first. It is taken out here so that the
    // parent does not keep a pointer to a widget that is gone.
    void TearDown() override { parent.RemoveChild(&widget, 0); }
    // Position and size in one string, such as "20,20 30x20", so a failed check shows all four
    // numbers together.
    std::string Geometry() const {
        return std::to_string(widget.GetX()) + "," + std::to_string(widget.GetY()) + " " +
               std::to_string(widget.GetWidth()) + "x" + std::to_string(widget.GetHeight());
    }
    GUI parent;
    GUI widget;
};

TEST_F(Placement, AlignAndEndPoints) {
    struct Case {
        const char* what;
        // The odd width of 101 shows the rounding; the height is 300 throughout.
        int parentWidth;
        bool end;  // AlignEndInParent, else AlignInParent
        // Alignment 1 puts the near edge at the middle: 101 / 2 = 50, plus 3 is 53. Alignment 2
        // centres the widget itself: (101 - 30) / 2 = 35, plus 3 is 38. Alignment 3 starts at the
        // far edge without taking off the widget's own size: 400 - 30 = 370.
        int hor, ver, x, y;
        bool result;
        // For the end cases the position stays and the size becomes end point minus position. At
        // the far edges that is 400 - 10 - 20 = 370 wide and 300 - 10 - 20 = 270 high. An end at
        // 10 would give -10, so the old size is kept and the call still succeeds.
        const char* geometry;
    } cases[] = {
        {"near edges", 400, false, 0, 0, 5, 6, true, "5,6 30x20"},
        {"middle of 101", 101, false, 1, 1, 3, 0, true, "53,150 30x20"},
        {"centred on own size in 101", 101, false, 2, 2, 3, 0, true, "38,140 30x20"},
        {"far edges", 400, false, 3, 3, -30, -20, true, "370,280 30x20"},
        {"invalid horizontal", 400, false, 4, 0, 1, 1, false, "20,20 30x20"},
        {"invalid vertical", 400, false, 0, -1, 1, 1, false, "20,20 30x20"},
        {"end at far edges", 400, true, 3, 3, -10, -10, true, "20,20 370x270"},
        {"end at middle", 400, true, 1, 1, 0, 0, true, "20,20 180x130"},
        {"end at near edges", 400, true, 0, 0, 100, 50, true, "20,20 80x30"},
        {"end not positive keeps size", 400, true, 0, 0, 10, 10, true, "20,20 30x20"},
        {"end CENTEREX refused", 400, true, 2, 3, 0, 0, false, "20,20 30x20"},
        {"end invalid vertical", 400, true, 3, 2, 0, 0, false, "20,20 30x20"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same state, because the one before it has moved or resized the
        // widget.
        parent.SetSize(c.parentWidth, 300);
        widget.SetPos(20, 20);
        widget.SetSize(30, 20);
        const bool r = c.end ? AlignEndInParent(&widget, c.hor, c.ver, c.x, c.y)
                             : AlignInParent(&widget, c.hor, c.ver, c.x, c.y);
        EXPECT_EQ(c.result, r) << c.what;
        EXPECT_EQ(c.geometry, Geometry()) << c.what;
    }
    // Without a parent there is nothing to align to, so both functions refuse, as they do for the
    // null widget.
    GUI orphan;
    ASSERT_EQ(1, orphan.Create("orphan", 10, 10, nullptr, 0));
    EXPECT_FALSE(AlignInParent(&orphan, 0, 0, 0, 0));
    EXPECT_FALSE(AlignEndInParent(&orphan, 3, 3, 0, 0));
    EXPECT_FALSE(AlignInParent(nullptr, 0, 0, 0, 0));
    EXPECT_FALSE(PlaceControl(&orphan, nullptr));
}

TEST_F(Placement, PositionComesBeforeSize) {
    ControlConfig record;
    // Centred on the old size (30 wide), then given the new one.
    record.m_nHorAlign = ALIGN_CENTEREX;
    record.m_nVerAlign = ALIGN_BOTTOM;
    record.m_ptOffset = {0, -50};
    record.m_szSize = {100, 40};
    // The old width gives x = (400 - 30) / 2 = 185, and the bottom edge gives y = 300 - 50 = 250.
    // The size is set after that, so the widget ends up off centre.
    EXPECT_TRUE(PlaceControl(&widget, &record));
    EXPECT_EQ("185,250 100x40", Geometry());
    // Placed again, the new size is the one centred on.
    EXPECT_TRUE(PlaceControl(&widget, &record));
    EXPECT_EQ("150,250 100x40", Geometry());

    // The end point is measured from the new position.
    record.m_nHorAlign = ALIGN_LEFT;
    record.m_nVerAlign = ALIGN_TOP;
    record.m_ptOffset = {0, 28};
    // From here the end point sets the size and the 100x40 still in the record is not used.
    record.m_bHasEnd = true;
    record.m_nEndVerAlign = ALIGN_TOP;
    // The horizontal end alignment is left at its default, the far edge: 400 - 200 - 0 = 200 wide.
    // The vertical end counts from the top: 300 - 28 = 272 high.
    record.m_ptEndOffset = {-200, 300};
    EXPECT_TRUE(PlaceControl(&widget, &record));
    EXPECT_EQ("0,28 200x272", Geometry());

    // Invalid alignments leave the widget as it was and still report true.
    record.m_nHorAlign = 9;
    // Both the position and the end point are now refused, each as a whole. A true result
    // therefore does not tell the caller that the widget was moved.
    record.m_nEndHorAlign = ALIGN_CENTEREX;
    EXPECT_TRUE(PlaceControl(&widget, &record));
    EXPECT_EQ("0,28 200x272", Geometry());
}

}  // namespace
