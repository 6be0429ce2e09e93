// A picture before and after the CPU has corrected it, through the public interface.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel::test {

// A place of the astronaut.
struct Place {
    double x, y;
};

// The change is after minus before: a negative y is darker, a positive u bluer and a positive v
// redder.
struct Change {
    double y = 0, u = 0, v = 0;

    // Absolute values keep a rise in one channel from hiding a fall in another. Within a channel,
    // At has already taken a signed mean.
    double size() const { return std::abs(y) + std::abs(u) + std::abs(v); }
};

struct Retouched {
    // The engine draws into after, while before stays as the reference. Failures are reported with
    // EXPECT because the ASSERT macros return from the function, which a constructor does not
    // permit.
    Retouched(const photo::Picture& picture, const std::vector<ZelFace>& faces, const photo::Look& look,
              const std::string& tuning = photo::ShippedTuningXml())
        : before(picture, ZEL_IMG_NV21, 6), after(before) {
        photo::Engine engine(before, photo::kCpuStill, tuning);
        EXPECT_EQ(engine.Configure(look), ZEL_OK);
        EXPECT_EQ(engine.Process(after, faces), ZEL_OK);
    }

    // The mean over about two pixels of the photograph.
    Change At(const Portrait& portrait, Place place) const {
        const Point centre = portrait.Map(place.x, place.y);
        // The square grows with the portrait: a scale of 3 gives a radius of 2 and 25 pixels, a
        // scale of 1 a radius of 0 and a single pixel.
        const int radius = static_cast<int>(portrait.scale * 0.75);
        const double count = (2 * radius + 1) * (2 * radius + 1);
        Change change;
        for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
            for (int x = centre.x - radius; x <= centre.x + radius; ++x) {
                change.y += (after.Y(x, y) - before.Y(x, y)) / count;
                change.u += (after.U(x, y) - before.U(x, y)) / count;
                change.v += (after.V(x, y) - before.V(x, y)) / count;
            }
        }
        return change;
    }

    // The order matters: members are initialised as declared, and after is copied from before.
    photo::Frame before, after;
};

inline photo::Look LookWith(uint8_t FaceEffectConfig::*effect, uint8_t level = 255) {
    photo::Look look;
    look.face.*effect = level;
    return look;
}

}  // namespace zel::test
