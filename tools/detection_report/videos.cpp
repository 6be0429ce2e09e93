/*
 * Plays picture sequences through a detecting engine, a new one for each sequence, and turns the
 * ids and face counts that it reports into two shares: how often a face is reported once it was
 * found, and how many faces kept one id. For stills moved along a fixed path the staged face is
 * known; for clips the number of faces is estimated from the counts themselves. The frames must go
 * in order, since ids are compared across them.
 */
#include "videos.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "clip_decoding.h"
#include "photo/engine.h"

namespace report {
namespace {

constexpr size_t kMovingStills = 60;
constexpr int kFramesPerStill = 60;

photo::Engine MakeEngine(int width, int height) {
    return {width, height, ZEL_IMG_NV21, ZEL_FLAG_DETECT_ONLY};
}

// The head sways by up to 5 pixels and 3 degrees a frame, and comes nearer.
Placement PlacementAt(int frame, float side) {
    // The steepest step is the amplitude over the divisor: 100 / 20 = 5 pixels across, 40 / 14 or
    // about 2.9 degrees of turn.
    const auto time = static_cast<float>(frame);
    return {{kFrameWidth / 2 + 100 * std::sin(time / 20), kFrameHeight / 2 + 40 * std::sin(time / 13)},
            side * (1 + 0.2f * std::sin(time / 25)),
            40 * std::sin(time / 14)};
}

VideoFigures FollowStill(const corpus::Face& face, const photo::Picture& background, float side) {
    photo::Engine engine = MakeEngine(kFrameWidth, kFrameHeight);
    const photo::Picture photograph = photo::Load(face.file);
    VideoFigures figures;
    std::set<int32_t> ids;
    for (int frame = 0; frame < kFramesPerStill; ++frame) {
        const StagedFace staged = Stage(face, photograph, background, PlacementAt(frame, side));
        const std::vector<ZelFace> faces = engine.Detect(photo::Frame(staged.picture));
        const ZelFace* found = staged.FindAmong(faces);
        if (found) ids.insert(found->id);
        // The id goes in first, so the frame of the first find counts as a hit and those before it
        // do not count.
        if (!ids.empty()) figures.framesWithFace.Add(found != nullptr);
    }
    // No id at all fails here just as two do.
    figures.facesWithOneId.Add(ids.size() == 1);
    return figures;
}

// The clips have no labels: a clip has as many faces as the engine finds in most of its frames, and at least one.
VideoFigures FollowClip(const std::vector<photo::Picture>& frames) {
    photo::Engine engine = MakeEngine(frames.front().width, frames.front().height);
    std::vector<int> counts;
    std::set<int32_t> ids;
    for (const photo::Picture& frame : frames) {
        const std::vector<ZelFace> faces = engine.Detect(photo::Frame(frame));
        counts.push_back(static_cast<int>(faces.size()));
        for (const ZelFace& face : faces) ids.insert(face.id);
    }
    std::vector<int> sorted = counts;
    std::ranges::sort(sorted);
    // The median; of 0, 1, 1, 2 it is sorted[2] = 1.
    const int faceCount = std::max(sorted[sorted.size() / 2], 1);

    VideoFigures figures;
    int foundSoFar = 0;
    for (const int count : counts) {
        // The highest count so far, capped at faceCount. With two faces, counts of 0, 1, 3, 1 add
        // 0 of 0, 1 of 1, 2 of 2 and 1 of 2.
        foundSoFar = std::clamp(count, foundSoFar, faceCount);
        figures.framesWithFace += {std::min(count, faceCount), foundSoFar};
    }
    // Too few ids cost as much as too many: with two faces, one id or three both give 1 of 2.
    const int surplusIds = std::abs(static_cast<int>(ids.size()) - faceCount);
    figures.facesWithOneId += {std::max(faceCount - surplusIds, 0), faceCount};
    return figures;
}

}  // namespace

VideoFigures MeasureMovingStills(const Material& material) {
    std::vector<const corpus::Face*> faces;
    for (const corpus::Face& face : material.faces) {
        if (std::abs(face.yaw) < 20) faces.push_back(&face);
    }
    const size_t count = std::min(kMovingStills, faces.size());
    const auto follow = [&](size_t i, int) {
        const float side = 120 + 20 * static_cast<float>(i % 6);
        // Steps evenly through the faces: of 150, the first three taken are 0, 2 and 5.
        return FollowStill(*faces[i * faces.size() / count], material.frames[i % material.frames.size()], side);
    };
    VideoFigures figures;
    for (const VideoFigures& one : MapInParallel(
             count, [] { return 0; }, follow))
        figures += one;
    return figures;
}

std::map<std::string, VideoFigures> MeasureClips(const std::filesystem::path& folder) {
    std::map<std::string, VideoFigures> figures;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        figures[entry.path().stem().string()] = FollowClip(Decode(entry.path()));
    }
    return figures;
}

}  // namespace report
