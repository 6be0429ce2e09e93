// Detection in still pictures.
#pragma once

#include <map>
#include <string>

#include "material.h"

namespace report {

struct UprightFigures {
    std::array<Share, 3> byYaw;  // Under 20 degrees, 20 to 55, over 55.
    std::array<Share, 3> byYawWithMargin;
    std::map<std::string, Share> frontalByGroup;
    double falseFacesBeside = 0;  // For each picture.
    // Medians over the frontal faces, in percent of the eye distance. An eye that was not found counts as wrong.
    double eyeError = 0;
    double eyeBoxError = 0;
    // The same eye centres' signed offsets from the labelled ones, right and down: medians for each eye, the error
    // that is left once they are taken away, and the rightward medians of both eyes by the third of the frame's
    // width in which the face lies, from the left.
    std::array<corpus::PointF, 2> eyeBias{};
    double eyeErrorWithoutBias = 0;
    std::array<double, 3> eyeBiasXByThird{};
};

UprightFigures MeasureUpright(const Material& material);

// Frontal faces, by the degrees that they were turned.
std::map<int, Share> MeasureRolls(const Material& material);

// For each background picture.
double MeasureFalseFaces(const Material& material);

}  // namespace report
