/*
 * Trains one additive model by boosting against ever harder mistakes, and then calibrates it into
 * a cascade. Each round draws fresh faces, turns the model so far into a temporary cascade, and
 * mines scenes with it for windows that are wrongly let through. The booster takes in both, and
 * the feature search then proposes features against them. Training runs from a small head of box
 * features through growth to replacement of the weakest. Calibration works on newly drawn samples
 * and sets thresholds and pruning without adding features.
 */
#include "facedetect/model_trainer.h"

#include <chrono>
#include <cstdio>

#include "corpus/parallel.h"
#include "facedetect/feature_search.h"

namespace facetrain {
namespace {

// For each round, at an effort of 1.
constexpr float kFacesPerRound = 24000;
constexpr float kMistakesPerRound = 12000;
constexpr float kScenesPerRound = 1500;
// This and the jury grow with the square root of the effort, while the samples of a round grow in
// proportion: an effort of 4 doubles the search but quadruples the samples.
constexpr float kSearchBreadth = 1500;
constexpr float kJurySize = 24000;

constexpr size_t kMistakesPerScene = 40;
constexpr size_t kScenesPerBatch = 64;
constexpr int kFeaturesPerSearch = 5;
constexpr int kSearchesPerRound = 2;
constexpr int kReplacementRounds = 6;
constexpr Smoothing kSmoothing{.box = 300, .census = 6};

// The first records must reject much while losing next to no face, so faces count for more while they are trained.
constexpr float kHeadFaceWeight = 6;
constexpr double kHeadMissedShare = 0.01;
constexpr double kLastMissedShare = 0.06;
constexpr double kMiningPrunedShare = 0.03;

constexpr size_t kCalibrationFaces = 40000;
constexpr size_t kCalibrationMistakes = 20000;
constexpr double kSecondVariantPruning = 0.15;  // Of the first variant's.

// Each face has a stream numbered by its index, so the result does not depend on how the threads
// share the work.
std::vector<Sample> DrawFaces(const SampleSource& source, size_t count, const Random& streams) {
    std::vector<Sample> faces(count);
    const auto draw = [&](size_t i) {
        Random stream = streams.Stream(i);
        faces[i] = source.DrawFace(stream);
    };
    corpus::ParallelFor(count, draw, 32);
    return faces;
}

struct Harvest {
    std::vector<Sample> mistakes;
    size_t scenes = 0;
};

// Stops at `wanted` mistakes or `mostScenes` scenes, whichever comes first, but tests only between
// batches. Either may thus be exceeded: a limit of 1500 scenes allows 24 batches of 64, which is
// 1536.
Harvest Mine(const SampleSource& source, std::optional<fd::Cascade> cascade, size_t wanted, size_t mostScenes,
             const Random& streams) {
    Harvest harvest;
    for (; harvest.mistakes.size() < wanted && harvest.scenes < mostScenes; harvest.scenes += kScenesPerBatch) {
        std::vector<std::vector<Sample>> found(kScenesPerBatch);
        corpus::ParallelFor(kScenesPerBatch, [&](size_t i) {
            // Numbered across batches, so that no scene of this harvest is drawn twice.
            Random stream = streams.Stream(harvest.scenes + i);
            found[i] = source.MineScene(cascade, kMistakesPerScene, stream);
        });
        // Joined in the order of the scenes, not in the order in which the threads finished.
        for (std::vector<Sample>& samples : found) std::ranges::move(samples, std::back_inserter(harvest.mistakes));
    }
    return harvest;
}

std::vector<BinRow> BinsOf(const AdditiveModel& model, std::span<const Sample> samples, const Recipe& recipe) {
    return ReadBins(model.Features(), PointersTo(samples), recipe.Shape().windowSize);
}

// Holds the state of one training run: the booster with its model and samples, and the search with
// its runners-up. Recipe and source are kept by reference and must outlive it.
class Trainer {
public:
    Trainer(const Recipe& recipe, const SampleSource& source, float effort, Random random)
        : recipe_(recipe),
          shape_(recipe.Shape()),
          source_(source),
          effort_(effort),
          random_(random),
          booster_(shape_.windowSize, kSmoothing),
          search_(recipe.Features(), static_cast<size_t>(kSearchBreadth * std::sqrt(effort)),
                  static_cast<size_t>(kJurySize * std::sqrt(effort))) {}

    // The order matters: the head must exist before growth, and replacement expects a full model.
    // The last renewal changes only samples and weights, and the longer refit settles the tables
    // on them.
    AdditiveModel Run() {
        TrainHead();
        Grow();
        Replace();
        RenewSamples(kLastMissedShare, 1);
        booster_.Refit(8);
        return booster_.model();
    }

private:
    int termCount() const { return static_cast<int>(booster_.model().terms.size()); }
    int fullCount() const { return shape_.boxCount + shape_.censusCount; }
    size_t Scaled(float count) const { return static_cast<size_t>(count * effort_); }

    // The first few box sums, each chosen on what those before it let through.
    void TrainHead() {
        const int headCount = shape_.boxCount / 10;
        while (termCount() < headCount) {
            RenewSamples(kHeadMissedShare, kHeadFaceWeight);
            // Adds half as many as there are, at least one and never beyond the head: for a head
            // of 12 the count runs 1, 2, 3, 4, 6, 9, 12.
            const int count = std::clamp(termCount() / 2, 1, headCount - termCount());
            // No census vacancies, so the search draws and keeps box features only.
            booster_.AddFeatures(search_.Find(booster_, {count, count, 0}, random_));
            booster_.Refit(4);
        }
        booster_.Freeze();
        // Takes back the extra weight that the head's faces were added with, so that they count
        // like those of later rounds, which are added with a weight of 1.
        booster_.ScaleFaceWeights(1 / kHeadFaceWeight);
    }

    void Grow() {
        while (termCount() < fullCount()) {
            // The share of faces given up rises with the model's length: halfway it is 0.01 + 0.5
            // * 0.05 = 0.035.
            RenewSamples(std::lerp(kHeadMissedShare, kLastMissedShare, 1.0 * termCount() / fullCount()), 1);
            FillVacancies();
        }
    }

    // Features that were chosen against easier mistakes make room for better ones.
    void Replace() {
        const int count = kFeaturesPerSearch * kSearchesPerRound;
        // Shares out the ten places in proportion to the shape, rounding the boxes down: with 60
        // boxes and 20 census codes, 7 boxes and 3 codes go.
        const int boxes = count * shape_.boxCount / fullCount();
        for (int round = 0; round < kReplacementRounds; ++round) {
            RenewSamples(kLastMissedShare, 1);
            booster_.RemoveWeakest(boxes, count - boxes);
            // The remaining tables adjust to the loss first, so that the search looks for what is
            // really lacking.
            booster_.Refit(1);
            FillVacancies();
        }
    }

    void FillVacancies() {
        // Two small searches instead of one large: the refit after the first changes the weights
        // that the second draws its jury by. The vacancies are counted anew each time, and the
        // minimum keeps the last search from overfilling the model.
        for (int search = 0; search < kSearchesPerRound && termCount() < fullCount(); ++search) {
            const Vacancies vacancies{std::min(kFeaturesPerSearch, fullCount() - termCount()),
                                      shape_.boxCount - booster_.model().BoxCount(),
                                      shape_.censusCount - booster_.model().CensusCount()};
            booster_.AddFeatures(search_.Find(booster_, vacancies, random_));
            booster_.Refit(1);
        }
    }

    // Adds new faces, and the other windows that score as well as all but `missedShare` of them.
    void RenewSamples(double missedShare, float faceWeight) {
        // The new faces are scored before the booster has seen them, so the threshold comes from
        // faces that the model was not fitted to.
        const AdditiveModel& model = booster_.model();
        std::vector<Sample> faces = DrawFaces(source_, Scaled(kFacesPerRound), random_.Fork());
        const std::vector<BinRow> faceBins = BinsOf(model, faces, recipe_);

        // Declared outside the block because the cascade is given a pointer into these bytes,
        // which must stay alive and unchanged until the mining is done.
        std::vector<uint8_t> file;
        std::optional<fd::Cascade> cascade;
        // Without any terms there is nothing to filter by, and the scenes are mined with no
        // cascade.
        if (termCount() > 0) {
            SoftCascade soFar = Quantise(recipe_.id, model);
            // Placed among the sums of the new faces so that about `missedShare` of them fall
            // below it.
            const VariantPlan plan{.finalThreshold = SumQuantile(soFar, faceBins, missedShare),
                                   .prunedShare = kMiningPrunedShare};
            soFar.variants = {PlanVariant(soFar, model, faceBins, plan)};
            file = WriteModelFile({&soFar, 1});
            cascade.emplace(file.data(), 0);
        }
        Harvest harvest = Mine(source_, cascade, Scaled(kMistakesPerRound), Scaled(kScenesPerRound), random_.Fork());
        // Must come before the mistakes are moved into the booster, since it counts them.
        Report(missedShare, harvest);

        const std::vector<BinRow> mistakeBins = BinsOf(model, harvest.mistakes, recipe_);
        // The bins go with the features the model has now, so both groups are added before
        // anything changes the list of features.
        booster_.AddSamples(std::move(faces), faceBins, true, faceWeight);
        booster_.AddSamples(std::move(harvest.mistakes), mistakeBins, false, 1);
        booster_.Refit(2);
        booster_.ThinOut(random_);
    }

    void Report(double missedShare, const Harvest& harvest) const {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        std::printf("%-17s %3d of %3d features, %6zu samples: %5.2f mistakes a scene at %3.1f %% missed (%.0f s)\n",
                    recipe_.name.data(), termCount(), fullCount(), booster_.sampleCount(),
                    static_cast<double>(harvest.mistakes.size()) / static_cast<double>(harvest.scenes),
                    100 * missedShare, elapsed.count());
        // Shows progress at once even when the output goes to a pipe or a file, where it would be
        // held back in a buffer.
        std::fflush(stdout);
    }

    const Recipe& recipe_;
    const fd::ModelShape& shape_;
    const SampleSource& source_;
    float effort_;
    Random random_;
    Booster booster_;
    FeatureSearch search_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// For a model that must pick out what is not a face. The signs are turned round, so that high sums
// now speak against a face, and the pruning is planned on mined windows instead of faces. The bins
// of the original model still serve, which relies on `Negated` keeping the features and their
// order.
SoftCascade CalibrateRejection(const Recipe& recipe, const AdditiveModel& model, std::span<const BinRow> faceBins,
                               const SampleSource& source, Random& random) {
    const AdditiveModel negated = model.Negated();
    SoftCascade cascade = Quantise(recipe.id, negated);
    // Mined without a cascade, and the same number limits both windows and scenes.
    const Harvest targets = Mine(source, std::nullopt, kCalibrationMistakes, kCalibrationMistakes, random.Fork());
    // Faces should now stay below the threshold, so the quantile is taken from the other end: a
    // missed share of 0.05 puts it at 0.95, with one face in twenty above it.
    const VariantPlan plan{RecordOrder::kStrongestFirst, SumQuantile(cascade, faceBins, 1 - recipe.missedShare),
                           recipe.prunedShare, recipe.bestScore};
    cascade.variants = {PlanVariant(cascade, negated, BinsOf(model, targets.mistakes, recipe), plan)};
    return cascade;
}

}  // namespace

AdditiveModel TrainModel(const Recipe& recipe, const SampleSource& source, float effort, Random random) {
    return Trainer(recipe, source, effort, random).Run();
}

SoftCascade Calibrate(const Recipe& recipe, const AdditiveModel& model, const SampleSource& source, Random random) {
    // Drawn anew, as thresholds taken from the training samples would look better than they are.
    const std::vector<BinRow> faceBins = BinsOf(model, DrawFaces(source, kCalibrationFaces, random.Fork()), recipe);
    if (recipe.subject == Subject::kFalseFace) return CalibrateRejection(recipe, model, faceBins, source, random);

    SoftCascade cascade = Quantise(recipe.id, model);
    VariantPlan plan{RecordOrder::kAsChosen, SumQuantile(cascade, faceBins, recipe.missedShare), recipe.prunedShare,
                     recipe.bestScore};
    cascade.variants = {PlanVariant(cascade, model, faceBins, plan)};
    // The second variant has the same tables and final threshold, but another order of records and
    // much less pruning: a share of 0.02 becomes 0.003.
    if (recipe.Shape().variantCount == 2) {
        plan.order = RecordOrder::kStrongestFirst;
        plan.prunedShare *= kSecondVariantPruning;
        cascade.variants.push_back(PlanVariant(cascade, model, faceBins, plan));
    }
    return cascade;
}

}  // namespace facetrain
