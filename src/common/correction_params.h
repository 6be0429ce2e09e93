// What the analysis of a frame tells the two drawing engines. Geometry is in pixels of the image that the block
// refers to: the detection image while it is analysed, the frame when it is drawn.
#pragma once

#include <array>
#include <cstdint>

#include "common/face_points.h"
#include "common/geometry.h"
#include "common/static_vector.h"
#include "common/yuv.h"
#include "zel/zel.h"

namespace zel {

inline constexpr int kMaxFaces = ZEL_MAX_FACES;
inline constexpr int kMaxEyes = 2 * kMaxFaces;
inline constexpr uint8_t kNeutralColorTemperature = 128;

// The engine lets no coordinate or extent of a caller's face exceed this magnitude, in any image's pixels.
inline constexpr int32_t kMaxFaceCoordinate = 1 << 17;

struct CorrectionFace {
    uint32_t id = 0;
    Rect rect;
    std::array<Rect, 2> eyes;  // Those of kLeftEye and kRightEye; empty when not found.
    int32_t yaw = 0;           // Degrees.
    int32_t roll = 0;
    int32_t pitch = 0;
    FacePoints points;
    FaceCategory category = ZEL_CATEGORY_ALL;
};

// The levels that hold for one face; see FaceEffectConfig.
struct FaceEffectLevels {
    uint32_t id = 0;
    uint8_t sksm = 0;
    uint8_t skto = 0;
    uint8_t slim = 0;
    uint8_t eenl = 0;
    uint8_t eenh = 0;
    uint8_t ecirc = 0;
    uint8_t threeDlk = 0;
    uint8_t spotrem = 0;
    uint8_t spotligs = 0;
    uint8_t spotligd = 0;
    uint8_t noseslim = 0;
    uint8_t lipsperf = 0;
    uint8_t tw = 0;
    uint8_t bl = 0;
    uint8_t eybr = 0;
};

// The skin under one eye.
struct EyeRegionItem {
    uint32_t meanLuma = 0;         // 80 when no sample fell inside, 0 when not measured.
    Rect bounds;                   // Before it is turned.
    Point centre;                  // About which it is turned by the angle of the eye line.
    std::array<Point, 4> corners;  // Top left, top right, bottom right and bottom left, turned.
    double weight = 0;             // 0 to 1: fades in and out in video.
    uint8_t level = 0;             // The face's ecirc.
    uint32_t faceId = 0;
};

// The disc that enlarges one eye: about the eye's box in video, about the iris in stills.
struct EyeCircleItem {
    Point centre;
    int32_t radius = 0;
    double weight = 0;  // 0 to 1: fades in and out in video.
    uint8_t level = 0;  // The face's eenl.
};

// The colour of the skin in the picture. It starts as that of an average face.
struct SkinToneModel {
    double meanY = 95.0;
    double meanU = 115.0;
    double meanV = 143.0;
    double lumaFloor = 60.0;
    // Principal axes: axes[component][axis], components Y, U, V, unit axes by ascending variance.
    std::array<std::array<double, 3>, 3> axes = {{
        {0.085938, 0.796875, 0.59375},
        {0.007812, 0.59375, -0.804688},
        {-1.0, 0.070312, 0.039062},
    }};
    double meanOnAxis1 = -108.0625;
    double meanOnAxis0 = 129.59375;
    double spreadLimit = 75.002635;  // Twice the largest deviation along axes 0 and 1 in the image.
    double toneOffset = -721.0766;   // The mean's squared distance from grey, less 2300.
    double axis1Level = 16.080294;   // A high percentile of the deviation inside the largest face.
    double axis0Level = 7.405508;
    double contrastClass = 60.0;        // 60 or 20; 0 when no face could be measured.
    double saturationClass = 9.999996;  // 0 to 17.
    double toningWeight = 1.0;          // 0 to 1: fades in and out in video.
};

// For each node of a lattice over the output, the source position as a fraction of (width - 1, height - 1).
// Node (row, column) has the index row * gridCols + column.
inline constexpr int kMaxGridSide = 14;
using SlimmingGrid = std::array<double, kMaxGridSide * kMaxGridSide>;

// For each input level the gains of R, G and B, each as gain * 255 / 4.
using ColorCurves = std::array<std::array<uint8_t, 3>, 256>;

// A plain value: a copy shares nothing with the original. As constructed, it corrects nothing.
struct CorrectionParams {
    bool analysed = false;
    bool needsCorrection = false;
    bool hasFaces = false;
    StaticVector<CorrectionFace, kMaxFaces> faces;
    std::array<FaceEffectLevels, kMaxFaces> levels;  // In the order of `faces`.
    StaticVector<EyeRegionItem, kMaxEyes> regions;
    StaticVector<EyeCircleItem, kMaxEyes> circles;

    SkinToneModel skinTone;
    uint8_t sksm = 0;  // The global levels; see CpuEngineSettings.
    uint8_t skto = 0;
    uint8_t sktoty = 0;
    double faceDetails = 0;  // 0 to 1.
    double imageDetails = 0;

    SlimmingGrid gridX{};
    SlimmingGrid gridY{};
    int32_t gridCols = 0;
    int32_t gridRows = 0;

    Curve imageLightCurve = IdentityCurve();
    Curve faceLightCurve = IdentityCurve();  // The one that is drawn.
    uint8_t lightStrength = 0;
    ColorCurves colorCurves{};
    uint8_t colorStrength = 0;

    uint8_t ctemp = kNeutralColorTemperature;
    uint8_t dn = 0;
    uint8_t deflash = 0;
};

}  // namespace zel
