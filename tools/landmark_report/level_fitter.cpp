/*
 * Holds one landmark detector for each number of model levels, from the first alone up to all
 * four, and runs the same face through each of them, so that neighbouring results differ by one
 * added level.
 */
#include "level_fitter.h"

#include <stdexcept>

#include "common/image.h"
#include "corpus/detected_face.h"
#include "point_error.h"

namespace report {

LevelFitter::LevelFitter() {
    for (int level = 1; level <= kLevelCount; ++level) {
        const zel::FfdConfig config{.levels = static_cast<uint32_t>(level), .poolSize = 1};
        zel::FfdDetector* created = nullptr;
        if (zel::FfdGetInterface()->CreateFeatureDetector(&zel::MallocAllocator(), &config, &created) != ZEL_OK) {
            throw std::runtime_error("cannot create the landmark detector");
        }
        detectors_[level - 1].reset(created);
    }
}

std::array<FittedPoints, kLevelCount> LevelFitter::Fit(const photo::Frame& frame, const ZelFace& face) {
    const zel::FfdFaceInput input = corpus::DescribeDetected(face);
    const ZelImage grey = zel::GrayImageOf(zel::LumaPlane(frame.image()));
    std::array<FittedPoints, kLevelCount> fits;
    for (int i = 0; i < kLevelCount; ++i) {
        zel::FfdDetector& detector = *detectors_[i];
        const zel::FfdPoint* points = nullptr;
        int32_t count = 0;
        // Process and GetLandmarks may return a status above ZEL_OK, but QueueFace may not. A
        // level that fails leaves its entry null, and the others still run.
        if (detector.ops->QueueFace(&detector, &input) != ZEL_OK || detector.ops->Process(&detector, &grey) < ZEL_OK ||
            detector.ops->GetLandmarks(&detector, 0, &points, &count) < ZEL_OK || count != zel::kFfdPointCount) {
            continue;
        }
        // Copied, so that the result does not depend on the detector's own points.
        fits[i] = PointsOf(std::span(points, count));
    }
    return fits;
}

}  // namespace report
