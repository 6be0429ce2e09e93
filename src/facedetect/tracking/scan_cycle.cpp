/*
 * Decides at which pose each video frame is searched for new faces and over how many frames one
 * search is spread. BeginFrame has to run before ChoosePose: it adapts the pace and, once the last
 * cycle is over, moves on the schedule entry and the grid phase, from which ChoosePose then makes
 * the frame's pose. Both work on the counters of ScanCycle, where scanWraps slows the pace and
 * singles out the cycles that are handled differently. RollProbe has its own state and offers
 * rolls near the known faces.
 */
#include "facedetect/tracking/scan_cycle.h"

#include "common/trigonometry.h"
#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

// The first two cycles with faces repeat the pose that found them, the second at full density.
constexpr int32_t kRepeatedCycle = 1;
constexpr int32_t kDenseCycle = 2;
constexpr int32_t kMaxCountedWraps = 1000;

constexpr int32_t kSizeRangeBelow = 154;  // Q10.
constexpr int32_t kSizeRangeAbove = 307;
constexpr int32_t kMaxMissesForSizeRange = 5;

constexpr uint32_t kDominantAge = 10;
constexpr int32_t kMaxDominantMisses = 2;
constexpr int32_t kLeastProbedWidth = 23;

// Without faces each frame is searched in full; the longer faces stay, the more frames a search may take.
void AdaptPace(ScanCycle& cycle, const Settings& settings, bool facesKnown) {
    const int32_t leastFrames = settings.framesPerScanGiven ? 1 : 0;
    if (!facesKnown) {
        cycle.scanWraps = 0;
        cycle.scanSpread = kOneSlice;
        cycle.framesPerScan = leastFrames;
    } else if (cycle.isOver()) {
        if (cycle.scanWraps >= 1) {
            // With 5 configured frames, cycles that end at scanWraps 1 to 6 set 1, 1, 2, 3, 4 and
            // 5 frames if the settings gave a count; otherwise the first of them sets 0, which
            // acts as 1.
            cycle.framesPerScan = std::min(settings.framesPerScan(), std::max(cycle.scanWraps - 1, leastFrames));
        }
        cycle.scanWraps = std::min(cycle.scanWraps + 1, kMaxCountedWraps);
        cycle.scanSpread = cycle.framesPerScan >= 2 ? settings.scanSpread() : kOneSlice;
        // framesPerScan may just have grown past scanFrame, which would make the finished cycle
        // look unfinished to BeginFrame.
        cycle.End();
    }
}

// All faces widen the range, but there is no range unless one of them has an age above 1 and at
// most five misses. An empty list therefore never gets its starting values into the arithmetic.
// Sides from 100 to 200 pixels give a range of about 85 to 260.
std::optional<SizeRange> SizeRangeOf(const FaceList& faces) {
    SizeRange range{std::numeric_limits<int32_t>::max(), 0};
    const auto include = [&](int32_t side) { range = {std::min(range.min, side), std::max(range.max, side)}; };
    bool established = false;
    for (const FdFace& face : faces) {
        include(face.box.width);
        include(face.box.height);
        if (!face.active()) include(static_cast<int32_t>(IntSqrt(std::max<int64_t>(face.eyeBox.area(), 0))));
        established |= face.misses <= kMaxMissesForSizeRange && face.age > 1;
    }
    if (!established) return std::nullopt;
    return SizeRange{range.min - MulQ10(range.min, kSizeRangeBelow), range.max + MulQ10(range.max, kSizeRangeAbove)};
}

// The angle of the best scoring face that has been tracked for a while.
int32_t DominantAngle(const FaceList& faces, int32_t otherwise) {
    int32_t angle = otherwise;
    int32_t bestScore = 0;
    for (const FdFace& face : faces) {
        // Since bestScore starts at 0, a face without a positive score cannot dominate, and of
        // equal scores the earlier face wins.
        if (face.misses > kMaxDominantMisses || face.age < kDominantAge || face.score <= bestScore) continue;
        bestScore = face.score;
        angle = face.angle;
    }
    return angle;
}

// The angle of the face found most often, of those found in this frame; the smallest count only when they are alone.
int32_t MostFoundAngle(const FaceList& faces) {
    int32_t angle = 0;
    std::pair<bool, uint32_t> best{false, 0};
    for (const FdFace& face : faces) {
        // The width test is compared before the hits, so a face 23 pixels wide with one hit
        // outranks one 22 wide with fifty. Without a face found in this frame the angle stays 0.
        const std::pair rank{face.box.width >= kLeastProbedWidth, face.hits};
        if (face.misses != 0 || rank <= best) continue;
        best = rank;
        angle = face.angle;
    }
    return angle;
}

}  // namespace

std::optional<int32_t> RollProbe::NextRoll(const FaceList& faces) {
    if (faces.empty()) return std::nullopt;
    const int32_t angle = MostFoundAngle(faces);
    if (angle != angle_) position_ = 0;
    angle_ = angle;

    const std::optional<RingNeighbours> neighbours = NeighbouringRolls(angle);
    if (!neighbours) return std::nullopt;
    const std::array cycle = {angle, neighbours->previous, angle, neighbours->next};
    // The angle itself gets every second turn. An overflow of position_ causes no jump, because
    // the four turns divide its range evenly.
    return cycle[position_++ % cycle.size()];
}

void ScanCycle::Configure(const Settings& settings) {
    framesPerScan = settings.framesPerScan();
    scanSpread = settings.scanSpread();
    searchPercent = settings.searchPercent;
}

void ScanCycle::BeginFrame(const Settings& settings, const FaceList& faces, size_t scheduleLength, bool firstCall,
                           ScanSteps& steps) {
    if (settings.Has(kFdModeVideoSchedule)) AdaptPace(*this, settings, !faces.empty());
    if (!isOver()) return;

    scanFrame = 0;
    sizeRange = settings.Has(kFdModeTrackedSizesOnly) ? SizeRangeOf(faces) : std::nullopt;
    if (firstCall) return;
    // scanWraps is 0 while no face is known, so the entry that found one is still current: cycle 1
    // repeats it, cycle 2 repeats it at step 1, and cycle 3 moves on.
    if (scanWraps == kDenseCycle) {
        pendingRoll.reset();
        steps.scanStep = 1;
    } else if (scanWraps != kRepeatedCycle) {
        scheduleIndex = (scheduleIndex + 1) % scheduleLength;
    }
    // A scanStepBase of 6 gives 3 phases per axis and 9 in all, after which scanPhase starts again
    // at 0.
    const int32_t phasesPerAxis = std::max(steps.scanStepBase / 2, 1);
    scanPhase = (scanPhase + 1) % (phasesPerAxis * phasesPerAxis);
}

Pose ScanCycle::ChoosePose(const Settings& settings, const FaceList& faces, std::span<const Pose> schedule,
                           int32_t imageAngle, ScanSteps& steps) {
    Pose pose = schedule[scheduleIndex];
    if (settings.Has(kFdModeNoRollOffset)) {
        pose.roll = FdSnapRoll(pose.roll, imageAngle);
    } else {
        const int32_t rollOffset = NearestRightAngle(DominantAngle(faces, imageAngle));
        // Starts from the configured value in each frame, since swapping an already swapped region
        // would turn it back. At an offset of 90 degrees, 100 by 60 percent becomes 60 by 100.
        searchPercent = settings.searchPercent;
        if (rollOffset % 180 != 0) std::swap(searchPercent.width, searchPercent.height);
        pose.roll = WrapDegrees(pose.roll + rollOffset);
    }

    if (settings.Has(kFdModeVideoSchedule) && pendingRoll && scanWraps > kDenseCycle && scanFrame == 0) {
        pose = {.roll = *pendingRoll};
        pendingRoll.reset();
        steps.scanStep = 1;
        // The whole search at the pending roll has to fit into this frame, so the cycle is cut to
        // a single slice and a single frame.
        scanSpread = kOneSlice;
        framesPerScan = settings.framesPerScanGiven ? 1 : 0;
    }
    return pose;
}

}  // namespace zel::facedetect
