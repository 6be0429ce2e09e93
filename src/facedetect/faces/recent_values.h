// The short memories that a face keeps of its last frames.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::facedetect {

// The last values pushed, newest first.
template <typename T, size_t kCapacity>
class RecentValues {
public:
    void Push(const T& value) {
        size_ = std::min(size_ + 1, kCapacity);
        std::shift_right(values_.begin(), values_.end(), 1);
        values_[0] = value;
    }
    void Clear() { size_ = 0; }

    bool empty() const { return size_ == 0; }
    int32_t size() const { return static_cast<int32_t>(size_); }
    const T* begin() const { return values_.data(); }
    const T* end() const { return values_.data() + size_; }

private:
    std::array<T, kCapacity> values_{};
    size_t size_ = 0;
};

inline constexpr int32_t kMaxConfidence = 100;
inline constexpr int32_t kConfidenceFailed = -1;
inline constexpr int32_t kConfidenceTooSmall = -100;

// The verdicts of a model that confirms a face or an eye. A confidence below 1 is a failure.
template <size_t kDepth>
struct ConfirmationRecord {
    int32_t balance = 0;  // Confirmations less failures.
    RecentValues<int32_t, kDepth> history;

    void LimitBalance() { balance = std::clamp(balance, -2, 2); }

    // Failures count as 0; the result is 1 to kMaxConfidence.
    int32_t MeanConfidence() const {
        int32_t sum = 0;
        for (const int32_t confidence : history) sum += std::max(confidence, 0);
        return history.empty() ? 1 : std::clamp(sum / history.size(), 1, kMaxConfidence);
    }

    void Inherit(const ConfirmationRecord& earlier) {
        balance += earlier.balance;
        history = earlier.history;
    }
};

}  // namespace zel::facedetect
