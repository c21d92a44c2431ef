// uiListCtrl with ListHeadItem columns in a headless window: the header
// layout and skin, cells, selection, drag resizing, sort clicks, scrolling,
// and the notifications the owner hears.
#include "PanelsTestKit.h"

namespace {

using namespace panelstest;

// The list sits at (20, 30), 200 x 100; its header is kHeadHeight high, so
// row i spans y = 50 + 18 i to 68 + 18 i.
constexpr int kListX = 20;
constexpr int kListY = 30;
// 30 + 20 = 50. The list ends at y = 130, so four whole rows fit under the header.
constexpr int kRowsTop = kListY + kHeadHeight;

// Holds only while the list is not scrolled; the scrolling test counts from kRowsTop instead.
int RowTop(int i) {
    return kRowsTop + 18 * i;
}

constexpr uint32_t kWhite = 0xFFFFFF;

// Puts an empty list inside an owner that logs what the list tells it. A test calls AddColumns
// before Row, because a list without columns takes no rows. The mouse helpers go through the
// window, so hit testing, hover and capture take part, and owner->Take() then gives the
// notifications in the order they came.
class ListCtrl : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        AddHeadSkin("Test.Head");
        owner = new ListOwner;
        ASSERT_EQ(1, owner->Create("owner", 400, 300, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(owner, 0, 0));
        list = new uiListCtrl;
        ASSERT_EQ(1, list->Create("list", 200, 100, nullptr, 0));
        ASSERT_EQ(1, owner->AppendChild(list, kListX, kListY));
    }
    // Columns "A", "B", "C" of 80, 50 and 50.
    void AddColumns() {
        const char* titles[] = {"A", "B", "C"};
        // The columns add up to 180 of the list's 200 pixels, which leaves a bare strip of 20 on
        // the right for the tests to look at.
        const int widths[] = {80, 50, 50};
        for (int i = 0; i < 3; ++i) {
            ListColumn entry;
            entry.item = items[i] = MakeItem(titles[i]);
            ASSERT_EQ(i, list->AddColumn(&entry));
            // SetColumnWidth returns the width before the change, here the one the new item took
            // from its skin.
            EXPECT_EQ(kCap, list->SetColumnWidth(i, widths[i])) << "the first frame's width";
        }
    }
    ListRow* Row(const char* first) {
        ListRow* row = list->AddRow(first, 1);
        // The owner's log names rows by their place in this vector, r0 for the first, so a row
        // added without this helper has no number there.
        owner->rows.push_back(row);
        return row;
    }
    void Press(UINT down, UINT up, int x, int y) {
        // The move comes first so that the press meets a widget that already has the hover.
        Mouse(pw::WM_MOUSEMOVE, x, y);
        Mouse(down, x, y);
        Mouse(up, x, y);
    }
    // Each entry is x+width within the header. It reads all three items, so AddColumns must have
    // run.
    std::string ItemXs() const {
        std::string out;
        for (ListHeadItem* item : items)
            out += Format("%s%d+%d", out.empty() ? "" : " ", item->GetX(), item->GetWidth());
        return out;
    }

    ListOwner* owner = nullptr;
    uiListCtrl* list = nullptr;
    ListHeadItem* items[3] = {};
};

TEST_F(ListCtrl, ANewListDrawsNothingButItsBackground) {
    // With no columns there are no cells to hold the text, so the row is refused.
    EXPECT_EQ(nullptr, list->AddRow("x", 1));
    Frame();
    EXPECT_FALSE(AnyColour(kListX, kListY, kListX + 200, kListY + 100, kWhite));
    EXPECT_EQ(kGround, PixelAt(kListX + 100, kListY + 50));
    const Point range = list->GetScrollRange();
    EXPECT_EQ(0, range.x);
    EXPECT_EQ(0, range.y);
}

TEST_F(ListCtrl, ColumnsLineUpAndTheHeaderDrawsItsSkinAndTitle) {
    AddColumns();
    // Each item starts where the one before it ends: 0, 80, 80 + 50 = 130.
    EXPECT_EQ("0+80 80+50 130+50", ItemXs());
    EXPECT_EQ(180, list->GetContentWidth());
    EXPECT_EQ(kHeadHeight, list->GetHeaderHeight()) << "raised to the tallest item";
    Frame();
    const int y = kListY + 2;
    // The third number is the skin frame expected at that point: 0 left cap, 1 middle, 2 right
    // cap, and -1 for no header at all. x = 190 is past the last item, which ends at 180.
    ExpectFrames({{kListX + 1, y, 0},
                  {kListX + 40, y, 1},
                  {kListX + 78, y, 2},
                  {kListX + 81, y, 0},
                  {kListX + 178, y, 2},
                  {kListX + 190, y, -1}});
    // Each title is its item's name in white, from 8 pixels in; the default
    // outline is the label's transparent key.
    EXPECT_TRUE(AnyColour(kListX + 8, kListY, kListX + 16, kListY + kHeadHeight, kWhite));
    // The strip before the title must be free of white, which fixes the indent from both sides.
    EXPECT_FALSE(AnyColour(kListX, kListY, kListX + 8, kListY + kHeadHeight, kWhite));
    EXPECT_FALSE(AnyColour(kListX, kListY, kListX + 200, kListY + kHeadHeight, 0x010101));
    EXPECT_STREQ("A", items[0]->GetLabel()->GetText());

    // Hovered, an item shows frames 3 to 5; an orange outline rings the title.
    items[1]->SetTitleColours(0xFFFFFFFF, 0xFFFF8000);
    // x = 100 lies in item B, which covers 80 to 129; its neighbours keep their normal frames and
    // have no outline.
    Mouse(pw::WM_MOUSEMOVE, kListX + 100, y);
    Frame();
    ExpectFrames({{kListX + 81, y, 3}, {kListX + 100, y, 4}, {kListX + 128, y, 5}});
    EXPECT_TRUE(AnyColour(kListX + 80, kListY, kListX + 130, kListY + kHeadHeight, 0xFF8000));
    EXPECT_FALSE(AnyColour(kListX, kListY, kListX + 80, kListY + kHeadHeight, 0xFF8000));
    SavePicture("ListCtrlHeader.png");
}

TEST_F(ListCtrl, CellsShowTheirTextInTheirColourWithinTheirColumn) {
    AddColumns();
    Row("AAAAAAAAAAAAAAAAAAAA");  // 120 pixels: cut at column B
    ListRow* r1 = Row("A");
    // The setter returns the colour it replaces, here the opaque white a new cell starts with.
    EXPECT_EQ(0xFFFFFFFFu, list->SetCellColour(r1, 1, 0xFF00FF00));
    // The result is the number of bytes stored, 1 for "B".
    EXPECT_EQ(1, list->SetCellText(r1, 1, "B"));
    EXPECT_EQ(0xFFFFFFFFu, list->SetCellColour(r1, 2, 0xFFFF8000));
    EXPECT_EQ(1, list->SetCellText(r1, 2, "C"));
    Frame();
    // Synthetic glyphs: a box from one pixel in, 4 wide and 10 high.
    EXPECT_EQ(kWhite, PixelAt(kListX + 2, RowTop(0) + 5));
    // Glyphs are 6 pixels wide, so the 13th starts at 72 and its box covers 73 to 76. The text
    // therefore runs on to near the column's edge at 80 before it is cut.
    EXPECT_EQ(kWhite, PixelAt(kListX + 74, RowTop(0) + 5));
    EXPECT_FALSE(AnyColour(kListX + 80, RowTop(0), kListX + 200, RowTop(1), kWhite))
        << "clipped at the cell";
    EXPECT_EQ(kWhite, PixelAt(kListX + 2, RowTop(1) + 5));
    // Columns B and C start at 80 and 130, so their first boxes cover x + 2 at 82 and 132.
    EXPECT_EQ(0x00FF00u, PixelAt(kListX + 82, RowTop(1) + 5));
    EXPECT_EQ(0xFF8000u, PixelAt(kListX + 132, RowTop(1) + 5));
    EXPECT_EQ(kGround, PixelAt(kListX + 2, RowTop(2) + 5));

    list->SetTextOffset(8, 4);
    Frame();
    EXPECT_EQ(kGround, PixelAt(kListX + 2, RowTop(1) + 5));
    // The 8-pixel offset moves the first box from x = 2 to x = 10, leaving ground where it used to
    // be.
    EXPECT_EQ(kWhite, PixelAt(kListX + 10, RowTop(1) + 6));

    // Texts are cut to 259 bytes, never inside a character; empty clears.
    EXPECT_EQ(259, list->SetCellText(r1, 0, std::string(300, 'x').c_str()));
    std::string wide;
    // At two bytes a character this is 260 bytes, one over the limit. Cutting at 259 would split
    // the last character, so 129 remain, which is 258 bytes.
    for (int i = 0; i < 130; ++i) wide += "汉";
    EXPECT_EQ(258, list->SetCellText(r1, 0, wide.c_str()));
    EXPECT_EQ(0, list->SetCellText(r1, 0, nullptr));
    EXPECT_STREQ("", list->GetCell(r1, 0)->text);

    // Cells outside the list's rows and columns do not exist.
    ListRow stranger;
    // The stranger has three cells of its own, so column 0 would be in range; it is refused
    // because the list does not hold the row.
    stranger.cells.resize(3);
    EXPECT_EQ(nullptr, list->GetCell(r1, 3));
    EXPECT_EQ(nullptr, list->GetCell(r1, -1));
    EXPECT_EQ(nullptr, list->GetCell(&stranger, 0));
    EXPECT_EQ(0, list->SetCellText(&stranger, 0, "x"));
    EXPECT_EQ(0u, list->SetCellColour(nullptr, 0, 1));
}

TEST_F(ListCtrl, PressesSelectRowsAndTellTheOwner) {
    AddColumns();
    Row("A");
    ListRow* r1 = Row("B");
    Row("C");
    // The selection changes before the click is reported, so an owner handling the click already
    // sees the new row selected.
    Press(pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, kListX + 10, RowTop(1) + 5);
    EXPECT_EQ("select(r1) lclick(r1) lbutton(1,r1)", owner->Take());
    EXPECT_EQ(r1, list->GetSelectedRow());
    // The last pixel of row 0, in column C: the row reacts over its full height and not just in
    // its first column. The old row is deselected before the new one is selected.
    Press(pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, kListX + 150, RowTop(0) + 17);
    EXPECT_EQ("deselect(r1) select(r0) lclick(r0) lbutton(1,r0)", owner->Take());
    // Below the last row: the selection goes and the press names no row.
    Press(pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, kListX + 10, RowTop(3) + 2);
    EXPECT_EQ("deselect(r0) lbutton(1,-)", owner->Take());
    EXPECT_EQ(nullptr, list->GetSelectedRow());
    Press(pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, kListX + 10, RowTop(2) + 5);
    EXPECT_EQ("select(r2) rclick(r2)", owner->Take());
    // Off the rows the right press clears the selection and says so.
    Press(pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, kListX + 10, RowTop(3) + 2);
    EXPECT_EQ("deselect(r2) rclick(-)", owner->Take());
    EXPECT_EQ(nullptr, list->GetSelectedRow());
    Press(pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, kListX + 10, RowTop(2) + 5);
    // Drops the notifications of the press that selects row 2, so that the next Take holds the
    // double-click alone.
    owner->Take();
    // The double-click lands on row 0 while row 2 is selected: it neither moves the selection nor
    // names the row under the mouse.
    Mouse(pw::WM_LBUTTONDBLCLK, kListX + 10, RowTop(0) + 5);
    Mouse(pw::WM_LBUTTONUP, kListX + 10, RowTop(0) + 5);
    EXPECT_EQ("dblclk(r2)", owner->Take()) << "a double-click reports the selection";
    EXPECT_EQ(nullptr, list->SelectRow(nullptr));
    EXPECT_EQ("deselect(r2)", owner->Take());
}

TEST_F(ListCtrl, TheSelectedRowIsOutlinedAndDrawnInTheSelectedColour) {
    AddColumns();
    Row("A");
    ListRow* r1 = Row("A");
    list->SetSelectedTextColour(0xFF0000FF);
    list->SelectRow(r1);
    Frame();
    const uint32_t outline = 0xFF00FF;  // the default selection colour
    // The four edges in turn: left, right, top and bottom. The outline spans the list's 200
    // pixels, not the 180 of its columns.
    EXPECT_EQ(outline, PixelAt(kListX, RowTop(1) + 9));
    EXPECT_EQ(outline, PixelAt(kListX + 199, RowTop(1) + 9));
    EXPECT_EQ(outline, PixelAt(kListX + 100, RowTop(1)));
    EXPECT_EQ(outline, PixelAt(kListX + 100, RowTop(2) - 1));
    EXPECT_EQ(kGround, PixelAt(kListX + 100, RowTop(1) + 9)) << "an outline, no fill";
    // Both rows hold the same text, so the same pixel in each differs by the selection alone.
    EXPECT_EQ(0x0000FFu, PixelAt(kListX + 2, RowTop(1) + 5));
    EXPECT_EQ(kWhite, PixelAt(kListX + 2, RowTop(0) + 5));
    SavePicture("ListCtrlSelection.png");
}

TEST_F(ListCtrl, RemovingTheSelectedRowClearsTheSelectionBeforeTheRowIsReused) {
    AddColumns();
    ListRow* r0 = Row("A");
    ListRow* r1 = Row("B");
    // AddRow fills the first cell only; this text in the third shows below what a reused row
    // keeps.
    list->SetCellText(r1, 2, "old");
    list->SelectRow(r1);
    EXPECT_EQ(1, list->RemoveRow(r1));
    EXPECT_EQ(nullptr, list->GetSelectedRow());
    EXPECT_FALSE(list->HasRow(r1));
    // The released row comes back for the next one, with its old cells.
    ListRow* again = list->AddRow("C", 0);
    // The address is the same as before, so a pointer kept to a removed row may later name another
    // one. Whoever adds a row must set each cell it cares about, since the old texts remain.
    EXPECT_EQ(r1, again);
    EXPECT_STREQ("C", list->GetCell(again, 0)->text);
    EXPECT_STREQ("old", list->GetCell(again, 2)->text);
    EXPECT_EQ(nullptr, list->GetSelectedRow());
    Frame();
    EXPECT_FALSE(AnyColour(kListX, kRowsTop, kListX + 200, kListY + 100, 0xFF00FF));
    // Put at the front: the reused row is now the first one drawn.
    EXPECT_EQ(kWhite, PixelAt(kListX + 2, RowTop(0) + 5));
    list->SelectRow(r0);
    // A selection is set first so that clearing all rows has one to drop.
    EXPECT_EQ(0, list->RemoveAllRows());
    EXPECT_EQ(nullptr, list->GetSelectedRow());
    // RemoveRow must return 0 here, and 0 + 1 = 1.
    EXPECT_EQ(1, list->RemoveRow(nullptr) + 1) << "nothing listed, nothing removed";
}

TEST_F(ListCtrl, DraggingAHeaderItemResizesTheColumnToItsLeft) {
    AddColumns();
    const int y = kListY + 5;
    // Far to the left: stops at the first item's left edge + 45, and the
    // last column widens to the list's right edge.
    Mouse(pw::WM_MOUSEMOVE, kListX + 85, y);
    // Item B starts at 80, so it is held 5 pixels from its left edge. At x = 40 the edge would go
    // to 35, which the limit of 45 already stops. The pointer is also below the header by then, so
    // the drag goes on outside the item.
    Mouse(pw::WM_LBUTTONDOWN, kListX + 85, y);
    Mouse(pw::WM_MOUSEMOVE, kListX + 40, y + 30);
    Mouse(pw::WM_MOUSEMOVE, kListX + 10, y + 30);
    Mouse(pw::WM_LBUTTONUP, kListX + 10, y + 30);
    // B keeps its width of 50 and starts at 45; C starts at 95 and takes the rest, 200 - 95 = 105.
    EXPECT_EQ("0+45 45+50 95+105", ItemXs());
    EXPECT_EQ(kListY, items[1]->GetAbsY()) << "the item never leaves the header";
    Frame();
    ExpectFrames({{kListX + 43, y, 2}, {kListX + 46, y, 0}, {kListX + 198, y, 2}});

    // To the right; the first item itself does not move.
    Mouse(pw::WM_MOUSEMOVE, kListX + 47, y);
    // Held 2 pixels in, so the pointer at 102 puts the edge at 100.
    Mouse(pw::WM_LBUTTONDOWN, kListX + 47, y);
    Mouse(pw::WM_MOUSEMOVE, kListX + 102, y);
    Mouse(pw::WM_LBUTTONUP, kListX + 102, y);
    // C keeps its 105 although it now ends at 255, past the list's right edge: the last column is
    // widened to fill the list but not narrowed to fit.
    EXPECT_EQ("0+100 100+50 150+105", ItemXs());
    Mouse(pw::WM_MOUSEMOVE, kListX + 10, y);
    Mouse(pw::WM_LBUTTONDOWN, kListX + 10, y);
    // The first item has no column to its left, so dragging it changes no width.
    Mouse(pw::WM_MOUSEMOVE, kListX + 60, y + 10);
    Mouse(pw::WM_LBUTTONUP, kListX + 60, y + 10);
    EXPECT_EQ("0+100 100+50 150+105", ItemXs());
    // One check for all three drags, since nothing has read the log before. With no calls this
    // owner gives an empty string.
    EXPECT_EQ("", owner->Take()) << "no sort mark changes while resizing";
}

TEST_F(ListCtrl, HeaderClicksCycleTheSortMark) {
    AddColumns();
    for (int i = 0; i < 3; ++i)
        Press(pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, kListX + 30, kListY + 5);
    Press(pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, kListX + 100, kListY + 5);
    // The mark goes from 0 to 1, then swaps between 2 and 1 without returning to 0. Column B
    // starts its own cycle at 1.
    EXPECT_EQ("sort(0,1) sort(0,2) sort(0,1) sort(1,1)", owner->Take())
        << "and never a button click";
    // Sorting by B leaves A's mark as it was: the list keeps one mark per column, and an owner
    // that wants a single sorted column must clear the others.
    EXPECT_EQ(1, list->GetColumn(0)->sortState);
    EXPECT_EQ(0, list->GetColumn(2)->sortState);
}

TEST_F(ListCtrl, ScrollOffsetsMoveTheHeaderAndTheRows) {
    AddColumns();
    for (int i = 0; i < 8; ++i) Row(Format("%d", i).c_str());
    list->SetCellText(const_cast<ListRow*>(owner->rows[2]), 1, "B");
    Point range = list->GetScrollRange();
    EXPECT_EQ(0, range.x);
    // Rows and header less the list's height: 144 + 20 - 100 = 64. Across, 180 fits in 200, so
    // there is nothing to scroll.
    EXPECT_EQ(8 * 18 + kHeadHeight - 100, range.y);
    // Offsets are zero or negative and move the content left and up; -36 is two rows of 18. The
    // -30 is taken although the horizontal range is 0, so the call does not hold x to that range.
    ASSERT_EQ(1, list->SetScrollPos(-30, -36));
    EXPECT_EQ("-30+80 50+50 100+50", ItemXs());
    EXPECT_EQ(owner->rows[2], list->HitTestRow(Point{kListX + 5, kRowsTop + 5}));
    // Row 0 now covers y = 14 to 31 and the point is at 31, its last pixel. That pixel lies under
    // the header, which the hit test does not leave out.
    EXPECT_EQ(owner->rows[0], list->HitTestRow(Point{kListX + 5, kListY + 1}))
        << "a row partly above the top still counts";
    EXPECT_EQ(nullptr, list->HitTestRow(Point{kListX - 1, kRowsTop + 5}));
    Frame();
    // Row 2 now starts right under the header, its cells 30 pixels left.
    EXPECT_EQ(kWhite, PixelAt(kListX + 52, kRowsTop + 5));
    EXPECT_FALSE(AnyColour(kListX, kRowsTop, kListX + 10, kRowsTop + 18, kWhite))
        << "the first cell's text lies left of the list";
    ExpectFrames({{kListX + 48, kListY + 2, 2}, {kListX + 52, kListY + 2, 0}});
    // Positive offsets are cut to 0 and the call still reports success.
    ASSERT_EQ(1, list->SetScrollPos(5, 3));
    EXPECT_EQ(0, list->GetScrollX());
    EXPECT_EQ(0, list->GetScrollY());
    EXPECT_EQ("0+80 80+50 130+50", ItemXs());
}

TEST_F(ListCtrl, ColumnRules) {
    // A null entry makes the list build a header item itself, 45 wide and 18 high; the result is
    // the new column's index.
    EXPECT_EQ(0, list->AddColumn(nullptr));
    const ListColumn* plain = list->GetColumn(0);
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ("LISTHEADITEM", plain->item->GetName());
    EXPECT_EQ(45, list->GetColumnWidth(0));
    EXPECT_EQ(18, plain->item->GetHeight());
    EXPECT_EQ(45, list->SetColumnWidth(0, 0)) << "a width of 0 keeps the width";
    EXPECT_EQ(45, list->GetColumnWidth(0));
    EXPECT_EQ(0, list->SetColumnWidth(5, 10));
    EXPECT_EQ(0, list->GetColumnWidth(-1));
    // A null text is accepted and still gives a row, with one cell for the one column.
    ListRow* row = list->AddRow(nullptr, 1);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(1u, row->cells.size());
    // The row above already has its single cell, which a second column would leave short. Removing
    // the rows lifts the ban.
    EXPECT_EQ(-1, list->AddColumn(nullptr)) << "no columns while rows exist";
    list->RemoveAllRows();
    EXPECT_EQ(1, list->AddColumn(nullptr));
    // An index of 0 or more removes that one column; -1 removes all of them, after which rows are
    // refused again.
    list->RemoveColumns(0);
    EXPECT_EQ(1, list->GetColumnCount());
    list->RemoveColumns(-1);
    EXPECT_EQ(0, list->GetColumnCount());
    EXPECT_EQ(nullptr, list->AddRow("x", 1));
}

TEST_F(ListCtrl, LabelTextIsCutOnACharacterBoundary) {
    auto* label = new uiGdiLabel;
    ASSERT_EQ(1, label->Create("label", 100, 18, nullptr, 0));
    ASSERT_EQ(1, root.AppendChild(label, 0, 0));
    std::string wide;
    for (int i = 0; i < 200; ++i) wide += "汉";
    // 200 characters of two bytes are 400 bytes. The label holds 255, an odd number, so it keeps
    // 127 characters, which is 254 bytes.
    label->SetText(wide.c_str(), 0x24, 0, 0);
    EXPECT_EQ(254u, std::string(label->GetText()).size());
    // The one-byte "a" shifts the boundaries by one: 1 + 127 x 2 = 255, so the same limit is now
    // filled exactly.
    label->SetText(("a" + wide).c_str(), 0x24, 0, 0);
    EXPECT_EQ(255u, std::string(label->GetText()).size());
}

}  // namespace
