/*
 * Builds the list of poses for a search from a roll list and the mode. ReadRolls checks the list
 * and finds its length, AddTurnedPoses derives the turned poses from it, and CreateRollSchedule
 * joins both in a new buffer, in an order that depends on whether the search is in video. The
 * rolls are copied, so the caller's list is not needed afterwards.
 */
#include "facedetect/search/roll_schedule.h"

#include <algorithm>
#include <span>

#include "common/static_vector.h"

namespace zel::facedetect {
namespace {

// A video takes one pose per scan cycle, so the repeated 0 gives upright faces every other cycle.
// A still tries all poses at each window and needs each only once.
constexpr int16_t kVideoRolls[] = {0, 90, 0, -90, 0, 45, 0, -45, kFdRollListEnd};
constexpr int16_t kStillRolls[] = {0, 90, -90, 45, -45, kFdRollListEnd};
constexpr int16_t kOrientedVideoRolls[] = {0, 45, 0, -45, kFdRollListEnd};
constexpr int16_t kOrientedStillRolls[] = {0, 45, -45, kFdRollListEnd};

using ExtraPoses = StaticVector<Pose, 9>;

const int16_t* DefaultRolls(const Settings& settings) {
    if (settings.Has(kFdModeImageAngle)) return settings.video() ? kOrientedVideoRolls : kOrientedStillRolls;
    return settings.video() ? kVideoRolls : kStillRolls;
}

Result<std::span<const int16_t>> ReadRolls(const int16_t* list) {
    size_t count = 0;
    for (; list[count] != kFdRollListEnd; ++count) {
        // Only the exact values of kAngleRing pass: 180 is accepted, -180 is not. Repeated rolls
        // are allowed.
        if (!NeighbouringRolls(list[count])) return ZEL_NOT_SUPPORTED;
    }
    if (count == 0) return ZEL_INVALID_ARG;
    return std::span(list, count);
}

// Turned faces have models at the right angles only.
void AddTurnedPoses(ExtraPoses& poses, std::span<const int16_t> rolls, int32_t yaw) {
    for (const int32_t roll : {0, 90, 180, -90}) {
        // Upright is added even if the list lacks it. Two yaws with four rolls each and the
        // leading upright pose make 9, the capacity of ExtraPoses.
        if (roll == 0 || std::ranges::find(rolls, roll) != rolls.end()) poses.push_back({roll, yaw});
    }
}

}  // namespace

Result<Buffer<Pose>> CreateRollSchedule(Allocator& heap, const Settings& settings, const int16_t* rollList) {
    ZEL_TRY_ASSIGN(const std::span<const int16_t> rolls, ReadRolls(rollList ? rollList : DefaultRolls(settings)));

    // In video the extra poses come first, behind one upright search for the likeliest face.
    const bool halfProfiles = settings.Has(kFdModeHalfProfiles);
    const bool profiles = settings.Has(kFdModeProfiles);
    ExtraPoses extras;
    if (settings.video() && (halfProfiles || profiles)) extras.push_back({});
    if (halfProfiles) AddTurnedPoses(extras, rolls, 45);
    if (profiles) AddTurnedPoses(extras, rolls, 90);

    ZEL_TRY_ASSIGN(Buffer<Pose> schedule, Buffer<Pose>::Create(heap, rolls.size() + extras.size()));
    // With the default video rolls and half profiles only, 4 extra poses fill the front and the 8
    // frontal ones start at index 4. In a still the 5 frontal ones come first and 3 turned ones
    // follow.
    Pose* const frontal = schedule.begin() + (settings.video() ? extras.size() : 0);
    std::ranges::transform(rolls, frontal, [](int16_t roll) { return Pose{roll, 0}; });
    std::ranges::copy(extras, schedule.begin() + (settings.video() ? 0 : rolls.size()));
    return schedule;
}

}  // namespace zel::facedetect
