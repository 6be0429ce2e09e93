// Ridge regression from integer descriptors, and the fixed-point form of its weights.
#pragma once

#include <Eigen/Dense>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace lmtrain {

// Examples fall into this many folds. A table that feeds the next step is also solved once without each fold, and
// applied to that fold, so that the next step learns from what an unseen face would give.
inline constexpr int kFolds = 4;

struct Solutions {
    Eigen::MatrixXd all;                       // Weights by feature, then the bias, for each output (one column each).
    std::vector<Eigen::MatrixXd> withoutFold;  // Empty unless asked for.
    double strength = 0;
};

// Collects examples from several threads, then solves for every output at once. An output's weight of 0 leaves the
// example out for it, a weight between 0 and 1 makes it count less; such outputs are solved by imputing the missing
// targets from the last solution until the weights settle. Each example carries a key, by which the examples are
// put in order before solving, so that the result does not depend on the threads.
class Ridge {
public:
    Ridge(int features, int outputs, bool bias = true) : features_(features), outputs_(outputs), bias_(bias) {}

    void Add(uint64_t key, std::span<const int16_t> features, std::span<const float> targets,
             std::span<const float> weights = {});
    void Add(uint64_t key, std::span<const float> features, std::span<const float> targets,
             std::span<const float> weights = {});
    // An example that the bias does not reach: the library leaves the bias out where it uses the weights so.
    void AddWithoutBias(uint64_t key, std::span<const int16_t> features, std::span<const float> targets);

    size_t size() const { return keys_.size(); }
    // Gives back the examples' memory.
    void Clear();

    // A strength is relative to the mean square of the features; of several, the one that predicts the first fold
    // best from the others is taken. An example's fold is its key modulo kFolds.
    Solutions Solve(std::span<const double> strengths, bool folded = false) const;
    Eigen::MatrixXd Solve(double strength) const { return Solve(std::span(&strength, 1)).all; }

private:
    template <typename Value>
    void Append(uint64_t key, std::span<const Value> features, std::span<const float> targets,
                std::span<const float> weights, bool biased = true);

    int features_, outputs_;
    bool bias_;
    mutable std::mutex lock_;
    std::vector<uint64_t> keys_;
    std::vector<float> x_, y_, w_;
    bool weighted_ = false;
};

// Rows of `count` weights and a bias each, in the layout of the model's weight tables: weight x `scale`, bias x
// `biasScale`, rounded and saturated. Reports how many saturated.
struct Quantised {
    std::vector<int16_t> values;
    size_t saturated = 0;
};
Quantised QuantiseRows(const Eigen::MatrixXd& solution, double scale, double biasScale, bool withBias = true);

void WarnSaturation(const char* table, const Quantised& quantised);

}  // namespace lmtrain
