// RGB pictures for the programs around the library: files, and the few edits that they all need.
// Failures throw std::runtime_error with a line for the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "zel/zel.h"

namespace photo {

struct Color {
    uint8_t r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;  // Row by row.

    Picture() = default;
    Picture(int columns, int rows, Color fill = {})
        : width(columns), height(rows), pixels(static_cast<size_t>(columns) * rows, fill) {}

    Color& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Color& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A JPEG or PNG file.
Picture Load(const std::filesystem::path& path);

// As JPEG if the name ends in .jpg or .jpeg, else as PNG.
void Save(const Picture& picture, const std::filesystem::path& path);

// Outside the picture, its border continues.
Picture Crop(const Picture& picture, const ZelRect& rect);

// Bilinear when enlarging, averaged when reducing.
Picture Resize(const Picture& picture, int width, int height);

// Clockwise about the centre, at the same size; the border continues into the corners.
Picture Rotate(const Picture& picture, double degrees);

Picture Mirror(const Picture& picture);

// What falls outside the canvas is dropped.
void Paste(Picture& canvas, const Picture& picture, int left, int top);

// A contact sheet, filled row by row.
Picture Tile(std::span<const Picture> pictures, int columns);

// Bilinear, with pixel centres at whole coordinates; outside the picture, its border continues.
Color Sample(const Picture& picture, double x, double y);

// The rectangle, both eye boxes and the landmarks.
void DrawFace(Picture& picture, const ZelFace& face);

}  // namespace photo
