// The library names resolve to the built-in layers; an empty table or a
// folder without the library fails the load as a missing file would.
#include <gtest/gtest.h>

#include "platform/dataservice/DataService.h"
#include "platform/files/TempFolder.h"
#include "platform/link/Link.h"
#include "platform/modules/Modules.h"

namespace {

namespace pm = platform::modules;
namespace pd = platform::dataservice;

// Loads modules by path and checks which names resolve, what they export and which folder they
// belong to. A loaded module must go back through FreeModule, which ModulePtr does at the end of
// its scope; unique_ptr skips the deleter for null, so failed loads need no special case. The
// tests fetch exports by name and call them, and the last one swaps the shared module table.
struct ModuleCloser {
    void operator()(pm::LoadedModule* m) const { pm::FreeModule(m); }
};
using ModulePtr = std::unique_ptr<pm::LoadedModule, ModuleCloser>;

TEST(ModulesTest, NamesResolveWithoutRegardToCaseOnTheFileName) {
    struct Case {
        const char* path;
        const char* resolved;  // "" = not found
    };
    // Only the part after the last separator is looked up, and the result has the table's
    // spelling: "sub\\corvex.dll" gives "Corvex.dll". A trailing separator leaves no file name, so
    // nothing is found.
    const Case cases[] = {
        {"Corvex.dll", "Corvex.dll"},
        {"CORVEX.DLL", "Corvex.dll"},
        {"sub\\corvex.dll", "Corvex.dll"},
        {"Sound.dll", "Sound.dll"},
        {"BASS.DLL", "BASS.DLL"},
        {"Other.dll", ""},
        {"", ""},
        {"Corvex.dll\\", ""},
    };
    for (const Case& c : cases) {
        ModulePtr m(pm::LoadModule(c.path));
        EXPECT_EQ(c.resolved, std::string(m ? pm::GetModuleFileName(m.get()) : "")) << c.path;
    }
    EXPECT_EQ(nullptr, pm::LoadModule(nullptr));
}

TEST(ModulesTest, LinkExportsAreTheLinkLayer) {
    ModulePtr m(pm::LoadModule("Corvex.dll"));
    ASSERT_NE(nullptr, m);
    auto create = pm::GetModuleFunction<RXNInterfaceFn>(m.get(), "RXNInterface");
    ASSERT_NE(nullptr, create);
    // A version other than the expected one yields no connection.
    EXPECT_EQ(nullptr, create(0x10000, 0));
    LinkConnection* link = create(kLinkInterfaceVersion, 0);
    ASSERT_NE(nullptr, link);
    link->Release();
    EXPECT_NE(nullptr, pm::GetModuleExport(m.get(), "RXNStartup"));
    EXPECT_EQ(nullptr, pm::GetModuleExport(m.get(), "KDVInterface"));
}

TEST(ModulesTest, SharedDataIsFoundOnlyBesideASharedDataFolder) {
    platform::files::TempFolder root;
    root.MakeFolder("a/b/bin");
    root.WriteFile("a/SharedData/k.rec", std::string(660, 'x'));
    // This nearer folder stays empty, so finding "k" later proves that the records came from
    // a/SharedData.
    root.MakeFolder("a/b/bin/SharedData");
    ModulePtr here(pm::LoadModule((root / "a/b/bin/Shared.dll").c_str()));
    ASSERT_NE(nullptr, here);
    EXPECT_EQ(root / "a/b/bin/", pm::GetModuleFolder(here.get()));
    ModulePtr none(pm::LoadModule((root / "Shared.dll").c_str()));
    EXPECT_EQ(nullptr, none);
    // The fallback two folders up reads that folder's records.
    ModulePtr up(pm::LoadModule((root / "a/b/bin/../../Shared.dll").c_str()));
    ASSERT_NE(nullptr, up);
    auto kdv = pm::GetModuleFunction<pd::KDVInterfaceFn>(up.get(), "KDVInterface");
    ASSERT_NE(nullptr, kdv);
    pd::DynamicDataSource* source = kdv();
    ASSERT_NE(nullptr, source);
    // Records are found by file name without the extension.
    int index = source->FindData("k");
    ASSERT_GE(index, 0);
    EXPECT_EQ(660, source->GetDataSize(index));
}

TEST(ModulesTest, AnEmptyTableFindsNothing) {
    // The old table is kept and restored below for the tests that follow. The checks in between
    // are EXPECTs, so a failure cannot skip the restore.
    std::vector<pm::ModuleDefinition> saved = pm::SetModuleTable({});
    EXPECT_EQ(nullptr, pm::LoadModule("Corvex.dll"));
    EXPECT_EQ(nullptr, pm::LoadModule("Sound.dll"));
    pm::SetModuleTable(saved);
    ModulePtr back(pm::LoadModule("Corvex.dll"));
    EXPECT_NE(nullptr, back);
}

}  // namespace
