// Keeps one item for each eye from frame to frame, so that an effect fades in and out instead of switching.
#pragma once

#include <algorithm>
#include <span>

#include "common/correction_params.h"
#include "cpuengine/convergence.h"

namespace zel::cpuengine {

struct EyeKey {
    uint32_t face = 0;  // In video its id. In a still, whose ids mean nothing and may repeat, its index.
    int eye = 0;

    friend constexpr bool operator==(EyeKey, EyeKey) = default;
};

// A frame is any number of calls of See, then one of EndFrame. `Item` has a `weight`.
template <typename Item>
class EyeTracker {
public:
    using Items = StaticVector<Item, kMaxEyes>;

    // A known eye's item goes through `merge(item, candidate)`. A new eye starts as `candidate`, if there is room.
    template <typename Merge>
    void See(EyeKey key, const Item& candidate, Merge merge) {
        for (size_t i = 0; i < keys_.size(); ++i) {
            // An entry serves once a frame: faces that share an id still get an item each.
            if (keys_[i] != key || seen_[i]) continue;
            seen_[i] = true;
            merge(items_[i], candidate);
            return;
        }
        if (keys_.full()) return;
        seen_[keys_.size()] = true;
        keys_.push_back(key);
        items_.push_back(candidate);
    }

    // The eyes seen gain `weightStep` and the others lose it; those left without weight are forgotten.
    const Items& EndFrame(Mode mode, double weightStep) {
        const double step = mode == Mode::kStill ? 1.0 : AsShare(weightStep);
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            Item& item = items_[i];
            item.weight = std::min(item.weight + (seen_[i] ? step : -step), 1.0);
            if (item.weight <= 0) continue;
            keys_[kept] = keys_[i];
            items_[kept++] = item;
        }
        keys_.resize(kept);
        items_.resize(kept);
        seen_ = {};
        return items_;
    }

    void Clear() {
        keys_.clear();
        items_.clear();
    }

    // In the order of the items.
    std::span<const EyeKey> keys() const { return keys_; }

private:
    StaticVector<EyeKey, kMaxEyes> keys_;
    Items items_;
    std::array<bool, kMaxEyes> seen_{};
};

using EyeRegionTracker = EyeTracker<EyeRegionItem>;
using EyeCircleTracker = EyeTracker<EyeCircleItem>;

}  // namespace zel::cpuengine
