/*
 * Plays each clip through a VideoRun in several framings and gathers the resulting figures by
 * clip. MeasureClipMisses decodes the whole folder first, PlanRuns lists the runs, Follow carries
 * out each of them in parallel, and the results are then sorted into their slots. The runs only
 * point at the decoded frames, so the map of clips must stay unchanged until the last run is done.
 */
#include "clip_misses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "clip_decoding.h"

namespace report {
namespace {

// Beside the clip, the frame is grey.
constexpr photo::Color kSurround{128, 128, 128};
// A clip is scaled to leave this many pixels of the frame free across and down, so that every placement keeps it
// whole: two_people_tilting_heads shows at 1.4 times its size in 640 x 480.
constexpr int kRoom = 24;
// The panned clip sways across by this share of the frame's width, and up and down by this share of its height, once
// in so many frames.
constexpr float kPanAcross = 0.12f;
constexpr float kPanDown = 0.06f;
constexpr float kPanPeriod = 180;
// A clip is played forwards, backwards and forwards again, so that more of it lies beyond the first turn of the roll
// schedule.
constexpr int kPasses = 3;

enum class Showing { kAsItIs, k640x480, k1280x720, kPanned };

// `placement` is an index into kPlacements. The panned and unscaled runs leave it at 0 and take no
// offset from it.
struct Run {
    std::string clip;
    const std::vector<photo::Picture>* frames = nullptr;
    Showing showing = Showing::kAsItIs;
    size_t placement = 0;
};

// Three frames play as 0 1 2 1 0 1 2: the frame at each turn is not repeated, which would make the
// picture stand still there. A single frame is played once.
std::vector<size_t> PlayingOrder(size_t frameCount) {
    std::vector<size_t> order;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t i = 0; i < frameCount; ++i) {
            const size_t frame = pass % 2 == 0 ? i : frameCount - 1 - i;
            if (order.empty() || order.back() != frame) order.push_back(frame);
        }
    }
    return order;
}

struct Framing {
    int width = 0;
    int height = 0;
    float scale = 1;
};

Framing FramingOf(Showing showing, const photo::Picture& clip) {
    const auto fitted = [&](int width, int height) {
        // The tighter side decides. A clip of 320 x 240 in 640 x 480 gets the smaller of 616 / 320
        // = 1.925 and 456 / 240 = 1.9, so it is shown at 608 x 456.
        const float scale = std::min(static_cast<float>(width - kRoom) / static_cast<float>(clip.width),
                                     static_cast<float>(height - kRoom) / static_cast<float>(clip.height));
        return Framing{width, height, scale};
    };
    switch (showing) {
        case Showing::kAsItIs:
            return {clip.width, clip.height, 1};
        case Showing::k1280x720:
            return fitted(1280, 720);
        case Showing::k640x480:
        case Showing::kPanned:
            return fitted(640, 480);
    }
    return {};
}

// The offsets count from the centred position. A fitted clip has about 12 pixels free on each side
// of its tighter axis, which is enough for the largest placement of 8 and 6. The pan goes further:
// a clip 608 wide in a frame of 640 starts at 16 - 77 = -61 at its leftmost.
photo::Picture Show(const photo::Picture& clipFrame, const Framing& framing, float offsetX, float offsetY) {
    const int width = static_cast<int>(std::lround(clipFrame.width * framing.scale));
    const int height = static_cast<int>(std::lround(clipFrame.height * framing.scale));
    photo::Picture shown(framing.width, framing.height, kSurround);
    photo::Paste(shown, photo::Resize(clipFrame, width, height),
                 (framing.width - width) / 2 + static_cast<int>(std::lround(offsetX)),
                 (framing.height - height) / 2 + static_cast<int>(std::lround(offsetY)));
    return shown;
}

// The placement is part of the name, so that the runs of one clip stay apart, as in
// man_smiling-640x480-2.
std::string NameOf(const Run& run) {
    switch (run.showing) {
        case Showing::kAsItIs:
            return run.clip;
        case Showing::k640x480:
            return run.clip + "-640x480-" + std::to_string(run.placement);
        case Showing::k1280x720:
            return run.clip + "-1280x720-" + std::to_string(run.placement);
        case Showing::kPanned:
            return run.clip + "-panned";
    }
    return run.clip;
}

// The first frame gives the size for the whole run, so there must be at least one; Decode throws
// rather than return none.
MissFigures Follow(const Run& run, const Material& material) {
    const std::vector<photo::Picture>& frames = *run.frames;
    if (run.showing == Showing::kAsItIs) {
        // The frames go in untouched here, without the resizing and pasting of the other showings.
        VideoRun video(frames.front().width, frames.front().height, NameOf(run), material);
        for (const size_t i : PlayingOrder(frames.size())) video.Play(frames[i]);
        return video.Finish();
    }
    const Framing framing = FramingOf(run.showing, frames.front());
    VideoRun video(framing.width, framing.height, NameOf(run), material);
    const auto [placementX, placementY] = kPlacements[run.placement];
    int time = 0;
    for (const size_t i : PlayingOrder(frames.size())) {
        float offsetX = static_cast<float>(placementX);
        float offsetY = static_cast<float>(placementY);
        if (run.showing == Showing::kPanned) {
            // Time counts the frames played, not the clip's own index, so the sway goes on
            // smoothly while the clip runs backwards.
            const float phase = 2 * std::numbers::pi_v<float> * static_cast<float>(time++) / kPanPeriod;
            // In 640 x 480 the sway reaches 76.8 pixels to each side and 28.8 up and down. The
            // vertical one is 1.5 times as fast, so the whole path repeats only after 360 frames.
            offsetX = kPanAcross * static_cast<float>(framing.width) * std::sin(phase);
            offsetY = kPanDown * static_cast<float>(framing.height) * std::sin(1.5f * phase);
        }
        video.Play(Show(frames[i], framing, offsetX, offsetY));
    }
    return video.Finish();
}

// Each clip gets 4 + 2 + 1 + 1 = 8 runs.
std::vector<Run> PlanRuns(const std::map<std::string, std::vector<photo::Picture>>& clips) {
    std::vector<Run> runs;
    for (const auto& [name, frames] : clips) {
        for (size_t placement = 0; placement < kPlacements.size(); ++placement) {
            runs.push_back({name, &frames, Showing::k640x480, placement});
        }
        for (size_t placement = 0; placement < k1280x720Placements; ++placement) {
            runs.push_back({name, &frames, Showing::k1280x720, placement});
        }
        runs.push_back({name, &frames, Showing::kPanned});
        runs.push_back({name, &frames, Showing::kAsItIs});
    }
    return runs;
}

}  // namespace

std::map<std::string, ClipMisses> MeasureClipMisses(const std::filesystem::path& folder, const Material& material) {
    std::map<std::string, std::vector<photo::Picture>> clips;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The file name without its extension is the key here, in the figures and in the caller's
        // table of limits, so two files must not differ in their extension alone.
        clips[entry.path().stem().string()] = Decode(entry.path());
    }
    std::vector<Run> runs = PlanRuns(clips);
    // The longest runs first, so that no thread is left with one at the end.
    std::ranges::stable_sort(runs, std::greater{}, [](const Run& run) { return run.frames->size(); });
    // Result i belongs to runs[i], so the runs must be in their final order before this call.
    const std::vector<MissFigures> followed = MapInParallel(
        runs.size(), [] { return 0; }, [&](size_t i, int) { return Follow(runs[i], material); });

    std::map<std::string, ClipMisses> figures;
    for (size_t i = 0; i < runs.size(); ++i) {
        // The first run of a clip creates its entry and the others fill in their own slots, so the
        // sorted order does not matter here.
        ClipMisses& ofClip = figures[runs[i].clip];
        switch (runs[i].showing) {
            case Showing::kAsItIs:
                ofClip.asItIs = followed[i];
                break;
            case Showing::k640x480:
                ofClip.in640x480[runs[i].placement] = followed[i];
                break;
            case Showing::k1280x720:
                ofClip.in1280x720[runs[i].placement] = followed[i];
                break;
            case Showing::kPanned:
                ofClip.panned = followed[i];
                break;
        }
    }
    return figures;
}

}  // namespace report
