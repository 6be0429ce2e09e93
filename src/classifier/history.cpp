/*
 * Blends a frame's percentages with those of the same id's earlier frames, kept in a ring that all
 * ids share. Each new entry copies the running sums of its id's newest entry and adds its own, so
 * a single lookup yields the mean and older entries can be overwritten. From the tenth entry on,
 * an id's result is marked final, and RecallFinal then returns it without needing a new frame. An
 * id that has dropped out of the ring starts again from nothing.
 */
#include "classifier/history.h"

#include <numeric>

#include "common/fixed_point.h"

namespace zel::classifier {
namespace {

constexpr uint32_t kFramesUntilFinal = 10;

}  // namespace

// A frame's weight is its class's mean lead over the others: 0 for a tie, 1 for certainty.
template <size_t kClasses>
void History::WeightedMean<kClasses>::Add(const Verdict<kClasses>& verdict) {
    if (verdict.chosenClass == kFcNoClass) return;
    const auto& percentages = verdict.percentages;
    // With 80, 15 and 5 the lead is 240 - 100 = 140, and 140 / 200 gives a weight of 0.7.
    const int lead =
        int{kClasses} * percentages[verdict.chosenClass] - std::accumulate(percentages.begin(), percentages.end(), 0);
    const double frameWeight = lead / (100.0 * (kClasses - 1));
    for (size_t i = 0; i < kClasses; ++i) sums[i] += frameWeight * percentages[i];
    weight += frameWeight;
}

// A tie leaves the frame's own class.
template <size_t kClasses>
void History::WeightedMean<kClasses>::ApplyTo(Verdict<kClasses>& verdict) const {
    if (verdict.chosenClass == kFcNoClass || weight <= 0) return;
    for (size_t i = 0; i < kClasses; ++i) verdict.percentages[i] = SaturatingCast<uint8_t>(sums[i] / weight);
    for (uint32_t i = 0; i < kClasses; ++i) {
        if (verdict.percentages[i] > verdict.percentages[verdict.chosenClass]) verdict.chosenClass = i;
    }
}

std::optional<Attributes> History::RecallFinal(uint32_t id) {
    const FcHistoryEntry* entry = FindNewest(id);
    if (!entry || !entry->final) return std::nullopt;
    // Adding the entry again makes it the newest, so other faces do not push it out while it is
    // still asked for.
    return FcAddHistory(*entry).attributes;
}

Attributes History::Smooth(uint32_t id, const Attributes& frame) {
    // The frame's own percentages must enter the sums before ApplyTo replaces them with the mean.
    FcHistoryEntry& entry = FcAddHistory({id, frame});
    entry.accumulator.age.ApplyTo(entry.attributes.age);
    entry.accumulator.gender.ApplyTo(entry.attributes.gender);
    if (entry.accumulator.count >= kFramesUntilFinal) {
        entry.final = true;
        FcAddHistory(entry);
    }
    return entry.attributes;
}

void History::Reset() {
    ring_.fill({});
    nextSlot_ = 0;
}

const History::FcHistoryEntry* History::FindNewest(uint32_t id) const {
    // Starts at the slot written last and leaves out the one that FcAddHistory overwrites next.
    for (size_t age = 1; age < kSlots; ++age) {
        const FcHistoryEntry& entry = ring_[(nextSlot_ + kSlots - age) % kSlots];
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

History::FcHistoryEntry& History::FcAddHistory(FcHistoryEntry entry) {
    const FcHistoryEntry* earlier = FindNewest(entry.id);
    entry.accumulator = earlier ? earlier->accumulator : FcHistoryAccumulator{};
    entry.accumulator.age.Add(entry.attributes.age);
    entry.accumulator.gender.Add(entry.attributes.gender);
    ++entry.accumulator.count;

    FcHistoryEntry& slot = ring_[nextSlot_] = entry;
    nextSlot_ = (nextSlot_ + 1) % kSlots;
    return slot;
}

}  // namespace zel::classifier
