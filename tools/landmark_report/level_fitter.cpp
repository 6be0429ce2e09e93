#include "level_fitter.h"

#include <stdexcept>

#include "common/image.h"
#include "point_error.h"

namespace report {

zel::FfdFaceInput DescribeFace(const ZelFace& face) {
    // The detector's square spans eyes and mouth; the engine grows it around its centre by 9/16 of its width.
    const int32_t growth = 9 * face.rect.width / 16;
    const auto centreOf = [](const ZelRect& box) { return zel::Point{box.x + box.width / 2, box.y + box.height / 2}; };
    return {.rect = {face.rect.x - growth / 2, face.rect.y - growth / 2, face.rect.width + growth,
                     face.rect.height + growth},
            .roll = face.roll,
            .eye1 = centreOf(face.eyes[0]),
            .eye2 = centreOf(face.eyes[1]),
            .id = face.id,
            .yaw = face.yaw,
            .pitch = face.pitch};
}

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
    const zel::FfdFaceInput input = DescribeFace(face);
    const ZelImage grey = zel::GrayImageOf(zel::LumaPlane(frame.image()));
    std::array<FittedPoints, kLevelCount> fits;
    for (int i = 0; i < kLevelCount; ++i) {
        zel::FfdDetector& detector = *detectors_[i];
        const zel::FfdPoint* points = nullptr;
        int32_t count = 0;
        if (detector.ops->QueueFace(&detector, &input) != ZEL_OK || detector.ops->Process(&detector, &grey) < ZEL_OK ||
            detector.ops->GetLandmarks(&detector, 0, &points, &count) < ZEL_OK || count != zel::kFfdPointCount) {
            continue;
        }
        fits[i] = PointsOf(std::span(points, count));
    }
    return fits;
}

}  // namespace report
