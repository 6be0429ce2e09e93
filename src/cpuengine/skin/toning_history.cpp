/*
 * Remembers faces from frame to frame and blends their skin with a stored sample, so that the
 * statistics do not jump in video when faces come and go. Update sets the weights and shares that
 * SampleSkin then uses, so it comes first for each frame. A still picture takes its final weights
 * at once.
 */
#include "cpuengine/skin/toning_history.h"

#include <algorithm>

#include "common/fixed_point.h"

namespace zel::cpuengine {

void ToningHistory::Update(std::span<const CorrectionFace> faces, const SmoothingToningTuning& tuning, Mode mode,
                           bool fullToning) {
    // At least one frame to a step: Remember raises its counter before comparing it for equality,
    // so a length of 0 would not be met.
    const Pace pace{
        AsShare(tuning.Smoothing_Toning_Video_Convergence_Face_Weight),
        static_cast<uint32_t>(std::max(tuning.Smoothing_Toning_Video_Convergence_Face_FrameDiscretization, 1))};
    const auto patience = static_cast<uint32_t>(tuning.Smoothing_Toning_Video_Convergence_Face_LostForLastFrameCount);

    // All records age first and Remember sets those seen back to 0, so the count is of frames
    // missed in a row. With a patience of 3 a face goes at its third miss.
    for (FaceRecord& record : records_) ++record.lostFrames;
    for (const CorrectionFace& face : faces) Remember(face, mode, pace);
    records_.erase_if([&](const FaceRecord& record) { return record.lostFrames >= patience; });

    if (mode == Mode::kVideo) {
        StepWeights(pace);
    } else {
        presence_ = records_.empty() ? 0.0 : 1.0;
        storedShare_ = fullToning && records_.empty() ? 1.0 : 0.0;
    }
}

SkinSums ToningHistory::SampleSkin(const ZelImage& image) {
    SkinSums sums = storedSums_.ScaledBy(storedShare_);
    for (const FaceRecord& record : records_) {
        // The weight becomes a column step: 1.0 samples every column and 0.25 every fourth. A
        // weight of 0 has no reciprocal.
        if (record.weight == 0) continue;
        sums += GetCovarianceMatrix_YUVPlanar(image, record.rect, SaturatingCast<uint32_t>(1.0 / record.weight));
    }
    // Stored only when no older sums are mixed in, so the stored sample does not feed on itself.
    // It stays unchanged once the faces are gone.
    if (storedShare_ == 0 && !records_.empty()) storedSums_ = sums;
    return sums;
}

Rect ToningHistory::LargestFace() const {
    Rect largest;
    for (const FaceRecord& record : records_) {
        // Of equals the first stays. Without records the result is an empty Rect.
        if (record.rect.size().longerSide() > largest.size().longerSide()) largest = record.rect;
    }
    return largest;
}

void ToningHistory::Remember(const CorrectionFace& face, Mode mode, Pace pace) {
    FaceRecord* record = std::ranges::find(records_, face.id, &FaceRecord::id);
    if (record == records_.end()) {
        if (records_.full()) return;
        record = &records_.push_back({.id = face.id});
    }
    record->rect = face.rect;
    record->lostFrames = 0;
    if (mode == Mode::kStill) {
        record->weight = 1.0;
    } else if (++record->framesSinceStep == pace.frames) {
        record->weight = AsShare(record->weight + pace.weight);
        record->framesSinceStep = 0;
    }
}

// The two shares move in opposite directions by the same step, once in `pace.frames` calls.
void ToningHistory::StepWeights(Pace pace) {
    if (++framesSinceStep_ < pace.frames) return;
    framesSinceStep_ = 0;
    const double step = records_.empty() ? -pace.weight : pace.weight;
    presence_ = AsShare(presence_ + step);
    storedShare_ = AsShare(storedShare_ - step);
}

}  // namespace zel::cpuengine
