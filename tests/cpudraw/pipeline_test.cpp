// The drawing object, and the stages that need no landmarks, on painted frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "cpudraw/cpudraw.h"
#include "cpudraw/effects/enlargement_tables.h"
#include "cpudraw/effects/eye_warp.h"
#include "cpudraw/effects/toning_tables.h"
#include "cpudraw/stages/stages.h"
#include "cpudraw/test_images.h"
#include "support/counting_allocator.h"
#include "support/shipped_tuning.h"

namespace zel::cpudraw {
namespace {

using test::PaddedImage;
using test::SamplesOf;

constexpr Size kSize{264, 256};
constexpr Yuv kSkin{128, 110, 159};

PaddedImage Plain(ZelImageFormat format, Yuv color) {
    return PaddedImage::Painted(format, kSize, [=](int, int) { return color; });
}

PaddedImage RoughSkin(Size size = kSize) {
    return PaddedImage::Painted(ZEL_IMG_NV21, size, [](int x, int y) {
        return Yuv{static_cast<uint8_t>(100 + (x * x + 3 * y * y) % 11), kSkin.u, kSkin.v};
    });
}

class Pipeline : public testing::Test {
protected:
    Pipeline() { params.skinTone = test::SkinModelAbout(kSkin.u, kSkin.v); }

    ZelStatus Draw(const ZelImage& frame) {
        CpuDrawEngine* created = nullptr;
        ZEL_TRY(CpuDrawEngineCreate(&allocator, &tuning, &created));
        const Component<CpuDrawEngine> engine(created);
        return engine->ops->ProcessImage(engine.get(), &params, &frame);
    }

    StageContext On(const PaddedImage& frame) { return {allocator, tuning, params, frame.view()}; }

    FaceEffectLevels& AddFace(const Rect& rect) {
        const int side = rect.width / 5;
        const Rect eye{rect.x + side, rect.y + side, side, side / 2};
        params.faces.push_back({static_cast<uint32_t>(params.faces.size()), rect, {eye, eye.MovedBy({2 * side, 0})}});
        return params.levels[params.faces.size() - 1];
    }

    void AskForEverything() {
        FaceEffectLevels& levels = AddFace({60, 60, 140, 140});
        levels.sksm = levels.skto = levels.threeDlk = 200;
        params.regions.push_back({.meanLuma = 140, .bounds = {80, 100, 50, 30}, .centre = {100, 95}, .level = 255});
        params.circles.push_back({.centre = {100, 95}, .radius = 30, .level = 255});
        params.lightStrength = params.colorStrength = params.ctemp = 200;
    }

    test::CountingAllocator allocator;
    ZelTuningInterface tuning = test::Tuning();
    CorrectionParams params;
};

TEST_F(Pipeline, ObjectChecksItsArguments) {
    CpuDrawEngine* engine = nullptr;
    EXPECT_EQ(CpuDrawEngineCreate(nullptr, nullptr, &engine), ZEL_INVALID_ARG);
    EXPECT_EQ(CpuDrawEngineCreate(nullptr, &tuning, nullptr), ZEL_INVALID_ARG);
    ASSERT_EQ(CpuDrawEngineCreate(nullptr, &tuning, &engine), ZEL_OK);
    const PaddedImage frame = RoughSkin();
    EXPECT_EQ(engine->ops->ProcessImage(nullptr, &params, &frame.view()), ZEL_INVALID_ARG);
    EXPECT_EQ(engine->ops->ProcessImage(engine, nullptr, &frame.view()), ZEL_OK);
    EXPECT_EQ(engine->ops->ProcessImage(engine, &params, nullptr), ZEL_OK);
    engine->ops->Destroy(nullptr);
    engine->ops->Destroy(engine);
}

TEST_F(Pipeline, TakesOnlyLargeEvenSemiPlanarFrames) {
    const struct {
        ZelImageFormat format;
        Size size;
        ZelStatus status;
        bool changed;
    } cases[] = {
        {ZEL_IMG_NV12, {256, 256}, ZEL_OK, true},           {ZEL_IMG_NV12, {254, 256}, ZEL_OK, false},
        {ZEL_IMG_NV21, {256, 254}, ZEL_OK, false},          {ZEL_IMG_NV12, {257, 256}, ZEL_OK, false},
        {ZEL_IMG_I420, {256, 256}, ZEL_INVALID_ARG, false}, {ZEL_IMG_YUYV, {256, 256}, ZEL_INVALID_ARG, false},
    };
    params.ctemp = 0;
    for (const auto& [format, size, status, changed] : cases) {
        const PaddedImage frame = PaddedImage::Noise(format, size);
        EXPECT_EQ(Draw(frame.view()), status);
        EXPECT_EQ(frame != PaddedImage::Noise(format, size), changed) << size.width << " x " << size.height;
    }

    const PaddedImage frame = RoughSkin();
    ZelImage withoutChroma = frame.view();
    withoutChroma.planes[1] = {};
    EXPECT_EQ(Draw(withoutChroma), ZEL_INVALID_ARG);
}

TEST_F(Pipeline, WithoutFacesOnlyTheGlobalLevelsCount) {
    AskForEverything();
    params.faces.clear();
    params.lightStrength = params.colorStrength = 0;
    params.ctemp = kNeutralColorTemperature;
    const auto changes = [&] {
        const PaddedImage frame = RoughSkin();
        EXPECT_EQ(Draw(frame.view()), ZEL_OK);
        return frame != RoughSkin();
    };
    EXPECT_FALSE(changes());
    params.sksm = 255;
    EXPECT_TRUE(changes());
    std::swap(params.sksm, params.skto);
    EXPECT_TRUE(changes());
    params.sktoty = 3;
    EXPECT_FALSE(changes());
}

TEST_F(Pipeline, EveryFailedAllocationIsReported) {
    AskForEverything();
    for (long request = 0;; ++request) {
        allocator.FailAt(request);
        const ZelStatus status = Draw(RoughSkin().view());
        ASSERT_EQ(status, allocator.hasFailed() ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK) << request;
        if (!allocator.hasFailed()) break;
    }
}

// The shipped small blur takes in about a pixel of the test's frames, and would leave the detail shares nothing to
// keep.
constexpr float kSmallBlurThatLeavesDetail = 0.03f;

// How a negative value is drawn.
enum class Negative {
    kAsZero,
    kAsMagnitude,  // Only its size counts.
    kAsItsOwn,     // A value like any other there: only drawn.
    kRefused,      // A blur kernel that no frame holds, refused before the frame is touched.
};

using WildSetter = void (*)(CorrectionParams& params, SmoothingToningTuning& tuning, double value);

// Sets one field of the parameters, of their skin tone model, or of the skin passes' tuning.
template <double CorrectionParams::*kField>
void SetParameter(CorrectionParams& params, SmoothingToningTuning&, double value) {
    params.*kField = value;
}
template <double SkinToneModel::*kField>
void SetToneModel(CorrectionParams& params, SmoothingToningTuning&, double value) {
    params.skinTone.*kField = value;
}
template <float SmoothingToningTuning::*kKey>
void SetTuning(CorrectionParams&, SmoothingToningTuning& tuning, double value) {
    tuning.*kKey = static_cast<float>(value);
}

// One value that the analysis or the tuning may give out of range: of the parameters, or a key of the skin passes'
// tuning.
struct WildValue {
    const char* name;
    WildSetter put;
    Negative negative;
    // What a huge value is drawn as: the picture of the value past which nothing changes, and which the plain value
    // does not reach; or none, for one that is refused.
    std::optional<double> hugeDrawnAs;
};

const WildValue kWildValues[] = {
    // Full detail at every level: the smallest share of it kept, at the top level, is 0.02.
    {"face details", SetParameter<&CorrectionParams::faceDetails>, Negative::kAsZero, 50},
    {"image details", SetParameter<&CorrectionParams::imageDetails>, Negative::kAsZero, 1},
    // Full strength from the lowest level on, a third of which smooths the background.
    {"toning weight", SetToneModel<&SkinToneModel::toningWeight>, Negative::kAsZero, 3 * 255},
    // Every luma below the floor.
    {"luma floor", SetToneModel<&SkinToneModel::lumaFloor>, Negative::kAsZero, 255},
    // Every colour close to skin, as far as the fixed point reaches.
    {"spread limit", SetToneModel<&SkinToneModel::spreadLimit>, Negative::kAsZero, 1 << 23},
    // A chroma limit far past every chroma distance.
    {"tone offset", SetToneModel<&SkinToneModel::toneOffset>, Negative::kAsMagnitude, 1 << 20},
    // Far from skin, whatever the colour.
    {"luma on the first axis",
     [](CorrectionParams& params, SmoothingToningTuning&, double value) { params.skinTone.axes[0][0] = value; },
     Negative::kAsItsOwn, 1000},
    {"mean on the second axis", SetToneModel<&SkinToneModel::meanOnAxis1>, Negative::kAsItsOwn, 1000},
    {"small blur weight", SetTuning<&SmoothingToningTuning::Smoothing_Still_Sharpening_BlurYsmall_Weight>,
     Negative::kRefused, std::nullopt},
    {"medium blur weight", SetTuning<&SmoothingToningTuning::Smoothing_Still_Sharpening_BlurYmedium_Weight>,
     Negative::kRefused, std::nullopt},
    {"chroma blur weight", SetTuning<&SmoothingToningTuning::Smoothing_Still_Sharpening_BlurUV_Weight>,
     Negative::kRefused, std::nullopt},
    {"guided kernel weight", SetTuning<&SmoothingToningTuning::Smoothing_Still_GuidedFiltering_Kernel_Weight>,
     Negative::kAsZero, std::nullopt},
    // Far past the variance of any picture, as far as the fixed point reaches: the base is the mean.
    {"guided epsilon", SetTuning<&SmoothingToningTuning::Smoothing_Still_GuidedFiltering_Epsilon>, Negative::kAsZero,
     130},
    // The largest gain that the shading keeps.
    {"3D look gain", SetTuning<&SmoothingToningTuning::Still_Sharpening_Details_Max_3DLook>, Negative::kAsItsOwn, 512},
    // Sends every chroma that it moves to an end of the range.
    {"toning saturation",
     [](CorrectionParams&, SmoothingToningTuning& tuning, double value) {
         tuning.toningTypes[0].Toning_Still_Saturation_U = static_cast<float>(value);
     },
     Negative::kAsItsOwn, 255},
};

// Values out of range do no harm: NaN ones are drawn as 0 is, negative ones as their rows say, and a huge one as the
// value past which nothing changes, or refused. The tint, which no wild value reaches, is drawn all the same. Each
// value is wild alone, so that one that turns an effect off hides no other, and then all are at once.
TEST_F(Pipeline, SurvivesWildValues) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kNegative = -5;
    constexpr double kHuge = 1e30;
    AddFace({60, 60, 140, 140}).sksm = params.levels[0].skto = params.levels[0].threeDlk = 200;
    params.ctemp = 200;
    params.faceDetails = 0.55;
    params.imageDetails = 0.95;
    tuning.smoothingToning.Smoothing_Still_Sharpening_BlurYsmall_Weight = kSmallBlurThatLeavesDetail;
    constexpr Size kTall{256, 5200};  // whose maps are too narrow to blur
    // Below the face lies a colour at the edge of the skin's spread, which a wider spread or chroma limit takes in.
    const auto skinAndMore = [](Size size) {
        return PaddedImage::Painted(ZEL_IMG_NV21, size, [=](int x, int y) {
            const auto luma = static_cast<uint8_t>(100 + (x * x + 3 * y * y) % 11);
            return y < size.height * 13 / 16 ? Yuv{luma, kSkin.u, kSkin.v} : Yuv{luma, kSkin.u, kSkin.v + 45};
        });
    };
    const PaddedImage input = skinAndMore(kSize);
    const CorrectionParams plainParams = params;
    const ZelTuningInterface plainTuning = tuning;
    // Draws a frame of `size` with each of `wild` set to `value`.
    const auto drawWith = [&](Size size, std::span<const WildValue> wild, double value, ZelStatus status = ZEL_OK) {
        params = plainParams;
        tuning = plainTuning;
        for (const WildValue& setting : wild) setting.put(params, tuning.smoothingToning, value);
        PaddedImage drawn = skinAndMore(size);
        EXPECT_EQ(Draw(drawn.view()), status) << value;
        return drawn;
    };

    const PaddedImage plain = drawWith(kSize, {}, 0);
    EXPECT_FALSE(plain == input);
    for (const WildValue& wild : kWildValues) {
        SCOPED_TRACE(wild.name);
        const std::span alone(&wild, 1);
        const PaddedImage none = drawWith(kSize, alone, 0);
        EXPECT_FALSE(none == input);
        EXPECT_TRUE(drawWith(kSize, alone, kNan) == none);
        switch (wild.negative) {
            case Negative::kAsZero:
                EXPECT_TRUE(drawWith(kSize, alone, kNegative) == none);
                break;
            case Negative::kAsMagnitude:
                EXPECT_TRUE(drawWith(kSize, alone, kNegative) == drawWith(kSize, alone, -kNegative));
                break;
            case Negative::kAsItsOwn:
                drawWith(kSize, alone, kNegative);
                break;
            case Negative::kRefused:
                EXPECT_TRUE(drawWith(kSize, alone, kNegative, ZEL_INVALID_ARG) == input);
                break;
        }
        if (wild.hugeDrawnAs) {
            const PaddedImage bound = drawWith(kSize, alone, *wild.hugeDrawnAs);
            EXPECT_FALSE(bound == plain);
            EXPECT_TRUE(drawWith(kSize, alone, kHuge) == bound);
        } else {
            EXPECT_TRUE(drawWith(kSize, alone, kHuge, ZEL_INVALID_ARG) == input);
        }
        drawWith(kTall, alone, kNan);
        drawWith(kTall, alone, kNegative, wild.negative == Negative::kRefused ? ZEL_INVALID_ARG : ZEL_OK);
        drawWith(kTall, alone, kHuge, wild.hugeDrawnAs ? ZEL_OK : ZEL_INVALID_ARG);
    }

    // All at once, as the analysis and the tuning may give them together: a refused blur refuses them all.
    {
        SCOPED_TRACE("every value at once");
        const PaddedImage none = drawWith(kSize, kWildValues, 0);
        EXPECT_FALSE(none == input);
        EXPECT_TRUE(drawWith(kSize, kWildValues, kNan) == none);
        for (const double value : {kNegative, kHuge})
            EXPECT_TRUE(drawWith(kSize, kWildValues, value, ZEL_INVALID_ARG) == input);
        for (const double value : {kNan, 0.0}) drawWith(kTall, kWildValues, value);
    }

    // Boxes and circles that reach far past the frame, or are turned inside out.
    for (const int32_t far : {0, -1, kMaxFaceCoordinate, -kMaxFaceCoordinate}) {
        params = plainParams;
        tuning = plainTuning;
        params.faces[0].rect = {-std::abs(far), 50, far, far};
        params.regions.push_back({.meanLuma = 140, .bounds = {-far / 2, -far / 2, far, far}, .level = 255});
        params.circles.push_back({.centre = {100, 95}, .radius = far, .level = 255});
        EXPECT_EQ(Draw(RoughSkin(kTall).view()), ZEL_OK) << far;
    }
}

TEST_F(Pipeline, LookSparesTheEyesAndTheBackground) {
    AddFace({32, 32, 448, 448}).threeDlk = 255;
    const PaddedImage before = RoughSkin({640, 512});
    const PaddedImage after = RoughSkin({640, 512});
    ASSERT_EQ(Draw(after.view()), ZEL_OK);
    const auto changed = [&](const Rect& rect) {
        return SamplesOf(before.plane().Crop(rect)) != SamplesOf(after.plane().Crop(rect));
    };
    EXPECT_TRUE(changed({200, 300, 20, 20}));
    EXPECT_FALSE(changed(params.faces[0].eyes[1].GrownBy(-4, -4)));
    EXPECT_FALSE(changed({500, 0, 140, 512}));
}

TEST_F(Pipeline, TintGivesEachSampleTheColourOfItsLastPixel) {
    // At its lowest the tint keeps red and scales green by 150 and blue by 235 of 255, a gain of 255 being just
    // under 1.
    params.ctemp = 0;
    const auto scaled = [](int gain) { return static_cast<uint8_t>((255 * gain * 257) >> 16); };
    const Yuv kTintedWhite = ToYuv({scaled(255), scaled(150), scaled(235)});
    for (const ZelImageFormat format : test::kYuvLayouts) {
        const PaddedImage frame = PaddedImage::Painted(format, {1030, 4}, [](int x, int y) {
            return Yuv{static_cast<uint8_t>(x % 2 && y % 2 ? 255 : 0), 128, 128};
        });
        ASSERT_EQ(RunColorTemperature(On(frame)), ZEL_OK);
        EXPECT_EQ(frame.ColorAt(1029, 3), kTintedWhite) << std::hex << format;
        EXPECT_EQ(frame.ColorAt(1028, 2).y, 0);
    }
}

TEST_F(Pipeline, LightMovesTheLumaAndColourOnlyTheChroma) {
    params.faceLightCurve.fill(228);
    params.colorCurves.fill({80, 63, 63});
    for (const ZelImageFormat format : test::kYuvLayouts) {
        params.lightStrength = 64;
        params.colorStrength = 0;
        const PaddedImage lit = Plain(format, {128, 128, 128});
        ASSERT_EQ(RunLightAndColor(On(lit)), ZEL_OK);
        EXPECT_EQ(lit, Plain(format, {153, 128, 128})) << std::hex << format;

        params.lightStrength = 0;
        params.colorStrength = 255;
        const PaddedImage reddened = Plain(format, {128, 128, 128});
        ASSERT_EQ(RunLightAndColor(On(reddened)), ZEL_OK);
        EXPECT_EQ(reddened, Plain(format, {128, 125, 136})) << std::hex << format;
    }
}

TEST_F(Pipeline, ToningFollowsTypeLevelAndColour) {
    AddFace({0, 0, 120, 256}).skto = 255;
    AddFace({120, 0, 144, 256}).skto = 0;
    tuning.smoothingToning.toningTypes = {{{0, 0}, {0.1f, 0}, {0, -0.1f}}};
    // The skin lies at the model's mean and at the typical chroma of skin: it takes the top of both ramps times the
    // face's full level, give or take a level that the blurs of the maps lose.
    constexpr int kFullWeight = (((255 * 255) >> 8) * 255) >> 8;
    const auto towardsCurve = [](uint8_t value, const Curve& curve) {
        return static_cast<uint8_t>(value + ((kFullWeight * (curve[value] - value)) >> 8));
    };
    for (const ZelImageFormat format : {ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_YUYV, ZEL_IMG_UYVY}) {
        for (params.sktoty = 0; params.sktoty < 3; ++params.sktoty) {
            const ToningTypeTuning& type = tuning.smoothingToning.toningTypes[params.sktoty];
            const Yuv expected{towardsCurve(kSkin.y, kToningLumaCurves[params.sktoty]),
                               towardsCurve(kSkin.u, SaturationCurve(type.Toning_Still_Saturation_U)),
                               towardsCurve(kSkin.v, SaturationCurve(type.Toning_Still_Saturation_V))};
            constexpr Yuv kSky{128, 160, 100};
            const PaddedImage frame =
                PaddedImage::Painted(format, kSize, [=](int, int y) { return y < 128 ? kSkin : kSky; });
            ASSERT_EQ(RunSkinToning(On(frame)), ZEL_OK);
            const Yuv toned = frame.ColorAt(20, 60);
            EXPECT_NEAR(toned.y, expected.y, 1);
            EXPECT_EQ(toned.u, expected.u);
            EXPECT_EQ(toned.v, expected.v);
            EXPECT_EQ(frame.ColorAt(240, 60), kSkin);
            EXPECT_EQ(frame.ColorAt(20, 220), kSky);
        }
    }
}

TEST_F(Pipeline, UnderEyeMaskTurnsWithTheFaceAndIsCutWithTheFrame) {
    AddFace({60, 60, 140, 140});
    params.faces[0].eyes[1] = params.faces[0].eyes[0];  // Which leaves the roll to give the angle.
    const auto lifted = [&](int roll, Point eye, uint8_t level = 255) {
        params.faces[0].roll = roll;
        params.regions.resize(1);
        params.regions[0] = {.meanLuma = 140, .bounds = {eye.x - 40, eye.y, 80, 60}, .centre = eye, .level = level};
        PaddedImage frame = Plain(ZEL_IMG_NV12, {80, 128, 128});
        EXPECT_EQ(RunEyeCircles(On(frame)), ZEL_OK);
        EXPECT_EQ(std::ranges::min(SamplesOf(frame.plane())), 80);
        return frame;
    };
    EXPECT_NEAR(lifted(0, {128, 128}).ColorAt(128, 158).y, 120, 5);
    EXPECT_EQ(lifted(0, {128, 128}).ColorAt(98, 128).y, 80);
    EXPECT_NEAR(lifted(90, {128, 128}).ColorAt(98, 128).y, 120, 5);
    EXPECT_EQ(lifted(90, {128, 128}).ColorAt(128, 158).y, 80);
    EXPECT_NEAR(lifted(0, {0, 128}).ColorAt(0, 158).y, 120, 5);
    EXPECT_EQ(lifted(0, {0, 128}).ColorAt(38, 158).y, 80);
    EXPECT_EQ(lifted(0, {128, 128}, 0), Plain(ZEL_IMG_NV12, {80, 128, 128}));
}

TEST_F(Pipeline, UnderEyeLiftSparesWhatIsFarDarkerThanSkin) {
    AddFace({60, 60, 140, 140});
    params.regions.push_back({.meanLuma = 217, .bounds = {88, 128, 80, 60}, .centre = {128, 128}, .level = 255});
    const PaddedImage frame = Plain(ZEL_IMG_NV12, {160, 128, 128});
    FillPlane(frame.plane().Crop({124, 154, 8, 8}), 5);
    ASSERT_EQ(RunEyeCircles(On(frame)), ZEL_OK);
    EXPECT_EQ(frame.ColorAt(128, 158).y, 5);
    EXPECT_GT(frame.ColorAt(144, 158).y, 180);
}

TEST(EnlargementTables, GrowWithTheLevel) {
    EXPECT_EQ(DiscSizeFactor(1), 40960);
    EXPECT_EQ(DiscSizeFactor(128), 88678);
    EXPECT_EQ(DiscSizeFactor(255), 122716);
    for (int level = 2; level <= kHighestEnlargementLevel; ++level) {
        const EnlargementArc arc = EnlargementArcOf(level);
        EXPECT_GT(DiscSizeFactor(level), DiscSizeFactor(level - 1));
        EXPECT_EQ(arc.centreOutput > EnlargementArcOf(level - 1).centreOutput, level % 5 == 1);
        EXPECT_NEAR(arc.radius, std::hypot(arc.centreSource, arc.centreOutput), 20);
    }
}

TEST_F(Pipeline, EyeWarpMagnifiesItsDiscInAnyLayout) {
    const auto ramps = [](int x, int y) {
        return Yuv{static_cast<uint8_t>(8 * x), static_cast<uint8_t>(8 * y), static_cast<uint8_t>(255 - 8 * y)};
    };
    for (const ZelImageFormat format : test::kYuvLayouts) {
        const PaddedImage before = PaddedImage::Painted(format, {30, 30}, ramps);
        const PaddedImage after = PaddedImage::Painted(format, {30, 30}, ramps);
        const auto warp = PlaneCountOf(format) == 1 ? WarpEyeCirclePacked : WarpEyeCircle;
        ASSERT_EQ(warp(allocator, after.view(), {{16, 16}, 5}, 128), format == ZEL_IMG_UYVY ? ZEL_INVALID_ARG : ZEL_OK);
        if (format == ZEL_IMG_UYVY) continue;

        EXPECT_EQ(after.ColorAt(17, 16).y, 128 + 6);  // From 0.79 of a pixel.
        EXPECT_EQ(after.ColorAt(15, 16).y, 128 - 7);
        EXPECT_LT(after.ColorAt(16, 22).u, before.ColorAt(16, 22).u);
        EXPECT_GT(after.ColorAt(16, 22).v, before.ColorAt(16, 22).v);
        const auto outside = [](const PaddedImage& image) {
            return test::Tabulate({30, 30}, [&](int x, int y) {
                return SquaredDistance({x, y}, {16, 16}) > 144 ? image.ColorAt(x, y).y : 0;
            });
        };
        EXPECT_EQ(outside(after), outside(before));
    }
}

TEST_F(Pipeline, CircleAtTheBorderIsSkipped) {
    AddFace({60, 60, 140, 140});
    params.circles.push_back({.centre = {100, 100}, .radius = 20, .level = 128});
    params.ctemp = 200;
    const PaddedImage expected = RoughSkin();
    ASSERT_EQ(Draw(expected.view()), ZEL_OK);

    params.circles.push_back(params.circles[0]);
    params.circles[0].centre.x = 10;
    const PaddedImage frame = RoughSkin();
    EXPECT_EQ(Draw(frame.view()), ZEL_OK);
    EXPECT_EQ(frame, expected);
}

}  // namespace
}  // namespace zel::cpudraw
