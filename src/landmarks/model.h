// The trained tables. The model file is the bytes of one `Model`, little-endian, followed by the stamp of
// the trainer that wrote it; training/landmarks writes it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "landmarks/shape.h"

namespace zel::landmarks {

inline constexpr int kDescriptorSize = 72;       // 3 x 3 cells of 8 orientations.
inline constexpr int kWideDescriptorSize = 128;  // 4 x 4 cells.

// The orientation bin of each gradient code.
using OrientationTable = std::array<uint8_t, 32>;

// The orientation table that describes a point.
enum class Binning : uint8_t {
    kAboutAxes,  // The bins are centred on the axes and the diagonals.
    kOctants,    // The bins lie between them.
};

// Rows of weights for the descriptors of `kPoints` points, each followed by its bias.
template <int kRows, int kPoints>
using WeightRows = std::array<int16_t, kRows*(kDescriptorSize* kPoints + 1)>;

// Every point's move in x, then every point's move in y.
template <int kPoints>
using JointStep = WeightRows<2 * kPoints, kPoints>;

// Rotation, the two scales and the two shifts of the whole shape.
inline constexpr int kGlobalStepRows = 5;

inline constexpr int kCascadeSteps = 3;

template <int kPoints>
struct Cascade {
    WeightRows<kGlobalStepRows, kPoints> globalStep;
    std::array<JointStep<kPoints>, kCascadeSteps> steps;
};

// The mean, then orthonormal modes by falling importance; each is every x, then every y, in Q16 crop pixels.
template <int kPoints, int kModes>
using ShapeModel = std::array<int32_t, 2 * kPoints*(1 + kModes)>;

template <int kModes>
struct FaceShapeModel {
    ShapeModel<kRegressedCount, kModes> vectors;
    std::array<int32_t, kModes> bounds;  // Of each parameter's magnitude.
};

// Of the points of both eyes and of the outer lips.
template <int kModes>
struct RegionShapeModels {
    ShapeModel<kBothEyes.count, kModes> eyes;
    ShapeModel<kOuterLips.count, kModes> lips;
};

using PointWeights = std::array<int32_t, kDescriptorSize>;

// How far a point lies beyond its true place, from its own descriptor.
struct PointRegression {
    PointWeights x, y;
};

// A filter whose response is lowest at the point's true place.
struct PointSearch {
    PointWeights filter;
    Point range;  // To either side.
};

// How single points are refined. Regressions and searches are each listed in the order of their points.
template <int kSearched>
struct PointRefiners {
    std::array<uint8_t, kRegressedCount> regressed;  // 0: the point has a search in place of a regression.
    std::array<uint8_t, kRegressedCount> refined;    // 0: the point is better left alone.
    std::array<PointRegression, kRegressedCount - kSearched> regressions;
    std::array<PointSearch, kSearched> searches;
};

inline constexpr int kSearchedCount = 4;

enum class HaarFeature : uint8_t { kLeftRight = 1, kTopBottom, kDiagonal, kMiddleThird };

struct WeakClassifier {
    uint16_t x, y;  // From the pixel after the candidate's corner.
    uint16_t width, height;
    HaarFeature feature;
    std::array<uint8_t, 3> reserved;
    int32_t threshold;  // Of the feature over the rectangle's sum, in Q15.
    int32_t vote;
};

// The candidates of a boosted search. A point that stays where it is has column `left` - 1 and row `up` - 1.
struct SearchWindow {
    int32_t left, up;
    int32_t columns, rows;
};

struct BoostedDetector {
    std::array<WeakClassifier, 35> classifiers;
    int32_t bias;
    SearchWindow window;
};

// The eye corners, the brow ends and the lids.
inline constexpr std::array<uint8_t, 16> kBoostedUpperPoints = {12, 15, 18, 21, 0,  3,  6,  9,
                                                                13, 14, 16, 17, 19, 20, 22, 23};

struct BoostedDetectors {
    std::array<BoostedDetector, kBoostedUpperPoints.size()> upper;
    std::array<BoostedDetector, kOuterLips.count> lips;
};

// Two projections of a point's wide descriptor, whose energy grows with the point's error.
struct PointConfidenceModel {
    std::array<std::array<int16_t, kWideDescriptorSize + 1>, 2> rows;
    uint32_t upperEnergy, lowerEnergy;
};

// A region's own points, more than it has landmarks, and the regressions that move them.
template <int kPoints>
struct RegionTemplate {
    std::array<std::array<int16_t, 2>, kPoints> points;  // In 1/512 pixel from the crop's middle.
    std::array<int16_t, 2> centre;                       // In 1/1024 pixel from the crop's middle.
    std::array<JointStep<kPoints>, 3> steps;
};

template <int kPoints>
using GroupSteps = std::array<JointStep<kPoints>, 2>;

// Pairs hold the left side first.
struct RegionModel {
    std::array<GroupSteps<12>, 2> browAndEye;
    std::array<GroupSteps<6>, 2> brows;
    GroupSteps<kOutline.count> outline;
    std::array<RegionTemplate<20>, 2> eyes;
    RegionTemplate<16> nose;
    RegionTemplate<18> mouth;
};

using PointSet = std::array<Point, kRegressedCount>;

// Level 1: the shape that a frontal fit starts from, centred on 0, in units of its own.
struct StartModel {
    static constexpr int32_t kEyeDistance = 4728;
    static constexpr int32_t kEyesToMouth = 5197;

    PointSet mean;
    PointSet yawBasis;    // The change for 10 degrees to the left.
    PointSet pitchBasis;  // The change for 10 degrees down.
};

// Level 2: the fit on the crop of 128 pixels.
struct CoarseModel {
    // Crops are aligned to these sets, and the cascades start from them. Pairs hold the face turned left first.
    PointSet frontalSet;                          // Q16.
    std::array<Point, kReducedCount> reducedSet;  // Q16.
    std::array<PointSet, 2> semiProfileSets;
    PointSet mirroredSemiProfileStart;  // The first set in a mirror, its points not yet renumbered.
    std::array<std::array<Point, kProfileCount>, 2> profileSets;

    std::array<Binning, kFacePointCount> binning;
    Cascade<kRegressedCount> frontal;
    Cascade<kRegressedCount> semiProfile;
    Cascade<kProfileCount> profile;
    Cascade<kReducedCount> reduced;
    JointStep<kInnerCount> innerStep;

    PointRefiners<kSearchedCount> points;
    RegionShapeModels<10> regionShapes;
    FaceShapeModel<24> narrowShape;
    FaceShapeModel<32> wideShape;
    BoostedDetectors boosted;
    RegionModel regions;

    WeightRows<1, kInnerCount> firstScore;
    WeightRows<1, kRegressedCount> secondScore;
    WeightRows<1, kOutline.count> contourScore;
    std::array<PointConfidenceModel, kFacePointCount + 2> confidence;  // The last two are for the eye centres.
};

// Level 3: the crop of 192 pixels.
struct MediumModel {
    PointSet set;  // Q16.
    std::array<Binning, kRegressedCount> binning;
    PointRefiners<kSearchedCount> points;
    RegionShapeModels<16> regionShapes;
    FaceShapeModel<36> shape;
    BoostedDetectors boosted;
};

// Level 4: the crop of 320 pixels.
struct FineModel {
    PointSet set;  // Q16.
    std::array<Binning, kRegressedCount> binning;
    PointRefiners<0> points;
    RegionShapeModels<16> regionShapes;
    BoostedDetectors boosted;
};

struct Model {
    StartModel start;
    CoarseModel coarse;
    MediumModel medium;
    FineModel fine;
    std::array<OrientationTable, 2> searchOrientations;  // Of the point search's descriptor, by Binning.
};

// The word that begins the landmark trainer's stamp (common/model_stamp.h).
inline constexpr std::array<char, 8> kModelStampMagic = {'l', 'm', '-', 's', 't', 'a', 'm', 'p'};

// The model that is part of the library.
const Model& EmbeddedModel();

}  // namespace zel::landmarks
