// The stand-in art's common pieces: the colours of the room and the shapes
// buttons, panels, digits and bubbles are drawn from.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

namespace colours {
inline constexpr uint32_t kFelt = 0xFF1F6E43;
inline constexpr uint32_t kFeltDark = 0xFF17573A;
inline constexpr uint32_t kNight = 0xFF16222F;  // title bar, dark panels
inline constexpr uint32_t kSlate = 0xFF2C4257;
inline constexpr uint32_t kGold = 0xFFF2C45A;
inline constexpr uint32_t kGoldDark = 0xFFB9801F;
inline constexpr uint32_t kBrown = 0xFF5A3510;
inline constexpr uint32_t kParchment = 0xFFF4EEDD;
inline constexpr uint32_t kParchmentEdge = 0xFF9C7A45;
inline constexpr uint32_t kCream = 0xFFFFFDF5;
inline constexpr uint32_t kCardRed = 0xFFD0202A;
inline constexpr uint32_t kCardBlack = 0xFF17171C;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kGrey = 0xFF9A9A9A;
}  // namespace colours

// How a button is coloured: its face from top to bottom, its edge and
// its caption.
struct ButtonLook {
    uint32_t top, bottom, edge, text;
    int textSize = 12;
    bool bold = true;
};

ButtonLook GoldButton();
ButtonLook BlueButton();
ButtonLook RedButton();
ButtonLook DarkButton();

// The four frames of a button: normal, hover (lighter), pressed (darker,
// caption one pixel down) and disabled (grey).
std::vector<Canvas> ButtonFrames(int w, int h, const std::string& caption, const ButtonLook& look);
// Four frames with a drawn sign instead of a caption.
using SignPainter = void (*)(Canvas& canvas, int w, int h, uint32_t colour);
std::vector<Canvas> SignButtonFrames(int w, int h, SignPainter sign, const ButtonLook& look);

// A rounded panel: fill gradient, one-pixel edge and a lighter inner line.
Canvas PanelPicture(int w, int h, int radius, uint32_t top, uint32_t bottom, uint32_t edge);

// The 11 digit frames 0-9 and '-', all w x h.
std::vector<Canvas> DigitFrames(int w, int h, uint32_t colour, uint32_t outline);

// A still sign: a rounded plate with a caption.
Canvas SignPicture(int w, int h, const std::string& caption, uint32_t plate, uint32_t text);

}  // namespace assetgen
