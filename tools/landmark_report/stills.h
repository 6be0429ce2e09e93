// Landmarks of still pictures: through the public interface, and level by level through the library itself.
#pragma once

#include <array>

#include "corpus/figures.h"
#include "level_fitter.h"
#include "material.h"

namespace report {

struct LevelFigures {
    std::array<Mean, kLevelCount> all;  // Points 0-46 after each level, over the faces that all levels fitted.
    // Over the faces whose points a level moved: the error before and after it. Level 1 has none.
    std::array<Mean, kLevelCount> before;
    std::array<Mean, kLevelCount> after;
};

// Points 47-61 of photographs with a margin about the face, and of crops tight about it.
struct OutlineByCrop {
    Mean withMargin;
    Mean tightCrop;
};

struct StillFigures {
    std::array<Mean, 2> inner;                   // Points 0-46: yaw under 20, yaw 20 to 55.
    Mean outline;                                // Points 47-61, yaw under 20.
    std::array<OutlineByCrop, 2> outlineByCrop;  // By yaw class.
    std::array<Mean, 2> farJaw;    // The half of points 47-61 on the side that the head turns away, by yaw class.
    corpus::Share worseThanTenth;  // Of the frontal faces' inner errors.
    std::array<corpus::Share, 2> found;
    corpus::Share withoutPoints;  // Found faces that the engine gave no points.
    corpus::Share agreement;      // The library's four levels give the engine's points.
    std::array<LevelFigures, 2> levels;
    Mean profile;  // Points 0-46 of faces turned by more than 55 degrees, over their eyes-to-mouth length.
    corpus::Share profilesFound;
};

StillFigures MeasureStills(const Material& material);

}  // namespace report
