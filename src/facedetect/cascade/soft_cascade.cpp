#include "facedetect/cascade/soft_cascade.h"

#include "facedetect/image/resample.h"

namespace zel::facedetect {
namespace {

// The leading records that may not be missed: an eighth of them all.
uint32_t StrictRecords(const CascadeModel& model) {
    return (model.weakCount + 4) / 8;
}

int32_t AllowedMisses(const FdEvalContext& context, const CascadeModel& model) {
    const int32_t misses = (static_cast<int32_t>(StrictRecords(model)) * context.missTolerance) >> 7;
    return IsRightAngle(context.roll) && context.windowSize >= kFaceWindowSize ? misses : (misses + 1) / 2;
}

}  // namespace

int32_t CascadeEvaluate(const FdEvalContext& context, Cascade cascade) {
    const CascadeModel& model = cascade.model();
    const FeatureGroupTable& evaluators = *context.featureTable;
    int32_t sum = 0;
    int32_t previousThreshold = 0;
    int32_t misses = 0;
    uint32_t recordsBefore = 0;

    for (const CascadeStage& stage : cascade.stages()) {
        for (uint32_t index = 0; index < stage.count; ++index) {
            const WeakFeature& record = cascade.Record(stage, index);
            const int32_t value = evaluators[record.type](context, record);
            if (sum + value >= record.threshold) {
                sum += value;
            } else if (recordsBefore + index >= StrictRecords(model) && ++misses <= AllowedMisses(context, model)) {
                // A forgiven window keeps the margin that it had.
                sum += record.threshold - previousThreshold;
            } else {
                return kCascadeRejected;
            }
            previousThreshold = record.threshold;
        }
        recordsBefore += stage.count;
    }
    return static_cast<int32_t>((static_cast<uint32_t>(sum - model.scoreOffset) * model.scoreScale) >> 16);
}

std::span<SiftedWindow> CascadeSift(const FdEvalContext& context, Cascade cascade, std::span<SiftedWindow> windows) {
    const uint32_t strictRecords = StrictRecords(cascade.model());
    const int32_t allowedMisses = std::max(AllowedMisses(context, cascade.model()), 0);
    int32_t previousThreshold = 0;
    uint32_t recordsDone = 0;
    for (const CascadeStage& stage : cascade.stages()) {
        for (uint32_t index = 0; index < stage.count && !windows.empty(); ++index) {
            const WeakFeature& record = cascade.Record(stage, index);
            const int32_t allowed = recordsDone++ < strictRecords ? 0 : allowedMisses;
            const MissRule rule{record.threshold, allowed, record.threshold - previousThreshold};
            windows = windows.first(SiftByRecord(context, record, rule, windows));
            previousThreshold = record.threshold;
        }
    }
    return windows;
}

}  // namespace zel::facedetect
