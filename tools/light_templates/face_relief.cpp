/*
 * Models a face as a smooth height field built from the spotlight's reference landmarks. A dome
 * with an elliptical outline gives the overall shape, and bell-shaped mounds, mirrored about the
 * nose tip, add or carve the features. A separate coverage mask tells how much light each place
 * takes. All functions depend only on position and, for the height, on the relief's parameters.
 */
#include "face_relief.h"

#include <algorithm>
#include <cmath>

#include "cpudraw/effects/spotlight/spotlight_mesh.h"

namespace zel::cpudraw {
namespace {

constexpr const FacePoints& kFace = kReferenceFace;
constexpr double kCentreLine = kFace[kNoseTip].x;
constexpr double kEyeLine = kFace[kLeftTemple].y;
constexpr double kEquator = kFace[kLeftEar].y;
constexpr double kHalfWidth = (kFace[kRightEar].x - kFace[kLeftEar].x) / 2.0;
constexpr double kHairline = kEyeLine - 0.58 * (kFace[kChin].y - kEyeLine);

double SmoothStep(double from, double to, double value) {
    // The clamp makes values outside the range give exactly 0 or 1, and the cubic is level at both
    // ends, so joined pieces show no crease.
    const double share = std::clamp((value - from) / (to - from), 0.0, 1.0);
    return share * share * (3 - 2 * share);
}

// 0 in the middle of the face and 1 on its outline, which is half an ellipse above the ears and half of one below.
double RadiusAt(double x, double y) {
    const double halfHeight = y < kEquator ? kEquator - kHairline : kFace[kChin].y - kEquator;
    return std::hypot((x - kCentreLine) / kHalfWidth, (y - kEquator) / halfHeight);
}

double Bell(double offset, double width) {
    return std::exp(-offset * offset / (2 * width * width));
}

// A mound on each side of the face, placed from a landmark of the left one.
double Mounds(double x, double y, LandmarkIndex landmark, Point offset, Size spread) {
    const Point centre = kFace[landmark] + offset;
    // Reflecting x instead of the centre lets one landmark serve both sides. Near the centre line
    // the two bells overlap and can add up to more than 1.
    const double mirrored = 2 * kCentreLine - x;
    return (Bell(x - centre.x, spread.width) + Bell(mirrored - centre.x, spread.width)) *
           Bell(y - centre.y, spread.height);
}

}  // namespace

double NoseRidgeAt(double x, double y) {
    const double root = kFace[kNoseRoot].y;
    const double tip = kFace[kNoseTip].y;
    const double width = 7 + 4 * SmoothStep(root, tip, y);
    const double rise = 0.35 * SmoothStep(root - 58, root - 15, y) + 0.65 * SmoothStep(root - 15, tip, y);
    return Bell(x - kCentreLine, width) * rise * (1 - SmoothStep(tip, kFace[kNoseBase].y - 1, y));
}

double FaceCoverageAt(double x, double y) {
    // The factor 1.3 with the cap gives each eye a flat middle without any light, instead of a
    // single dark point.
    const double eyes = std::min(1.3 * Mounds(x, y, kLeftEyeUpperOuter, {6, -2}, {21, 18}), 1.0);
    return (1 - eyes) * (1 - SmoothStep(0.72, 1.02, RadiusAt(x, y)));
}

double FaceRelief::HeightAt(double x, double y) const {
    // The dome is `depth` high at radius 0 and 0 on the outline. Beyond it the height turns
    // negative, so the slope runs on without a break.
    const double dome = depth * (1 - std::pow(RadiusAt(x, y), squareness));
    return dome + nose * NoseRidgeAt(x, y) + brows * Mounds(x, y, kLeftBrowUpperInner, {-8, 6}, {24, 13}) +
           cheekbones * Mounds(x, y, kLeftEyeLowerOuter, {10, 42}, {19, 19}) -
           hollows * Mounds(x, y, kLeftJawUpper, {16, 6}, {14, 20}) + chin * Mounds(x, y, kChin, {-8, -20}, {14, 12});
}

}  // namespace zel::cpudraw
