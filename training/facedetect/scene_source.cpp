/*
 * Stages scenes from portraits and backgrounds, and cuts one recipe's training windows from them.
 * For a face, StageTarget paints a portrait into a window chosen beforehand, and Cut takes that
 * window out. For the other side, FindMistakes composes a scene, notes where its faces or eyes
 * lie, scans it with the cascade and keeps accepted windows that Shows does not match to any of
 * them. The constructor fills the lists of portraits; drawing and mining only read them, and keep
 * their working buffers local or one to a thread.
 */
#include "facedetect/scene_source.h"

#include <algorithm>
#include <stdexcept>

#include "facedetect/cascade/soft_cascade.h"
#include "facedetect/patterns.h"

namespace facetrain {
namespace {

constexpr zel::Size kSceneSize{320, 240};
constexpr int kSidesPerScene = 5;
constexpr float kGridStep = 0.095f;  // Window sides, as in the detector's scan.
constexpr int kLeastGridStep = 4;
constexpr float kTypicalSide = 36;  // Of the windows for which backgrounds are shown at about their own size.

// The upper part of the eye locator's crop, and the face window in it.
constexpr zel::Size kEyeCropSize{132, 96};
// The face window runs from 14 to 118 both ways, so its lowest 22 rows fall below the crop's 96.
constexpr Vector kEyeCropFaceCentre{66, 66};
constexpr float kEyeCropFaceSide = 104;
constexpr int kEyeGridStep = 2;
// Window sides: a window further from an eye than this should be rejected. Well beyond the eye windows' jitter, or the
// windows that hold an eye off their middle are learnt as mistakes.
constexpr float kEyeReach = 0.25f;
constexpr float kFarEyeHiddenYaw = 50;  // Degrees.

// Whole heads are few, and the only source of hair, necks and clothes.
constexpr int kMarginTargetWeight = 2;
constexpr int kMarginBystanderWeight = 12;

// The mirror comes first, then the quarter turns: group 5 is mirrored and then turned by 180
// degrees.
Affine SymmetryOf(int group) {
    return Affine::Turn(90.0f * static_cast<float>(group / 2)) * Affine::Mirror(group % 2 == 1);
}

// Pixel coordinates name the middles of pixels: a side of 36 at corner 1 covers 1 to 36, with its
// centre at 18.5.
Vector CentreOf(const Window& window) {
    const float half = static_cast<float>(window.side - 1) / 2;
    return {static_cast<float>(window.corner.x) + half, static_cast<float>(window.corner.y) + half};
}

// Slightly other proportions make another person.
Affine RandomBuild(Random& random) {
    const float stretch = std::exp(random.Normal(0.025f));
    return Affine::Scale(stretch, 1 / stretch) * Affine::Shear(random.Normal(0.025f));
}

Affine RandomJitter(const Jitter& jitter, Random& random) {
    // Three in ten targets lie within half the shift and scale, which puts more of them near the
    // ideal place. The roll keeps its full range.
    const float amount = random.Chance(0.3f) ? 0.5f : 1;
    const Vector shift{random.Within(amount * jitter.shift), random.Within(amount * jitter.shift)};
    const float scale = std::exp(random.Within(amount * jitter.scale));
    return Affine::Shift(shift) * Affine::Scale(scale) * Affine::Turn(random.Within(jitter.roll));
}

// The windows of usable contrast on a grid of random phase.
std::vector<fd::SiftedWindow> LayGrid(const fd::WindowContext& context, fd::WindowPart part, int step, Random& random) {
    const int side = context.windowPixels();
    // The phase starts at 1, not 0, because CutSample also takes the row above and the column to
    // the left of a window.
    const zel::Point phase{random.Between(1, step), random.Between(1, step)};
    std::vector<fd::SiftedWindow> grid;
    for (int y = phase.y; y + side <= context.integral.height; y += step) {
        for (int x = phase.x; x + side <= context.integral.width; x += step) {
            const int norm = fd::VarianceNorm(context, fd::PartOfWindow({x, y, side, side}, part));
            if (norm != fd::kNoNorm) grid.push_back({.offset = y * context.integral.width + x, .norm = norm});
        }
    }
    return grid;
}

// The grid is taken by value because the sift thins it in place, while the caller uses the same
// grid again for the next group. Without a cascade every window of the grid passes, and
// `contextAt`, which reads the cascade, is not called.
std::vector<zel::Point> AcceptedCorners(const fd::WindowContext& context, std::optional<fd::Cascade> cascade, int group,
                                        std::vector<fd::SiftedWindow> grid) {
    const auto contextAt = [&](zel::Point corner, int norm) {
        return fd::MakeEvalContext(context, corner.x, corner.y, norm, group, cascade->luts());
    };
    if (cascade) grid.resize(fd::CascadeSift(contextAt({}, fd::kNoNorm), *cascade, grid).size());
    std::vector<zel::Point> corners;
    for (const fd::SiftedWindow& window : grid) {
        // Undoes the offset made in LayGrid: at a width of 320, offset 645 is the corner (5, 2).
        const zel::Point corner{window.offset % context.integral.width, window.offset / context.integral.width};
        if (!cascade || fd::CascadeEvaluate(contextAt(corner, window.norm), *cascade) >= 0) corners.push_back(corner);
    }
    return corners;
}

}  // namespace

// The lists point into the gallery's portraits, so the gallery must outlive this object and its
// portraits must not move.
SceneSource::SceneSource(const Gallery& gallery, const Recipe& recipe)
    : gallery_(gallery),
      recipe_(recipe),
      windowSize_(recipe.Shape().windowSize),
      groupCount_(recipe.subject == Subject::kEye ? 1 : fd::kFeatureGroupCount) {
    for (const Portrait& portrait : gallery.portraits) {
        if (portrait.yaw >= recipe.pose.leastYaw && portrait.yaw <= recipe.pose.mostYaw) {
            // The weight is the number of times that a portrait stands in the list, so an even
            // pick from the list favours the heavier ones.
            targets_.insert(targets_.end(), portrait.hasMargin ? kMarginTargetWeight : 1, &portrait);
        }
        bystanders_.insert(bystanders_.end(), portrait.hasMargin ? kMarginBystanderWeight : 1, &portrait);
    }
    // PickPortrait relies on this check, as it indexes the list without looking whether it is
    // empty.
    if (targets_.empty()) throw std::runtime_error("the corpus has no faces for " + std::string(recipe.name));
}

const Portrait& SceneSource::PickPortrait(Random& random) const {
    return *targets_[random.Below(targets_.size())];
}

int SceneSource::PickSide(Random& random) const {
    const Sides& sides = recipe_.sides;
    if (random.Chance(sides.unitShare)) return windowSize_;
    // The 0.99 gives the largest side its share after truncation: sides 14 to 15 are drawn from 14
    // to 15.99, and without it 15 would hardly occur.
    return static_cast<int>(random.LogUniform(static_cast<float>(sides.least), static_cast<float>(sides.most) + 0.99f));
}

int SceneSource::PickGroup(Random& random) const {
    return static_cast<int>(random.Below(groupCount_));
}

// Into a window from -0.5 to 0.5, as the model sees it.
Affine SceneSource::FaceToWindow(const Portrait& portrait, int side, Random& random) const {
    // Only poses that start at a yaw of 0 are mirrored; in the others a mirror would turn the head
    // the other way.
    const Affine mirror = Affine::Mirror(recipe_.pose.leastYaw == 0 && random.Chance(0.5f));
    if (recipe_.subject == Subject::kEye) {
        const Vector eye = portrait.eyes[portrait.yaw > kFarEyeHiddenYaw ? 1 : random.Below(2)];
        // The eye goes to the window's middle. StageTarget multiplies by the side again, so the
        // face stays 104 pixels wide: at a side of 40 the scale is 2.6, and 2.6 * 40 = 104. The
        // side only decides how much around the eye is seen.
        return Affine::Scale(kEyeCropFaceSide / static_cast<float>(side)) * mirror * RandomBuild(random) *
               Affine::Shift(-1 * eye);
    }
    // The shift is applied before the roll, so it follows the axes of the head and not those of
    // the window.
    return Affine::Turn(recipe_.pose.roll) * Affine::Shift({-recipe_.pose.noseShift, recipe_.pose.drop}) * mirror *
           RandomBuild(random);
}

Scene SceneSource::StageTarget(const Jitter& jitter, float margin, Random& random) const {
    const int side = PickSide(random);
    const auto pixels = static_cast<float>(side);
    const int border = static_cast<int>(margin * pixels);
    // The 1 leaves room for the extra row and column. A side of 40 without margin gives a canvas
    // of 41 with the window at (1, 1); a margin of 0.5 gives a canvas of 81 with the window at
    // (21, 21).
    const Window window{{border + 1, border + 1}, side, PickGroup(random)};
    const Portrait& portrait = PickPortrait(random);
    const Affine faceToWindow = FaceToWindow(portrait, side, random);
    // The symmetry is painted into the scene, so that a model reading the window under this group
    // sees the face in its own pose.
    const Affine windowToCanvas = Affine::Shift(CentreOf(window)) * Affine::Scale(pixels) * SymmetryOf(window.group);

    Canvas canvas(side + 2 * border + 1, side + 2 * border + 1);
    canvas.DrawBackground(gallery_, pixels / kTypicalSide, random);
    // The jitter stands between the two maps, where one unit is a window side, as Jitter counts
    // its shift.
    canvas.DrawPortrait(portrait, windowToCanvas * RandomJitter(jitter, random) * faceToWindow, random);
    if (random.Chance(0.08f))
        canvas.DrawOccluder(gallery_, CentreOf(window), random.Uniform(0.3f, 0.5f) * pixels, random);
    return {canvas.Photograph(random), {window}};
}

Sample SceneSource::Cut(const GreyImage& picture, fd::WindowContext& context, const Window& window) const {
    // Windows of one scene differ in side, so the scale is set anew for each cut.
    context.SetScale(windowSize_, ScaleOfWindow(window.side, windowSize_));
    return CutSample(picture.view(), context, window.corner, recipe_.part, window.group);
}

Sample SceneSource::DrawFace(Random& random) const {
    SearchImage image;
    for (;;) {
        const Scene scene = StageTarget(recipe_.jitter, 0, random);
        Sample sample = Cut(scene.picture, image.Prepare(scene.picture.view()), scene.windows.front());
        // A window without usable contrast has no norm, so a whole new scene is staged until one
        // has.
        if (sample.norm != fd::kNoNorm) return sample;
    }
}

// A background; sometimes with lettering or patterns, and often with people at any size and roll.
Canvas SceneSource::ComposeSurroundings(std::vector<Presence>& faces, Random& random) const {
    const auto leastSide = static_cast<float>(recipe_.sides.least);
    Canvas canvas(kSceneSize.width, kSceneSize.height);
    canvas.DrawBackground(gallery_, leastSide / kTypicalSide, random);
    if (random.Chance(0.1f)) DrawPatterns(canvas, leastSide / 3, random);
    if (!random.Chance(0.35f)) return canvas;

    const float side = leastSide * random.LogUniform(0.6f, 6);
    // A face of 50 pixels gives 320 / 125, so 2 columns. The lower bound matters for large faces:
    // 216 pixels would give 0 columns and a division by zero.
    const int columns = std::clamp(static_cast<int>(kSceneSize.width / (2.5f * side)), 1, 3);
    const float cell = static_cast<float>(kSceneSize.width) / static_cast<float>(columns);
    // With one column the cell is 320, taller than the scene; the minimum then puts the only row
    // at 120, the middle of the height.
    for (float y = std::min<float>(cell, kSceneSize.height) / 2; y < kSceneSize.height; y += cell) {
        for (float x = cell / 2; x < kSceneSize.width; x += cell) {
            const Portrait& portrait = *bystanders_[random.Below(bystanders_.size())];
            const Vector centre{x + random.Within(0.25f * side), y + random.Within(0.25f * side)};
            const Presence face{centre, side, random.Within(180), portrait.yaw > 25};
            canvas.DrawPortrait(portrait, Affine::Shift(centre) * Affine::Turn(face.roll) * Affine::Scale(side),
                                random);
            // Each painted face is noted, or FindMistakes would count a window that rightly finds
            // it as a mistake.
            faces.push_back(face);
        }
    }
    return canvas;
}

Canvas SceneSource::ComposeEyeCrop(std::vector<Presence>& eyes, Random& random) const {
    Canvas canvas(kEyeCropSize.width, kEyeCropSize.height);
    canvas.DrawBackground(gallery_, 2, random);
    if (random.Chance(0.1f)) return canvas;

    const Portrait& portrait = PickPortrait(random);
    // These shifts count in face sides, not eye window sides: 0.08 is about 8 pixels of the 104.
    const Affine jitter = RandomJitter({.shift = 0.08f, .scale = 0.12f, .roll = recipe_.jitter.roll}, random);
    const Affine faceToCanvas = Affine::Shift(kEyeCropFaceCentre) * Affine::Scale(kEyeCropFaceSide) * jitter *
                                Affine::Mirror(random.Chance(0.5f));
    canvas.DrawPortrait(portrait, faceToCanvas, random);
    // Only the centre is filled in, which is all that Shows reads for an eye.
    for (const Vector eye : portrait.eyes) eyes.push_back({faceToCanvas(eye)});
    return canvas;
}

bool SceneSource::Shows(const Window& window, const Presence& presence) const {
    const auto side = static_cast<float>(window.side);
    const float distance = (CentreOf(window) - presence.centre).Length();
    if (recipe_.subject == Subject::kEye) return distance < kEyeReach * side;

    // Turned heads, in the scene or in the recipe, get the wider reach. A window of 40 on an
    // unturned face of 50 matches a frontal recipe within 15 pixels.
    const float reach = presence.isTurned || recipe_.pose.leastYaw > 0 ? 0.45f : 0.3f;
    // The remainder brings the difference into -180 to 180, so 355 degrees counts as -5.
    const float turn = std::remainder(RollInGroup(recipe_.pose.roll, window.group) - presence.roll, 360.0f);
    // The limit of 0.45 on the logarithm lets the window be about 0.64 to 1.57 times the face's
    // side. A window on a face but 65 degrees or more off its roll still counts as a mistake.
    return distance < reach * std::max(side, presence.side) && std::abs(std::log(side / presence.side)) < 0.45f &&
           std::abs(turn) < 65;
}

Scene SceneSource::FindMistakes(std::optional<fd::Cascade> cascade, size_t limit, Random& random) const {
    const bool seeksEyes = recipe_.subject == Subject::kEye;
    std::vector<Presence> present;
    // Composing also fills `present`, so this must come before the scan that checks windows
    // against it.
    Scene scene{
        (seeksEyes ? ComposeEyeCrop(present, random) : ComposeSurroundings(present, random)).Photograph(random)};

    size_t found = 0;
    const auto keepAtRandom = [&](const Window& window) {
        if (std::ranges::any_of(present, [&](const Presence& presence) { return Shows(window, presence); })) return;
        // Keeps an even random choice of all windows found, without storing them. With a limit of
        // 2 the third window draws a slot from 0 to 2 and is dropped on 2, so it stays with a
        // chance of 2 in 3. A limit of 0 keeps none.
        if (++found <= limit) {
            scene.windows.push_back(window);
        } else if (const size_t slot = random.Below(found); slot < limit) {
            scene.windows[slot] = window;
        }
    };

    thread_local SearchImage image;
    fd::WindowContext& context = image.Prepare(scene.picture.view());
    for (int pass = 0; pass < kSidesPerScene; ++pass) {
        const int side = PickSide(random);
        context.SetScale(windowSize_, ScaleOfWindow(side, windowSize_));
        // A side of 92 steps by 9 pixels; a side of 36 would step by 3 and is raised to 4.
        const int step = seeksEyes ? kEyeGridStep : std::max(static_cast<int>(kGridStep * side + 0.5f), kLeastGridStep);
        // The norms depend on the side but are the same for all groups, so one grid serves them
        // all.
        const std::vector<fd::SiftedWindow> grid = LayGrid(context, recipe_.part, step, random);
        for (int group = 0; group < groupCount_; ++group) {
            for (const zel::Point corner : AcceptedCorners(context, cascade, group, grid))
                keepAtRandom({corner, side, group});
        }
    }
    return scene;
}

std::vector<Sample> SceneSource::MineScene(std::optional<fd::Cascade> cascade, size_t limit, Random& random) const {
    const Scene scene = FindMistakes(cascade, limit, random);
    std::vector<Sample> samples;
    // Leaves before the integral images are built, which a scene without finds does not need.
    if (scene.windows.empty()) return samples;
    thread_local SearchImage image;
    fd::WindowContext& context = image.Prepare(scene.picture.view());
    for (const Window& window : scene.windows) samples.push_back(Cut(scene.picture, context, window));
    return samples;
}

}  // namespace facetrain
