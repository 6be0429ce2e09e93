/*
 * Fits points to whole portraits and to a few staged faces, and writes each picture as a PNG with
 * the points drawn on it, plus an enlarged square for each fitted face. DrawFits chooses the
 * pictures, Fit gives one list of points per face, and Save has Mark draw them before it writes
 * the files. The choice and placement of the staged faces depend on nothing but the list of faces,
 * so that the pictures of two runs can be compared.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "photo/engine.h"
#include "point_error.h"

namespace report {
namespace {

constexpr size_t kStagedFaces = 12;
constexpr size_t kStagedProfiles = 4;
constexpr float kTurns[] = {30, 90, -110, 180};  // Every second staged face lies so, on top of its own roll.
constexpr int kEnlargedSide = 480;

struct Feature {
    PointRange points;
    photo::Color color;
};

// Mark reads these indices unchecked, so the highest, 70, must stay below ZEL_FACE_POINTS. Later
// entries are drawn over earlier ones where dots overlap.
constexpr Feature kFeatures[] = {
    {{0, 11}, {255, 220, 0}},   // Brows.
    {{12, 23}, {0, 230, 255}},  // Eyes.
    {{24, 31}, {255, 0, 255}},  // Nose.
    {{32, 46}, {255, 40, 40}},  // Lips.
    {{47, 61}, {0, 255, 0}},    // Outline.
    {{62, 67}, {255, 0, 255}},  // Sides of the nose.
    {{68, 70}, {255, 40, 40}},  // Inner lips.
};
constexpr photo::Color kLabelColor = {255, 255, 255};

void Dot(photo::Picture& picture, corpus::PointF point, int radius, photo::Color color) {
    const int centreX = static_cast<int>(std::lround(point.x));
    const int centreY = static_cast<int>(std::lround(point.y));
    // The loops are clipped to the picture, so a point beyond its edge draws what part of its dot
    // is visible, or nothing. A radius of 1 gives a plus of five pixels.
    for (int y = std::max(centreY - radius, 0); y <= std::min(centreY + radius, picture.height - 1); ++y) {
        for (int x = std::max(centreX - radius, 0); x <= std::min(centreX + radius, picture.width - 1); ++x) {
            if ((x - centreX) * (x - centreX) + (y - centreY) * (y - centreY) <= radius * radius) {
                picture.At(x, y) = color;
            }
        }
    }
}

// The box of the points, grown by half its side on each side.
ZelRect Surroundings(const std::vector<corpus::PointF>& points) {
    // Needs at least one point.
    float left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (const corpus::PointF point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    // A square around the middle of the points, 1.5 times as wide as their longer extent: points
    // from (200, 200) to (300, 280) give side 150 at (175, 165).
    const float side = std::max(right - left, bottom - top) * 1.5f;
    return {static_cast<int>((left + right - side) / 2), static_cast<int>((top + bottom - side) / 2),
            static_cast<int>(side), static_cast<int>(side)};
}

// Marks `fitted` (and `labels`, if any) on `picture`; gives each face enlarged.
std::vector<photo::Picture> Mark(photo::Picture& picture, const std::vector<std::vector<corpus::PointF>>& fitted,
                                 const std::vector<corpus::PointF>* labels) {
    // Dots go on this copy while the close-ups are cut from the untouched `picture`; otherwise the
    // dots of one face would show, enlarged, in the close-up of a neighbour.
    photo::Picture marked = picture;
    std::vector<photo::Picture> enlarged;
    for (const std::vector<corpus::PointF>& points : fitted) {
        const ZelRect around = Surroundings(points);
        // The lower bound of 1 avoids a division by zero when all points coincide. A square of 160
        // pixels gives scale 3, so a point 10 pixels from its left edge lands at 30.
        const float scale = static_cast<float>(kEnlargedSide) / static_cast<float>(std::max(around.width, 1));
        photo::Picture close = photo::Resize(photo::Crop(picture, around), kEnlargedSide, kEnlargedSide);
        const auto toClose = [&](corpus::PointF point) {
            return corpus::PointF{(point.x - around.x) * scale, (point.y - around.y) * scale};
        };
        if (labels) {
            // Labels come first and are smaller, so a fitted dot in the same place hides its
            // label, and white shows where the two differ.
            for (int i = 0; i < ZEL_FACE_POINTS; ++i) Dot(close, toClose((*labels)[i]), 2, kLabelColor);
        }
        // One pixel for every 300 of the square's width, so that dots stay visible on large faces:
        // 900 gives 3.
        const int radius = std::max(1, around.width / 300);
        for (const Feature& feature : kFeatures) {
            for (int i = feature.points.first; i <= feature.points.last; ++i) {
                Dot(marked, points[i], radius, feature.color);
                Dot(close, toClose(points[i]), 3, feature.color);
            }
        }
        enlarged.push_back(std::move(close));
    }
    picture = std::move(marked);
    return enlarged;
}

// The engine is built for one frame, so each picture gets its own. Faces without points are
// dropped here, and the numbers in the file names count the remaining ones.
std::vector<std::vector<corpus::PointF>> Fit(const photo::Frame& frame) {
    photo::Engine engine(frame, ZEL_FLAG_STILL | ZEL_FLAG_DETECT_ONLY);
    std::vector<std::vector<corpus::PointF>> fitted;
    for (const ZelFace& face : engine.Detect(frame)) {
        if (std::optional<std::vector<corpus::PointF>> points = PointsOf(face)) fitted.push_back(std::move(*points));
    }
    return fitted;
}

void Save(photo::Picture picture, const std::vector<std::vector<corpus::PointF>>& fitted,
          const std::vector<corpus::PointF>* labels, const std::filesystem::path& folder, const std::string& name) {
    // Mark also draws on `picture`, so it has to run before the picture is saved. The parameter is
    // a copy, which leaves the caller's picture unmarked.
    const std::vector<photo::Picture> enlarged = Mark(picture, fitted, labels);
    photo::Save(picture, folder / (name + ".png"));
    for (size_t i = 0; i < enlarged.size(); ++i) {
        photo::Save(enlarged[i], folder / (name + "-face" + std::to_string(i) + ".png"));
    }
}

}  // namespace

void DrawFits(const Material& material, const std::filesystem::path& portraits, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(portraits)) files.push_back(entry.path());
    // A directory is listed in no particular order.
    std::ranges::sort(files);
    for (const std::filesystem::path& file : files) {
        const photo::Frame frame(photo::Load(file));
        Save(frame.ToPicture(), Fit(frame), nullptr, folder, file.stem().string());
    }

    std::vector<const corpus::Face*> faces, profiles;
    for (const corpus::Face& face : material.faces) {
        // Mark reads a label for each of the ZEL_FACE_POINTS, so a face without labels cannot be
        // shown.
        if (face.points.empty()) continue;
        (YawClassOf(face) == YawClass::kProfile ? profiles : faces).push_back(&face);
    }
    std::vector<const corpus::Face*> chosen;
    // Spreads the choice over the whole list: of 120 faces, every tenth.
    for (size_t i = 0; i < std::min(kStagedFaces, faces.size()); ++i)
        chosen.push_back(faces[i * faces.size() / kStagedFaces]);
    for (size_t i = 0; i < std::min(kStagedProfiles, profiles.size()); ++i) {
        chosen.push_back(profiles[i * profiles.size() / kStagedProfiles]);
    }
    for (size_t i = 0; i < chosen.size(); ++i) {
        const corpus::Face& face = *chosen[i];
        // Seeded by position, so a face keeps its placement from run to run.
        std::mt19937 random(static_cast<uint32_t>(i));
        corpus::Placement placement = corpus::RandomPlacement(random);
        // Replaces the random turn: i = 1, 3, 5, 7 take the four turns in order, and 9 starts
        // again at 30.
        if (i % 2 == 1) placement.turn = kTurns[i / 2 % std::size(kTurns)];
        const corpus::StagedFace staged =
            corpus::Stage(face, photo::Load(face.file), material.frames[i % material.frames.size()], placement);
        const photo::Frame frame(staged.picture);
        Save(staged.picture, Fit(frame), &staged.points, folder, "val-" + face.file.stem().string());
    }
}

}  // namespace report
