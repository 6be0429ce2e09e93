/*
 * Collects examples as flat rows of features, targets and weights, and fits all outputs to them by
 * ridge regression. Append adds a row under the lock; Solve takes no lock, so it must wait until
 * the adding threads are done. Solve sums the products of features and targets per fold, picks a
 * strength, then factors one system per solution from those sums. Outputs with weights below 1 are
 * refined over a few further rounds. QuantiseRows turns a solution into 16-bit integers and counts
 * those that did not fit.
 */
#include "ridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace lmtrain {
namespace {

// A fixed number, with no test for convergence. Each round costs a product and a solve, not a new
// factorisation.
constexpr int kImputationRounds = 4;

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

}  // namespace
}  // namespace lmtrain

// OpenBLAS's LAPACK: its blocked Cholesky factorisation is faster than Eigen's.
extern "C" {
void dpotrf_(const char* triangle, const int* order, double* matrix, const int* stride, int* info);
void dpotrs_(const char* triangle, const int* order, const int* columns, const double* matrix, const int* stride,
             double* right, const int* rightStride, int* info);
}

namespace lmtrain {
namespace {

// Factors a symmetric system once, so that it can be solved again for other right-hand sides.
class Cholesky {
public:
    explicit Cholesky(Eigen::MatrixXd matrix) : factor_(std::move(matrix)) {
        const int order = static_cast<int>(factor_.rows());
        int info = 0;
        // Works in place on the copy. "L" touches the lower triangle only, so the upper one keeps
        // its old entries, and the solve must pass "L" too.
        dpotrf_("L", &order, factor_.data(), &order, &info);
        if (info != 0) throw std::runtime_error("a ridge system is not positive definite");
    }

    // Takes one column per output by value, because LAPACK overwrites it with the solution.
    Eigen::MatrixXd solve(Eigen::MatrixXd right) const {
        const int order = static_cast<int>(factor_.rows()), columns = static_cast<int>(right.cols());
        int info = 0;
        dpotrs_("L", &order, &columns, factor_.data(), &order, right.data(), &order, &info);
        return right;
    }

private:
    Eigen::MatrixXd factor_;
};

// aᵀ b in single precision, summed in double. Each block of columns of b is one product on one thread, whose sums
// run in the same order whatever the number of threads, so that the weights do not depend on it.
Eigen::MatrixXd ProductOfTransposed(const RowMatrix& a, const RowMatrix& b) {
    constexpr Eigen::Index kBlock = 128;
    Eigen::MatrixXf product(a.cols(), b.cols());
    // Rounded up, so that the last block may be narrower: 300 columns make 3 blocks, of 128, 128
    // and 44. Threads write separate columns of the product and need no lock.
    const Eigen::Index blocks = (b.cols() + kBlock - 1) / kBlock;
#pragma omp parallel for schedule(dynamic)
    for (Eigen::Index block = 0; block < blocks; ++block) {
        const Eigen::Index first = block * kBlock, width = std::min(kBlock, b.cols() - first);
        product.middleCols(first, width).noalias() = a.transpose() * b.middleCols(first, width);
    }
    // The product itself accumulates in float; from here on the folds are added up and factored in
    // double.
    return product.cast<double>();
}

}  // namespace

template <typename Value>
void Ridge::Append(uint64_t key, std::span<const Value> features, std::span<const float> targets,
                   std::span<const float> weights, bool biased) {
    // Held for the whole row, so that the same index in all four arrays belongs to the same
    // example.
    const std::scoped_lock guard(lock_);
    keys_.push_back(key);
    for (const Value value : features) x_.push_back(static_cast<float>(value));
    // The bias is the last column. A 0 there keeps it out of this example's prediction.
    if (bias_) x_.push_back(biased ? 1 : 0);
    y_.insert(y_.end(), targets.begin(), targets.end());
    if (weights.empty()) {
        // Ones are stored even when no weights are given, to keep w_ the same shape as y_.
        w_.insert(w_.end(), outputs_, 1.0f);
    } else {
        w_.insert(w_.end(), weights.begin(), weights.end());
        weighted_ = weighted_ || std::ranges::any_of(weights, [](float w) { return w < 1; });
    }
}

void Ridge::Add(uint64_t key, std::span<const int16_t> features, std::span<const float> targets,
                std::span<const float> weights) {
    Append(key, features, targets, weights);
}

void Ridge::Add(uint64_t key, std::span<const float> features, std::span<const float> targets,
                std::span<const float> weights) {
    Append(key, features, targets, weights);
}

void Ridge::Clear() {
    keys_ = {};
    x_ = {};
    y_ = {};
    w_ = {};
}

void Ridge::AddWithoutBias(uint64_t key, std::span<const int16_t> features, std::span<const float> targets) {
    Append(key, features, targets, {}, false);
}

// Needs at least one strength, since the first is the default. The solutions have the bias, if
// any, in their last row.
Solutions Ridge::Solve(std::span<const double> strengths, bool folded) const {
    const int columns = features_ + (bias_ ? 1 : 0);
    const auto rows = static_cast<Eigen::Index>(keys_.size());
    std::vector<Eigen::Index> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not rows. Keys should be distinct: the order of two equal ones is not settled
    // by the comparison.
    std::ranges::sort(order, [&](Eigen::Index a, Eigen::Index b) { return keys_[a] < keys_[b]; });
    // The examples stay where they were added; each fold lists its own in the order of their keys.
    const Eigen::Map<const RowMatrix> x(x_.data(), rows, columns);
    const Eigen::Map<const RowMatrix> y(y_.data(), rows, outputs_);
    const Eigen::Map<const RowMatrix> w(w_.data(), rows, outputs_);

    // The moments of each fold; a solution without a fold takes the sum of the others.
    std::array<std::vector<Eigen::Index>, kFolds> members;
    // Key 10 goes to fold 2, for instance. Walking `order` keeps each fold sorted by key.
    for (Eigen::Index i = 0; i < rows; ++i) members[keys_[order[i]] % kFolds].push_back(order[i]);
    std::array<Eigen::MatrixXd, kFolds> grams, moments;
    for (int fold = 0; fold < kFolds; ++fold) {
        const RowMatrix part = x(members[fold], Eigen::all);
        grams[fold] = ProductOfTransposed(part, part);
        // A target of weight 0 enters as zero here, although its row still counts in the Gram
        // matrix. That pulls the first solution towards zero, which the imputation rounds below
        // make up for.
        const RowMatrix targets = w(members[fold], Eigen::all).cwiseProduct(y(members[fold], Eigen::all));
        moments[fold] = ProductOfTransposed(part, targets);
    }
    // No fold has the number kFolds, so passing that as `left` sums them all.
    const auto sumWithout = [&](const std::array<Eigen::MatrixXd, kFolds>& parts, int left) {
        Eigen::MatrixXd sum = Eigen::MatrixXd::Zero(parts[0].rows(), parts[0].cols());
        for (int fold = 0; fold < kFolds; ++fold) {
            if (fold != left) sum += parts[fold];
        }
        return sum;
    };
    const auto regularise = [&](Eigen::MatrixXd gram, double strength) {
        const double meanSquare = gram.diagonal().head(features_).mean();
        // The penalty grows with the diagonal, so a strength means the same for few examples or
        // many: 0.1 on a mean of 200 adds 20. The floor keeps the system solvable when the
        // features are all zero. The bias gets only the tiny term, so that it is hardly shrunk.
        gram.diagonal().head(features_).array() += std::max(strength * meanSquare, 1e-6);
        if (bias_) gram(features_, features_) += 1e-6;
        return gram;
    };

    Solutions solutions;
    solutions.strength = strengths.front();
    // With one strength, or fewer than ten examples in the first fold, the first strength stands.
    if (strengths.size() > 1 && members[0].size() >= 10) {
        const Eigen::MatrixXd gram = sumWithout(grams, 0), moment = sumWithout(moments, 0);
        const RowMatrix xHeld = x(members[0], Eigen::all);
        const RowMatrix yHeld = y(members[0], Eigen::all);
        const RowMatrix wHeld = w(members[0], Eigen::all);
        double lowest = INFINITY;
        for (const double strength : strengths) {
            const Eigen::MatrixXd solution = Cholesky(regularise(gram, strength)).solve(moment);
            const RowMatrix error = xHeld * solution.cast<float>() - yHeld;
            // One loss over all outputs, so they share a strength. Targets of weight 0 do not
            // count in it.
            const double loss = wHeld.cwiseProduct(error.cwiseProduct(error)).sum();
            if (loss < lowest) lowest = loss, solutions.strength = strength;
        }
    }

    // Solves on the examples outside one fold, or on all when `left` is kFolds.
    const auto solve = [&](int left) {
        std::vector<Eigen::Index> used;
        for (int fold = 0; fold < kFolds; ++fold) {
            if (fold != left) used.insert(used.end(), members[fold].begin(), members[fold].end());
        }
        // The factor depends on the features alone, so it serves every output and every round.
        const Cholesky factor(regularise(sumWithout(grams, left), solutions.strength));
        Eigen::MatrixXd solution = factor.solve(sumWithout(moments, left));
        if (!weighted_) return solution;
        const RowMatrix xUsed = x(used, Eigen::all), yUsed = y(used, Eigen::all);
        const RowMatrix wUsed = w(used, Eigen::all);
        const RowMatrix known = wUsed.cwiseProduct(yUsed);
        const RowMatrix unknown = RowMatrix::Ones(wUsed.rows(), wUsed.cols()) - wUsed;
        for (int round = 0; round < kImputationRounds; ++round) {
            // A weight of 0.25 gives a quarter of the label plus three quarters of the current
            // prediction. The remaining error is then a quarter of the true one, which is how the
            // weight takes effect without a separate system per output.
            const RowMatrix targets = known + unknown.cwiseProduct(xUsed * solution.cast<float>());
            solution = factor.solve(ProductOfTransposed(xUsed, targets));
        }
        return solution;
    };
    solutions.all = solve(kFolds);
    if (folded) {
        // Entry k was solved without the examples whose key modulo kFolds is k.
        for (int fold = 0; fold < kFolds; ++fold) solutions.withoutFold.push_back(solve(fold));
    }
    return solutions;
}

// Writes output after output, each with its features first and its bias last. `withBias` must
// match how the solution was made, or a feature row would be scaled as a bias.
Quantised QuantiseRows(const Eigen::MatrixXd& solution, double scale, double biasScale, bool withBias) {
    Quantised result;
    const auto features = solution.rows() - (withBias ? 1 : 0);
    const auto put = [&](double value) {
        const double rounded = std::round(value);
        // Tested after rounding: 32767.4 becomes 32767 and is not counted, while 40000 is counted
        // and stored as 32767.
        if (rounded > INT16_MAX || rounded < INT16_MIN) ++result.saturated;
        result.values.push_back(static_cast<int16_t>(std::clamp<double>(rounded, INT16_MIN, INT16_MAX)));
    };
    for (Eigen::Index output = 0; output < solution.cols(); ++output) {
        for (Eigen::Index j = 0; j < features; ++j) put(solution(j, output) * scale);
        if (withBias) put(solution(features, output) * biasScale);
    }
    return result;
}

void WarnSaturation(const char* table, const Quantised& quantised) {
    if (quantised.saturated > 0) {
        std::printf("  %s: %zu of %zu weights saturated\n", table, quantised.saturated, quantised.values.size());
    }
}

}  // namespace lmtrain
