/*
 * Fits a circle by linear least squares: it moves the points to their mean, solves two linear
 * equations for the centre's offset and takes the root mean square distance as the radius.
 */
#include "cpuengine/iris/circle_fit.h"

#include <cmath>

#include "common/fixed_point.h"
#include "cpuengine/iris/eye_patch.h"

namespace zel::cpuengine {
namespace {

constexpr int64_t kOneQ7 = 128;

// Sums of products of the points' offsets from their mean, which are in Q7.
struct Moments {
    int64_t xx = 0, xy = 0, yy = 0;
    int64_t xSquares = 0, ySquares = 0;  // Of each offset times the squared distance.
};

}  // namespace

Result<Circle> FitCircle(std::span<const Point> points) {
    const int64_t count = std::ssize(points);
    if (count < 3) return ZEL_INVALID_ARG;

    Point sum;
    for (const Point point : points) sum = sum + point;
    // Q7 keeps a fraction of the mean: coordinates that add up to 10 over three points give 426,
    // about 3.33 pixels.
    const int64_t meanX = sum.x * kOneQ7 / count;
    const int64_t meanY = sum.y * kOneQ7 / count;

    Moments moments;
    for (const Point point : points) {
        const int64_t x = point.x * kOneQ7 - meanX;
        const int64_t y = point.y * kOneQ7 - meanY;
        moments.xx += x * x;
        moments.xy += x * y;
        moments.yy += y * y;
        moments.xSquares += x * (x * x + y * y);
        moments.ySquares += y * (x * x + y * y);
    }

    // Cramer's rule, in doubles because the products need more than 64 bits.
    const auto cross = [](double a, double b, double c, double d) { return a * d - b * c; };
    const double determinant = 2 * cross(moments.xx, moments.xy, moments.xy, moments.yy);
    // The determinant is 0 when the points lie on one line, which leaves no centre to solve for.
    if (determinant <= 0) return ZEL_INVALID_ARG;
    const double offsetX = cross(moments.xSquares, moments.xy, moments.ySquares, moments.yy) / determinant;
    const double offsetY = cross(moments.xx, moments.xSquares, moments.xy, moments.ySquares) / determinant;
    // Points almost on a line put the centre far away; this bound rejects them and limits what the
    // casts below receive.
    if (std::abs(offsetX) + std::abs(offsetY) > kMaxPatchHeight * kOneQ7) return ZEL_INVALID_ARG;

    const auto toPixels = [](double position) { return RoundShift(static_cast<int32_t>(position), 7); };
    const Point centre{toPixels(meanX + offsetX), toPixels(meanY + offsetY)};
    int64_t squaredDistances = 0;
    // Measured from the rounded centre: (0, 5), (10, 5), (5, 0) and (5, 10) give the centre (5, 5)
    // and 100 / 4 = 25, so a radius of 5.
    for (const Point point : points) squaredDistances += SquaredDistance(point, centre);
    return Circle{centre, static_cast<int32_t>(IntSqrt(squaredDistances / count))};
}

}  // namespace zel::cpuengine
