// What each of the sixteen models is shown, how long it is trained, and how strict it is made.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "facedetect/cascade/window_context.h"
#include "facedetect/feature.h"

namespace facetrain {

enum class Subject {
    kFace,       // Faces against all other windows.
    kEye,        // Eyes against the rest of the face.
    kFalseFace,  // What the face models wrongly accept, against the faces that they accept.
};

// The heads that a model is for, and how they lie in its window.
struct Pose {
    float roll = 0;
    float leastYaw = 0;
    float mostYaw = 0;
    float noseShift = 0;  // How far the eyes lie left of the middle, in window sides.
    float drop = 0;       // How far they lie below a quarter of the height.
};

// How far a target may lie from its ideal place, either way.
struct Jitter {
    float shift = 0;  // Window sides.
    float scale = 0;  // Natural logarithm.
    float roll = 0;   // Degrees.
};

// The sides of the windows, in pixels.
struct Sides {
    int least = 0;
    int most = 0;
    float unitShare = 0;  // This share has one pixel to the unit instead, as in the crop that a new face is checked on.
};

struct Recipe {
    fd::ModelId id;
    std::string_view name;
    Subject subject = Subject::kFace;
    fd::WindowPart part = fd::WindowPart::kWhole;
    Pose pose;
    Jitter jitter;
    Sides sides;
    std::vector<fd::ModelId> finders;  // For kFalseFace: the models whose mistakes it learns.

    float effort = 1;        // Scales the numbers of samples, of scenes searched and of features tried.
    double missedShare = 0;  // Of the jittered faces or eyes, the share that ends on the wrong side.
    double prunedShare = 0;  // Of the other targets, the share that the running thresholds may lose.
    int32_t bestScore = 1500;

    const fd::ModelShape& Shape() const;
    FeatureSpace Features() const;
};

// In the order of the model file, in which the finders come before the models that need them.
std::span<const Recipe> Recipes();
const Recipe& RecipeOf(fd::ModelId id);

}  // namespace facetrain
