/*
 * Loads one split of the corpus into memory as grey pyramids, with what is needed to place each
 * face. Every face file is decoded, its window is turned into a map from face coordinates to
 * pixels, and a large picture is reduced, with the map corrected to match. Portraits from one
 * source also get a mask that parts the person from the wall; it is cut from the colour picture,
 * before only luma is kept. Files are read in parallel, each task filling its own slot.
 */
#include "facedetect/gallery.h"

#include <algorithm>
#include <stdexcept>

#include "common/yuv.h"
#include "corpus/face_window.h"
#include "corpus/parallel.h"
#include "photo/picture.h"

namespace facetrain {
namespace {

constexpr float kLargestFaceSide = 200;  // Pixels; larger faces are kept reduced.
constexpr int kBackdropLumaTolerance = 26;
constexpr int kBackdropChromaTolerance = 4;

zel::Yuv YuvAt(const photo::Picture& picture, int x, int y) {
    const photo::Color color = picture.At(x, y);
    return zel::ToYuv({color.r, color.g, color.b});
}

GreyImage LumaOf(const photo::Picture& picture) {
    GreyImage luma(picture.width, picture.height);
    std::ranges::transform(picture.pixels, luma.pixels.begin(), [](photo::Color color) {
        return zel::ToYuv({color.r, color.g, color.b}).y;
    });
    return luma;
}

// The turned heads of the corpus mostly stand before one studio wall, which a model must not come to rely on. The wall
// is what can be reached through its own colour from the top corner that the head looks at.
Pyramid CutOutSitter(const photo::Picture& picture, bool looksLeft) {
    // Also the reference colour: the whole wall is compared with this one pixel, not with its
    // neighbours, so the fill cannot drift along a slow gradient.
    const zel::Point corner{looksLeft ? 0 : picture.width - 1, 0};
    const zel::Yuv wall = YuvAt(picture, corner.x, corner.y);
    const auto isWall = [&](zel::Point point) {
        const zel::Yuv color = YuvAt(picture, point.x, point.y);
        return std::abs(color.y - wall.y) <= kBackdropLumaTolerance &&
               std::max(std::abs(color.u - wall.u), std::abs(color.v - wall.v)) <= kBackdropChromaTolerance;
    };
    // With any other colour in the corner the result is an empty pyramid, the same as for a
    // portrait that has no mask.
    const bool isPaleGrey =
        wall.y > 150 && std::abs(wall.u - zel::kNeutralChroma) + std::abs(wall.v - zel::kNeutralChroma) < 10;
    if (!isPaleGrey) return {};

    GreyImage sitter(picture.width, picture.height);
    const zel::Plane<uint8_t> mask = sitter.view();
    zel::FillPlane(mask, 255);
    // The head may split the wall in two, so the fill starts from both top corners. If the second
    // one does not match the wall, it alone is cleared and the fill goes no further from there.
    std::vector<zel::Point> pending{corner, {picture.width - 1 - corner.x, 0}};
    while (!pending.empty()) {
        const zel::Point point = pending.back();
        pending.pop_back();
        // A 0 in the mask also means visited, so a pixel is expanded at most once and the loop
        // ends. The bounds are tested first because steps from the border lead outside the
        // picture.
        if (!mask.bounds().Contains(point) || mask.At(point.x, point.y) == 0) continue;
        mask.At(point.x, point.y) = 0;  // Also on the first pixel that is not wall, which is a mixture.
        if (!isWall(point)) continue;
        for (const zel::Point step : {zel::Point{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) pending.push_back(point + step);
    }
    return Pyramid(std::move(sitter));
}

Portrait LoadPortrait(const corpus::Face& face) {
    photo::Picture picture = photo::Load(face.file);
    const corpus::FaceWindow window = corpus::WindowOf(face);
    const bool mirrored = face.yaw < 0;
    // Applied from right to left: mirror, scale, turn, shift. With a side of 100, a centre at
    // (300, 200), no roll and no mirroring, the face point (0.5, 0) becomes (50, 0) and then (350,
    // 200).
    const Affine faceToFile = Affine::Shift({window.centre.x, window.centre.y}) * Affine::Turn(window.roll) *
                              Affine::Scale(window.side) * Affine::Mirror(mirrored);

    Portrait portrait{
        .faceToPicture = faceToFile, .side = window.side, .yaw = std::abs(face.yaw), .hasMargin = face.HasMargin()};
    // Mirroring swaps which eye is the far one, so the indices are swapped with it. This uses the
    // map to the file as it was before any reduction, since the eyes are given in file pixels.
    for (size_t i = 0; i < face.eyes.size(); ++i) {
        portrait.eyes[mirrored ? 1 - i : i] = faceToFile.Inverse()({face.eyes[i].x, face.eyes[i].y});
    }
    if (face.HasMargin() && window.side > kLargestFaceSide) {
        const float factor = kLargestFaceSide / window.side;
        const Vector size{static_cast<float>(picture.width), static_cast<float>(picture.height)};
        picture = photo::Resize(picture, static_cast<int>(factor * size.x), static_cast<int>(factor * size.y));
        // Whole numbers are pixel centres, so scaling is done about the pixel's edge: at 0.4,
        // position 2 goes to 2.5, 1 and then 0.5. The ratios come from the new size because the
        // casts above cut off fractions.
        portrait.faceToPicture = Affine::Shift({-0.5f, -0.5f}) *
                                 Affine::Scale(picture.width / size.x, picture.height / size.y) *
                                 Affine::Shift({0.5f, 0.5f}) * faceToFile;
        portrait.side = kLargestFaceSide;
    }
    // Cut after the reduction, so that the mask has the size of the picture and one map serves
    // both.
    if (face.source == "london") portrait.sitter = CutOutSitter(picture, !mirrored);
    portrait.picture = Pyramid(LumaOf(picture));
    return portrait;
}

}  // namespace

Gallery LoadGallery(const std::filesystem::path& folder, corpus::Split split) {
    const std::vector<corpus::Face> faces = corpus::ReadFaces(folder, split);
    const std::vector<std::filesystem::path> backgrounds = corpus::ListBackgrounds(folder, split);
    if (faces.empty() || backgrounds.empty()) throw std::runtime_error("the corpus lacks faces or backgrounds");

    // Both vectors have their full size before the parallel loops, so no task moves what another
    // is writing.
    Gallery gallery{std::vector<Portrait>(faces.size()), std::vector<Pyramid>(backgrounds.size())};
    corpus::ParallelFor(faces.size(), [&](size_t i) { gallery.portraits[i] = LoadPortrait(faces[i]); });
    corpus::ParallelFor(backgrounds.size(),
                        [&](size_t i) { gallery.backgrounds[i] = Pyramid(LumaOf(photo::Load(backgrounds[i]))); });
    return gallery;
}

}  // namespace facetrain
