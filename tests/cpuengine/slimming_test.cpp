/*
 * Checks the warp grid that slims the jaw and nose. A face of known geometry is placed in a square
 * frame, Slim runs one frame through a new engine, and ShiftAt turns a grid entry into the pixel
 * distance between a node and the place it reads from. The expected shifts are checked in both
 * arithmetic modes, at several strengths and for turned faces.
 */
#include <cmath>

#include "cpuengine/rotation.h"
#include "test_analysis.h"

namespace zel::test {
namespace {

using cpuengine::PointF64;

// 13 cells of 40 pixels a side, so that a quarter turn about the centre takes nodes to nodes.
constexpr Size kSquare{521, 521};
// The centre lies in the middle of a cell. A quarter turn takes node (360, 400) to (120, 360) or
// (400, 160), both of which are nodes again.
constexpr Point kCentre{260, 260};

ZelTuningInterface SlimmingTuning(bool doublePrecision) {
    ZelTuningInterface tuning = Tuning();
    // With 0.5, the first video frame goes half of the way to the full shift.
    tuning.slimming = {doublePrecision, 255, 0.5, 20};
    return tuning;
}

// Eyes 120 apart on y = 200; the lips span 220 to 300 about y = 340.
CorrectionFace CentredFace(int roll) {
    const cpuengine::Rotation rotation(kCentre, roll);
    // The face box is a square about the centre and stays the same at every roll. The eyes, lips
    // and jaw are what turn.
    CorrectionFace face{.rect = Rect::At(kCentre, {}).GrownBy(130, 130), .roll = roll};
    face.eyes = {Rect::At(rotation.Apply({200, 200}), {}).GrownBy(30, 30),
                 Rect::At(rotation.Apply({320, 200}), {}).GrownBy(30, 30)};
    for (int i = 0; i < kOuterLips.count; ++i) {
        const double angle = i * M_PI / 6;
        // The points go round in steps of 30 degrees from the left corner: i = 0 gives (220, 340),
        // i = 3 the top at (260, 325) and i = 6 the right corner at (300, 340), before the turn.
        face.points[kMouthLeft + i] = rotation.Apply({260 - static_cast<int32_t>(std::lround(40 * std::cos(angle))),
                                                      340 - static_cast<int32_t>(std::lround(15 * std::sin(angle)))});
    }
    face.points[kLeftJawUpper] = rotation.Apply({150, 340});
    face.points[kRightJawUpper] = rotation.Apply({370, 340});
    return face;
}

CorrectionParams Slim(bool doublePrecision, FaceEffectLevels levels, int roll = 0, uint32_t flags = kStill) {
    Analysis analysis(flags, kSquare, SlimmingTuning(doublePrecision));
    analysis.levels = levels;
    return analysis.Run(photo::Frame(kSquare.width, kSquare.height, ZEL_IMG_GRAY), {CentredFace(roll)});
}

// How far from itself the node at this pixel reads.
PointF64 ShiftAt(const CorrectionParams& params, Point node) {
    // Valid for nodes, whose coordinates are multiples of 40. Node (360, 400) is entry 10 * 14 + 9
    // = 149, and a positive x means that it reads from further right.
    const int index = node.y / 40 * params.gridCols + node.x / 40;
    return {params.gridX[index] * 520 - node.x, params.gridY[index] * 520 - node.y};
}

TEST(Slimming, TheGridHasAboutSquareCellsAndAtLeastTwoNodesASide) {
    for (const auto& [image, grid] :
         {std::pair{Size{640, 480}, Size{14, 10}}, {{720, 1280}, {7, 14}}, {{640, 16}, {14, 2}}}) {
        Analysis analysis(kStill, image);
        const CorrectionParams params = analysis.Run(FlatFrame({}, image));
        EXPECT_EQ((Size{params.gridCols, params.gridRows}), grid);
        EXPECT_NEAR(params.gridX[grid.area() - 1], 1, 1e-4);
        EXPECT_NEAR(params.gridY[grid.area() - 1], 1, 1e-4);
        EXPECT_FALSE(params.needsCorrection);
    }
}

TEST(Slimming, NodesBesideTheJawReadFromFurtherOut) {
    for (const bool doublePrecision : {false, true}) {
        SCOPED_TRACE(doublePrecision);
        const CorrectionParams params = Slim(doublePrecision, {.slim = 255});
        // The eyes are 120 apart, so the peak is about 120 * 5 / 32 = 18.75.
        EXPECT_NEAR(ShiftAt(params, {160, 400}).x, -18, 1) << "5/32 of the eye distance at the peak";
        EXPECT_NEAR(ShiftAt(params, {360, 400}).x, 18, 1);
        EXPECT_NEAR(ShiftAt(params, {360, 280}).x, 8, 1);
        // These nodes lie at eye level, above it, outside the jaw and below the chin, where the
        // warp has to have faded out completely.
        for (const Point still : {Point{360, 200}, {360, 120}, {440, 400}, {360, 520}}) {
            EXPECT_NEAR(ShiftAt(params, still).x, 0, 1e-6);
        }
        EXPECT_NEAR(ShiftAt(Slim(doublePrecision, {.slim = 128}), {360, 400}).x, 9, 1);

        const CorrectionParams nose = Slim(doublePrecision, {.noseslim = 255});
        EXPECT_NEAR(ShiftAt(nose, {320, 280}).x, 8.5, 1);
        EXPECT_NEAR(ShiftAt(nose, {360, 280}).x, 0, 1e-6);
        EXPECT_NEAR(ShiftAt(nose, {320, 400}).x, 0, 1e-6);
    }
}

TEST(Slimming, AStillSparesTheMouthAndVideoConverges) {
    // This node is just beyond the right corner of the lips, which end at 300. A still leaves it
    // in place, while video moves it.
    EXPECT_NEAR(ShiftAt(Slim(true, {.slim = 255}), {320, 320}).x, 0, 1e-6);
    const CorrectionParams video = Slim(true, {.slim = 255}, 0, kVideo);
    EXPECT_GT(ShiftAt(video, {320, 320}).x, 3);
    EXPECT_NEAR(ShiftAt(video, {360, 400}).x, 9, 0.5) << "half of the way in the first frame";
}

TEST(Slimming, ARolledFaceIsSlimmedLikeAnUprightOne) {
    for (const bool doublePrecision : {false, true}) {
        const CorrectionParams upright = Slim(doublePrecision, {.slim = 255, .noseslim = 255});
        for (const int roll : {90, 180, -90}) {
            const CorrectionParams rolled = Slim(doublePrecision, {.slim = 255, .noseslim = 255}, roll);
            for (int i = 0; i < 14 * 14; ++i) {
                const Point node{i % 14 * 40, i / 14 * 40};
                // A shift is a direction, so it is turned about the origin, whereas the node's
                // position is turned about the centre of the face.
                const PointF64 expected = cpuengine::RotationF64({}, roll).Apply(ShiftAt(upright, node));
                const PointF64 shift = ShiftAt(rolled, cpuengine::Rotation(kCentre, roll).Apply(node));
                ASSERT_LT(std::hypot(shift.x - expected.x, shift.y - expected.y), 1.5)
                    << "doubles " << doublePrecision << ", roll " << roll << ", node " << node.x << "," << node.y;
            }
        }
    }
}

}  // namespace
}  // namespace zel::test
