// Everything that the detector knows about one face.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "facedetect/facedetect.h"
#include "facedetect/faces/eye_smoother.h"
#include "facedetect/faces/face_colour.h"
#include "facedetect/faces/face_template.h"
#include "facedetect/faces/recent_values.h"
#include "facedetect/owned_list.h"
#include "facedetect/pose.h"

namespace zel::facedetect {

// The score of a face that the caller vouches for.
inline constexpr int32_t kExternalScore = std::numeric_limits<int32_t>::max();

// A face must be wider than this for its eyes to be located and for it to be verified.
inline constexpr int32_t kTooSmallToJudge = 13;

// A point at (0, 0) has not been located.
struct Eye {
    Point pixel;        // The eye point in whole image pixels.
    Point centrePixel;  // The centre of the eye box, likewise.
    FdEyeSmoother pointSmoother;
    FdEyeSmoother centreSmoother;
    ConfirmationRecord<3> confirmation;

    bool located() const { return pixel != Point{}; }
};

struct FaceMotion {
    Point perFrame;  // Of the box's centre, smoothed.
    Point relative;  // The size of that motion in Q10 parts of the box.
    Rect predBox;    // Where the box is expected next; without width when it hardly moves.
};

// Each time a tracked face is found again a new record is made, which inherits the past from the old one.
// Boxes are in working pixels, but in image pixels from FdRescaleFaces to FdRescaleTrackRoi.
struct FdFace : FdFaceResult, ListLink {
    // The detection.
    Rect box;           // Without width when the face is marked for removal.
    int32_t angle = 0;  // The supported roll at which it was found.
    PoseClass poseClass = PoseClass::kNone;
    int32_t score = 0;      // Summed over the windows that responded.
    int32_t responses = 0;  // Their number.
    bool fromTracking = false;
    FaceStatistics statistics;

    // The track.
    uint32_t age = 0;    // Frames since it was first found.
    uint32_t hits = 0;   // Detections merged into it.
    int32_t misses = 0;  // Frames since it was last found.
    bool missedAtOutput = false;
    Rect prevBox;
    Rect outRect;  // The steadied box that is reported.
    RecentValues<Rect, 5> boxRing;
    FaceMotion motion;
    FaceTemplates templates;
    ConfirmationRecord<7> verification;

    // The eyes, the one on the left of the upright face first.
    std::array<Eye, 2> eyes;
    int32_t eyeConfidence = 0;  // Of the better eye.
    int32_t eyeDistance = 0;    // Image pixels.
    Rect eyeBox;                // The last box that was derived from the eyes.
    RecentValues<int32_t, 5> rollRing;
    RecentValues<int32_t, 5> distanceRing;

    // The reported fields by the index of the eye.
    Point& EyeCentre(size_t eye) { return eye == 0 ? eyeCentre1 : eyeCentre2; }
    Point& EyePoint(size_t eye) { return eye == 0 ? eyePoint1 : eyePoint2; }
    int32_t& EyeConfidence(size_t eye) { return eye == 0 ? eyeConfidence1 : eyeConfidence2; }

    bool hasBothEyes() const { return eyes[0].located() && eyes[1].located(); }
    // Found in this frame or the last.
    bool active() const { return misses <= 1; }
    bool marked() const { return box.width == 0; }
    void MarkForRemoval() { box.width = 0; }
    // Starts the track at a box.
    void PlaceAt(const Rect& start) { box = prevBox = outRect = eyeBox = start; }
};

using FaceList = OwnedList<FdFace>;

}  // namespace zel::facedetect
