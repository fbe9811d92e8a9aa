#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// A colour as red, green and blue components, red in the lowest byte (the grid's convention).
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

namespace label_color {
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kBlue = Rgb(0, 0, 255);
constexpr uint32_t kYellow = Rgb(255, 255, 0);
constexpr uint32_t kLightYellow = Rgb(255, 255, 192);
constexpr uint32_t kLightCyan = Rgb(192, 255, 255);
constexpr uint32_t kPatGreen = Rgb(80, 153, 42);
}  // namespace label_color

// What one label of a window shows: the state the UI-free logic computes and the window draws.
struct LabelState {
    std::string caption;
    std::string tag;
    std::string toolTip;
    bool visible = false;
    uint32_t backColor = label_color::kWhite;
    uint32_t foreColor = label_color::kBlack;
};

// The tooltip of every label from which a race is opened.
inline constexpr const char* kOpenRaceTip = "ダブルクリックで買い目作成 ＆ IPAT投票画面が開きます。";

}  // namespace kestrova
