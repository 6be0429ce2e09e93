// Landmarks in video, through the public interface: frontal faces held still, then panned.
#pragma once

#include "corpus/figures.h"
#include "material.h"

namespace report {

struct VideoFigures {
    Mean inner;                  // Points 0-46 on every frame with the face, once found.
    Mean movement;               // Of points 0-46 from one frame to the next while the face is held still.
    corpus::Share framesMissed;  // Of the frames after the one where the face was first found.
    corpus::Share neverFound;    // Of the faces.
};

VideoFigures MeasureVideos(const Material& material);

}  // namespace report
