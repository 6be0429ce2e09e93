/*
 * Measures how well the engine's video mode finds and tracks landmarks on synthetic clips. Each
 * clip places one labelled photograph on a background, holds it still, then pans it, with fresh
 * noise on each frame. The engine answers one frame late, so Follow keeps the previous frame and
 * scores the returned faces against its labels. MeasureVideos spreads the clips over the frontal
 * faces, runs them in parallel and adds up their figures.
 */
#include "videos.h"

#include <cmath>
#include <random>

#include "corpus/map_in_parallel.h"
#include "photo/engine.h"
#include "point_error.h"

namespace report {
namespace {

constexpr size_t kFaceCount = 120;
constexpr int kHeldFrames = 10;
constexpr int kPannedFrames = 10;
constexpr corpus::PointF kPanPerFrame = {4, 2};  // Pixels.
constexpr float kNoise = 3;                      // Deviation of each channel, in steps of 255.

// A camera's sensor: fresh noise on each frame.
photo::Picture WithNoise(photo::Picture picture, std::mt19937& random) {
    std::normal_distribution<float> noise(0, kNoise);
    for (photo::Color& pixel : picture.pixels) {
        for (uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) {
            *channel = static_cast<uint8_t>(std::clamp(std::lround(*channel + noise(random)), 0l, 255l));
        }
    }
    return picture;
}

// Of points 0-46, in percent of the frontal eye distance, which is half the side of the face window.
double Movement(const std::vector<corpus::PointF>& before, const std::vector<corpus::PointF>& after, float side) {
    // Averages the distance that each point travels. With a side of 120 the eye distance is 60, so
    // a mean shift of 3 pixels gives 5 percent.
    double sum = 0;
    for (int i = kInnerPoints.first; i <= kInnerPoints.last; ++i) {
        sum += std::hypot(after[i].x - before[i].x, after[i].y - before[i].y);
    }
    return 100 * sum / (kInnerPoints.last - kInnerPoints.first + 1) / (side / 2);
}

// Video hands back the faces of the frame before: they go with the labels of that frame.
class Sequence {
public:
    // Holds only a reference, so the engine must outlive the sequence. Frames must be given in
    // order, since each call returns the faces of the one before.
    explicit Sequence(photo::Engine& engine) : engine_(engine) {}

    // The faces of the frame given before this one.
    std::vector<ZelFace> Process(const photo::Picture& picture) {
        photo::Frame frame(picture);
        std::vector<ZelFace> faces(ZEL_MAX_FACES);
        const ZelImage image = frame.image();
        // The list points into the vector's storage, so the vector must keep its size until
        // ProcessImage returns; empty records are erased only afterwards.
        ZelFaceList list{ZEL_MAX_FACES, 0, faces.data()};
        const ZelStatus status = engine_->ProcessImage(engine_.get(), ZEL_NO_FRAME_ID, &image, &list, 0);
        if (status != ZEL_OK) throw std::runtime_error("ProcessImage failed with status " + std::to_string(status));
        // The records that were not written stay empty.
        std::erase_if(faces, [](const ZelFace& face) { return face.rect.width == 0; });
        return faces;
    }

private:
    photo::Engine& engine_;
};

struct LabelledFrame {
    corpus::StagedFace staged;
    std::optional<Truth> truth;
    // Set for frames 0 to 9. Frame 10 still stands in the centre but counts as panned.
    bool held = false;
};

VideoFigures Follow(const corpus::Face& face, const photo::Picture& background, float side, uint32_t seed) {
    photo::Engine engine(corpus::kFrameWidth, corpus::kFrameHeight, ZEL_IMG_NV21, ZEL_FLAG_VIDEO_LANDMARKS);
    Sequence sequence(engine);
    std::mt19937 random(seed);
    const photo::Picture photograph = photo::Load(face.file);

    VideoFigures figures;
    std::optional<LabelledFrame> previous;
    std::optional<std::vector<corpus::PointF>> lastPoints;
    bool seen = false;
    // One frame more than are measured, which brings back the last one's faces.
    for (int i = 0; i <= kHeldFrames + kPannedFrames; ++i) {
        // Stays 0 up to frame 10, then grows by one a frame. Frame 20 therefore lies 40 pixels
        // right of the centre and 20 below it.
        const float moved = static_cast<float>(std::max(i - kHeldFrames, 0));
        const corpus::Placement placement{
            {corpus::kFrameWidth / 2.0f + kPanPerFrame.x * moved, corpus::kFrameHeight / 2.0f + kPanPerFrame.y * moved},
            side};
        LabelledFrame frame{corpus::Stage(face, photograph, background, placement), {}, i < kHeldFrames};
        frame.truth = Truth::Of(face, photograph, frame.staged);
        const std::vector<ZelFace> faces = sequence.Process(WithNoise(frame.staged.picture, random));
        if (previous) {
            const ZelFace* found = previous->staged.FindAmong(faces);
            const std::optional<std::vector<corpus::PointF>> points = found ? PointsOf(*found) : std::nullopt;
            // Runs before `seen` is updated, so the frame of the first find is not counted. A face
            // returned without points counts as missed.
            if (seen) figures.framesMissed.Add(!points);
            seen = seen || points;
            if (points) figures.inner.Add(previous->truth->ErrorOf(*points, kInnerPoints));
            if (points && lastPoints && previous->held) figures.movement.Add(Movement(*lastPoints, *points, side));
            // A miss clears this too, so movement is measured only between consecutive frames and
            // never across a gap.
            lastPoints = points;
        }
        previous = std::move(frame);
    }
    figures.neverFound.Add(!seen);
    return figures;
}

}  // namespace

VideoFigures MeasureVideos(const Material& material) {
    std::vector<const corpus::Face*> faces;
    for (const corpus::Face& face : material.faces) {
        if (YawClassOf(face) == YawClass::kFrontal && !face.points.empty()) faces.push_back(&face);
    }
    // With fewer faces than kFaceCount, each is used once. Otherwise the index below spreads the
    // picks over the whole list: of 300 faces, clips 0, 1 and 119 take faces 0, 2 and 297.
    const size_t count = std::min(kFaceCount, faces.size());
    const std::vector<VideoFigures> each = corpus::MapInParallel(
        count, [] { return 0; },
        [&](size_t i, int) {
            // Cycles through sides of 120, 150, 180, 210, 240 and 270 pixels. The clip's index
            // also seeds its noise, so the noise doesn't depend on the order in which the clips
            // run.
            const float side = 120 + 30 * static_cast<float>(i % 6);
            return Follow(*faces[i * faces.size() / count], material.frames[i % material.frames.size()], side,
                          static_cast<uint32_t>(i));
        });
    VideoFigures figures;
    for (const VideoFigures& one : each) {
        figures.inner += one.inner;
        figures.movement += one.movement;
        figures.framesMissed += one.framesMissed;
        figures.neverFound += one.neverFound;
    }
    return figures;
}

}  // namespace report
