// GPU drawing as a camera sees it: through the public interface, with the analysis engine's own parameters.
#include <filesystem>
#include <thread>

#include "glsupport/gl_test.h"
#include "measures.h"
#include "photo/engine.h"
#include "support/portrait.h"
#include "support/shipped_tuning.h"

#include <gtest/gtest.h>

namespace zel::test {
namespace {

using photo::Frame;
using photo::Look;

constexpr Portrait kPortrait{.size = {384, 320}, .scale = 2};
constexpr int kGrain = 5;

// By then the levels have faded in and the curves have converged.
constexpr int kSettlingFrames = 24;

// Sets one field, chosen by a pointer to member, and leaves the rest of the look at its defaults,
// so a test sees that effect alone.
Look FaceLook(uint8_t FaceEffectConfig::*effect, uint8_t level = 255) {
    Look look;
    look.face.*effect = level;
    return look;
}

Look GlobalLook(uint8_t CpuEngineSettings::*effect, uint8_t level = 255) {
    Look look;
    look.global.*effect = level;
    return look;
}

// `skto` is the strength and `sktoty` the kind: 0 whitens, 1 tans, 2 reddens, and 3 is expected to
// change nothing.
Look ToningLook(uint8_t type) {
    Look look = FaceLook(&FaceEffectConfig::skto);
    look.global.sktoty = type;
    return look;
}

// Many effects at once, none at its full level, so that one picture goes through many drawing
// steps.
Look FullLook() {
    Look look;
    look.face.sksm = look.face.skto = look.face.slim = look.face.eenl = look.face.ecirc = look.face.threeDlk = 200;
    look.global.sl = look.global.sc = look.global.ctemp = look.global.dn = 150;
    return look;
}

// A square of `side` pixels of the astronaut's photograph about one of its places.
Rect Patch(double x, double y, int side) {
    // Half the side in frame pixels: a side of 10 at scale 2 gives a reach of 10 and thus a square
    // of 20 by 20.
    const int reach = static_cast<int>(side * kPortrait.scale / 2);
    return Rect::At(kPortrait.Map(x, y), {}).GrownBy(reach, reach);
}

const Rect kCheek = Patch(247, 122, 10);
const Rect kEye = Patch(204, 101, 8);
const Rect kBackground = Patch(305, 135, 20);  // A wall of nearly her colour.
const Rect kCollar = Patch(270, 195, 8);

// Has no GL context of its own, unlike GlTest, so the engines must bring theirs. Each test starts
// with an empty cache directory, which every engine it creates finds through the tuning.
class Camera : public testing::Test {
protected:
    ~Camera() override { std::filesystem::remove_all(cacheDirectory_); }

    photo::Engine Create(const Frame& frame, uint32_t flags) const { return {frame, flags, tuning_}; }

    // What `calls` calls with copies of the frame end in.
    static Frame Draw(photo::Engine& engine, const Look& look, const Frame& frame, int calls = 1,
                      const Portrait& portrait = kPortrait) {
        EXPECT_EQ(engine.Configure(look), ZEL_OK);
        Frame result = frame;
        for (int i = 0; i < calls; ++i) {
            // Process draws into the frame it is given, so each call starts from a fresh copy;
            // otherwise the effects would pile up.
            result = frame;
            EXPECT_EQ(engine.Process(result, {portrait.Face()}), ZEL_OK);
        }
        return result;
    }

    static std::string MakeCacheDirectory() {
        std::string path = testing::TempDir() + "zel_shader_cache_XXXXXX";
        return mkdtemp(path.data());
    }

    const std::string cacheDirectory_ = MakeCacheDirectory();
    // Must stay below cacheDirectory_, from which it is initialised.
    const std::string tuning_ = WithKey(TuningXml(), "Bin_File_Saving_Path", cacheDirectory_);
    // The grain gives smoothing and denoising some fine detail to remove.
    const Frame frame_ = WithGrain(Frame(kPortrait.Draw()), kGrain);
};

TEST_F(Camera, SmokeOneSmallFrameIsTinted) {
    constexpr Portrait kTiny{.size = {96, 96}, .scale = 0.75};
    const Frame frame(kTiny.Draw());
    Look look = FaceLook(&FaceEffectConfig::eenl);
    look.global.ctemp = 255;
    photo::Engine engine = Create(frame, ZEL_FLAG_STILL);
    const Frame tinted = Draw(engine, look, frame, 1, kTiny);
    // A high `ctemp` tints towards blue and so raises U. The PSNR below only makes sure that the
    // picture is still recognisable.
    EXPECT_GT(MeanShift(frame, tinted, BoundsOf(frame)).u, 4);
    EXPECT_GT(LumaPsnr(frame, tinted), 20);
}

// Draws every look with both engines and holds the GPU's frame against the CPU's. The PSNR limits
// how far the frames lie apart, but a weak effect would pass it even if the GPU drew nothing; the
// correlation therefore compares the changes that each made to the input.
TEST_F(Camera, StillsAgreeWithCpuDrawing) {
    struct Case {
        const char* name;
        Look look;
        double psnr = 35;  // of luma
        double correlation = 0.8;
    };
    // Smoothing must follow the CPU to its working frame's samples and its rounding, or grain shows through.
    const Case cases[] = {
        {"light", GlobalLook(&CpuEngineSettings::sl)},
        {"colour", GlobalLook(&CpuEngineSettings::sc)},
        {"warm tint", GlobalLook(&CpuEngineSettings::ctemp, 40)},
        {"cool tint", GlobalLook(&CpuEngineSettings::ctemp, 255)},
        {"white toning", ToningLook(0)},
        {"tan toning", ToningLook(1)},
        {"red toning", ToningLook(2)},
        {"eye circles", FaceLook(&FaceEffectConfig::ecirc)},
        {"smoothing", FaceLook(&FaceEffectConfig::sksm), 50, 0.9},
        {"light smoothing", FaceLook(&FaceEffectConfig::sksm, 80), 50, 0.9},
        {"slimming", FaceLook(&FaceEffectConfig::slim)},
    };
    // Large enough for the CPU's small blur to span more than a pixel and for smoothing to work on a reduced frame;
    // underexposed, so that smart light has work.
    constexpr Portrait kLarger{.size = {800, 650}, .scale = 3.9};
    photo::Picture picture = kLarger.Draw();
    for (photo::Color& pixel : picture.pixels) {
        // Squeezes 0 to 255 into 8 to 199: darker, but with no pure black.
        for (uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) *channel = 8 + *channel * 3 / 4;
    }
    const Frame frame = WithGrain(Frame(picture), 2);
    // One engine of each kind serves all the cases, so nothing of an earlier look may show in a
    // later one.
    photo::Engine gpu = Create(frame, ZEL_FLAG_STILL);
    photo::Engine cpu = Create(frame, photo::kCpuStill);
    for (const Case& test : cases) {
        const Frame drawn = Draw(gpu, test.look, frame, 1, kLarger);
        const Frame expected = Draw(cpu, test.look, frame, 1, kLarger);
        EXPECT_GE(LumaPsnr(drawn, expected), test.psnr) << test.name;
        EXPECT_GE(ChangeCorrelation(frame, drawn, expected), test.correlation) << test.name;
    }
}

TEST_F(Camera, EachEffectChangesItsOwnPixelsInItsOwnDirection) {
    const ZelFace face = kPortrait.Face();
    const auto rectOf = [](const ZelRect& rect) { return Rect{rect.x, rect.y, rect.width, rect.height}; };
    const Rect eyes = Union(rectOf(face.eyes[0]), rectOf(face.eyes[1]));
    const int eyeWidth = face.eyes[0].width;

    for (const uint32_t mode : {uint32_t{ZEL_FLAG_STILL}, photo::kVideo}) {
        SCOPED_TRACE(mode == photo::kVideo ? "video" : "still");
        // A new engine for each look, as a video engine carries its levels over from call to call
        // and would blend one effect into the next.
        const auto draw = [&](const Look& look) {
            photo::Engine engine = Create(frame_, mode);
            return Draw(engine, look, frame_, mode == photo::kVideo ? kSettlingFrames : 1);
        };

        const Frame whitened = draw(ToningLook(0));
        EXPECT_GT(MeanShift(frame_, whitened, kCheek).y, 10);
        // The collar is not skin, so toning must leave it nearly as it was.
        EXPECT_LT(MeanShift(frame_, whitened, kCollar).y, 3);
        EXPECT_LT(MeanShift(frame_, draw(ToningLook(1)), kCheek).y, -10);
        EXPECT_EQ(ChangedArea(frame_, draw(ToningLook(3))), Rect{});

        const Frame rested = draw(FaceLook(&FaceEffectConfig::ecirc));
        const Rect lightened = ChangedArea(frame_, rested);
        // The change may reach one eye width to either side and two below, but not above the eyes.
        EXPECT_TRUE(Rect::FromEdges(eyes.x - eyeWidth, eyes.y, eyes.right() + eyeWidth, eyes.bottom() + 2 * eyeWidth)
                        .Contains(lightened));
        // The limit is low because the mean is taken over the whole enclosing rectangle, including
        // pixels that did not change.
        EXPECT_GT(MeanShift(frame_, rested, lightened).y, 0.3);

        // The dark irises grow.
        const Frame wideEyed = draw(FaceLook(&FaceEffectConfig::eenl));
        // Enlarging may move pixels up to one eye width around the eyes and none beyond.
        EXPECT_TRUE(eyes.GrownBy(eyeWidth, eyeWidth).Contains(ChangedArea(frame_, wideEyed)));
        EXPECT_LT(MeanShift(frame_, wideEyed, kEye).y, -3);

        // 0 is the warm end of the scale and 255 the cool one; warmth shows as a higher V.
        const Shift warm = MeanShift(frame_, draw(GlobalLook(&CpuEngineSettings::ctemp, 0)), BoundsOf(frame_));
        EXPECT_GT(warm.v, 10);
    }
}

TEST_F(Camera, SlimmingDrawsTheJawInwards) {
    const ZelPoint jaw = kPortrait.Face().points[kRightJawLower];
    for (const uint32_t mode : {uint32_t{ZEL_FLAG_STILL}, photo::kVideo}) {
        Frame marked = frame_;
        // A black line two pixels wide through the jaw point, which the warp must carry along.
        for (int y = 0; y < marked.height(); ++y) marked.Y(jaw.x, y) = marked.Y(jaw.x + 1, y) = 0;
        photo::Engine engine = Create(marked, mode);
        Frame slim =
            Draw(engine, FaceLook(&FaceEffectConfig::slim), marked, mode == photo::kVideo ? kSettlingFrames : 1);
        const uint8_t* row = &slim.Y(0, jaw.y);
        // Finds the darkest pixel of the row within 16 pixels of the jaw. Inwards is to the left
        // here: with the line at 250 and 251, it must now start at 248 or further left.
        EXPECT_LT(std::min_element(row + jaw.x - 16, row + jaw.x + 16) - row, jaw.x - 1) << mode;
    }
}

TEST_F(Camera, The3DLookDeepensTheShadingOfTheFaceAlone) {
    photo::Engine engine = Create(frame_, ZEL_FLAG_STILL);
    const Frame shaded = Draw(engine, FaceLook(&FaceEffectConfig::threeDlk), frame_);
    EXPECT_LT(MeanShift(frame_, shaded, Patch(204, 101, 3)).y, -2) << "the iris";
    // Exactly 0: outside the face not even rounding may change the mean.
    EXPECT_EQ(MeanShift(frame_, shaded, kBackground).y, 0);
}

TEST_F(Camera, DenoisingCalmsStillsAndKeepsTheirEdges) {
    photo::Engine engine = Create(frame_, ZEL_FLAG_STILL);
    const Frame calm = Draw(engine, GlobalLook(&CpuEngineSettings::dn), frame_);
    EXPECT_LT(FineDetail(calm, kBackground), 0.4 * FineDetail(frame_, kBackground));
    const Frame clean(kPortrait.Draw());
    // The frame without grain is the ideal. A plain blur would also pass the check above, but by
    // washing out edges it would move away from this ideal.
    EXPECT_GT(LumaPsnr(calm, clean), LumaPsnr(frame_, clean));
}

TEST_F(Camera, VideoSmoothingHalvesTheCheeksDetailAndHoldsStill) {
    Look look = FaceLook(&FaceEffectConfig::sksm);
    // Smoothing as for stills also smooths the wall, which has nearly her colour, at a third of the level; on a frame
    // this small no fine detail comes back. It must do so as CPU drawing does.
    photo::Engine cpu = Create(frame_, photo::kCpuStill);
    // The share of the wall's fine detail that CPU smoothing leaves, taken as the measure for the
    // second mode below.
    const double cpuBackground = FineDetail(Draw(cpu, look, frame_), kBackground) / FineDetail(frame_, kBackground);
    for (const uint32_t flags : {photo::kVideo, uint32_t{ZEL_FLAG_DRAW_OPTION}}) {
        SCOPED_TRACE(flags);
        photo::Engine engine = Create(frame_, flags);
        const Frame smooth = Draw(engine, look, frame_, kSettlingFrames);
        // 1 means that an area kept all its fine detail, 0.5 that it lost half.
        const auto kept = [&](const Rect& area) { return FineDetail(smooth, area) / FineDetail(frame_, area); };
        EXPECT_LT(kept(kCheek), 0.5);
        EXPECT_GT(kept(kEye), 0.8);
        if (flags == photo::kVideo) {
            EXPECT_GT(kept(kBackground), 0.9);
        } else {
            EXPECT_NEAR(kept(kBackground), cpuBackground, 0.1);
        }
        // Once settled, further calls with the same frame may differ by one level at most, or a
        // still scene would flicker.
        for (int i = 0; i < 3; ++i) EXPECT_LE(LargestDifference(Draw(engine, look, frame_), smooth), 1);
    }
}

TEST_F(Camera, VideoSmoothingKeepsTheLinesOfADarkFace) {
    photo::Picture picture = kPortrait.Draw();
    for (photo::Color& pixel : picture.pixels) {
        // A third of the brightness: 240 becomes 80.
        for (uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) *channel /= 3;
    }
    Frame lined(picture);
    constexpr int kDepth = 20;
    // The top is rounded down to an even row, so 137 becomes 136 and the six rows make three whole
    // pairs.
    const Rect line{kCheek.x, kCheek.centre().y & ~1, kCheek.width, 6};
    for (int y = line.y; y < line.bottom(); ++y) {
        for (int x = line.x; x < line.right(); ++x) lined.Y(x, y) -= kDepth;
    }
    photo::Engine engine = Create(lined, photo::kVideo);
    const Frame smooth = Draw(engine, FaceLook(&FaceEffectConfig::sksm), lined, kSettlingFrames);
    // Without this, an engine that did no smoothing at all would pass the next check.
    EXPECT_NE(smooth, lined);
    // The line may lighten by less than a third of its depth of 20, so over two thirds of it
    // remains.
    EXPECT_LT(MeanShift(lined, smooth, line).y, kDepth / 3.0);
}

TEST_F(Camera, VideoSmoothingKeepsTheEyesOfASmallHazyFace) {
    constexpr Portrait kSmall{.size = {160, 128}, .scale = 0.6};
    Frame hazy(kSmall.Draw());
    for (int y = 0; y < hazy.height(); ++y) {
        // Haze: luma is squeezed into 64 to 127, a quarter of the contrast, which makes the eyes
        // easy to mistake for grain.
        for (int x = 0; x < hazy.width(); ++x) hazy.Y(x, y) = 64 + hazy.Y(x, y) / 4;
    }
    photo::Engine engine = Create(hazy, photo::kVideo);
    const Frame smooth = Draw(engine, FaceLook(&FaceEffectConfig::sksm), hazy, kSettlingFrames, kSmall);
    const Rect eye = Rect::At(kSmall.Map(204, 101), {}).GrownBy(4, 3);
    EXPECT_NE(smooth, hazy);
    EXPECT_GT(FineDetail(smooth, eye), 0.7 * FineDetail(hazy, eye));
}

TEST_F(Camera, FromTheThirdCallVideoReturnsThePreviousFrame) {
    photo::Engine engine = Create(frame_, photo::kVideo);
    // Gives each call its own luma, 20, 60, 100 and so on up to 220, so that a returned frame
    // tells which call it belongs to.
    const auto markOf = [](int call) { return static_cast<uint8_t>(20 + 40 * call); };
    for (int call = 0; call < 6; ++call) {
        Frame marked = frame_;
        // A pixel in the corner, far from the eyes that the look enlarges, so its value comes
        // through unchanged.
        marked.Y(2, 2) = markOf(call);
        const Frame returned = Draw(engine, FaceLook(&FaceEffectConfig::eenl), marked);
        // The six calls return frames 0, 1, 1, 2, 3 and 4: the third repeats the second, and from
        // there on the output is one behind.
        EXPECT_EQ(returned.Y(2, 2), markOf(call < 2 ? call : call - 1)) << call;
    }
}

TEST_F(Camera, TheThreeDownloadersGiveTheSameBytes) {
    // The chroma planes are 101 by 77, odd both ways, which shows errors in how a downloader packs
    // or pads its rows.
    constexpr Portrait kOddSized{.size = {202, 154}, .scale = 1.25};
    for (const ZelImageFormat format : {ZEL_IMG_NV21, ZEL_IMG_NV12, ZEL_IMG_I420, ZEL_IMG_YV12, ZEL_IMG_444_PACKED}) {
        SCOPED_TRACE(testing::Message() << std::hex << format);
        const Frame frame(kOddSized.Draw(), format, 3);
        const auto draw = [&](uint32_t downloader) {
            photo::Engine engine = Create(frame, downloader << 20);
            return Draw(engine, FullLook(), frame, 3, kOddSized);
        };
        const Frame first = draw(0);
        EXPECT_NE(first, frame);
        // Together with the line above: something was drawn, and it still resembles the input.
        // Three equally broken results would otherwise agree.
        EXPECT_GT(LumaPsnr(first, frame), 20);
        EXPECT_EQ(draw(1), first);
        EXPECT_EQ(draw(2), first);
    }
}

TEST_F(Camera, APreviewAndAStillEngineWorkSideBySide) {
    const Look look = GlobalLook(&CpuEngineSettings::ctemp, 220);
    const bool cached = DriverGivesProgramBinaries();
    for (const bool previewGoesFirst : {true, false}) {
        // Optionals, so that either engine can be destroyed while the other lives on.
        std::optional preview = Create(frame_, photo::kVideo);
        const int compiled = CompiledShaderCount();
        std::optional still = Create(frame_, ZEL_FLAG_STILL);
        if (cached) {
            EXPECT_EQ(CompiledShaderCount(), compiled) << "the second start loads the cache";
        }

        Frame previewed = frame_;
        // The other thread writes `previewed`, which this one reads only after the join.
        std::thread camera([&] { previewed = Draw(*preview, look, frame_, 4); });
        const Frame shot = Draw(*still, look, frame_, 2);
        camera.join();
        EXPECT_NE(shot, frame_);
        // Comparable although video runs one frame behind, because every call gets the same frame.
        EXPECT_EQ(previewed, shot);

        (previewGoesFirst ? preview : still).reset();
        // The engine that is left must draw as before, whichever of the two went first.
        EXPECT_EQ(Draw(previewGoesFirst ? *still : *preview, look, frame_, 3), shot);
    }
}

TEST_F(Camera, AStillGetsCpuEffectsBeforeAndAfterTheGpus) {
    Frame spotted(kPortrait.Draw());
    const Point spot = kCheek.centre();
    for (int y = -2; y <= 2; ++y) {
        // A dark disc of 21 pixels: the 5 by 5 square without its corners, where 4 + 4 exceeds 5.
        for (int x = -2; x <= 2; ++x) spotted.Y(spot.x + x, spot.y + y) -= x * x + y * y <= 5 ? 60 : 0;
    }
    Look look = GlobalLook(&CpuEngineSettings::ctemp, 200);
    photo::Engine engine = Create(spotted, ZEL_FLAG_STILL);
    // Drawn with the tint alone as the reference, so that the comparisons below show just what the
    // two added effects do.
    const Frame tinted = Draw(engine, look, spotted);
    look.face.spotrem = look.face.lipsperf = 255;
    const Frame all = Draw(engine, look, spotted);

    // More than 25 of the 60 levels that the spot was darkened by must come back.
    EXPECT_GT(all.Y(spot.x, spot.y), tinted.Y(spot.x, spot.y) + 25);
    // The added effects must leave the tint of the wall exactly as it was.
    EXPECT_EQ(MeanShift(tinted, all, kBackground).u, 0);
    const ZelPoint lip = kPortrait.Face().points[kLowerLipCentre];
    EXPECT_GT(all.V(lip.x, lip.y - 3), tinted.V(lip.x, lip.y - 3));
}

TEST_F(Camera, HalfSizeVideoMarksTheFaceWhereItIs) {
    constexpr Portrait kLarge{.size = {1280, 720}, .scale = 4};
    const Frame frame(kLarge.Draw());
    photo::Engine engine = Create(frame, ZEL_FLAG_HALF_SIZE);
    ZelEngineCtx_SetShowFaceRectangles(engine.get(), 1, 0);
    const Frame marked = Draw(engine, FaceLook(&FaceEffectConfig::eenl), frame, 3, kLarge);

    // Column and row 101 belong to the block that starts at 100, so the marked frame repeats the
    // sample from there.
    EXPECT_EQ(marked.Y(101, 101), frame.Y(100, 100)) << "each drawn pixel fills four";
    const ZelPoint nose = kLarge.Face().points[kNoseTip];
    // Neutral chroma is 128; a U this low at the tip of the nose can only come from the mark drawn
    // over the face.
    EXPECT_LT(marked.U(nose.x, nose.y), 64) << "yellow";
}

}  // namespace
}  // namespace zel::test
