// A colourist's tools. A colour is gamma-encoded RGB from 0 to 1; each tool returns the graded colour, so they chain.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace looks {

struct Color {
    double r = 0, g = 0, b = 0;

    static constexpr Color Gray(double level) { return {level, level, level}; }
    static constexpr Color Hex(uint32_t rgb) {
        return {(rgb >> 16) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0};
    }

    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b}; }
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b}; }
    friend Color operator*(Color x, double factor) { return x * Gray(factor); }

    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }

    Color Clamped() const { return {std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0)}; }
    Color Towards(Color other, double share) const { return *this + (other - *this) * share; }

    // Black and white through a filter that passes these shares of the three channels.
    Color Mono(Color filter) const { return Gray(r * filter.r + g * filter.g + b * filter.b).Clamped(); }

    // 0 is grey and 1 no change.
    Color Saturate(double amount) const { return Gray(luma()).Towards(*this, amount).Clamped(); }

    // As Saturate, with one amount for the oranges and reds of skin and another for the opposite hues.
    Color SaturateByHue(double warm, double cool) const {
        const double warmth = std::clamp(0.5 + 4 * (r - std::max(g, b)), 0.0, 1.0);
        return Saturate(std::lerp(cool, warm, warmth));
    }

    // Positive amounts up to 1 bend the tones into an S; negative ones flatten them.
    Color Contrast(double amount) const { return Towards(*this * *this * (Gray(3) - *this * 2), amount); }

    // Raises or lowers the middle tones of each channel, by about a quarter of its amount; the ends stay.
    Color Lift(Color amounts) const { return (*this + amounts * *this * (Gray(1) - *this)).Clamped(); }
    Color Lift(double amount) const { return Lift(Gray(amount)); }

    // Adds one cast to the shadows and another to the highlights.
    Color SplitTone(Color shadows, Color highlights) const {
        const double light = luma();
        const double dark = 1 - light;
        return (*this + (shadows * dark + highlights * light) * (4 * light * dark)).Clamped();
    }

    // Prints with other inks than black and white.
    Color Fade(uint32_t black, uint32_t white) const { return Hex(black) + (Hex(white) - Hex(black)) * *this; }

    // Replaces the luma by evenly spaced colours.
    Color GradientMap(std::initializer_list<uint32_t> stops) const {
        const double place = luma() * static_cast<double>(stops.size() - 1);
        const size_t below = std::min(static_cast<size_t>(place), stops.size() - 2);
        return Hex(stops.begin()[below]).Towards(Hex(stops.begin()[below + 1]), place - static_cast<double>(below));
    }
};

}  // namespace looks
