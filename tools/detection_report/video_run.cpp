/*
 * Plays a run of frames through a video engine and counts what it misses of the faces that a still
 * engine finds in the same frames. Play has to get the frames in order, as identities and the
 * first find are followed from one to the next. A frame with a label is judged by Compare for that
 * one face, a frame without by all the still's faces. Frames before kScheduleTurn are played but
 * left out of the miss counts. Finish comes last and completes the figures, which `+=` then adds
 * up over runs.
 */
#include "video_run.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {
namespace {

constexpr photo::Color kStillColour{0, 255, 255};
constexpr int kStillLine = 3;

photo::Engine MakeVideoEngine(int width, int height) {
    return {width, height, ZEL_IMG_NV21, ZEL_FLAG_DETECT_ONLY};
}

// A reported box lies off the face when its centre is further than half its side from the labelled face's centre.
bool IsOffTheFace(const ZelFace& face, const StagedFace& label) {
    // The reported box sets the limit here, while in Covers the still's face does.
    const ZelRect& rect = face.rect;
    const double apart = std::hypot(rect.x + rect.width / 2.0 - label.window.centre.x,
                                    rect.y + rect.height / 2.0 - label.window.centre.y);
    return apart > std::max(rect.width, rect.height) / 2.0;
}

// The lines grow outwards from the edge: x 10 and width 5 colour columns 10 and 14, then 9 and 15,
// then 8 and 16. Each pixel is checked, so a rectangle may reach beyond the picture.
void Outline(photo::Picture& picture, const ZelRect& rect, photo::Color colour) {
    const auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) picture.At(x, y) = colour;
    };
    for (int line = 0; line < kStillLine; ++line) {
        const int left = rect.x - line, top = rect.y - line;
        const int right = rect.x + rect.width - 1 + line, bottom = rect.y + rect.height - 1 + line;
        for (int x = left; x <= right; ++x) {
            put(x, top);
            put(x, bottom);
        }
        for (int y = top; y <= bottom; ++y) {
            put(left, y);
            put(right, y);
        }
    }
}

}  // namespace

// A new figure has to be added here too, or it is lost when runs are summed.
void MissFigures::operator+=(const MissFigures& other) {
    frames += other.frames;
    stillFaces += other.stillFaces;
    videoFaces += other.videoFaces;
    misses += other.misses;
    stillFinds += other.stillFinds;
    videoFinds += other.videoFinds;
    runs += other.runs;
    framesToFirst += other.framesToFirst;
    idChanges += other.idChanges;
    boxesOff += other.boxesOff;
}

VideoRun::VideoRun(int width, int height, std::string name, const Material& material)
    : video_(MakeVideoEngine(width, height)),
      unscalable_(width, height, ZEL_IMG_GRAY),
      still_(width, height),
      name_(std::move(name)),
      material_(material) {}

// Follows each frame with a grey one that the engine must refuse. The faces are read only after
// the refusal, so any effect that it had on them would show in the figures.
std::vector<ZelFace> VideoRun::DetectInVideo(const photo::Frame& frame) {
    video_.Detect(frame);
    const ZelImage image = unscalable_.image();
    if (video_->DetectFaces(video_.get(), ZEL_NO_FRAME_ID, &image, 0) != ZEL_INVALID_ARG) {
        throw std::runtime_error("video took a grey frame that it cannot scale");
    }
    return video_.Faces();
}

void VideoRun::Play(const photo::Picture& picture, const StagedFace* label) {
    const photo::Frame frame(picture);
    const std::vector<ZelFace> video = DetectInVideo(frame);
    // The still search is the costly part, and only the counted frames need it.
    const bool counted = frame_ >= kScheduleTurn;
    const std::vector<ZelFace> still = counted ? still_.Search(frame) : std::vector<ZelFace>();
    // Compare gets the early frames too, with an empty `still`, because identities and the first
    // find count from the start.
    if (label) {
        Compare(*label, still, video);
    } else if (counted) {
        figures_.frames += 1;
        figures_.stillFaces += static_cast<int>(still.size());
        figures_.videoFaces += static_cast<int>(video.size());
        const std::vector<ZelFace> missed = Unreported(still, video);
        figures_.misses += {static_cast<int>(missed.size()), static_cast<int>(still.size())};
        if (!missed.empty()) KeepMiss(picture, missed, video);
    }
    // Comes last, since Compare and KeepMiss read the number of the frame being played.
    ++frame_;
}

void VideoRun::Compare(const StagedFace& label, std::span<const ZelFace> still, std::span<const ZelFace> video) {
    labelled_ = true;
    const ZelFace* seen = label.FindAmong(still);
    const ZelFace* reported = label.FindAmong(video);
    if (reported) {
        if (!firstFound_) firstFound_ = frame_;
        // The last identity outlasts frames without a find: 7, none, 7 is no change, and 7, none,
        // 8 is one.
        if (lastId_ && *lastId_ != reported->id) ++figures_.idChanges;
        lastId_ = reported->id;
    }
    // Counts a frame once, however many of its boxes lie off the face.
    figures_.boxesOff.Add(std::ranges::any_of(video, [&](const ZelFace& face) { return IsOffTheFace(face, label); }));
    if (frame_ < kScheduleTurn) return;

    figures_.frames += 1;
    figures_.stillFaces += seen ? 1 : 0;
    figures_.videoFaces += reported ? 1 : 0;
    figures_.stillFinds.Add(seen != nullptr);
    figures_.videoFinds.Add(reported != nullptr);
    // What the still did not find cannot be a miss, so such a frame does not enter the share of
    // misses.
    if (!seen) return;
    // Covers decides here, against all faces of video, and not whether `reported` was set.
    const std::vector<ZelFace> missed = Unreported(std::span(seen, 1), video);
    figures_.misses.Add(!missed.empty());
    if (!missed.empty()) KeepMiss(label.picture, missed, video);
}

void VideoRun::KeepMiss(const photo::Picture& picture, std::span<const ZelFace> missed,
                        std::span<const ZelFace> video) {
    // Keeps one picture for a run, that of its first miss.
    if (material_.failures.empty() || missKept_) return;
    missKept_ = true;
    photo::Picture marked = picture;
    for (const ZelFace& face : missed) Outline(marked, face.rect, kStillColour);
    for (const ZelFace& face : video) photo::DrawFace(marked, face);
    photo::Save(marked, material_.failures / ("video-miss-" + name_ + "-" + std::to_string(frame_) + ".png"));
}

MissFigures VideoRun::Finish() {
    if (labelled_) {
        figures_.runs = 1;
        // A face that was never found counts as if found just after the last frame. Runs without
        // labels leave both figures alone.
        figures_.framesToFirst = firstFound_.value_or(frame_);
    }
    return figures_;
}

}  // namespace report
