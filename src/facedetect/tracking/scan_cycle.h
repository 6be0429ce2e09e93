// The schedule by which a video is searched for new faces: one pose in each cycle of one or more frames.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "facedetect/faces/face.h"
#include "facedetect/search/scan_steps.h"
#include "facedetect/settings.h"

namespace zel::facedetect {

// The sides of the windows that are worth scanning, in working pixels.
struct SizeRange {
    int32_t min = 0;
    int32_t max = 0;
};

// Where the scan of a rung stopped when a frame's share of the windows was used up.
struct ScanResume {
    int32_t scale = 0;
    Point window;
};

// Alternates between the roll of the dominant face and its two neighbours.
class RollProbe {
public:
    std::optional<int32_t> NextRoll(const FaceList& faces);

private:
    std::optional<int32_t> angle_;
    uint32_t position_ = 0;
};

struct ScanCycle {
    int32_t framesPerScan = 1;  // 0 acts as 1.
    int32_t scanSpread = kOneSlice;
    int32_t scanFrame = 0;  // This frame's place in the cycle.
    int32_t scanWraps = 0;  // Cycles since faces came into view.
    int32_t scanPhase = 0;  // Shifts the grid, so that successive cycles visit the windows in between.
    size_t scheduleIndex = 0;
    Size searchPercent{100, 100};
    std::optional<int32_t> pendingRoll;  // Of a new face: others like it are searched for at full density.
    std::optional<SizeRange> sizeRange;
    std::optional<ScanResume> resume;
    RollProbe rollProbe;

    // Takes over the configured pace and region.
    void Configure(const Settings& settings);

    // Starts a new cycle when the last one is over. May refine `steps` for this frame.
    void BeginFrame(const Settings& settings, const FaceList& faces, size_t scheduleLength, bool firstCall,
                    ScanSteps& steps);

    // The pose that this frame is scanned at: the schedule's, turned with the image or the dominant face.
    Pose ChoosePose(const Settings& settings, const FaceList& faces, std::span<const Pose> schedule, int32_t imageAngle,
                    ScanSteps& steps);

    // Whether this frame builds a part of the integral images.
    bool isSliceFrame() const { return scanFrame <= scanSpread / 100; }
    bool isOver() const { return scanFrame >= framesPerScan; }
    void End() { scanFrame = framesPerScan; }
};

}  // namespace zel::facedetect
