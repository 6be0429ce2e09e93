// Trains every table of the landmark model on a corpus and writes the model file.
#include <omp.h>

#include <CLI/CLI.hpp>
#include <Eigen/Core>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "coarse_trainer.h"
#include "common/model_stamp.h"
#include "corpus/parallel.h"
#include "digest/stamp.h"
#include "drawing.h"
#include "evaluation.h"
#include "finer_trainer.h"
#include "landmarks/fit.h"
#include "landmarks/start_shape.h"
#include "scenes.h"
#include "shapes.h"

// OpenBLAS's threads, which the solves of the ridge regressions use, are not OpenMP's.
extern "C" void openblas_set_num_threads(int threads);

namespace lmtrain {
namespace {

using zel::landmarks::FfdFaceRecord;
using zel::landmarks::FitSettings;

// The defaults of a run; main binds the command line's options straight to these fields.
struct Options {
    std::filesystem::path corpus;
    std::filesystem::path output;
    std::filesystem::path checkpoints = "build/checkpoints/landmarks";
    uint64_t seed = 1;
    int threads = 8;
    size_t faces = 0;  // 0: all.
    size_t largeFaces = 8000;
    size_t nonFaces = 2000;
    // 0 takes all the validation faces, as with the training faces.
    size_t valFaces = 0;
    std::filesystem::path portraits;  // With `drawings`: draws the fits of the trained and the shipped model.
    std::filesystem::path drawings;
    // This is a floor for every pose: a face gets the larger of this and the copies for its pose,
    // so 3 here would also raise turned faces from 2 to 3.
    int variants = 2;       // Times each face is staged.
    int turnedCopies = 2;   // Turned faces are fewer; each is staged this many times,
    int profileCopies = 6;  // and each profile this many.
};

// A steady clock does not jump when the system time is set, so the elapsed times in the log never
// run backwards.
const auto kStarted = std::chrono::steady_clock::now();

void Say(const char* what) {
    // Whole seconds since the start, split into minutes and seconds: 3725 seconds print as 62:05.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - kStarted).count();
    std::printf("[%4lld:%02lld] %s\n", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60),
                what);
    // Standard output is buffered in blocks when it goes to a file or a pipe; the flush shows the
    // progress of a long run at once.
    std::fflush(stdout);
}

// Reads a file back as the raw bytes of its values, so Value must be trivially copyable and a
// changed layout makes old checkpoints meaningless. A missing file gives false, which callers take
// as a sign to compute the values anew.
template <typename Value>
bool Load(const std::filesystem::path& path, std::vector<Value>& values) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const auto size = std::filesystem::file_size(path);
    // The division rounds down: with values of 40 bytes, a file of 100 bytes gives two of them.
    values.resize(size / sizeof(Value));
    file.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(Value)));
    return static_cast<bool>(file);
}

template <typename Value>
void Save(const std::filesystem::path& path, std::span<const Value> values) {
    // The bytes go to a neighbouring file that takes the final name only once it is complete. A
    // run stopped while writing leaves a partial file, which no Load asks for, and not a torn
    // checkpoint.
    const std::filesystem::path partial = path.string() + ".partial";
    std::ofstream file(partial, std::ios::binary);
    file.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size_bytes()));
    // Closing writes out what is still buffered, so the test after it also catches a disk that
    // fills up at the very end.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
    std::filesystem::rename(partial, path);
}

// Accepts a file that holds exactly one model and replaces the whole of `model` with it. On
// failure `model` is left as it was, so the caller can go on training from it.
bool LoadModel(const std::filesystem::path& path, Model& model) {
    std::vector<Model> loaded;
    if (!Load(path, loaded) || loaded.size() != 1) return false;
    model = loaded.front();
    return true;
}

void SaveModel(const std::filesystem::path& path, const Model& model) {
    // Checkpoints hold the bare struct without a stamp, which is the form that LoadModel reads.
    Save(path, std::span(&model, 1));
}

// The file that ships: the model, and the stamp of the trainer that wrote it.
void SaveStampedModel(const std::filesystem::path& path, const Model& model) {
    const std::span body(reinterpret_cast<const uint8_t*>(&model), sizeof(Model));
    const std::vector<uint8_t> file =
        digest::StampedModel(body, {zel::landmarks::kModelStampMagic.data(), zel::landmarks::kModelStampMagic.size()},
                             ZEL_LANDMARK_TRAINER_DIGEST);
    Save(path, std::span<const uint8_t>(file));
}

// Describing scenes runs the detector on them, so the result is kept on disk. The number of scenes
// is the only thing compared with the keys: a run with another seed or other settings needs
// another checkpoint folder.
std::vector<Scene> DescribeOnce(const SceneMaker& maker, const std::vector<SceneKey>& keys,
                                const std::filesystem::path& checkpoint) {
    std::vector<Scene> scenes;
    if (Load(checkpoint, scenes) && scenes.size() == keys.size()) return scenes;
    scenes = maker.Describe(keys);
    // The span is spelled out because template deduction does not turn a vector into a span.
    Save(checkpoint, std::span<const Scene>(scenes));
    return scenes;
}

// Lists which faces are staged and how often. The order of the list is fixed by the corpus and the
// arguments, and other steps rely on it, since scenes are stored and matched by position.
std::vector<SceneKey> KeysOf(const SceneMaker& maker, size_t limit, int variants, int turnedCopies, int profileCopies) {
    std::vector<SceneKey> keys;
    // A limited run takes faces from the whole list, so that every source and pose is in it.
    const size_t all = maker.faces().size();
    // The step is rounded down, so a limit is met only roughly: 10000 faces with a limit of 3000
    // give a step of 3 and 3334 faces. A limit of 0, or one not below the number of faces, takes
    // them all.
    const size_t every = limit && limit < all ? all / limit : 1;
    for (uint32_t i = 0; i < all; i += every) {
        const float turn = std::abs(maker.faces()[i].yaw);
        // With the default options a face at 10 degrees is staged twice, one at 30 twice and one
        // at 50 six times. Exactly 45 still counts as turned, not as a profile.
        const int copies = std::max(turn > 45 ? profileCopies : turn >= 20 ? turnedCopies : 1, variants);
        for (int copy = 0; copy < copies; ++copy) keys.push_back({i, static_cast<uint32_t>(copy)});
    }
    return keys;
}

// The roads by which the engine reaches the coarse stage, in the shares that teach each table enough.
std::vector<CropSample> CoarseSamples(const Model& model, const SceneMaker& maker, const std::vector<Scene>& scenes,
                                      const Options& options) {
    // Each scene fills only its own list, so the threads need no lock, and joining the lists in
    // scene order gives the same samples whichever thread finishes first.
    std::vector<std::vector<CropSample>> perScene(scenes.size());
    const corpus::Random random(options.seed ^ 0xc0a);
    corpus::ParallelFor(
        scenes.size(),
        [&](size_t i) {
            const Scene& scene = scenes[i];
            const GreyFrame frame = maker.Render(scene.key);
            // Each scene draws from a stream picked by its index, so its choices do not depend on
            // which thread takes it or when.
            corpus::Random pick = random.Stream(i);
            // The ranges overlap, so one scene can give several crops. A face at 50 degrees takes
            // the detected road and both turned ones; one at 10 takes the detected and the
            // followed road, and by chance the refitted, tracked and reduced ones.
            std::vector<Road> roads = {Road::kDetected};
            if (std::abs(scene.yaw) >= 20 && std::abs(scene.yaw) < 60) roads.push_back(Road::kTurned);
            if (std::abs(scene.yaw) >= 27 && std::abs(scene.yaw) < 60) roads.push_back(Road::kTurnedAgain);
            // This test reads the yaw of the scene's input, while the other roads go by the
            // scene's own yaw.
            if (std::abs(scene.input.yaw) >= zel::landmarks::kMinProfileYaw) roads.push_back(Road::kProfileAgain);
            // These two start from the labels, which a background has none of.
            if (!scene.key.nonFace && std::abs(scene.yaw) < 45 && pick.Chance(0.5f)) roads.push_back(Road::kRefitted);
            if (!scene.key.nonFace && std::abs(scene.yaw) < 45) roads.push_back(Road::kFollowed);
            if (std::abs(scene.yaw) < 30) {
                if (pick.Chance(0.5f)) roads.push_back(Road::kTracked);
                if (pick.Chance(0.15f)) roads.push_back(Road::kReduced);
            }
            for (const Road road : roads) {
                // A road may yield no crop for a scene; it is then passed over and the scene's
                // other roads still count.
                if (std::optional<CropSample> sample = CutCoarse(model, scene, frame, road, pick.Fork())) {
                    sample->scene = static_cast<uint32_t>(i);
                    perScene[i].push_back(std::move(*sample));
                }
            }
        },
        8);
    std::vector<CropSample> samples;
    for (auto& some : perScene) {
        for (CropSample& sample : some) {
            // The key is the sample's index in the joined list. The regressions build their
            // example keys from it, so it must be unique within the list.
            sample.key = static_cast<uint32_t>(samples.size());
            samples.push_back(std::move(sample));
        }
    }
    return samples;
}

// The samples that were cut, keyed by their place among them.
std::vector<CropSample> Gathered(std::vector<std::optional<CropSample>>& found) {
    std::vector<CropSample> samples;
    for (auto& sample : found) {
        if (!sample) continue;
        sample->key = static_cast<uint32_t>(samples.size());
        samples.push_back(std::move(*sample));
    }
    return samples;
}

// The finer stages learn from what the stages before them leave of large faces.
std::vector<CropSample> FinerSamples(const Model& model, const SceneMaker& maker, const std::vector<Scene>& scenes,
                                     bool medium) {
    std::vector<std::optional<CropSample>> found(scenes.size());
    corpus::ParallelFor(
        scenes.size(),
        [&](size_t i) {
            const Scene& scene = scenes[i];
            // The scene's yaw is known before anything is drawn, so faces too far turned for the
            // stage are dropped before the costly rendering and fitting.
            if (std::abs(scene.yaw) >= (medium ? 39 : 20)) return;
            const GreyFrame frame = maker.Render(scene.key);
            FfdFaceRecord record{.input = scene.input};
            record.yaw = scene.input.yaw;
            // The fit stops before the stage that is to be trained: two levels run ahead of the
            // medium stage, three ahead of the fine one. Their tables must already be in `model`.
            const FitSettings settings{.levels = medium ? 2 : 3};
            if (zel::landmarks::FfdFitFace(zel::MallocAllocator(), model, settings, frame.view(), record) < ZEL_OK)
                return;
            // The fit can end at another yaw than the scene's, so the limit is tested again on the
            // fitted one. A slot left empty here is dropped by Gathered.
            if (std::abs(record.work->yaw) > 39) return;
            found[i] = CutFiner(model, scene, frame, record, medium);
        },
        4);
    return Gathered(found);
}

// The validation stills as the detector gives them to the coarse stage.
std::vector<CropSample> ValidationSamples(const Model& model, const SceneMaker& maker, const std::vector<Scene>& scenes,
                                          uint64_t seed) {
    std::vector<std::optional<CropSample>> found(scenes.size());
    const corpus::Random random(seed ^ 0x7a1);
    corpus::ParallelFor(
        scenes.size(),
        [&](size_t i) {
            const Scene& scene = scenes[i];
            // The validation list also holds faces staged large, which are left out here. An
            // undetected face has no detection from which the detected road could start.
            if (scene.key.large || !scene.detected) return;
            found[i] = CutCoarse(model, scene, maker.Render(scene.key), Road::kDetected, random.Stream(i));
        },
        8);
    return Gathered(found);
}

// The faces that decide which tables of single points are kept: the stills staged as the evaluation stages them, and
// every face staged large for the finer stages.
struct Validation {
    // A scene holds a description and not its pixels. Its key is an index into this maker's faces,
    // so the scenes below must be rendered by this maker and no other.
    SceneMaker maker;
    std::vector<Scene> scenes;
    std::vector<Scene> large;
};

// Trains the coarse tables on three sets of crops: faces, backgrounds and validation stills. All
// are cut with the model as it comes in, so the start shape and the point sets have to be there
// already.
void TrainCoarse(Model& model, const SceneMaker& maker, const std::vector<Scene>& scenes, const Validation& validation,
                 const Options& options) {
    Say("cutting coarse crops");
    std::vector<CropSample> samples = CoarseSamples(model, maker, scenes, options);
    std::vector<CropSample> validationSamples =
        ValidationSamples(model, validation.maker, validation.scenes, options.seed);
    std::vector<Scene> nonFaceScenes;
    {
        std::vector<SceneKey> keys;
        // Both numbers count up, so each background has a key of its own; the last two flags say
        // that it is not large and that it is not a face.
        for (uint32_t i = 0; i < options.nonFaces; ++i) keys.push_back({i, i, false, true});
        nonFaceScenes = maker.Describe(keys);
    }
    // Backgrounds pass through the same roads as faces, except the refitted and the followed one.
    std::vector<CropSample> nonFaces = CoarseSamples(model, maker, nonFaceScenes, options);
    std::printf("  %zu face crops, %zu non-face crops, %zu validation crops\n", samples.size(), nonFaces.size(),
                validationSamples.size());

    CoarseTrainer trainer(model, samples, nonFaces, validationSamples, options.seed);
    Say("binning");
    trainer.ChooseBinning();
    Say("cascades");
    trainer.TrainCascades();
    Say("inner step");
    trainer.TrainInnerStep();
    Say("point refiners");
    trainer.TrainPointRefiners();
    Say("shape models");
    trainer.TrainShapeModels();
    Say("boosted detectors");
    trainer.TrainBoosted();
    Say("scores");
    trainer.TrainScores();
    Say("confidences");
    trainer.TrainConfidences();
    Say("second pass");
    trainer.TrainRegions();
}

// Runs the whole training in order, with a checkpoint after each level. Each level file holds the
// entire model, not just its own part, so one that loads overwrites what came before: to train a
// level again, remove its file and those of all later levels.
void Run(const Options& options) {
    omp_set_num_threads(options.threads);
    // OpenBLAS shares a product out among its threads differently for each number of them, and the weights would
    // follow the thread count. It runs on one; the ridge regressions share their large products out themselves.
    openblas_set_num_threads(1);
    // Eigen can also split its products among OpenMP threads, so it is held to one as well.
    Eigen::setNbThreads(1);
    std::filesystem::create_directories(options.checkpoints);
    const std::filesystem::path& folder = options.checkpoints;

    Say("staging and detecting the training faces");
    const SceneMaker maker(options.corpus, corpus::Split::kTrain, options.seed, options.threads);
    const std::vector<Scene> scenes =
        DescribeOnce(maker, KeysOf(maker, options.faces, options.variants, options.turnedCopies, options.profileCopies),
                     folder / "scenes.bin");
    const auto detected = std::ranges::count_if(scenes, [](const Scene& scene) { return scene.detected; });
    std::printf("  %zu scenes of %zu faces, %td found by the detector\n", scenes.size(), maker.faces().size(),
                detected);

    Say("staging and detecting the validation faces");
    // The other split and the shifted seed give the validation its own faces and its own staging.
    Validation validation{SceneMaker(options.corpus, corpus::Split::kVal, options.seed + 1, options.threads), {}};
    std::vector<SceneKey> valKeys = KeysOf(validation.maker, options.valFaces, 1, 1, 1);
    // The count is taken before the loop adds to the same list, so that large copies are not
    // copied again. With 9 faces, the faces at places 0, 3 and 6 are added once more as large
    // ones.
    const size_t smallCount = valKeys.size();
    for (size_t i = 0; i < smallCount; i += 3) valKeys.push_back({valKeys[i].face, 0, true});
    validation.scenes = DescribeOnce(validation.maker, valKeys, folder / "val.bin");
    std::vector<SceneKey> largeValKeys;
    // Here every validation face is staged large, not just each third; the finer stages are
    // checked on these.
    for (size_t i = 0; i < smallCount; ++i) largeValKeys.push_back({valKeys[i].face, 0, true});
    validation.large = DescribeOnce(validation.maker, largeValKeys, folder / "val-large.bin");

    // The model holds its tables by value, so it is kept on the heap and not on the stack.
    auto model = std::make_unique<Model>();
    if (!LoadModel(folder / "model.level1", *model)) {
        Say("start shape and point sets");
        TrainStartModel(scenes, model->start);
        TrainPointSets(scenes, *model);
        SaveModel(folder / "model.level1", *model);
    }
    if (!LoadModel(folder / "model.level2", *model)) {
        TrainCoarse(*model, maker, scenes, validation, options);
        SaveModel(folder / "model.level2", *model);
    }

    std::vector<SceneKey> largeKeys;
    for (const SceneKey& key : KeysOf(maker, options.faces, 1, 1, 1)) {
        // The limit of 39 degrees is the one FinerSamples applies for the medium stage; a face
        // beyond it would be staged for nothing. Faces are taken in list order until the number is
        // reached.
        if (std::abs(maker.faces()[key.face].yaw) < 39 && largeKeys.size() < options.largeFaces) {
            largeKeys.push_back({key.face, 0, true});
        }
    }
    Say("staging the large faces");
    const std::vector<Scene> large = DescribeOnce(maker, largeKeys, folder / "large.bin");
    std::vector<Scene> largeValidation;
    // Only detected faces check the finer stages; the training faces are not filtered this way.
    std::ranges::copy_if(validation.large, std::back_inserter(largeValidation),
                         [](const Scene& scene) { return scene.detected; });
    if (!LoadModel(folder / "model.level3", *model)) {
        Say("medium stage");
        std::vector<CropSample> samples = FinerSamples(*model, maker, large, true);
        std::vector<CropSample> validationSamples = FinerSamples(*model, validation.maker, largeValidation, true);
        TrainMedium(*model, samples, validationSamples, options.seed);
        SaveModel(folder / "model.level3", *model);
    }
    if (!LoadModel(folder / "model.level4", *model)) {
        Say("fine stage");
        // The crops are cut anew and not carried over from the medium stage, because these must
        // start from a fit that includes the medium tables just trained or loaded.
        std::vector<CropSample> samples = FinerSamples(*model, maker, large, false);
        std::vector<CropSample> validationSamples = FinerSamples(*model, validation.maker, largeValidation, false);
        TrainFine(*model, samples, validationSamples, options.seed);
        SaveModel(folder / "model.level4", *model);
    }
    SaveStampedModel(options.output, *model);
    std::printf("wrote %s (%zu bytes), stamped by the trainer %s\n", options.output.c_str(),
                sizeof(Model) + sizeof(zel::ModelStamp), ZEL_LANDMARK_TRAINER_DIGEST);
    if (!options.drawings.empty()) {
        Say("drawing the fits");
        // The drawings take the place of the evaluation; the model file has been written by then
        // in either case.
        DrawFits(options.portraits, options.drawings, *model, zel::landmarks::EmbeddedModel());
        return;
    }

    Say("evaluating on val");
    // Both models are measured on the same scenes, so their figures can be compared directly.
    Evaluate(*model, validation.scenes, validation.maker, "trained model");
    Evaluate(zel::landmarks::EmbeddedModel(), validation.scenes, validation.maker, "shipped model");
    Say("done");
}

}  // namespace
}  // namespace lmtrain

int main(int argc, char** argv) {
    lmtrain::Options options;
    CLI::App app("Trains the landmark model.");
    // The defaults apply only to options added afterwards, so this has to come before the first
    // add_option.
    app.option_defaults()->always_capture_default();
    app.add_option("corpus", options.corpus, "The corpus folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("output", options.output, "The model file to write")->required();
    app.add_option("--checkpoints", options.checkpoints,
                   "Keeps the scenes and each finished level; found there, "
                   "they are not made again");
    app.add_option("--seed", options.seed, "Decides every random choice");
    app.add_option("--threads", options.threads, "Threads to train with")->check(CLI::Range(1, 64));
    app.add_option("--faces", options.faces,
                   "Trains on about so many faces only, taken from the whole list; 0 for all");
    app.add_option("--variants", options.variants, "Times each face is staged")->check(CLI::Range(1, 8));
    app.add_option("--turned-copies", options.turnedCopies, "Times each face turned by 20 to 45 degrees is staged");
    app.add_option("--profile-copies", options.profileCopies, "Times each face turned further is staged");
    app.add_option("--large-faces", options.largeFaces, "Large faces staged for the finer stages");
    app.add_option("--non-faces", options.nonFaces, "Background crops that teach the scores");
    app.add_option("--val-faces", options.valFaces, "Evaluates on about so many faces only; 0 for all");
    app.add_option("--portraits", options.portraits, "Photographs to draw the fits on")->check(CLI::ExistingDirectory);
    app.add_option("--drawings", options.drawings, "Where the drawn fits go, in place of the evaluation")
        ->needs("--portraits");
    // On a wrong argument, and also for the help text, this macro returns from main with the
    // parser's exit code.
    CLI11_PARSE(app, argc, argv);

    // A failed run ends with code 1 and a message. The levels saved before the failure stay in the
    // checkpoint folder, and the next run goes on from them.
    try {
        lmtrain::Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "train_landmarks: %s\n", error.what());
        return 1;
    }
    return 0;
}
