#include "looks.h"

#include "grade.h"

namespace looks {
namespace {

Color Grade(int effect, Color color) {
    switch (effect) {
        case 1:  // Silver: gentle black and white that flatters skin.
            return color.Mono({0.45, 0.45, 0.10}).Contrast(0.25).Lift(0.15).Fade(0x080808, 0xFFFFFF);
        case 2:  // Noir: hard black and white.
            return color.Mono({0.25, 0.60, 0.15}).Contrast(1).Contrast(0.3).Lift(-0.1);
        case 3:  // Sepia.
            return color.Contrast(0.4).GradientMap({0x1A0F08, 0x5E4129, 0xA37F58, 0xD9BF98, 0xFFF6E0});
        case 4:  // Vivid: strong colours, with skin held back.
            return color.SaturateByHue(1.3, 1.8).Contrast(0.4).Lift(0.1);
        case 5:  // Golden hour.
            return color.Lift({0.42, 0.16, -0.22}).Contrast(0.2).Fade(0x0C0400, 0xFFF6DC);
        case 6:  // Nordic: cool and clean.
            return color.Saturate(0.8).Lift({-0.05, 0.18, 0.45}).Contrast(0.15).Fade(0x02060E, 0xF4FAFF);
        case 7:  // Cinema: teal shadows, orange skin.
            return color.SaturateByHue(1.15, 0.6)
                .SplitTone({-0.16, 0.03, 0.08}, {0.09, 0.01, -0.07})
                .Contrast(0.4)
                .Fade(0x00141A, 0xF4FFFA);
        case 8:  // Matte: soft blacks and quiet colours.
            return color.Saturate(0.7).Contrast(0.3).Fade(0x34343A, 0xEAE8E2);
        case zel::kRepeatedColorEffect:
        case zel::kRepeatingColorEffect:  // Peach: bright, warm portraits.
            return color.Saturate(0.95).Lift({0.65, 0.42, 0.3}).Fade(0x140A0A, 0xFFF8F2);
        case 10:  // Seventies print.
            return color.Saturate(0.8).Lift({0.2, 0.12, -0.15}).Fade(0x3A2430, 0xF8EABC);
        case 11:  // Cross-processed slide.
            return Color{color.Contrast(0.8).r, color.Contrast(0.6).g, color.b}
                .Lift({0.12, 0.12, 0.08})
                .Fade(0x000438, 0xFFFFCC);
        case 12:  // Bleach bypass.
            return color.Saturate(0.35).Lift(0.15).Contrast(0.9).Fade(0x020406, 0xFAFEFF);
        case 13:  // Rose.
            return color.Saturate(0.85).Lift({0.36, 0.16, 0.34}).Fade(0x20101A, 0xFFF0F5);
        case 14:  // Evergreen: the green shadows of a colour negative.
            return color.Saturate(0.85)
                .SplitTone({-0.07, 0.03, 0.02}, {0.02, 0.01, 0.01})
                .Contrast(0.2)
                .Fade(0x0C2018, 0xF6FAF2);
        case 15:  // Dusk: violet shadows, amber light.
            return color.Towards(color.GradientMap({0x140A3C, 0x5A2C78, 0xC06878, 0xF6B482, 0xFFF0C8}), 0.55);
        case 17:  // Cyanotype.
            return color.GradientMap({0x06142E, 0x1A4674, 0x5488B0, 0xA8CCE0, 0xF6FAF6});
        case 18:  // Pastel.
            return color.SaturateByHue(0.9, 1.3).Lift(0.6).Contrast(-0.1).Fade(0x2C3448, 0xF6FCFF);
        case 19:  // Night. Like the next one, it is meant for part strength or for a mask.
            return color.Saturate(0.6).Fade(0x000000, 0x181E27);
        case 20:  // Mist.
            return color.Lift(0.2).Fade(0xB3B3B8, 0xFFFFFF);
        case 21:  // Amber: dark, rich and warm.
        default:
            return color.SaturateByHue(1.05, 0.4).Contrast(0.45).Lift({-0.12, -0.3, -0.45}).Fade(0x120804, 0xF6E4CC);
    }
}

}  // namespace

zel::ColorTable TableOf(int effect) {
    constexpr int kSide = zel::kColorTableSide;
    constexpr int kLast = kSide - 1;
    zel::ColorTable table;
    auto entry = table.begin();
    for (int index = 0; index < kSide * kSide * kSide; ++index) {
        const int red = index % kSide;
        const int green = index / kSide % kSide;
        const int blue = index / (kSide * kSide);
        if (effect == 0) {
            for (const int node : {red, green, blue}) *entry++ = static_cast<uint8_t>(255 * node / kLast);
            continue;
        }
        const Color graded = Grade(effect, Color{1.0 * red, 1.0 * green, 1.0 * blue} * (1.0 / kLast)).Clamped();
        for (const double level : {graded.r, graded.g, graded.b})
            *entry++ = static_cast<uint8_t>(std::lround(255 * level));
    }
    return table;
}

}  // namespace looks
