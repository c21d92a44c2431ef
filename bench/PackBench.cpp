// Loading resources from a zip pack: LoadFileData through the pack's lazy
// entry index, against minizip's own name search (unzLocateFile, a scan of
// the central directory per lookup) reading the same entries. A resource
// list loads hundreds of entries from one pack, so the lookup is what grows.
#include <benchmark/benchmark.h>
#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/RecordingReporter.h"
#include "engine/core/Environment.h"
#include "engine/pack/FileData.h"
#include "platform/files/TempFolder.h"

namespace {

// Reads every entry of one generated zip by name, once through the engine's attached packs and
// once through minizip directly, and prints the two times with their ratio. Both benchmarks take
// the archive from Pack and the sequence from LookupOrder, so they do the same lookups, and one
// iteration is a full pass over the entries.
constexpr int kEntries = 2000;

std::string EntryName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "res/item%04d.png", i);
    return name;
}

// Entries in a fixed scattered order, as a resource list names them.
std::vector<int> LookupOrder() {
    std::vector<int> order;
    // 7919 shares no factor with 2000, so each index comes up exactly once: 0, 1919, 1838 and so
    // on.
    for (int i = 0; i < kEntries; ++i) order.push_back(static_cast<int>((i * 7919L) % kEntries));
    return order;
}

const platform::files::TempFolder& Pack() {
    static platform::files::TempFolder folder;
    // The static's initialiser writes the archive on the first call only; later calls reuse it,
    // and the folder lasts until the program exits.
    static bool written = [] {
        zipFile zip = zipOpen64((folder / "Game.Dat").c_str(), APPEND_STATUS_CREATE);
        std::string data(1024, 'p');
        for (int i = 0; i < kEntries; ++i) {
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zip, EntryName(i).c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, 6, 0);
            zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
            zipCloseFileInZip(zip);
        }
        // Closing writes the central directory, without which no reader can find the entries.
        zipClose(zip, nullptr);
        return true;
    }();
    (void)written;
    return folder;
}

void PackIndex(benchmark::State& state) {
    // The pack is named without a folder below, so the work folder is set first.
    SetWorkFolder(Pack().Path().c_str());
    AttachPack("Game.Dat", nullptr, false);
    std::vector<int> order = LookupOrder();
    for (auto _ : state) {
        for (int i : order) {
            size_t size = 0;
            void* data = LoadFromPacks(EntryName(i).c_str(), &size, nullptr);
            benchmark::DoNotOptimize(data);
            // Each load hands over a buffer that must be freed, so that cost is timed too, while
            // the minizip loop reuses one buffer.
            FreeFileBuffer(data);
        }
    }
    // The library may call this function several times, and each call attaches the pack again.
    DetachAllPacks();
}

void MinizipLocate(benchmark::State& state) {
    unzFile archive = unzOpen64((Pack() / "Game.Dat").c_str());
    std::vector<int> order = LookupOrder();
    std::vector<char> buffer(2048);
    for (auto _ : state) {
        for (int i : order) {
            // The search starts from the first entry, so entry i costs i + 1 comparisons, about
            // two million per pass; 2 makes it ignore case.
            unzLocateFile(archive, EntryName(i).c_str(), 2);
            unzOpenCurrentFile(archive);
            benchmark::DoNotOptimize(unzReadCurrentFile(archive, buffer.data(), 2048));
            unzCloseCurrentFile(archive);
        }
    }
    unzClose(archive);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("packs/LoadFromPacks", PackIndex)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("minizip/unzLocateFile", MinizipLocate)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Times are per pass, so 2 ms means 1 us per lookup.
    double ours = reporter.Time("packs/LoadFromPacks");
    double reference = reporter.Time("minizip/unzLocateFile");
    if (ours > 0 && reference > 0) {
        std::printf(
            "\n%d lookups of 1 KiB entries in a %d-entry pack: %.2f ms, minizip's search %.2f ms "
            "(%.1fx faster)\n",
            kEntries, kEntries, ours, reference, reference / ours);
    }
    return 0;
}
