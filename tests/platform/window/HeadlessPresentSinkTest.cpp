#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/window/headless/HeadlessPresentSink.h"

namespace platform::window {
namespace {

TEST(HeadlessPresentSink, KeepsPixelsAndRecordsRectanglesCutToTheWindow) {
    HeadlessPresentSink sink(8, 4, 0xFF000000);
    std::vector<uint32_t> image(10 * 6);
    for (size_t i = 0; i < image.size(); ++i) image[i] = 0xFF000000 | uint32_t(i);
    PresentImage picture{image.data(), 10 * 4, 10, 6};
    EXPECT_TRUE(sink.Present(picture, 2, 1, 3, 2, 4, 3));
    EXPECT_EQ(sink.Pixel(2, 1), 0xFF000000u | (3 * 10 + 4));
    EXPECT_EQ(sink.Pixel(4, 2), 0xFF000000u | (4 * 10 + 6));
    EXPECT_EQ(sink.Pixel(5, 1), 0xFF000000u);
    EXPECT_TRUE(sink.Present(picture, 6, -1, 5, 5, 0, 0));  // cut to 2 x 4
    EXPECT_EQ(sink.Pixel(6, 0), 0xFF000000u | 10);
    EXPECT_FALSE(sink.Present(picture, 8, 0, 2, 2, 0, 0));
    EXPECT_EQ(sink.Presented(), (std::vector<PresentedRect>{{2, 1, 3, 2}, {6, 0, 2, 4}}));

    const auto path = std::filesystem::temp_directory_path() / "headless-present-sink.png";
    EXPECT_TRUE(sink.SavePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform::window
