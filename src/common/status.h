// Statuses: passing them up, carrying a value with them, and naming them in the log.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>

#include "zel/zel.h"

// Returns from the enclosing function unless `expression` gives ZEL_OK.
#define ZEL_TRY(expression)                                                                  \
    do {                                                                                     \
        if (const ZelStatus zelStatus = (expression); zelStatus != ZEL_OK) return zelStatus; \
    } while (false)

// Moves the value of a Result into `target`, which may be a declaration, or returns the Result's status.
#define ZEL_TRY_ASSIGN(target, ...) ZEL_TRY_ASSIGN_AS(ZEL_CONCAT(zelResult, __COUNTER__), target, __VA_ARGS__)

#define ZEL_TRY_ASSIGN_AS(result, target, ...) \
    auto result = (__VA_ARGS__);               \
    if (!result.ok()) return result.status();  \
    target = std::move(*result)
#define ZEL_CONCAT(first, second) ZEL_CONCAT_TOKENS(first, second)
#define ZEL_CONCAT_TOKENS(first, second) first##second

namespace zel {

// A value, or the status that says why there is none.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T&& value) : value_(std::move(value)) {}
    Result(const T& value) : value_(value) {}
    Result(ZelStatus status) : status_(status) { assert(status != ZEL_OK); }

    bool ok() const { return value_.has_value(); }
    ZelStatus status() const { return status_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    ZelStatus status_ = ZEL_OK;
};

// The name of a code, or its decimal text. It is a value so that threads share no buffer.
class CodeName {
public:
    explicit CodeName(const char* name) : name_(name) {}
    explicit CodeName(int64_t number);

    const char* c_str() const { return name_ ? name_ : digits_.data(); }

private:
    const char* name_ = nullptr;
    std::array<char, 24> digits_{};
};

CodeName GetStatusName(int32_t code);

// As GetStatusName, for the codes of the face detector: 0 to -6.
CodeName GetDetectorStatusName(int32_t code);

}  // namespace zel
