// ProcessImage: formats, the slimming mesh, the pipeline, and what only this interface can ask for.
#include <limits>
#include <optional>

#include "common/image.h"
#include "draw_fixture.h"

namespace zel::test {
namespace {

using photo::Frame;
using FrameRoad = DrawTest;

constexpr uint32_t kVideo = kDrawInputImage;
constexpr uint32_t kStill = kDrawInputImage | kDrawStill;
constexpr ZelImageFormat kFormats[] = {ZEL_IMG_NV21, ZEL_IMG_NV12, ZEL_IMG_I420, ZEL_IMG_YV12, ZEL_IMG_444_PACKED};
constexpr int kOddPadding = 5;

TEST_F(FrameRoad, AFrameThatNoEffectChangesComesBackInEveryFormat) {
    Corrections throughRgb;
    throughRgb.lightStrength = 255;  // Of the identity curve.
    const Engine engine = Create(kStill);
    for (const ZelImageFormat format : kFormats) {
        SCOPED_TRACE(testing::Message() << std::hex << format);
        const Frame frame(picture_, format, kOddPadding);
        Prepare(engine, frame);
        EXPECT_EQ(Process(engine, frame, Corrections().Slimming(0)), frame);

        const Frame converted = Process(engine, frame, throughRgb);
        EXPECT_EQ(ChangedArea(converted, frame), Rect{});
        // Only chroma that RGB cannot hold is lost.
        EXPECT_LE(LargestDifference(converted, frame), 12);
        const Shift shift = MeanShift(frame, converted, BoundsOf(frame));
        EXPECT_LT(std::abs(shift.u) + std::abs(shift.v), 0.3);
    }
}

TEST_F(FrameRoad, EveryFormatGetsTheSamePicture) {
    const Engine engine = Create(kVideo);
    const Corrections roads[] = {Corrections().Slimming(), Corrections().Skin().Slimming(),
                                 Corrections().AllPasses().Slimming()};
    for (const Corrections& params : roads) {
        Prepare(engine, frame_);
        const Frame expected = ProcessTwice(engine, frame_, params);
        EXPECT_LT(LumaPsnr(expected, frame_), 30);
        for (const ZelImageFormat format : kFormats) {
            SCOPED_TRACE(testing::Message() << "road " << &params - roads << ", format " << std::hex << format);
            const Frame frame(picture_, format, kOddPadding);
            Prepare(engine, frame);
            const Frame result = ProcessTwice(engine, frame, params);
            if (format == ZEL_IMG_444_PACKED) {
                EXPECT_GT(LumaPsnr(result, expected), 40);
            } else {
                // A texel of a chroma plane spans eight pixels, and may straddle a kink of the mesh.
                EXPECT_EQ(ChangedArea(result, expected), Rect{});
                EXPECT_LE(LargestDifference(result, expected), IsSemiPlanar(format) ? 0 : 4);
            }
        }
    }
}

TEST_F(FrameRoad, TheMeshWarpsOnceWhateverPassesRun) {
    constexpr int kShift = 6;
    const double share = static_cast<double>(kShift) / frame_.width();
    const Engine engine = CreateFor(frame_, kStill);
    for (Corrections params : {Corrections(), Corrections().Denoise(), Corrections().AllPasses()}) {
        const Frame straight = Process(engine, frame_, params);
        const Frame warped = Process(engine, frame_, params.Slimming(share));
        int largest = 0;
        for (int y = 0; y < frame_.height(); ++y) {
            for (int x = 24; x < frame_.width() - 24; ++x) {
                largest = std::max({largest, std::abs(warped.Y(x, y) - straight.Y(x + kShift, y)),
                                    std::abs(warped.V(x, y) - straight.V(x + kShift, y))});
            }
        }
        EXPECT_LE(largest, 2);
    }
}

// The frame as its textures hold it, whose sides are rounded up to multiples of 8: the last column and row of luma and
// of chroma repeat.
Frame AsPadded(const Frame& frame) {
    Frame padded((frame.width() + 7) & ~7, (frame.height() + 7) & ~7, frame.format());
    for (int y = 0; y < padded.height(); ++y) {
        for (int x = 0; x < padded.width(); ++x) {
            const int fromX = std::min(x, frame.width() - 1), fromY = std::min(y, frame.height() - 1);
            padded.Y(x, y) = frame.Y(fromX, fromY);
            padded.U(x, y) = frame.U(fromX, fromY);
            padded.V(x, y) = frame.V(fromX, fromY);
        }
    }
    return padded;
}

// The blurs of stills span a share of the picture's side, so the larger picture may differ by a level or two here and
// there.
TEST_F(FrameRoad, ThePaddingOfTheTexturesMovesNothing) {
    const Frame padded = AsPadded(frame_);
    ASSERT_TRUE(padded.width() > frame_.width() && padded.height() > frame_.height());
    Corrections params;
    params.UnderEyes().LargeEyes().Skin().Denoise();
    const Frame expected = Process(CreateFor(padded, kStill), padded, params);
    EXPECT_LE(LargestDifference(Process(CreateFor(frame_, kStill), frame_, params), expected), 2);
}

TEST_F(FrameRoad, VideoWithSlimmingAndDenoisingShowsTheFrame) {
    const Engine engine = CreateFor(frame_, kVideo);
    const Frame slimmed = ProcessTwice(engine, frame_, Corrections().Slimming());
    EXPECT_GT(LumaPsnr(ProcessTwice(engine, frame_, Corrections().Slimming().Denoise()), slimmed), 50);
}

TEST_F(FrameRoad, AnEarlyReturnDropsThePendingFrame) {
    const Frame other(photo::Mirror(picture_));
    const CorrectionParams tint = Corrections().Tint();
    Corrections unanalysed = Corrections().Tint();
    unanalysed.analysed = false;
    Corrections faceless = Corrections().Tint();
    faceless.needsCorrection = false;

    const Engine engine = CreateFor(frame_, kVideo);
    for (const Corrections& idle : {unanalysed, faceless, Corrections(), Corrections().Denoise()}) {
        EXPECT_EQ(Process(engine, frame_, tint), frame_);
        EXPECT_GT(LumaPsnr(Process(engine, other, tint), frame_), 20);
        EXPECT_EQ(Process(engine, other, idle), other);
    }
}

TEST_F(FrameRoad, AnUploadAheadServesTheNextCallAlone) {
    const Engine engine = Create(kStill);
    for (const ZelImageFormat format : {ZEL_IMG_NV21, ZEL_IMG_444_PACKED}) {
        const Frame frame(picture_, format);
        const Frame other(photo::Mirror(picture_), format);
        const ZelImage image = frame.image();
        Prepare(engine, frame);
        for (const Corrections& params : {Corrections().Slimming(), Corrections().Tint()}) {
            const Frame expected = Process(engine, frame, params);
            ASSERT_EQ(engine->ops->ZelDrawPreProcess(engine.get(), &image), ZEL_OK);
            EXPECT_EQ(Process(engine, other, params), expected);

            ASSERT_EQ(engine->ops->ZelDrawPreProcess(engine.get(), &image), ZEL_OK);
            Process(engine, frame, Corrections());
            EXPECT_NE(Process(engine, other, params), expected);
        }
    }
}

TEST_F(FrameRoad, AVideoFrameOfAnotherSizeIsScaledAndBack) {
    const Engine engine = Create(kVideo);
    for (const ZelImageFormat format : kFormats) {
        const Frame large(photo::Resize(picture_, 2 * picture_.width, 2 * picture_.height), format, kOddPadding);
        Prepare(engine, Frame(picture_, format));
        const Frame tinted = ProcessTwice(engine, large, Corrections().Tint());
        EXPECT_GT(LumaPsnr(tinted, large), 24);
        EXPECT_GT(MeanShift(large, tinted, BoundsOf(large)).u, 3);
    }
    const Frame unscalable(2 * picture_.width, 2 * picture_.height, ZEL_IMG_I420);
    const ZelImage image = unscalable.image();
    const CorrectionParams params = Corrections().Tint();
    EXPECT_EQ(engine->ops->ProcessImage(engine.get(), &image, &params, 0, 0), ZEL_INVALID_ARG);
}

TEST_F(FrameRoad, TheSkinMapFadesOverFramesButNotOverAPause) {
    const Frame grey(photo::Picture(frame_.width(), frame_.height(), {120, 130, 200}));
    Corrections params;
    params.levels[0].skto = 255;
    const Engine engine = CreateFor(frame_, kVideo);
    const Frame fresh = ProcessTwice(engine, frame_, params);
    const Rect face = params.faces[0].rect;
    const double fullLift = MeanShift(frame_, fresh, face).y;
    EXPECT_GT(fullLift, 10);

    for (int i = 0; i < 8; ++i) Process(engine, grey, params);
    EXPECT_NEAR(MeanShift(frame_, ProcessTwice(engine, frame_, params), face).y, fullLift / 2, 1);

    Prepare(engine, frame_);
    EXPECT_EQ(ProcessTwice(engine, frame_, params), fresh);
}

TEST_F(FrameRoad, SmallGpusAndBandsGiveTheSamePicture) {
    const CorrectionParams params = Corrections().Curves().Skin();
    const Frame expected = Process(CreateFor(frame_, kStill), frame_, params);
    const Engine tiled = CreateFor(frame_, kStill | kDrawTiled | kDrawRebuildCache);
    EXPECT_LE(LargestDifference(Process(tiled, frame_, params), expected), 1);

    const ScopedGlLimit smallGpu(GL_MAX_FRAGMENT_UNIFORM_VECTORS, 256);
    EXPECT_LE(LargestDifference(Process(CreateFor(frame_, kStill), frame_, params), expected), 1);
}

TEST_F(FrameRoad, AColorEffectTakesItsTableAndReplacesTheTint) {
    // Each table turns everything into a grey that tells its number.
    for (int table = 0; table < kColorEffectCount; ++table) {
        tuning_.colorFilters.lut_3D_effect[table].fill(static_cast<uint8_t>(10 * table));
    }
    const Engine engine = CreateFor(frame_, kStill);
    for (const auto& [effect, table] : {std::pair{1, 1}, {21, 21}, {16, 9}, {22, 0}, {-1, 0}}) {
        EXPECT_EQ(Process(engine, frame_, Corrections().Tint(), effect).Y(100, 70), 10 * table) << effect;
    }
    EXPECT_NEAR(Process(engine, frame_, Corrections(), 2, 128).Y(100, 70), (frame_.Y(100, 70) + 20) / 2, 2);
}

TEST_F(FrameRoad, TheOverlayMarksLandmarksOrElseBoxes) {
    const auto isYellow = [](const Frame& frame, Point at) { return frame.Y(at.x, at.y) == 226; };
    Corrections params;
    params.lightStrength = 1;
    CorrectionFace& face = params.faces[0];
    const Engine engine = CreateFor(frame_, kStill);
    engine->ops->ZelDrawSetShowFaceRectangles(engine.get(), 0, 1);
    EXPECT_TRUE(isYellow(Process(engine, frame_, params), face.points[kNoseTip]));
    EXPECT_EQ(Process(engine, frame_, Corrections().Slimming(0)), frame_) << "no pass, no overlay";

    face.points = {};
    const Frame boxed = Process(engine, frame_, params);
    EXPECT_TRUE(isYellow(boxed, {face.eyes[0].centre().x, face.eyes[0].y}));
    EXPECT_EQ(boxed.Y(face.rect.x, face.rect.centre().y), 150) << "the luma of green";

    engine->ops->ZelDrawSetShowFaceRectangles(engine.get(), 0, 0);
    EXPECT_EQ(ChangedArea(Process(engine, frame_, params), frame_), Rect{});
}

// A blur weight is a share of the frame's shorter side: one of ten already blurs far past the frame, as a huge one
// does.
constexpr float kBeyondTheFrame = 10;
// The shipped small blur takes in less than a pixel of the test's frame, and would leave the detail shares nothing to
// keep.
constexpr float kSmallBlurThatLeavesDetail = 0.03f;

// One value that the analysis or the tuning may give out of range: a key of the skin pass's tuning, or a setter of
// the parameters.
struct WildSetting {
    const char* name;
    float SmoothingToningTuning::*key;
    void (*put)(Corrections& params, float value);
    // What a huge value is drawn near: the plain picture, or for a value that no bound brings near it, this one's.
    std::optional<float> hugeDrawnAs = std::nullopt;
};

const WildSetting kWildSettings[] = {
    // The detail that smoothing keeps is what the small blur takes away: a huge one keeps the whole picture.
    {"small blur weight", &SmoothingToningTuning::Smoothing_Still_Sharpening_BlurYsmall_Weight, nullptr,
     kBeyondTheFrame},
    {"medium blur weight", &SmoothingToningTuning::Smoothing_Still_Sharpening_BlurYmedium_Weight, nullptr},
    {"chroma blur weight", &SmoothingToningTuning::Smoothing_Still_Sharpening_BlurUV_Weight, nullptr},
    {"guided kernel weight", &SmoothingToningTuning::Smoothing_Still_GuidedFiltering_Kernel_Weight, nullptr},
    {"guided epsilon", &SmoothingToningTuning::Smoothing_Still_GuidedFiltering_Epsilon, nullptr},
    {"slimming share", nullptr, [](Corrections& params, float value) { params.Slimming(value); }},
    {"face details", nullptr, [](Corrections& params, float value) { params.faceDetails = value; }},
    {"image details", nullptr, [](Corrections& params, float value) { params.imageDetails = value; }},
    {"toning weight", nullptr, [](Corrections& params, float value) { params.skinTone.toningWeight = value; }},
    {"luma floor", nullptr, [](Corrections& params, float value) { params.skinTone.lumaFloor = value; }},
    {"circle weight", nullptr, [](Corrections& params, float value) { params.circles[0].weight = value; }},
};

// Values out of range do no harm: NaN and negative ones are drawn as 0 is, and a huge one near what the plain values
// give, or a value past its last bound. The tint and the colour curves, which no wild value reaches, are drawn all the
// same. Each value is wild alone, so that one that turns an effect off hides no other, and then all are at once.
TEST_F(FrameRoad, WildValuesAreDrawnWithoutHarm) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const Frame small(64, 64);  // which the face overhangs
    tuning_.smoothingToning.Smoothing_Still_Sharpening_BlurYsmall_Weight = kSmallBlurThatLeavesDetail;
    const Engine plainEngine = CreateFor(frame_, kStill);
    // Draws with each of `wild` set to `value`.
    const auto drawWith = [&](const Frame& frame, std::span<const WildSetting> wild, float value) {
        Corrections params;
        params.AllPasses().Slimming();
        for (const WildSetting& setting : wild) {
            if (setting.put) setting.put(params, value);
        }
        params.sktoty = 200;
        params.faces[0].rect = {-kMaxFaceCoordinate, 5, kMaxFaceCoordinate, -7};
        params.regions[0].corners[1].x = kMaxFaceCoordinate;
        params.circles[0].centre = {3, -9};
        params.circles[0].radius = kMaxFaceCoordinate;
        params.gridRows = 1;
        if (std::ranges::none_of(wild, &WildSetting::key)) {
            Prepare(plainEngine, frame);
            return Process(plainEngine, frame, params);
        }
        const ZelTuningInterface base = tuning_;
        for (const WildSetting& setting : wild) {
            if (setting.key) tuning_.smoothingToning.*setting.key = value;
        }
        const Engine engine = CreateFor(frame, kStill);  // which keeps a copy of the tuning
        tuning_ = base;
        return Process(engine, frame, params);
    };
    const Frame plain = drawWith(frame_, {}, 0);
    EXPECT_GT(MeanShift(frame_, plain, BoundsOf(frame_)).v, 3);
    for (const WildSetting& wild : kWildSettings) {
        SCOPED_TRACE(wild.name);
        const std::span alone(&wild, 1);
        const Frame none = drawWith(frame_, alone, 0.0f);
        EXPECT_GT(MeanShift(frame_, none, BoundsOf(frame_)).v, 3);
        for (const float value : {kNan, -5.0f})
            EXPECT_EQ(LargestDifference(drawWith(frame_, alone, value), none), 0) << value;
        const Frame hugeDrawnAs = wild.hugeDrawnAs ? drawWith(frame_, alone, *wild.hugeDrawnAs) : plain;
        EXPECT_GT(LumaPsnr(drawWith(frame_, alone, 1e30f), hugeDrawnAs), 30);
        for (const float value : {kNan, 0.0f, -5.0f, 1e30f}) drawWith(small, alone, value);
    }

    // All at once, as the analysis and the tuning may give them together.
    SCOPED_TRACE("every value at once");
    const Frame none = drawWith(frame_, kWildSettings, 0.0f);
    EXPECT_GT(MeanShift(frame_, none, BoundsOf(frame_)).v, 3);
    for (const float value : {kNan, -5.0f})
        EXPECT_EQ(LargestDifference(drawWith(frame_, kWildSettings, value), none), 0) << value;
    EXPECT_GT(LumaPsnr(drawWith(frame_, kWildSettings, 1e30f), plain), 30);
    for (const float value : {kNan, 0.0f, -5.0f, 1e30f}) drawWith(small, kWildSettings, value);
}

// The toning saturation of the skin type in use: a NaN one is drawn as none, and a real one is drawn.
TEST_F(FrameRoad, NanToningSaturationIsDrawnAsNone) {
    const auto drawWith = [&](float saturation) {
        Corrections params;
        params.Skin();
        params.sktoty = 0;
        ToningTypeTuning& type = tuning_.smoothingToning.toningTypes[0];
        type.Toning_Still_Saturation_U = type.Toning_Still_Saturation_V = saturation;
        return Process(CreateFor(frame_, kStill), frame_, params);  // which keeps a copy of the tuning
    };
    const Frame none = drawWith(0);
    EXPECT_EQ(LargestDifference(drawWith(std::numeric_limits<float>::quiet_NaN()), none), 0);
    EXPECT_GT(LargestDifference(drawWith(1), none), 0);
}

TEST_F(FrameRoad, SteadyVideoCreatesNothing) {
    for (const uint32_t downloader : {0, 1, 2}) {
        const Engine engine = CreateFor(frame_, kVideo | downloader << 20);
        const CorrectionParams params = Corrections().AllPasses().Slimming();
        for (int i = 0; i < 3; ++i) Process(engine, frame_, params, 3);

        const int objects = GeneratedGlObjectCount();
        const long allocations = allocator_.requests();
        for (int i = 0; i < 3; ++i) Process(engine, frame_, params, 3);
        EXPECT_EQ(GeneratedGlObjectCount(), objects) << downloader;
        EXPECT_EQ(allocator_.requests(), allocations) << downloader;
    }
}

}  // namespace
}  // namespace zel::test
