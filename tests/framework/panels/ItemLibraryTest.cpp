// The item catalogue read from its XML file, the own props data and the
// per-user props store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/panels/ItemLibrary.h"
#include "framework/panels/PropsStore.h"
#include "platform/files/TempFolder.h"

namespace {

// Keeps the balance from each notification, so the length of the list counts the calls and its
// order shows which data came when.
class RecordingListener : public ItemLibrary::Listener {
public:
    std::vector<uint32_t> balances;
    void OnDataChanged(const PlayerPropsData& data) override { balances.push_back(data.value2); }
};

// Builds props data with a chosen balance and item list. The fixed 9 and 77 are markers that let a
// test follow value1 and value3 to where they end up; everything not set here is zero. The list
// has to fit the fixed arrays and the 8-bit count, as nothing here checks its length.
PlayerPropsData Owned(uint32_t balance, std::vector<std::pair<uint32_t, uint32_t>> items) {
    PlayerPropsData d{};
    d.value1 = 9;
    d.value2 = balance;
    d.value3 = 77;
    d.itemCount = static_cast<uint8_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        d.itemIds[i] = items[i].first;
        d.itemCounts[i] = items[i].second;
    }
    return d;
}

class ItemLibraryTest : public ::testing::Test {
protected:
    // Writes plain XML under the name Props.zip and loads it, so a test states its catalogue as
    // text. The result is that of ItemLibrary::Load.
    bool Load(const std::string& text) {
        folder.WriteFile("Props.zip", text);
        return library.Load((folder / "Props.zip").c_str());
    }
    platform::files::TempFolder folder;
    RecordingListener listener;
    // Declared after the listener because it is given the listener's address; members are
    // destroyed in reverse order, so the listener outlives it.
    ItemLibrary library{&listener};
};

// The two lists are separate and keyed differently: propslist by propsid, propses by id. Element
// and attribute names match in any case, and a second propslist is read as well. Entry 99 shares
// propsid 50 with the rose and loses to it because it comes later.
TEST_F(ItemLibraryTest, CatalogueKeysFirstEntryWinsAndNamesIgnoreCase) {
    ASSERT_TRUE(Load(R"(<?xml version="1.0"?>
<Root>
  <PropsList>
    <props id="50" name="玫瑰" propsid="50" pricetype="1" price="30" awardsr="2" awarddou="3"/>
    <PROPS ID="51" NAME="钻石" PropsId="51" Price="500"/>
    <props id="99" name="重复" propsid="50" price="1"/>
    <props id="7" name="无键" propsid="" price="1"/>
  </PropsList>
  <propslist><props id="52" name="喇叭" propsid="52" price="12abc"/></propslist>
  <PROPSES>
    <props id="50" name="玫瑰花" propsid="50" price="30" awardsr="2"/>
    <props id="50" name="第二" price="1"/>
    <props id="" name="无号"/>
  </PROPSES>
  <other><props id="60" propsid="60"/></other>
</Root>)"));

    const ItemLibraryEntry* rose = library.FindProps(50);
    ASSERT_NE(nullptr, rose);
    EXPECT_EQ("50", rose->id);
    EXPECT_EQ("玫瑰", rose->name);
    EXPECT_EQ("1", rose->pricetype);
    EXPECT_EQ("30", rose->price);
    EXPECT_EQ("2", rose->awardsr);
    EXPECT_EQ("3", rose->awarddou);

    const ItemLibraryEntry* diamond = library.FindProps(51);
    ASSERT_NE(nullptr, diamond);
    EXPECT_EQ("钻石", diamond->name);
    EXPECT_EQ("500", diamond->price);
    EXPECT_EQ("", diamond->awardsr);  // missing attributes are empty
    ASSERT_NE(nullptr, library.FindProps(52));
    // Prices are kept as the text in the file and turned into numbers only on demand, so "12abc"
    // loads and reads as 12.
    EXPECT_EQ(12, CatalogueNumber(library.FindProps(52)->price));
    EXPECT_EQ(nullptr, library.FindProps(0));   // the empty propsid is skipped
    EXPECT_EQ(nullptr, library.FindProps(60));  // only under the two lists
    EXPECT_EQ(nullptr, library.FindProps(99));  // keyed by propsid, not id

    const ItemLibraryEntry* used = library.FindPropses(50);
    ASSERT_NE(nullptr, used);
    EXPECT_EQ("玫瑰花", used->name);
    EXPECT_EQ("", used->awarddou);
    // The entry with an empty id is skipped, not filed under 0. Number 51 exists only in the other
    // list, so it is not found here.
    EXPECT_EQ(nullptr, library.FindPropses(0));
    EXPECT_EQ(nullptr, library.FindPropses(51));
}

TEST_F(ItemLibraryTest, MissingOrBrokenFileFails) {
    EXPECT_FALSE(library.Load((folder / "absent.zip").c_str()));
    // The unclosed props element makes the whole load fail, and the next line shows that the item
    // read before the error is not kept.
    EXPECT_FALSE(Load("<root><propslist><props id='1' propsid='1'></propslist>"));
    EXPECT_EQ(nullptr, library.FindProps(1));
    EXPECT_TRUE(Load(""));  // an empty document is XML with no items
}

// Takes an optional sign and leading digits, gives 0 when there are none, and stops at the int
// limits where a plain conversion would overflow.
TEST(CatalogueNumberTest, ReadsLikeAtoiWithoutOverflow) {
    const std::pair<const char*, int> cases[] = {
        {"30", 30},
        {" -4x", -4},
        {"", 0},
        {"abc", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(value, CatalogueNumber(text)) << text;
}

TEST_F(ItemLibraryTest, PropsDataKeepsListsAndTellsTheListener) {
    // Id 50 appears twice on purpose: the id list keeps both in order, while the count is the
    // first one, 3, and neither 8 nor the sum 11. The count 0xFFFFFFFF does not fit an int and is
    // held at INT_MAX.
    PlayerPropsData d = Owned(100, {{50, 3}, {52, 1}, {50, 8}, {53, 0xFFFFFFFFu}});
    d.thirdCount = 2;
    d.thirdIds[0] = 4;
    d.thirdIds[1] = 5;
    EXPECT_EQ(1, library.SetPropsData(d));
    EXPECT_EQ(std::vector<uint32_t>{100}, listener.balances);
    EXPECT_EQ((std::vector<int>{50, 52, 50, 53}), library.GetItemIds());
    EXPECT_EQ(3, library.GetItemCount(50));  // the first of an id
    EXPECT_EQ(1, library.GetItemCount(52));
    EXPECT_EQ(INT_MAX, library.GetItemCount(53));  // many, never negative
    EXPECT_EQ(0, library.GetItemCount(51));
    EXPECT_EQ(9, library.GetPropsData().value1);

    // A null entry is refused without a notification, so the listener still has one balance.
    EXPECT_FALSE(library.SetPropsEntry(nullptr));
    EXPECT_EQ(1u, listener.balances.size());

    PropsStore store;
    PropsEntry* e = store.SetPropsData(7, 12, Owned(40, {{51, 2}}));
    // An entry from the store takes the same path as direct data: the listener is told, and the
    // old item list is replaced, not merged. The entry carries value3 as its charm but not value1,
    // so 77 comes back and the 9 reads as 0.
    EXPECT_TRUE(library.SetPropsEntry(e));
    EXPECT_EQ((std::vector<uint32_t>{100, 40}), listener.balances);
    EXPECT_EQ(0, library.GetPropsData().value1);
    EXPECT_EQ(77u, library.GetPropsData().value3);
    EXPECT_EQ(std::vector<int>{51}, library.GetItemIds());
    EXPECT_EQ(2, library.GetItemCount(51));
}

// Both parts of the key are plain numbers, so swapped arguments would compile unnoticed. The
// unequal pair 7 and 12 makes a mix-up visible.
TEST(PropsStoreTest, KeysTakeTheirArgumentsInTheirOwnOrder) {
    PropsStore store;
    // SetPropsData takes (areaId, numId), Find (numId, areaId).
    PropsEntry* e = store.SetPropsData(7, 12, Owned(100, {{50, 2}}));
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(7, e->areaId);
    EXPECT_EQ(12, e->numId);
    EXPECT_EQ(100u, e->balance);
    EXPECT_EQ(77u, e->charm);
    EXPECT_EQ(e, store.Find(12, 7));
    EXPECT_EQ(nullptr, store.Find(7, 12));
    // Replacing the data keeps the entry's address, so a pointer obtained earlier stays usable and
    // shows the new values.
    EXPECT_EQ(e, store.SetPropsData(7, 12, Owned(5, {})));  // the same entry, replaced
    EXPECT_EQ(5u, e->balance);
    EXPECT_EQ(0, e->itemCount);

    // Create takes its arguments in Find's order, so this is the existing entry's key; it gives
    // null and does not overwrite.
    EXPECT_EQ(nullptr, store.Create(12, 7));
    PropsEntry* fresh = store.Create(3, 4);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(0, fresh->numId);  // zeroed, the key is the store's
    EXPECT_EQ(fresh, store.Find(3, 4));
}

// Each subtraction stops at zero. Cost 30 and count 1 leave 100 - 30 = 70 and 2 - 1 = 1; cost 101
// and count 3 exceed what is there, and both end at 0. The other item keeps its 4 throughout.
TEST(PropsStoreTest, UseTakesCostAndCountDownToZero) {
    struct Case {
        uint32_t cost, count;
        uint32_t balance, rose, diamond;
    };
    const Case cases[] = {
        {30, 1, 70, 1, 4},
        {100, 2, 0, 0, 4},
        {101, 3, 0, 0, 4},  // never wraps to a huge balance or count
    };
    for (const Case& c : cases) {
        PropsStore store;
        store.SetPropsData(7, 12, Owned(100, {{50, 2}, {51, 4}}));
        UsePropsResult use{};
        use.itemId = 50;
        // In the result value2 is the number used and value3 the cost, the reverse of the order in
        // Case.
        use.value2 = c.count;
        use.value3 = c.cost;
        PropsEntry* e = store.ApplyUse(12, 7, use);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.balance, e->balance) << c.cost;
        EXPECT_EQ(c.rose, e->itemCounts[0]) << c.cost;
        EXPECT_EQ(c.diamond, e->itemCounts[1]) << c.cost;
        // The swapped key finds no entry, and a use report does not create one.
        EXPECT_EQ(nullptr, store.ApplyUse(7, 12, use));
    }
}

TEST(PropsStoreTest, ReportsMakeOrUpdateTheirEntry) {
    PropsStore store;
    store.SetPropsData(7, 12, Owned(100, {{50, 2}}));
    AttrUpdate attr{};
    attr.values[0] = 12;  // numId
    attr.values[1] = 7;   // areaId
    attr.values[2] = 300;
    attr.values[3] = 4;
    attr.count = 2;
    attr.items[0] = 11;
    attr.items[1] = 22;
    // Finds the existing entry by the key inside the report and overwrites only the fields the
    // report carries: the charm goes from 77 to 300, while the balance of 100 remains.
    PropsEntry* e = store.SetAttributes(attr);
    EXPECT_EQ(e, store.Find(12, 7));
    EXPECT_EQ(300u, e->charm);
    EXPECT_EQ(4u, e->value);
    EXPECT_EQ(2, e->firstCount);
    EXPECT_EQ(22u, e->first[1]);
    EXPECT_EQ(100u, e->balance);  // the rest stays

    TimePropsInfo timed{};
    timed.value1 = 5;  // numId of a user not seen before
    timed.value2 = 6;
    timed.count = 1;
    timed.ids[0] = 8;
    timed.values[0] = 9;
    // This key is new, so the entry is created, and unlike after Create its numId and areaId are
    // filled in from the report.
    PropsEntry* t = store.SetTimeProps(timed);
    EXPECT_EQ(t, store.Find(5, 6));
    EXPECT_EQ(5, t->numId);
    EXPECT_EQ(6, t->areaId);
    EXPECT_EQ(1, t->thirdCount);
    EXPECT_EQ(8u, t->thirdIds[0]);
    EXPECT_EQ(9u, t->thirdValues[0]);
}

}  // namespace
