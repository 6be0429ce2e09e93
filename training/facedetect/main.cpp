// Trains the face detector's sixteen models on a corpus and writes the model file.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>

#include "digest/stamp.h"
#include "facedetect/crop_source.h"
#include "facedetect/model_trainer.h"

namespace facetrain {
namespace {

// A rejection model learns from more mistakes than the finished face models make.
constexpr double kFinderMissedShare = 0.05;
constexpr float kFalseFaceScenes = 6000;  // At an effort of 1, for all finders together.

// An empty `only` stands for all models.
struct Options {
    std::filesystem::path corpus;
    std::filesystem::path output;
    std::filesystem::path checkpoints = "build/checkpoints/facedetect";
    uint64_t seed = 1;
    float effort = 1;
    std::vector<std::string> only;
};

// Turns recipes into calibrated cascades. The gallery is loaded once and shared by all of them;
// the options are kept by reference and must outlive the workshop.
class Workshop {
public:
    explicit Workshop(const Options& options)
        : options_(options), gallery_(LoadGallery(options.corpus, corpus::Split::kTrain)) {
        std::filesystem::create_directories(options.checkpoints);
    }

    // Opens the samples, takes the trained model from its checkpoint or trains and saves it, then
    // calibrates. Calibration is repeated on every run, so its settings can change without new
    // training. The path of a checkpoint holds only the recipe's name: after a change of seed or
    // effort, models are trained again only if the old checkpoints are gone or another folder is
    // given.
    SoftCascade Make(const Recipe& recipe) const {
        // Each model has its own streams, so it comes out the same whether or not others were trained before it.
        const Random random = Random(options_.seed).Stream(static_cast<uint64_t>(recipe.id));
        const float effort = recipe.effort * options_.effort;
        // Opened even when a checkpoint exists, since calibration draws from it too. Source,
        // training and calibration have a stream each, so skipping the training does not change
        // the numbers that calibration gets.
        const std::unique_ptr<SampleSource> source = OpenSource(recipe, effort, random.Stream(0));

        const std::filesystem::path checkpoint = options_.checkpoints / recipe.name;
        std::optional<AdditiveModel> model = AdditiveModel::Load(checkpoint);
        if (!model) {
            model = TrainModel(recipe, *source, effort, random.Stream(1));
            model->Save(checkpoint);
        }
        return Calibrate(recipe, *model, *source, random.Stream(2));
    }

private:
    // Most recipes sample scenes directly. One for false faces needs finders first, and these come
    // from `Make`, which calls this method again; a finder's recipe must therefore not lead back
    // to the recipe it serves.
    std::unique_ptr<SampleSource> OpenSource(const Recipe& recipe, float effort, Random random) const {
        if (recipe.subject != Subject::kFalseFace) return std::make_unique<SceneSource>(gallery_, recipe);

        std::vector<Finder> finders;
        for (const fd::ModelId id : recipe.finders) {
            // Only the copy gets the other missed share. Name and effort stay the same, so the
            // finder shares its checkpoint with the ordinary model, and only the calibration
            // differs.
            Recipe lenient = RecipeOf(id);
            lenient.missedShare = kFinderMissedShare;
            const SoftCascade cascade = Make(lenient);
            // Each finder gets a model file of its own with a single cascade in it, and points to
            // the unchanged recipe.
            finders.push_back({&RecipeOf(id), WriteModelFile({&cascade, 1})});
        }
        auto source = std::make_unique<CropSource>(gallery_, recipe, std::move(finders));
        // The scenes are shared out among the finders: at an effort of 1, three finders get 2000
        // each. The list of finders must not be empty, as its size is the divisor.
        const size_t count =
            source->CollectFalseFaces(static_cast<size_t>(kFalseFaceScenes * effort) / recipe.finders.size(), random);
        std::printf("%-17s %zu false faces\n", recipe.name.data(), count);
        return source;
    }

    const Options& options_;
    Gallery gallery_;
};

// The file that ships: the models, and the stamp of the trainer that wrote them, which the library does not read.
std::vector<uint8_t> StampedModelFile(std::span<const SoftCascade> cascades) {
    return digest::StampedModel(WriteModelFile(cascades), "fd-stamp", ZEL_DETECTOR_TRAINER_DIGEST);
}

void Run(const Options& options) {
    // Makes the chosen models in the order of the recipes, which is also their order in the file.
    const Workshop workshop(options);
    std::vector<SoftCascade> cascades;
    for (const Recipe& recipe : Recipes()) {
        if (!options.only.empty() && std::ranges::find(options.only, recipe.name) == options.only.end()) continue;
        cascades.push_back(workshop.Make(recipe));
        std::printf("%-17s done\n", recipe.name.data());
    }
    // A partial run leaves its checkpoints behind and does not touch the output; a later full run
    // picks them up.
    if (cascades.size() < Recipes().size()) return;

    const std::vector<uint8_t> bytes = StampedModelFile(cascades);
    std::ofstream file(options.output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    // Closing flushes what is still buffered, so a full disk shows in the test below and not after
    // success was reported.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + options.output.string());
    std::printf("wrote %s (%zu bytes), stamped by the trainer %s\n", options.output.c_str(), bytes.size(),
                ZEL_DETECTOR_TRAINER_DIGEST);
}

}  // namespace
}  // namespace facetrain

int main(int argc, char** argv) {
    facetrain::Options options;
    std::vector<std::string> names;
    for (const facetrain::Recipe& recipe : facetrain::Recipes()) names.emplace_back(recipe.name);

    CLI::App app("Trains the face detector's models.");
    // Must come before the options are added, as they inherit this setting when they are created.
    // It puts the initial values of `Options` into the help text.
    app.option_defaults()->always_capture_default();
    app.add_option("corpus", options.corpus, "The corpus folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("output", options.output, "The model file to write")->required();
    app.add_option("--checkpoints", options.checkpoints,
                   "Keeps each finished model; one found there is not trained again");
    app.add_option("--seed", options.seed, "Decides every random choice");
    app.add_option("--effort", options.effort, "Scales the time spent")->check(CLI::Range(0.05, 10.0));
    app.add_option("--only", options.only, "Makes only these checkpoints, and no model file")
        ->check(CLI::IsMember(names));
    CLI11_PARSE(app, argc, argv);

    // Failures such as an empty corpus arrive here as exceptions and become a message and exit
    // code 1.
    try {
        facetrain::Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "train_facedetect: %s\n", error.what());
        return 1;
    }
    return 0;
}
