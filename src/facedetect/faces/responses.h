// The windows around one place that a classifier accepted.
#pragma once

#include <array>
#include <cstdint>

#include "facedetect/boxes.h"
#include "facedetect/cascade/window_classifiers.h"

namespace zel::facedetect {

inline constexpr std::array<Point, 4> kDiagonalNeighbours = {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
inline constexpr std::array<Point, 4> kCrossNeighbours = {{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}};

struct Responses {
    int32_t sum = 0;
    int32_t count = 0;
    int32_t bestScore = 0;
    Rect best;  // The first window with that score.

    // `result` is a classifier's; only a positive one counts. Returns whether it did.
    bool Add(const Rect& window, int32_t result) {
        if (result <= 0) return false;
        sum += result;
        ++count;
        if (result > bestScore) {
            bestScore = result;
            best = window;
        }
        return true;
    }
};

// Judges the face window at `corner` and adds its result.
inline bool Respond(WindowContext& windows, Point corner, ClassifyFlags flags, Responses& responses,
                    WindowClassifier classify = FdClassifyWindow) {
    return responses.Add(Square(corner, windows.windowPixels()), classify(windows, corner.x, corner.y, flags));
}

}  // namespace zel::facedetect
