/*
 * Checks what the headless sink copies, cuts and records when a picture is presented, and that the
 * PNG it saves holds the same pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/headless/HeadlessPresentSink.h"
#include "tests/support/PngFiles.h"

namespace platform::window {
namespace {

TEST(HeadlessPresentSink, KeepsPixelsAndRecordsRectanglesCutToTheWindow) {
    HeadlessPresentSink sink(8, 4, 0xFF000000);
    std::vector<uint32_t> image(10 * 6);
    // A pixel carries its own index, so a value read back names its source position.
    for (size_t i = 0; i < image.size(); ++i) image[i] = 0xFF000000 | uint32_t(i);
    PresentImage picture{image.data(), 10 * 4, 10, 6};
    EXPECT_TRUE(sink.Present(picture, 2, 1, 3, 2, 4, 3));
    EXPECT_EQ(sink.Pixel(2, 1), 0xFF000000u | (3 * 10 + 4));
    // Two columns and one row into the rectangle, hence source 6,4.
    EXPECT_EQ(sink.Pixel(4, 2), 0xFF000000u | (4 * 10 + 6));
    EXPECT_EQ(sink.Pixel(5, 1), 0xFF000000u);
    EXPECT_TRUE(sink.Present(picture, 6, -1, 5, 5, 0, 0));  // cut to 2 x 4
    // The row at -1 is cut off, so source row 1 lands on row 0.
    EXPECT_EQ(sink.Pixel(6, 0), 0xFF000000u | 10);
    EXPECT_FALSE(sink.Present(picture, 8, 0, 2, 2, 0, 0));
    // The refused present at x 8, past the last column, leaves no entry.
    EXPECT_EQ(sink.Presented(), (std::vector<PresentedRect>{{2, 1, 3, 2}, {6, 0, 2, 4}}));

    // The PNG holds the framebuffer, channel for channel.
    const auto path = std::filesystem::temp_directory_path() /
                      ("headless-present-sink-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(sink.SavePng(path.string()));
    testsupport::PngPixels png;
    ASSERT_TRUE(testsupport::ReadPng(path.string(), &png));
    EXPECT_EQ(png.width, 8u);
    EXPECT_EQ(png.height, 4u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(png.At(x, y), sink.Pixel(x, y)) << x << "," << y;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform::window
