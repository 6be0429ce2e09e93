// The astronaut's face with landmarks placed by hand, at any size and roll: effects are tested without the models.
#pragma once

#include <ostream>

#include "common/correction_params.h"
#include "photo/picture.h"
#include "zel/zel.h"

namespace zel::test {

struct Portrait {
    Size size = {640, 640};
    double scale = 4;      // Her eyes are 43 x scale pixels apart.
    int roll = 0;          // Degrees, clockwise.
    Point shift = {0, 0};  // Of the tip of her nose from the centre of the picture.

    photo::Picture Draw() const;

    // Where a place of Astronaut() lies in this picture.
    Point Map(double x, double y) const;

    // The rectangles are the bounding boxes of the landmarks.
    ZelFace Face(int32_t id = 1) const;
    CorrectionFace AnalysedFace(uint32_t id = 1) const;

    // Names a test's parameter.
    friend std::ostream& operator<<(std::ostream& stream, const Portrait& portrait) {
        return stream << "scale " << portrait.scale << ", roll " << portrait.roll << ", shift " << portrait.shift.x
                      << " " << portrait.shift.y;
    }
};

}  // namespace zel::test
