// Faces as the stages of the fit see them: a crop cut by the library from the start it would make, with the labels
// carried into the crop.
#pragma once

#include <optional>
#include <vector>

#include "landmarks/crop.h"
#include "landmarks/face_record.h"
#include "landmarks/model.h"
#include "scenes.h"

namespace lmtrain {

using zel::landmarks::GreyView;
using zel::landmarks::Model;
using zel::landmarks::PoseClass;

// The weight in a loss of an outline point of a face cut tightly from its photograph. The staging hides the
// photograph's border in soft, varied edges, and the points beyond it are left out, so those inside it count fully:
// a smaller weight cost the outline more than the border taught it.
inline constexpr float kTightOutlineWeight = 1.0f;

// How the engine reaches a face's coarse stage.
enum class Road {
    kDetected,      // A still picture, from the detector's rectangle and eyes.
    kRefitted,      // A still picture fitted again from the eyes and mouth of its first fit.
    kTracked,       // The first video frame of a face.
    kFollowed,      // A later video frame, cut about the points fitted on the frame before.
    kReduced,       // The first video frame of a face, with the reduced point set.
    kTurned,        // A still picture whose first, frontal fit found the face turned, fitted again as turned.
    kTurnedAgain,   // A turned still fitted a second time, from the square of its first fit.
    kProfileAgain,  // A still that the detector took for a profile, fitted again as turned after its profile fit.
};

struct CropSample {
    uint32_t key = 0;    // Its number among the samples; decides its fold.
    uint32_t scene = 0;  // Which scene it was cut from.
    Road road = Road::kDetected;
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    PoseClass pose = PoseClass::kFrontal;
    bool tracking = false;
    Shape truth{};  // In the crop, by the landmarks' own numbers.
    PointMask known{};
    bool hasMargin = false;
    float yaw = 0;
    Shape points{};  // Where the fit has got to.

    GreyView view() const { return GreyView::Packed(pixels.data(), {width, width}); }
    // How much a point counts in a loss: not at all when its label is a guess, and less on an outline that may
    // have been learnt from a picture's border.
    float WeightOf(int point) const;
};

// Runs the start of the road up to the coarse crop. Nothing for a face that the library cannot cut out.
std::optional<CropSample> CutCoarse(const Model& model, const Scene& scene, const GreyFrame& frame, Road road,
                                    corpus::Random random);

// Cuts the crop of a finer stage around the points of a record that the coarse stage has fitted.
std::optional<CropSample> CutFiner(const Model& model, const Scene& scene, const GreyFrame& frame,
                                   zel::landmarks::FfdFaceRecord& record, bool medium);

// The labels in the numbering that a mirrored fit works in, before its points are given their own numbers back.
Shape InMirrorNumbering(const Shape& points);
PointMask InMirrorNumbering(const PointMask& mask);

// Mean error in crop pixels of the known points of a run.
float MeanError(const CropSample& sample, const Shape& points, zel::LandmarkRun run);
// The mean of |dx| and |dy| of the same points, in crop pixels.
float MeanCoordinateError(const CropSample& sample, const Shape& points, zel::LandmarkRun run);

}  // namespace lmtrain
