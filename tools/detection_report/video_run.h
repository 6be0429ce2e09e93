// One video played through a video engine and, frame by frame, through a still search of the same frames: what video
// misses of what the still search finds, and, where the face is labelled, how video follows it.
#pragma once

#include <optional>
#include <string>

#include "material.h"
#include "photo/engine.h"
#include "still_reference.h"

namespace report {

// The engine's video search goes through one pose of its roll schedule on each frame while it tracks no face: 12
// upright rolls and 9 turned poses. A face at any roll may take that long to be found, so frames are counted from the
// first one after.
inline constexpr int kScheduleTurn = 21;

struct MissFigures {
    int frames = 0;      // Counted ones.
    int stillFaces = 0;  // That the still search finds in them.
    int videoFaces = 0;  // That video reports in them.
    Share misses;        // Of the still's faces: those that video does not report.

    // Of the labelled face, in the counted frames.
    Share stillFinds;
    Share videoFinds;
    // Of the labelled face, from the first frame.
    int runs = 0;
    int framesToFirst = 0;  // Summed; a face that was never found counts every frame of its run.
    int idChanges = 0;      // Between successive frames in which video reports it.
    Share boxesOff;         // Frames with a reported box whose centre lies further than half its side from the face.

    void operator+=(const MissFigures& other);
    double framesToFirstFound() const { return runs == 0 ? 0 : static_cast<double>(framesToFirst) / runs; }
    double idChangesPerRun() const { return runs == 0 ? 0 : static_cast<double>(idChanges) / runs; }
};

class VideoRun {
public:
    // `name` names the pictures of misses that `material` keeps.
    VideoRun(int width, int height, std::string name, const Material& material);

    // The next frame, and the face that it shows when that is known.
    void Play(const photo::Picture& picture, const StagedFace* label = nullptr);

    MissFigures Finish();

private:
    // The faces that video reports for this very frame: the engine's detection runs on its own thread, and a frame
    // that it cannot scale makes it wait until the last frame's faces are out.
    std::vector<ZelFace> DetectInVideo(const photo::Frame& frame);
    void Compare(const StagedFace& label, std::span<const ZelFace> still, std::span<const ZelFace> video);
    void KeepMiss(const photo::Picture& picture, std::span<const ZelFace> missed, std::span<const ZelFace> video);

    photo::Engine video_;
    photo::Frame unscalable_;
    StillReference still_;
    std::string name_;
    const Material& material_;
    int frame_ = 0;
    bool labelled_ = false;
    bool missKept_ = false;
    std::optional<int> firstFound_;
    std::optional<int32_t> lastId_;
    MissFigures figures_;
};

}  // namespace report
