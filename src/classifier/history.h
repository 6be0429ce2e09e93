// Steadies the classes of tracked faces: a mean over their frames, in which a clear frame counts more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "classifier/classifier.h"

namespace zel::classifier {

// What is known of one attribute.
template <size_t kClasses>
struct Verdict {
    uint32_t chosenClass = kFcNoClass;
    std::array<uint8_t, kClasses> percentages{};

    friend bool operator==(const Verdict&, const Verdict&) = default;
};

struct Attributes {
    Verdict<kFcAgeClassCount> age;
    Verdict<kFcGenderClassCount> gender;

    friend bool operator==(const Attributes&, const Attributes&) = default;
};

// Remembers the last 29 classifications, of whatever faces. Ids are never 0.
class History {
public:
    // The attributes of a face that has been seen often enough. Asking keeps the face in memory.
    std::optional<Attributes> RecallFinal(uint32_t id);

    // Adds one frame's attributes, and returns those of all the face's frames together.
    Attributes Smooth(uint32_t id, const Attributes& frame);

    void Reset();

private:
    template <size_t kClasses>
    struct WeightedMean {
        void Add(const Verdict<kClasses>& verdict);
        void ApplyTo(Verdict<kClasses>& verdict) const;

        std::array<double, kClasses> sums{};
        double weight = 0;
    };

    struct FcHistoryAccumulator {
        WeightedMean<kFcAgeClassCount> age;
        WeightedMean<kFcGenderClassCount> gender;
        uint32_t count = 0;
    };

    struct FcHistoryEntry {
        uint32_t id = 0;  // 0 in a slot that was never filled.
        Attributes attributes;
        bool final = false;
        FcHistoryAccumulator accumulator;  // Over this entry and the face's earlier ones.
    };

    static constexpr size_t kSlots = 30;

    const FcHistoryEntry* FindNewest(uint32_t id) const;
    FcHistoryEntry& FcAddHistory(FcHistoryEntry entry);

    std::array<FcHistoryEntry, kSlots> ring_{};
    size_t nextSlot_ = 0;
};

}  // namespace zel::classifier
