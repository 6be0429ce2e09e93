// Detection in still pictures.
#pragma once

#include <map>
#include <string>

#include "material.h"

namespace report {

// Signed offsets of detected eyes from labelled ones, right and down, in percent of the eye distance: the median of
// each eye, the median error, and the median error that is left once each eye's median is taken away.
struct EyeBias {
    std::array<corpus::PointF, 2> median{};
    double error = 0;
    double errorWithout = 0;
};

struct UprightFigures {
    std::array<Share, 3> byYaw;  // Under 20 degrees, 20 to 55, over 55.
    std::array<Share, 3> byYawWithMargin;
    std::map<std::string, Share> frontalByGroup;
    double falseFacesBeside = 0;  // For each picture.
    // Medians over the frontal faces, in percent of the eye distance. An eye that was not found counts as wrong.
    double eyeError = 0;
    double eyeBoxError = 0;
    // The same eye centres' offsets from the labelled ones, and the rightward medians of both eyes by the third of the
    // frame's width in which the face lies, from the left.
    EyeBias eyeBias;
    std::array<double, 3> eyeBiasXByThird{};
    // Of the faces with points: the eye centres, and the middles of the lowered boxes as a still reports them, from
    // the middle of the outline of each eye's points.
    EyeBias eyeBiasToOutline;
    EyeBias eyeBoxBiasToOutline;
};

UprightFigures MeasureUpright(const Material& material);

// Frontal faces, by the degrees that they were turned.
std::map<int, Share> MeasureRolls(const Material& material);

// For each background picture.
double MeasureFalseFaces(const Material& material);

}  // namespace report
