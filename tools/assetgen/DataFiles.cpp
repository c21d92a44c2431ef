// The files beside the executable: INI files, layout scripts, the chat
// page, emotion images, the props catalogue and icons, the quick-talk list,
// the loading picture and the faces folder.
#include <gif_lib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Generators.h"

namespace assetgen {

using namespace colours;

namespace {

// The head declares GBK, so the text written after it must be GBK bytes, the encoding Canvas::Text
// reads as well.
constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";

// ---- INI files ----

std::string LayoutIni() {
    // The names under FRAMEWORKCONFIG and the RESLOADING path must match entries of MakeDataFiles,
    // so rename both together. In the title sections, count equals the number of grade lines, the
    // limits rise, and the last grade has + in place of a number.
    return "[LOADWND]\r\n"
           "RESLOADING=Res\\Loading.bmp\r\n"
           "\r\n"
           "[FRAMEWORKCONFIG]\r\n"
           "FWGroupID=0\r\n"
           "CfgFileNormal=FConfigNormal.xml\r\n"
           "CfgFilePreventCheat=FConfigPreventCheat.xml\r\n"
           "CfgFileMatch=FConfigMatch.xml\r\n"
           "\r\n"
           "[RICHTITLE]\r\n"
           "count=5\r\n"
           "grade0=1000,贫民\r\n"
           "grade1=10000,平民\r\n"
           "grade2=100000,小康\r\n"
           "grade3=1000000,财主\r\n"
           "grade4=+,富豪\r\n"
           "\r\n"
           "[SCORETITLE]\r\n"
           "count=5\r\n"
           "grade0=0,菜鸟\r\n"
           "grade1=500,新秀\r\n"
           "grade2=2000,好手\r\n"
           "grade3=10000,名家\r\n"
           "grade4=+,宗师\r\n"
           "\r\n"
           "[EXPTITLE]\r\n"
           "count=5\r\n"
           "grade0=100,新手\r\n"
           "grade1=1000,入门\r\n"
           "grade2=5000,熟练\r\n"
           "grade3=20000,高手\r\n"
           "grade4=+,大师\r\n"
           "\r\n"
           "[VIDEO]\r\n"
           "Canvas.Border=10,8,10,47\r\n"
           "BtnRose.HorAlign=LEFT\r\n"
           "BtnRose.VerAlign=BOTTOM\r\n"
           "BtnRose.Offset=10,-42\r\n"
           "BtnRose.Render=TRUE\r\n"
           "BtnDiamond.HorAlign=LEFT\r\n"
           "BtnDiamond.VerAlign=BOTTOM\r\n"
           "BtnDiamond.Offset=30,-42\r\n"
           "BtnDiamond.Render=TRUE\r\n"
           "BtnOpen.HorAlign=RIGHT\r\n"
           "BtnOpen.VerAlign=BOTTOM\r\n"
           "BtnOpen.Offset=-30,-42\r\n"
           "BtnClose.HorAlign=RIGHT\r\n"
           "BtnClose.VerAlign=BOTTOM\r\n"
           "BtnClose.Offset=-30,-42\r\n"
           "Text.HorAlign=CENTEREX\r\n"
           "Text.VerAlign=BOTTOM\r\n"
           "Text.Offset=0,-22\r\n"
           "Text.Render=TRUE\r\n";
}

std::string ConfigIni() {
    // Lines end in CR LF as in LayoutIni. The doubled backslashes are escapes; the file holds
    // single ones.
    return "[GAME]\r\n"
           "DataGameFrom=Game.xml\r\n"
           "ResGameFrom=resource\\Game.xml\r\n"
           "DataSoundFrom=Sound.xml\r\n"
           "ResSoundFrom=resource\\Sound.xml\r\n"
           "SND=1\r\n"
           "ANI=0\r\n"
           "WNDTOP=0\r\n"
           "WNDFLASH=1\r\n"
           "SCREEN=0\r\n";
}

// ---- layout scripts ----

// One GUI element: attributes as written, children inside.
struct Gui {
    // Written out without escaping, so the values must already be valid inside a quoted XML
    // attribute.
    std::string attributes;
    // Written in the order they were added.
    std::vector<Gui> children;
    // Each line must end in a newline, because Text drops a last line that lacks one.
    std::string inner;  // the user list's Header, ScrollBar and Item

    // The reference returned points into the vector, so a later Add to the same parent may leave
    // it dangling.
    Gui& Add(Gui child) {
        children.push_back(std::move(child));
        return children.back();
    }
    // A control's caption is its widget's name, and a widget needs one: an
    // element without a caption is named after its keyword, else its type.
    std::string Attributes() const {
        if (attributes.find("Caption=\"") != std::string::npos) return attributes;
        // Finds key=" by plain text search and returns what stands before the next quote, or an
        // empty string if the key is absent. The first match counts.
        auto value = [&](const char* key) {
            const std::string k = std::string(key) + "=\"";
            size_t at = attributes.find(k);
            if (at == std::string::npos) return std::string();
            at += k.size();
            return attributes.substr(at, attributes.find('"', at) - at);
        };
        std::string name = value("Keyword");
        // Type="StyleCtrl" ID="1" without a keyword gets the caption StyleCtrl1; an element with
        // the keyword KW_TITLE_BAR gets that as its caption.
        if (name.empty()) name = value("Type") + value("ID");
        return attributes + " Caption=\"" + name + "\"";
    }
    // Walks the tree depth first, indenting two spaces a level. An element with neither children
    // nor inner lines closes itself; otherwise the inner lines come before the children.
    std::string Text(int depth) const {
        const std::string pad(depth * 2, ' ');
        std::string text = pad + "<GUI " + Attributes();
        if (children.empty() && inner.empty()) return text + "/>\n";
        text += ">\n";
        // The user list's own elements, one a line, indented as children.
        for (size_t at = 0, end; (end = inner.find('\n', at)) != std::string::npos; at = end + 1)
            text += pad + "  " + inner.substr(at, end - at + 1);
        for (const Gui& child : children) text += child.Text(depth + 1);
        return text + pad + "</GUI>\n";
    }
};

// The place string carries alignment, offset and size as ready attributes. An empty keyword is
// left out, and Attributes then falls back to type and ID for the caption.
Gui Button(int id, const std::string& keyword, const std::string& res, const std::string& place) {
    std::string a = "Type=\"Button\" ID=\"" + std::to_string(id) + "\"";
    if (!keyword.empty()) a += " Keyword=\"" + keyword + "\"";
    return {a + " " + place + " Res=\"" + res + "\"", {}, {}};
}

Gui TitleBar() {
    // The bar is 28 pixels high, and the table, the game area and the right column in the other
    // builders start at y 28. A change of height has to be made in all of them.
    Gui bar{
        "Type=\"CfgTitleBar\" ID=\"501\" Keyword=\"KW_TITLE_BAR\" Offset=\"0,0\" "
        "EndVerAlign=\"TOP\" EndOffset=\"0,28\"",
        {},
        {}};
    bar.Add(
        {"Type=\"StyleCtrl\" ID=\"1\" Res=\"Framework.TitleBarBack\" Capture=\"FALSE\"", {}, {}});
    bar.Add(
        {"Type=\"TextCtrl\" ID=\"2\" Text=\"马洛维\" Color=\"0xFFFFE070\" Offset=\"8,6\" "
         "Size=\"120,16\" Capture=\"FALSE\"",
         {},
         {}});
    // The buttons are 22 wide and 24 apart, which leaves 2 pixels between neighbours.
    auto place = [](int x) {
        return "HorAlign=\"RIGHT\" Offset=\"" + std::to_string(x) + ",4\" Size=\"22,20\"";
    };
    bar.Add(Button(502, "KW_TITLE_BAR_BTN_CLOSE", "Framework.TitleBtnClose", place(-26)));
    bar.Add(Button(504, "KW_TITLE_BAR_BTN_MAXIMIZE", "Framework.TitleBtnMax", place(-50)));
    // Restore takes the same place as maximize, so the two have to be moved together.
    bar.Add(Button(503, "KW_TITLE_BAR_BTN_RESTORE", "Framework.TitleBtnRestore", place(-50)));
    bar.Add(Button(505, "KW_TITLE_BAR_BTN_MINIMIZE", "Framework.TitleBtnMin", place(-74)));
    bar.Add(Button(0, "TitleBarBtnSetup", "Framework.TitleBtnSetup", place(-98)));
    return bar;
}

// Both heights in use end at the same line. The plain list runs from 4 to 172; the match list ends
// at 124, and the match strip below it runs from 128 to 172. The item view can therefore start at
// 176 in both modes.
Gui UserList(int id, const std::string& keyword, int height) {
    Gui list{"Type=\"UserList\" ID=\"" + std::to_string(id) + "\" Keyword=\"" + keyword +
                 "\" Offset=\"4,4\" Size=\"192," + std::to_string(height) + "\"",
             {},
             {}};
    // These elements are not GUI elements, so they go in as ready lines, each with its newline.
    list.inner =
        "<Header ResLeft=\"Framework.ListHeadLeft\" ResMiddle=\"Framework.ListHeadMiddle\" "
        "ResRight=\"Framework.ListHeadRight\" TextColor=\"0xFFFFFFFF\" "
        "BorderColor=\"0xFF10202E\"/>\n"
        "<ScrollBar ResHor=\"Framework.ScrollBarH\" ResVer=\"Framework.ScrollBarV\" "
        "StartYVer=\"20\" AutoHideHor=\"TRUE\" AutoHideVer=\"TRUE\"/>\n"
        "<Item Color=\"0xFF000000\" SelectColor=\"0xFF000000\" "
        "SelectBkColor=\"0xFFE8BA1C\"/>\n";
    return list;
}

Gui ItemView() {
    Gui view{
        "Type=\"CfgItemView\" ID=\"530\" Keyword=\"KW_ITEM_VIEW\" Offset=\"4,176\" "
        "Size=\"192,80\"",
        {},
        {}};
    view.Add({"Type=\"StyleCtrl\" ID=\"1\" Res=\"Framework.PanelBack\" Capture=\"FALSE\"", {}, {}});
    view.Add(Button(531, "KW_ITEM_VIEW_BTN_PREV", "Framework.ItemBtnPrev",
                    "Offset=\"2,2\" Size=\"16,40\""));
    // The slots start at x 20, 58, 96 and 134 and end at 172, between the previous button, which
    // ends at 18, and the next button, which starts at 174. They take the IDs 537 to 540; 541
    // already belongs to the chat view.
    for (int i = 0; i < 4; ++i) {
        Gui slot{"Type=\"CfgItemCase\" ID=\"" + std::to_string(537 + i) + "\" Offset=\"" +
                     std::to_string(20 + 38 * i) + ",3\" Size=\"38,38\"",
                 {},
                 {}};
        // The slot's background goes in before the picture and the count. The picture is 24 wide
        // in a slot of 38, so an offset of 7 centres it; it ends at y 25 and the count starts at
        // 26.
        slot.Add(
            {"Type=\"Gui\" ID=\"1\" Res=\"Framework.ItemCaseBack\" Capture=\"FALSE\"", {}, {}});
        // The icon above, the count on the strip below it: the count never
        // lies over the picture.
        slot.Add(
            {"Type=\"Gui\" ID=\"535\" Keyword=\"KW_ITEM_CASE_IMG\" Offset=\"7,1\" "
             "Size=\"24,24\"",
             {},
             {}});
        slot.Add(
            {"Type=\"TextCtrl\" ID=\"536\" Keyword=\"KW_ITEM_CASE_COUNT\" Color=\"0xFF5A3510\" "
             "Offset=\"16,26\" Size=\"20,12\" Capture=\"FALSE\"",
             {},
             {}});
        // The slot is moved into the view, so its own children have to be added before this line.
        view.Add(std::move(slot));
    }
    view.Add(Button(532, "KW_ITEM_VIEW_BTN_NEXT", "Framework.ItemBtnNext",
                    "Offset=\"174,2\" Size=\"16,40\""));
    // The text and the update button share the space under the slots, which end at y 41.
    view.Add(
        {"Type=\"TextCtrl\" ID=\"534\" Keyword=\"KW_ITEM_VIEW_TEXT\" Color=\"0xFF5A3510\" "
         "Offset=\"6,46\" Size=\"130,30\" Capture=\"FALSE\"",
         {},
         {}});
    view.Add(Button(533, "KW_ITEM_VIEW_BTN_UPDATE", "Framework.ItemBtnUpdate",
                    "Offset=\"146,54\" Size=\"40,18\""));
    return view;
}

// The strip of the match mode: own name, rank of total and the clock.
Gui MatchStrip() {
    // Starts at 128 and is 44 high, filling the room that the shorter match list leaves above the
    // item view.
    Gui strip{"Type=\"CfgGui\" ID=\"12\" Offset=\"4,128\" Size=\"192,44\"", {}, {}};
    strip.Add(
        {"Type=\"StyleCtrl\" ID=\"1\" Res=\"Framework.PanelBack\" Capture=\"FALSE\"", {}, {}});
    // Builds fixed labels and changing fields alike: a label passes a caption and no keyword, a
    // field a keyword and no caption. The empty one is not written.
    auto text = [](int id, const std::string& keyword, const std::string& caption, int x, int y,
                   int w) {
        std::string a = "Type=\"TextCtrl\" ID=\"" + std::to_string(id) + "\"";
        if (!keyword.empty()) a += " Keyword=\"" + keyword + "\"";
        if (!caption.empty()) a += " Text=\"" + caption + "\"";
        return Gui{a + " Color=\"0xFF5A3510\" Offset=\"" + std::to_string(x) + "," +
                       std::to_string(y) + "\" Size=\"" + std::to_string(w) +
                       ",14\" Capture=\"FALSE\"",
                   {},
                   {}};
    };
    // Numbers are drawn from the RankDigits pictures instead of a font, so they get a fixed box of
    // 36 x 18.
    auto number = [](int id, const std::string& keyword, int x) {
        return Gui{"Type=\"Number\" ID=\"" + std::to_string(id) + "\" Keyword=\"" + keyword +
                       "\" Res=\"Framework.RankDigits\" Offset=\"" + std::to_string(x) +
                       ",22\" Size=\"36,18\" Capture=\"FALSE\"",
                   {},
                   {}};
    };
    strip.Add(text(1, "", "选手", 4, 5, 28));
    strip.Add(text(524, "KW_SELF_NAME", "", 34, 5, 150));
    strip.Add(text(2, "", "名次", 4, 25, 28));
    // The box runs from 32 to 68, where the slash begins.
    strip.Add(number(525, "KW_SELF_RANK", 32));
    strip.Add(text(3, "", "/", 68, 25, 8));
    strip.Add(number(526, "KW_TOTAL_NUM", 74));
    strip.Add(text(4, "", "时间", 112, 25, 26));
    // The clock's pieces join without gaps: hours from 138 to 152, colon to 157, minutes to 171,
    // colon to 176, seconds to 190. Widening one means moving those after it, and the strip ends
    // at 192.
    strip.Add(text(527, "KW_TIME_HOUR", "", 138, 25, 14));
    strip.Add(text(5, "", ":", 152, 25, 5));
    strip.Add(text(528, "KW_TIME_MINUTE", "", 157, 25, 14));
    strip.Add(text(6, "", ":", 171, 25, 5));
    strip.Add(text(529, "KW_TIME_SECOND", "", 176, 25, 14));
    return strip;
}

Gui RightColumn(bool match) {
    // The column is 200 wide. The game area and the felt in LayoutScript stop at the same -200, so
    // the three have to change together.
    Gui column{"Type=\"CfgGui\" ID=\"11\" HorAlign=\"RIGHT\" Offset=\"-200,28\"", {}, {}};
    column.Add(
        {"Type=\"StyleCtrl\" ID=\"1\" Res=\"Framework.PanelBack\" Capture=\"FALSE\"", {}, {}});
    // The two modes differ in this branch alone; the list also has another ID and keyword in each.
    if (match) {
        column.Add(UserList(521, "KW_USER_LIST_MATCH", 120));
        column.Add(MatchStrip());
    } else {
        column.Add(UserList(520, "KW_USER_LIST", 168));
    }
    column.Add(ItemView());
    // Starts 4 pixels below the item view, which ends at 256, and ends at 320; the chat view
    // follows at 324.
    column.Add(
        {"Type=\"HtmlView\" ID=\"2\" Keyword=\"Ad\" URL=\"\" Offset=\"4,260\" Size=\"192,60\"",
         {},
         {}});
    // Has an end offset instead of a size, so it takes up the height left between the parts above
    // and the chat line at the bottom.
    column.Add(
        {"Type=\"RichView\" ID=\"541\" Keyword=\"KW_CHAT_PANEL_RICH_VIEW\" Offset=\"4,324\" "
         "EndOffset=\"-4,-52\"",
         {},
         {}});
    column.Add(
        {"Type=\"TextCtrl\" ID=\"544\" Keyword=\"KW_CHAT_PANEL_TEXT_CHAT_TO\" "
         "Color=\"0xFF000000\" VerAlign=\"BOTTOM\" Offset=\"6,-46\" Size=\"188,14\" "
         "Capture=\"FALSE\"",
         {},
         {}});
    column.Add(
        {"Type=\"StyleCtrl\" ID=\"3\" Res=\"Framework.EditBack\" VerAlign=\"BOTTOM\" "
         "Offset=\"4,-28\" Size=\"126,22\" Capture=\"FALSE\"",
         {},
         {}});
    // Lies inside the edit background added before it, 5 pixels in from its left and right and 3
    // from its top and bottom. Move or resize both together.
    column.Add(
        {"Type=\"EditCtrl\" ID=\"542\" Keyword=\"KW_CHAT_PANEL_EDIT_CTRL\" "
         "CursorColor=\"0xFF000000\" ContentColor=\"0xFF202020\" ChatColor=\"0xFF1A3A8A\" "
         "VerAlign=\"BOTTOM\" Offset=\"9,-25\" Size=\"116,16\"",
         {},
         {}});
    // The bottom row fills the column with gaps of 4: the edit background ends at 130, this button
    // runs from 134 to 156 and the send button from 160 to 196.
    column.Add(Button(545, "KW_CHAT_PANEL_BTN_EMOTION", "Framework.BtnEmotion",
                      "VerAlign=\"BOTTOM\" Offset=\"134,-28\" Size=\"22,22\""));
    column.Add(Button(543, "KW_CHAT_PANEL_BTN_SEND", "Framework.BtnSend",
                      "VerAlign=\"BOTTOM\" Offset=\"160,-28\" Size=\"36,22\""));
    return column;
}

// Builds the whole tree in memory and writes it in one go. Backgrounds are added before the
// elements that lie on them.
std::string LayoutScript(bool match) {
    Gui frame{"Type=\"CfgFramework\" ID=\"0\"", {}, {}};
    frame.Add(
        {"Type=\"StyleCtrl\" ID=\"1\" Res=\"Framework.FrameBack\" Capture=\"FALSE\"", {}, {}});
    frame.Add(
        {"Type=\"Gui\" ID=\"2\" Res=\"Framework.TableFelt\" Filling=\"TRUE\" "
         "Capture=\"FALSE\" Offset=\"0,28\" EndOffset=\"-200,0\"",
         {},
         {}});
    // Covers the same rectangle as the felt added before it.
    frame.Add({"Type=\"GameArea\" ID=\"10\" Offset=\"0,28\" EndOffset=\"-200,0\"", {}, {}});
    frame.Add(TitleBar());
    frame.Add(RightColumn(match));
    // Depth 1 indents the frame by one level inside Layout.
    return std::string(kXmlHead) + "<Layout>\n" + frame.Text(1) + "</Layout>\n";
}

// ---- chat page, catalogue, phrases ----

std::string ChatView() {
    // The body is left open on purpose of use: text put after this string falls inside it. The
    // white background is also the colour Gif blends soft edges into, so a new colour here needs
    // the same change there.
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
           "<style>img{vertical-align:middle}</style></head>"
           "<body bgcolor=\"#FFFFFF\" text=\"#000000\" style=\"font-size:12px;margin:2px\">";
}

struct Item {
    // Links the catalogue entry, the icon's file name and the case in ItemIcon that draws it.
    int id;
    const char* name;
    int price;
};
// The item cases' pictures, drawn at their own size above the count.
constexpr int kItemIconSize = 24;
// A new entry here reaches the catalogue and the icon files by itself, but it needs a case in
// ItemIcon; without one it gets the flowers, as 53 does.
const Item kItems[] = {{50, "玫瑰", 10}, {51, "钻石", 100}, {52, "喇叭", 20}, {53, "鲜花", 5}};

// One pass over the items fills two lists with the same attributes; the entries of propslist carry
// awarddou as well. The item's id serves as both id and propsid.
std::string PropsCatalogue() {
    std::string list, uses;
    for (const Item& item : kItems) {
        const std::string id = std::to_string(item.id);
        const std::string common = "id=\"" + id + "\" name=\"" + item.name + "\" propsid=\"" + id +
                                   "\" pricetype=\"1\" price=\"" + std::to_string(item.price) +
                                   "\" awardsr=\"1\"";
        list += "    <props " + common + " awarddou=\"0\"/>\n";
        uses += "    <props " + common + "/>\n";
    }
    return std::string(kXmlHead) + "<props>\n  <propslist>\n" + list +
           "  </propslist>\n  <propses>\n" + uses + "  </propses>\n</props>\n";
}

std::string SpeakList() {
    // The female wording goes into contents and the male one into contents1. Phrases are inserted
    // without escaping, so quotes, ampersands and angle brackets must stay out of them.
    std::string text = std::string(kXmlHead) + "<SpeakList>\n";
    for (const Phrase& p : Phrases())
        text += "  <movie cmdid=\"" + std::to_string(p.cmdid) + "\" name=\"" + p.name +
                "\" contents=\"" + p.female + "\" contents1=\"" + p.male + "\"/>\n";
    return text + "</SpeakList>\n";
}

// ---- pictures beside the executable ----

// 24-bit bottom-up BMP with the image-size field filled in (the engine's
// reader refuses 0).
std::string Bmp(const Canvas& c) {
    const uint32_t w = c.Width(), h = c.Height();
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes and is stored in
    // 16, while the loading picture's 136 takes 408 and needs no padding.
    const uint32_t row = (w * 3 + 3) / 4 * 4;
    const uint32_t image = row * h;
    // The 54 bytes are the 14 of the file header and the 40 of the info header. Filling with zeros
    // also sets the fields not written below, such as compression, and the row padding.
    std::string bytes(54 + image, '\0');
    // Writes the value with its lowest byte first, as BMP requires, whatever the byte order of the
    // machine.
    auto put = [&](size_t at, uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54 + image, 4);
    // Where the pixels start, right after both headers.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, image, 4);
    // Pixels per metre, about 72 to the inch, across and then down.
    put(38, 2835, 4);
    put(42, 2835, 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The file's first row is the picture's bottom one, so the canvas is read from its
            // last line upwards.
            const uint32_t p = c.Pixel(x, h - 1 - y);
            const size_t at = 54 + size_t(y) * row + x * 3;
            // Bytes go out as blue, green, red. Alpha is dropped without blending, so the canvas
            // should be opaque, as LoadingPicture makes it.
            bytes[at] = static_cast<char>(p);
            bytes[at + 1] = static_cast<char>(p >> 8);
            bytes[at + 2] = static_cast<char>(p >> 16);
        }
    return bytes;
}

Canvas LoadingPicture() {
    // Starts from an opaque colour because the BMP made from it has no alpha.
    Canvas c(136, 130, kNight);
    c.Shape(RoundRect(0, 0, 136, 130, 0), Vertical(0, 130, 0xFF2A4058, 0xFF101A24), 0, 0, 136, 130);
    c.Shape(Ellipse(68, 62, 54, 30), kFelt, 0, 0, 136, 130);
    // A fan of three cards.
    const double angles[] = {-0.35, 0, 0.35};
    for (int i = 0; i < 3; ++i) {
        // Angles are in radians, and the cards turn about the point (68, 70).
        const double a = angles[i], s = std::sin(a), k = std::cos(a);
        // Turns the tested point back into the card's own upright frame instead of turning the
        // card. For the middle card the angle is 0, and it covers x 54 to 82 and y 30 to 68.
        auto card = [=](double x, double y) {
            const double u = (x - 68) * k + (y - 70) * s, v = -(x - 68) * s + (y - 70) * k;
            return RoundRect(-14, -40, 28, 38, 3)(u, v);
        };
        c.Shape(card, 0xFF505050, 0, 0, 136, 130);
        // One pixel smaller on each side, so the grey shape under it remains as a border.
        auto inner = [=](double x, double y) {
            const double u = (x - 68) * k + (y - 70) * s, v = -(x - 68) * s + (y - 70) * k;
            return RoundRect(-13, -39, 26, 36, 2)(u, v);
        };
        // The middle card shows its cream face and the outer two blue backs.
        c.Shape(inner, i == 1 ? kCream : 0xFF2456A6, 0, 0, 136, 130);
    }
    // Drawn after all three cards, since the right one overlaps the middle one. The box from 61 to
    // 75 is centred on the middle card.
    c.Shape(SuitShape(Suit::Hearts, 61, 40, 14, 14), kCardRed, 0, 0, 136, 130);
    c.TextIn("马洛维", 0, 92, 136, 16, TextStyle{14, true, kGold, 0xFF2A1A00});
    c.TextIn("正在加载…", 0, 110, 136, 14, TextStyle{12, false, 0xFFD8E4F0, 0});
    return c;
}

// A GIF of the picture over the chat page's white: a 6 x 6 x 6 colour cube,
// index 216 transparent for the clear pixels.
struct GifBuffer {
    std::string bytes;
};
// The output callback of giflib. It finds the buffer through UserData and must return the number
// of bytes taken, since a different number counts as a write error.
int GifWrite(GifFileType* gif, const GifByteType* data, int count) {
    static_cast<GifBuffer*>(gif->UserData)
        ->bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
    return count;
}

std::string Gif(const Canvas& c) {
    GifBuffer buffer;
    int error = 0;
    // The encoder keeps the buffer's address, so the buffer has to outlive the close below.
    GifFileType* gif = EGifOpen(&buffer, GifWrite, &error);
    if (!gif) return {};
    // Zeroed, so the entries from 216 up are black; 216 is marked transparent further down.
    GifColorType colours[256] = {};
    // An index is red * 36 + green * 6 + blue, with levels from 0 to 5 that are 51 apart. Index 35
    // gives levels 0, 5 and 5, which is (0, 255, 255). The level code below must use the same
    // weights.
    for (int i = 0; i < 216; ++i) {
        colours[i].Red = static_cast<GifByteType>((i / 36) * 51);
        colours[i].Green = static_cast<GifByteType>((i / 6 % 6) * 51);
        colours[i].Blue = static_cast<GifByteType>((i % 6) * 51);
    }
    // giflib takes colour maps whose size is a power of two, so the 217 entries in use are rounded
    // up to 256.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    const int w = c.Width(), h = c.Height();
    std::vector<GifByteType> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = c.Pixel(x, y);
            const int a = static_cast<int>(p >> 24);
            GifByteType index = 216;
            // A GIF pixel is either clear or solid. Alpha below 64 becomes clear; the rest is
            // blended over white, so soft edges suit a white page.
            if (a >= 64) {
                // Blends over white, then rounds to the nearest level. A black pixel with alpha
                // 128 becomes 127, and (127 + 25) / 51 gives level 2, stored as 102. The highest
                // result is 5, so the index stays within the cube.
                auto level = [&](int shift) {
                    const int v = static_cast<int>((p >> shift) & 0xFF);
                    const int over = (v * a + 255 * (255 - a)) / 255;
                    return (over + 25) / 51;
                };
                index = static_cast<GifByteType>(level(16) * 36 + level(8) * 6 + level(0));
            }
            pixels[size_t(y) * w + x] = index;
        }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = 216;
    GifByteType extension[4];
    const size_t extensionSize = EGifGCBToExtension(&control, extension);
    // The order is fixed by the format: the screen with its colour map, then the control block,
    // which applies to the image after it, then the image header and its lines. The chain stops at
    // the first failure.
    bool good = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
                EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize),
                                 extension) == GIF_OK &&
                EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; good && y < h; ++y)
        good = EGifPutLine(gif, &pixels[size_t(y) * w], w) == GIF_OK;
    // The encoder made its own copy of the map, so this one is freed here on success and on
    // failure.
    GifFreeMapObject(map);
    // Closing writes the end of the file and frees the encoder, so it has to run even after an
    // error. If it fails, the bytes are given up too and an empty string is returned.
    if (EGifCloseFile(gif, &error) != GIF_OK) good = false;
    return good ? buffer.bytes : std::string();
}

}  // namespace

const std::vector<Phrase>& Phrases() {
    // Built on the first call and shared afterwards, so the returned reference stays valid while
    // the program runs.
    static const std::vector<Phrase> phrases = {
        {1, "大家好", "大家好，很高兴见到各位！", "大家好，很高兴见到各位！"},
        {2, "快点吧", "快点吧，我等得花儿都谢了！", "快点吧，别磨蹭了！"},
        {3, "打得好", "打得真好，佩服佩服！", "好牌！打得漂亮！"},
        {4, "不要走", "不要走，决战到天亮！", "不要走，决战到天亮！"},
        {5, "交个朋友", "交个朋友吧，下次一起玩。", "交个朋友吧，下次一起玩。"},
        {6, "再来一局", "再来一局吧！", "再来一局，我要翻本！"},
        {7, "手气不好", "今天手气真不好。", "今天手气太差了。"},
        {8, "专心打牌", "别聊了，专心打牌吧。", "别聊了，专心打牌吧。"},
        {9, "我先走了", "我有事先走了，下次再玩。", "我有事先走了，下次再玩。"},
        {10, "承让了", "谢谢，承让了！", "承让承让！"},
    };
    return phrases;
}

// Positions are fractions of the size, so the drawing scales, while the corner radius and the line
// widths stay fixed in pixels. With a radius of 6 the size should be at least 12.
Canvas ItemIcon(int id, int size) {
    Canvas c(size, size);
    const double s = size;
    c.Shape(RoundRect(0, 0, s, s, 6), Vertical(0, s, 0xFFFFFFFF, 0xFFEDE4CC), 0, 0, size, size);
    switch (id) {
        case 50:  // rose
            // At size 24 the stem runs from (12, 10.8) to (12, 21.6). It is drawn before the
            // petals, which then cover its top.
            c.Line(s / 2, s * 0.45, s / 2, s * 0.9, 2, 0xFF2E8A3A);
            c.Shape(Ellipse(s * 0.38, s * 0.68, s * 0.1, s * 0.05), 0xFF2E8A3A, 0, 0, size, size);
            // Five petals, 72 degrees apart, overlap around the point where the dark centre is
            // drawn last.
            for (int k = 0; k < 5; ++k) {
                const double a = k * 2 * 3.14159265 / 5;
                c.Shape(Ellipse(s / 2 + std::cos(a) * s * 0.1, s * 0.32 + std::sin(a) * s * 0.1,
                                s * 0.14, s * 0.14),
                        0xFFE0283A, 0, 0, size, size);
            }
            c.Shape(Ellipse(s / 2, s * 0.32, s * 0.07, s * 0.07), 0xFF90101A, 0, 0, size, size);
            break;
        case 51:  // diamond
            c.Shape(Polygon({{s * 0.15, s * 0.38},
                             {s * 0.3, s * 0.2},
                             {s * 0.7, s * 0.2},
                             {s * 0.85, s * 0.38},
                             {s * 0.5, s * 0.85}}),
                    0xFF3AA8F0, 0, 0, size, size);
            // The light facet goes over the blue body and shares its upper edge.
            c.Shape(Polygon({{s * 0.3, s * 0.2}, {s * 0.7, s * 0.2}, {s * 0.5, s * 0.38}}),
                    0xFFD0F0FF, 0, 0, size, size);
            break;
        case 52:  // horn
            c.Shape(Polygon({{s * 0.15, s * 0.4},
                             {s * 0.4, s * 0.4},
                             {s * 0.85, s * 0.15},
                             {s * 0.85, s * 0.85},
                             {s * 0.4, s * 0.6},
                             {s * 0.15, s * 0.6}}),
                    0xFFE0A21C, 0, 0, size, size);
            break;
        // Takes 53 and each id without a case of its own.
        default:  // flowers
            for (int k = 0; k < 3; ++k) {
                // The flowers stand at 0.3, 0.5 and 0.7 of the width, with the middle one higher.
                // The stems meet at one point near the bottom, and each is drawn before its flower
                // so that the flower hides the end.
                const double x = s * (0.3 + 0.2 * k), y = s * (k == 1 ? 0.3 : 0.42);
                c.Line(x, y, s / 2, s * 0.9, 1.5, 0xFF2E8A3A);
                c.Shape(Ellipse(x, y, s * 0.12, s * 0.12), k == 1 ? 0xFFFF8AC0 : 0xFFFFD040, 0, 0,
                        size, size);
            }
            break;
    }
    return c;
}

std::vector<FileEntry> MakeDataFiles() {
    // Pairs a path with the file's bytes. The layout names and the loading picture's path must
    // agree with those in LayoutIni. The normal and the prevent-cheat layouts are the same script;
    // the match one differs in its right column.
    std::vector<FileEntry> files = {
        {"Layout.ini", LayoutIni()},
        {"Config.ini", ConfigIni()},
        {"FConfigNormal.xml", LayoutScript(false)},
        {"FConfigPreventCheat.xml", LayoutScript(false)},
        {"FConfigMatch.xml", LayoutScript(true)},
        {"ChatView.html", ChatView()},
        {"Props.zip", PropsCatalogue()},
        {"SpeakList.xml", SpeakList()},
        {"Res/Loading.bmp", Bmp(LoadingPicture())},
        // Faces come from the server; the folder only has to be there.
        {"Face/default/", ""},
    };
    for (int i = 0; i < kEmotionCount; ++i) {
        char name[32];
        // The number is padded to two digits, so the first file is Emotion/00.gif.
        std::snprintf(name, sizeof name, "Emotion/%02d.gif", i);
        files.push_back({name, Gif(EmotionPicture(i, 20))});
    }
    // Icons are named by item id, the same id PropsCatalogue writes, and are drawn at the size of
    // the item case.
    for (const Item& item : kItems)
        files.push_back(
            {"Res/Items/" + std::to_string(item.id) + ".png", ItemIcon(item.id, kItemIconSize).Png()});
    return files;
}

}  // namespace assetgen
