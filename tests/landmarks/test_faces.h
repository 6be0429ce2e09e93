// A landmark detector as a C++ object, and what a face detector would tell it of the test portrait.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "landmarks/shape.h"
#include "photo/frame.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"

namespace zel::test {

inline constexpr FfdConfig kStillConfig = {};
inline constexpr FfdConfig kVideoConfig = {.flags = kFfdTrack, .smoothingPercent = 50};

inline photo::Frame GreyFrameOf(const Portrait& portrait) {
    return photo::Frame(portrait.Draw(), ZEL_IMG_GRAY);
}

// Builds what a face detector would report from the portrait's own landmarks, so no detector has
// to run. The id tells one face from another.
inline FfdFaceInput InputFor(const Portrait& portrait, int32_t id = 1) {
    const FacePoints points = portrait.AnalysedFace().points;
    // The eyes are 43 x scale pixels apart, and the rectangle reaches 25/16 of that from the nose
    // tip to each side. Scale 4 gives 172 x 25 / 16 = 268.75, cut to 268.
    const auto half = static_cast<int32_t>(43 * portrait.scale * 25 / 16);
    return {.rect = Rect::At(points[kNoseTip], {}).GrownBy(half, half),
            .roll = portrait.roll,
            .eye1 = landmarks::MeanOf(kLeftEye.In(points)),
            .eye2 = landmarks::MeanOf(kRightEye.In(points)),
            .id = id};
}

struct Fitted {
    ZelStatus status = ZEL_OK;
    std::vector<FfdPoint> points;
    int32_t roll = 0, yaw = 0, pitch = 0;

    std::vector<Point> Positions() const {
        std::vector<Point> positions;
        for (const FfdPoint& point : points) positions.push_back({point.x, point.y});
        return positions;
    }

    // The mean distance from the hand-placed points, in percent of the eye distance.
    double Error(const Portrait& portrait, LandmarkRun run = landmarks::kInner) const {
        // The truth must come from the same portrait that was drawn for the fit. At scale 4 the
        // eye distance is 172, so a mean miss of 1.72 pixels gives 1.
        const FacePoints truth = portrait.AnalysedFace().points;
        double sum = 0;
        for (int i = run.first; i < run.first + run.count; ++i) {
            sum += std::hypot(points.at(i).x - truth[i].x, points.at(i).y - truth[i].y);
        }
        return 100 * sum / run.count / (43 * portrait.scale);
    }
};

class TestDetector {
public:
    explicit TestDetector(const FfdConfig& config, Allocator* otherAllocator = nullptr) {
        FfdDetector* created = nullptr;
        EXPECT_EQ(
            FfdGetInterface()->CreateFeatureDetector(otherAllocator ? otherAllocator : &allocator, &config, &created),
            ZEL_OK);
        detector_.reset(created);
    }

    FfdDetector* get() const { return detector_.get(); }
    const FfdDetectorOps* operator->() const { return detector_->ops; }

    ZelStatus Queue(const FfdFaceInput& face) { return detector_->ops->QueueFace(get(), &face); }
    ZelStatus Process(const ZelImage& image) { return detector_->ops->Process(get(), &image); }

    Fitted Face(int32_t index) {
        Fitted fitted;
        const FfdPoint* points = nullptr;
        int32_t count = -1;
        fitted.status = detector_->ops->GetLandmarks(get(), index, &points, &count);
        // The points are copied, so the result does not depend on the detector's memory. The range
        // is built whatever the status, so GetLandmarks has to set the count on failure too.
        fitted.points.assign(points, points + count);
        EXPECT_EQ(detector_->ops->GetPose(get(), index, &fitted.roll, &fitted.yaw, &fitted.pitch), fitted.status);
        return fitted;
    }

    // Queues the face before the frame, since Process works on what is queued, and reads index 0
    // afterwards. Tests with several faces call the steps themselves.
    Fitted Fit(const FfdFaceInput& face, const photo::Frame& frame) {
        EXPECT_EQ(Queue(face), ZEL_OK);
        EXPECT_EQ(Process(frame.image()), ZEL_OK);
        return Face(0);
    }
    Fitted Fit(const Portrait& portrait, int32_t id = 1) { return Fit(InputFor(portrait, id), GreyFrameOf(portrait)); }

    // Stays declared before detector_: members go in reverse order, so the detector returns its
    // blocks before this destructor counts those still live.
    CountingAllocator allocator;

private:
    Component<FfdDetector> detector_;
};

}  // namespace zel::test
