// Turning points about a centre by whole degrees, clockwise on screen.
#pragma once

#include <cstdint>

#include "common/fixed_point.h"
#include "common/geometry.h"
#include "common/trigonometry.h"

namespace zel::cpuengine {

struct PointF64 {
    double x = 0;
    double y = 0;

    static constexpr PointF64 Of(Point point) { return {static_cast<double>(point.x), static_cast<double>(point.y)}; }
};

// In Q16, to the nearest pixel.
struct Rotation {
    // Q16 holds 1.0 as 65536. A quarter turn has cosine 0 and sine 65536, so the offset (10, 0)
    // becomes (0, 10), which is downwards on screen.
    Rotation(Point about, int32_t degrees) : centre(about), cosine(CosQ16(degrees)), sine(SinQ16(degrees)) {}

    Point Apply(Point point) const {
        const Point offset = point - centre;
        return centre + Point{static_cast<int32_t>(RoundShift(cosine * offset.x - sine * offset.y, 16)),
                              static_cast<int32_t>(RoundShift(sine * offset.x + cosine * offset.y, 16))};
    }

    Point centre;
    // 64 bits wide for the products in Apply: 65536 times an offset of 32768 is already too much
    // for 32.
    int64_t cosine;
    int64_t sine;
};

// The same turn as Rotation without rounding to pixels, so a result can be used further without
// losing its fraction. Apply is Offset with the centre added back.
struct RotationF64 {
    RotationF64(Point about, int32_t degrees)
        : centre(PointF64::Of(about)), cosine(CosF64(degrees)), sine(SinF64(degrees)) {}

    // Where `point` comes to lie, measured from the centre.
    PointF64 Offset(PointF64 point) const {
        const double dx = point.x - centre.x;
        const double dy = point.y - centre.y;
        return {cosine * dx - sine * dy, sine * dx + cosine * dy};
    }

    PointF64 Apply(PointF64 point) const {
        const PointF64 offset = Offset(point);
        return {centre.x + offset.x, centre.y + offset.y};
    }

    PointF64 centre;
    double cosine;
    double sine;
};

}  // namespace zel::cpuengine
