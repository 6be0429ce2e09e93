/*
 * Decodes, encodes and edits RGB pictures in memory. The geometric edits work backwards:
 * `Generate` visits each pixel of the result and asks a function for its colour in the source, so
 * no pixel is left out. Blending goes through `Sample` and `ColorSum`, with `AtClamped` repeating
 * the border. Drawing goes through `Paste`, which clips, so marks may reach past the edge.
 */
#include "photo/picture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

namespace photo {
namespace {

constexpr int kJpegQuality = 95;
// `Load` copies the decoder's packed bytes over the pixels and `Save` passes them to the encoder
// as such; padding in `Color` would shift every channel.
static_assert(sizeof(Color) == 3);

// A picture whose pixel (x, y) is colorAt(x, y).
template <typename ColorAt>
Picture Generate(int width, int height, ColorAt colorAt) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.At(x, y) = colorAt(x, y);
    }
    return picture;
}

Color AtClamped(const Picture& picture, int x, int y) {
    // Needs a picture with at least one pixel: a width of 0 would put the upper bound at -1, below
    // the lower, which std::clamp does not allow.
    return picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
}

struct ColorSum {
    double r = 0, g = 0, b = 0;

    void Add(Color color, double weight) {
        r += color.r * weight;
        g += color.g * weight;
        b += color.b * weight;
    }
    Color Rounded() const {
        // Nothing is clamped here, so the weights added must not be negative and must sum to 1, as
        // they do in `Sample` and `Resize`.
        return {static_cast<uint8_t>(r + 0.5), static_cast<uint8_t>(g + 0.5), static_cast<uint8_t>(b + 0.5)};
    }
};

void FillRect(Picture& picture, const ZelRect& rect, Color color) {
    // A negative side would become a huge pixel count in the constructor. An empty eye box draws
    // nothing, as each strip of its outline has a zero side.
    if (rect.width > 0 && rect.height > 0) Paste(picture, Picture(rect.width, rect.height, color), rect.x, rect.y);
}

void OutlineRect(Picture& picture, const ZelRect& rect, int thickness, Color color) {
    FillRect(picture, {rect.x, rect.y, rect.width, thickness}, color);
    FillRect(picture, {rect.x, rect.y + rect.height - thickness, rect.width, thickness}, color);
    FillRect(picture, {rect.x, rect.y, thickness, rect.height}, color);
    FillRect(picture, {rect.x + rect.width - thickness, rect.y, thickness, rect.height}, color);
}

bool NamesJpeg(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The letter is taken as unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::ranges::transform(extension, extension.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return extension == ".jpg" || extension == ".jpeg";
}

}  // namespace

Picture Load(const std::filesystem::path& path) {
    int width = 0;
    int height = 0;
    // The 3 asks for three channels whatever the file holds. The pointer frees the decoder's
    // buffer even if making the picture throws.
    const std::unique_ptr<uint8_t, void (*)(void*)> bytes(stbi_load(path.c_str(), &width, &height, nullptr, 3),
                                                          stbi_image_free);
    if (!bytes) throw std::runtime_error("cannot read " + path.string() + " as JPEG or PNG: " + stbi_failure_reason());
    Picture picture(width, height);
    std::memcpy(static_cast<void*>(picture.pixels.data()), bytes.get(), picture.pixels.size() * sizeof(Color));
    return picture;
}

void Save(const Picture& picture, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary);
    const auto write = [](void* stream, void* bytes, int count) {
        static_cast<std::ofstream*>(stream)->write(static_cast<const char*>(bytes), count);
    };
    const Color* pixels = picture.pixels.data();
    const int encoded =
        NamesJpeg(path) ? stbi_write_jpg_to_func(write, &file, picture.width, picture.height, 3, pixels, kJpegQuality)
                        : stbi_write_png_to_func(write, &file, picture.width, picture.height, 3, pixels, 0);
    // Closed before the check, so that a failure to write out the last buffered bytes counts too.
    // A file that did not open has already failed.
    file.close();
    if (!encoded || !file) throw std::runtime_error("cannot write " + path.string());
}

Color Sample(const Picture& picture, double x, double y) {
    // Floor, not a plain cast: x = -0.25 gives left = -1 and across = 0.75, where truncation would
    // give 0 and a negative weight.
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const double across = x - left;
    const double down = y - top;
    ColorSum sum;
    sum.Add(AtClamped(picture, left, top), (1 - across) * (1 - down));
    sum.Add(AtClamped(picture, left + 1, top), across * (1 - down));
    sum.Add(AtClamped(picture, left, top + 1), (1 - across) * down);
    sum.Add(AtClamped(picture, left + 1, top + 1), across * down);
    return sum.Rounded();
}

Picture Crop(const Picture& picture, const ZelRect& rect) {
    return Generate(rect.width, rect.height, [&](int x, int y) { return AtClamped(picture, rect.x + x, rect.y + y); });
}

Picture Resize(const Picture& picture, int width, int height) {
    const double scaleX = static_cast<double>(picture.width) / width;
    const double scaleY = static_cast<double>(picture.height) / height;
    // Samples per side of each result pixel: from 1000 to 300 pixels the scale is 3.33, so 4 by 4
    // are averaged. Enlarging needs one.
    const int taps = static_cast<int>(std::ceil(std::max(scaleX, scaleY)));
    return Generate(width, height, [&](int x, int y) {
        ColorSum sum;
        for (int row = 0; row < taps; ++row) {
            for (int column = 0; column < taps; ++column) {
                // The half moves from pixel edges to pixel centres. Halving a width of 4 takes two
                // taps, and x = 0 reads source columns 0.25 * 2 - 0.5 = 0 and 0.75 * 2 - 0.5 = 1.
                const double sourceX = (x + (column + 0.5) / taps) * scaleX - 0.5;
                const double sourceY = (y + (row + 0.5) / taps) * scaleY - 0.5;
                sum.Add(Sample(picture, sourceX, sourceY), 1.0 / (taps * taps));
            }
        }
        return sum.Rounded();
    });
}

Picture Rotate(const Picture& picture, double degrees) {
    const double cosine = std::cos(degrees * std::numbers::pi / 180);
    const double sine = std::sin(degrees * std::numbers::pi / 180);
    const double centreX = (picture.width - 1) / 2.0;
    const double centreY = (picture.height - 1) / 2.0;
    return Generate(picture.width, picture.height, [&](int x, int y) {
        const double dx = x - centreX;
        const double dy = y - centreY;
        // The inverse turn, from result to source: at 90 degrees the pixel above the centre (dx =
        // 0, dy = -1) reads the one to its left, so the picture turns clockwise.
        return Sample(picture, centreX + cosine * dx + sine * dy, centreY - sine * dx + cosine * dy);
    });
}

Picture Mirror(const Picture& picture) {
    return Generate(picture.width, picture.height, [&](int x, int y) { return picture.At(picture.width - 1 - x, y); });
}

void Paste(Picture& canvas, const Picture& picture, int left, int top) {
    // The bounds do the clipping: top = -3 starts at row 3 of the picture, and one that lies
    // wholly outside gives an empty loop.
    for (int y = std::max(0, -top); y < std::min(picture.height, canvas.height - top); ++y) {
        for (int x = std::max(0, -left); x < std::min(picture.width, canvas.width - left); ++x) {
            canvas.At(left + x, top + y) = picture.At(x, y);
        }
    }
}

Picture Tile(std::span<const Picture> pictures, int columns) {
    const int count = static_cast<int>(pictures.size());
    int cellWidth = 0;
    int cellHeight = 0;
    for (const Picture& picture : pictures) {
        cellWidth = std::max(cellWidth, picture.width);
        cellHeight = std::max(cellHeight, picture.height);
    }
    // The row count is rounded up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. `columns`
    // must be positive.
    Picture sheet(columns * cellWidth, (count + columns - 1) / columns * cellHeight);
    for (int i = 0; i < count; ++i) Paste(sheet, pictures[i], i % columns * cellWidth, i / columns * cellHeight);
    return sheet;
}

void DrawFace(Picture& picture, const ZelFace& face) {
    // One pixel for a face narrower than 300, two from there, three from 600.
    const int thickness = 1 + face.rect.width / 300;
    OutlineRect(picture, face.rect, thickness, {255, 220, 0});
    OutlineRect(picture, face.eyes[0], thickness, {255, 60, 60});
    OutlineRect(picture, face.eyes[1], thickness, {60, 160, 255});
    const int dot = 2 * thickness;
    for (const ZelPoint point : face.points) {
        // The square starts one thickness up and left and is two wide, so it lies about the
        // landmark.
        FillRect(picture, {point.x - thickness, point.y - thickness, dot, dot}, {0, 255, 0});
    }
}

}  // namespace photo
