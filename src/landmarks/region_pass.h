// The second pass on the coarse crop: brows, eyes, nose, mouth and outline are each regressed as a unit, and the
// derived points and the eye rings are placed.
#pragma once

#include <array>
#include <span>

#include "common/static_vector.h"
#include "landmarks/descriptors.h"
#include "landmarks/face_record.h"
#include "landmarks/model.h"

namespace zel::landmarks {

// The points of a group or of a template.
using RegionPoints = StaticVector<Point, 20>;

inline constexpr int kGroupShift = 22;
inline constexpr std::array<std::array<int, 3>, 2> kEyeTemplateShifts = {{{22, 23, 22}, {22, 23, 23}}};
inline constexpr std::array<int, 3> kNoseTemplateShifts = {21, 21, 22};
inline constexpr std::array<int, 3> kMouthTemplateShifts = {21, 22, 22};

RegionPoints GatherRuns(const Shape& points, std::span<const LandmarkRun> runs);

// Where a landmark of the mean shape lies in the frame of the templates, in Q16.
constexpr Point InTemplateFrame(Point meanPoint) {
    return {(64 << 16) + meanPoint.x * 256, (64 << 16) + meanPoint.y * 256};
}

// Lays a template over the region's current landmarks.
RegionPoints PlaceTemplate(std::span<const std::array<int16_t, 2>> templatePoints, std::array<int16_t, 2> centre,
                           const Shape& points, LandmarkRun region, const StartModel& start);

// The descriptors of a region go by their position in it, not by their landmarks' numbers.
std::span<const int16_t> DescribeRegion(GreyView crop, std::span<const Point> region, const CoarseModel& model,
                                        DescriptorBuffer& buffer);

// One joint step, which is undone, and gives false, if it takes a point out of the safe area.
bool FfdRegionRegress(GreyView crop, RegionPoints& region, const CoarseModel& model, std::span<const int16_t> weights,
                      int shift, DescriptorBuffer& buffer);

// What the steps on the coarse crop work with.
struct CoarseFit {
    const Model& model;
    GreyView crop;
    bool tracking;
    FfdWorkState& work;
    Shape& points;  // In the crop.
    DescriptorBuffer& buffer;
};

// Ends a coarse fit. Profiles are left alone.
void FfdRefineRegions(const CoarseFit& fit);

// For a frontal face that the cascade is losing: the templates replace the landmarks, and the shape is smoothed hard.
void RescueByRegions(const CoarseFit& fit);

}  // namespace zel::landmarks
