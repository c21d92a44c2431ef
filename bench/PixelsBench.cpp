// The blend spans against pixman's OVER and memcpy, and the PNG and JPEG
// readers against the libraries' own decode into a plain buffer; all on one
// 800 x 600 image in one run. After the table it prints the ratios that the
// goals are stated in:
//   chosen alpha span >= 3.0 x pixman OVER (a8r8g8b8 onto x8r8g8b8) and
//   >= 0.7 x memcpy of the same bytes; add, subtract and grey within 1.5 x
//   the alpha span's time; decoding into a texture within 1.1 x the
//   library's own decode.
//
// Ratios are of CPU time: on a shared machine the wall clock also counts the
// waits.
//
// The source is 30 % transparent, 40 % opaque and 30 % partial alpha, laid
// out in runs as sprites are ("runs"), and once more pixel by pixel at
// random ("scattered"), which defeats every whole-register shortcut.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "bench/RecordingReporter.h"
#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/Texture.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

uint32_t MixedPixel(std::mt19937& random, int kind) {
    uint32_t colour = random() & 0xFFFFFF;
    if (kind < 30) return colour;                // transparent
    if (kind < 70) return 0xFF000000u | colour;  // opaque
    return (1 + random() % 254) << 24 | colour;  // partial
}

void FillSource(Texture& t, bool scattered) {
    std::mt19937 random(42);
    for (int y = 0; y < kHeight; ++y) {
        uint32_t* row = t.Row(y);
        for (int x = 0; x < kWidth;) {
            int kind = int(random() % 100);
            int run = scattered ? 1 : 1 + int(random() % 48);
            for (int i = 0; i < run && x < kWidth; ++i, ++x) row[x] = MixedPixel(random, kind);
        }
    }
}

struct Images {
    Texture runs{kWidth, kHeight, 0};
    Texture scattered{kWidth, kHeight, 0};
    Texture destination{kWidth, kHeight, 0xFF204060};
    Images() {
        FillSource(runs, false);
        FillSource(scattered, true);
    }
    const Texture& Source(bool scatter) const { return scatter ? scattered : runs; }
};

Images& TheImages() {
    static Images images;
    return images;
}

void BlendBench(benchmark::State& state, const BlendKernelTable* table, BlendKernelId id,
                uint32_t extra, bool scattered) {
    Images& images = TheImages();
    const Texture& source = images.Source(scattered);
    Texture& dest = images.destination;
    BlendRowKernel kernel = table->kernels[id];
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) kernel(dest.Row(y), source.Row(y), kWidth, extra);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

struct PixmanImage {
    pixman_image_t* image;
    ~PixmanImage() {
        if (image) pixman_image_unref(image);
    }
};

void PixmanBench(benchmark::State& state, uint32_t fade, bool scattered) {
    Images& images = TheImages();
    Texture& source = const_cast<Texture&>(images.Source(scattered));
    Texture& dest = images.destination;
    PixmanImage src{pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.GetPixels(),
                                             source.GetStrideBytes())};
    PixmanImage dst{pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dest.GetPixels(),
                                             dest.GetStrideBytes())};
    pixman_color_t colour = {0, 0, 0, uint16_t(fade * 257)};
    PixmanImage mask{fade == 255 ? nullptr : pixman_image_create_solid_fill(&colour)};
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, mask.image, dst.image, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

void MemcpyBench(benchmark::State& state) {
    Images& images = TheImages();
    size_t bytes = images.runs.BlockBytes();
    for (auto _ : state) {
        std::memcpy(images.destination.GetPixels(), images.runs.GetPixels(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

// A photo-like picture: smooth gradients with noise, so both codecs work.
std::vector<uint8_t> EncodedPicture(int code) {
    Texture picture(kWidth, kHeight, 0);
    std::mt19937 random(5);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t n = random() % 16;
            picture.Row(y)[x] = 0xFF000000u | ((x * 255 / kWidth + n) & 0xFF) << 16 |
                                ((y * 255 / kHeight + n) & 0xFF) << 8 | ((x + y + n) & 0xFF);
        }
    char name[] = "/tmp/pixels-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    SaveTexture(picture, name, code);
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(name, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    std::remove(name);
    return bytes;
}

const std::vector<uint8_t>& Png() {
    static const std::vector<uint8_t> bytes = EncodedPicture(IMAGE_PNG);
    return bytes;
}
const std::vector<uint8_t>& Jpeg() {
    static const std::vector<uint8_t> bytes = EncodedPicture(IMAGE_JPG);
    return bytes;
}

void DecodeBench(benchmark::State& state, bool png) {
    const std::vector<uint8_t>& bytes = png ? Png() : Jpeg();
    for (auto _ : state) {
        auto t =
            png ? DecodePng(bytes.data(), bytes.size()) : DecodeJpeg(bytes.data(), bytes.size());
        if (!t) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(t.get());
    }
}

// Each decode of the references gets a new buffer, as each decode into a
// texture gets a new texture.
std::unique_ptr<uint8_t[]> NewBuffer(size_t bytes) {
    return std::make_unique_for_overwrite<uint8_t[]>(bytes);
}

// libpng's own one-call decode into a plain BGRA buffer.
void LibpngBench(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Png();
    for (auto _ : state) {
        auto buffer = NewBuffer(size_t(kWidth) * kHeight * 4);
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            state.SkipWithError("libpng");
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, buffer.get(), 0, nullptr);
        benchmark::DoNotOptimize(buffer.get());
    }
}

// libjpeg's decode into a plain buffer: its default output (RGB, 3 bytes a
// pixel), and the texture's byte order (B, G, R, X) that DecodeJpeg asks for.
void LibjpegBench(benchmark::State& state, bool bgrx) {
    const std::vector<uint8_t>& bytes = Jpeg();
    const size_t pixelBytes = bgrx ? 4 : 3;
    for (auto _ : state) {
        auto buffer = NewBuffer(size_t(kWidth) * kHeight * pixelBytes);
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        if (bgrx) cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = buffer.get() + size_t(cinfo.output_scanline) * kWidth * pixelBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(buffer.get());
    }
}

void PrintRatios(const RecordingReporter& t) {
    auto ratio = [&](const std::string& a, const std::string& b) {
        const double ta = t.CpuTime(a), tb = t.CpuTime(b);
        return ta > 0 && tb > 0 ? ta / tb : 0.0;
    };
    const std::string chosen = ActiveBlendKernels().name;
    std::printf("\nchosen kernels: %s\n", chosen.c_str());
    for (const char* layout : {"runs", "scattered"}) {
        for (int fade : {255, 128}) {
            std::string f = "/" + std::string(layout) + "/fade:" + std::to_string(fade);
            std::string alphaId = fade == 255 ? "alpha" : "alpha_faded";
            for (const char* table : {"scalar", "sse2", "avx2"}) {
                std::string ours = std::string(alphaId) + "/" + table + f;
                if (t.CpuTime(ours) <= 0) continue;
                const bool goal = table == chosen && fade == 255;
                std::printf("%-34s %5.2fx pixman OVER, %5.2fx memcpy%s\n", ours.c_str(),
                            ratio("pixman_over" + f, ours), ratio("memcpy", ours),
                            goal ? "  (goal >= 3.00x pixman, >= 0.70x memcpy)" : "");
            }
            for (const char* mode : {"add", "subtract", "grey"}) {
                std::string name = std::string(mode) + "/" + chosen + f;
                std::printf("%-34s %5.2fx the alpha span's time\n", name.c_str(),
                            ratio(name, alphaId + "/" + chosen + f));
            }
        }
    }
    std::printf("DecodePng into a texture           %5.2fx libpng's own decode\n",
                ratio("decode_png/texture", "decode_png/libpng"));
    std::printf(
        "DecodeJpeg into a texture          %5.2fx libjpeg's own decode (RGB), "
        "%5.2fx into a plain BGRX buffer\n",
        ratio("decode_jpeg/texture", "decode_jpeg/libjpeg"),
        ratio("decode_jpeg/texture", "decode_jpeg/libjpeg_bgrx"));
}

void RegisterAll() {
    std::vector<const BlendKernelTable*> tables = {&ScalarBlendKernels()};
    if (const BlendKernelTable* t = Sse2BlendKernels()) tables.push_back(t);
    if (const BlendKernelTable* t = Avx2BlendKernels()) tables.push_back(t);
    const char* const names[KERNEL_COUNT] = {"alpha", "alpha_faded", "add", "subtract", "grey"};
    benchmark::RegisterBenchmark("memcpy", MemcpyBench);
    for (bool scattered : {false, true}) {
        for (uint32_t fade : {255u, 128u}) {
            std::string suffix =
                std::string(scattered ? "/scattered" : "/runs") + "/fade:" + std::to_string(fade);
            benchmark::RegisterBenchmark(("pixman_over" + suffix).c_str(), PixmanBench, fade,
                                         scattered);
            for (const BlendKernelTable* table : tables) {
                for (int id :
                     {KERNEL_ALPHA, KERNEL_ALPHA_FADED, KERNEL_ADD, KERNEL_SUBTRACT, KERNEL_GREY}) {
                    if ((id == KERNEL_ALPHA) != (fade == 255) && id <= KERNEL_ALPHA_FADED) continue;
                    std::string name = std::string(names[id]) + "/" + table->name + suffix;
                    benchmark::RegisterBenchmark(name.c_str(), BlendBench, table, BlendKernelId(id),
                                                 fade, scattered);
                }
            }
        }
    }
    benchmark::RegisterBenchmark("decode_png/texture", DecodeBench, true);
    benchmark::RegisterBenchmark("decode_png/libpng", LibpngBench);
    benchmark::RegisterBenchmark("decode_jpeg/texture", DecodeBench, false);
    benchmark::RegisterBenchmark("decode_jpeg/libjpeg", LibjpegBench, false);
    benchmark::RegisterBenchmark("decode_jpeg/libjpeg_bgrx", LibjpegBench, true);
}

}  // namespace

int main(int argc, char** argv) {
    // Repeated runs, reported by their median: the machine is shared. The
    // repetitions of all rows run shuffled together, so that a row and the
    // reference its ratio divides by are sampled over the same stretch of
    // the run, not minutes apart under different loads.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, aggregates, interleaving});
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    RecordingReporter reporter(benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
