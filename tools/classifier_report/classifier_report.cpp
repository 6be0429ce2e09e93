// Measures the classifier on the corpus's validation faces, and fails if a figure falls behind what has been reached.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>

#include "classifier/classifier.h"
#include "classifier/face_networks.h"
#include "common/image.h"
#include "common/resize_image.h"
#include "corpus/corpus.h"
#include "corpus/figures.h"
#include "float_network.h"
#include "photo/frame.h"

namespace report {
namespace {

using namespace zel;

// In degrees to either side; main leaves out faces at or beyond it.
constexpr float kMaxYaw = 30;
// A face at arm's length in the engine's detection image has about twice this.
constexpr double kSmallEyeDistance = 28;
constexpr double kEyeError = 0.03;  // The deviation of a detected eye, in eye distances.

// In percent, a little short of the shipped weights' figures.
constexpr double kMinAdultGender = 93.5;
constexpr double kMinAgeRecall = 89;
constexpr double kMinSmallAdultGender = 93;
constexpr double kMinSmallAgeRecall = 89.5;
// In percentage points, as the lag is a difference between two shares.
constexpr double kMaxGroupLag = 6;
constexpr double kMinAgreement = 99;
// The layers' values wrap round at 8. Crops unlike any face must keep clear of that too.
constexpr float kMaxHarshPeak = 6;
constexpr int kNoiseCrops = 16;

constexpr std::array kAgeNames{"baby", "child", "adult"};

// The percentages belong to the chosen classes. ClassifyInFloat leaves them at 0, so compare just
// the classes of its answers.
struct Answer {
    uint32_t age = 0;
    uint32_t gender = 0;
    int agePercentage = 0;
    int genderPercentage = 0;
};

using corpus::Share;

// Counts answers against labels. A face without an age label counts nowhere, and one without a
// gender label counts in the confusion table alone.
struct Score {
    std::array<std::array<Share, kFcAgeClassCount>, kFcAgeClassCount> confusion;  // [label][answer]
    std::array<Share, kFcAgeClassCount> genderByAge;

    void Add(const corpus::Face& face, const Answer& answer) {
        if (!face.age) return;
        const auto age = static_cast<size_t>(*face.age);
        // Each cell of the label's row gets a vote, a hit for the answered class and a miss for
        // the others. All cells of a row thus share one total, and the diagonal cell's percentage
        // is the recall: 8 right of 10 children give 80.
        for (uint32_t i = 0; i < kFcAgeClassCount; ++i) confusion[age][i].Add(answer.age == i);
        if (face.gender) genderByAge[age].Add(answer.gender == static_cast<uint32_t>(*face.gender));
    }
    // Relies on adults being the last age class, as in kAgeNames.
    const Share& adultGender() const { return genderByAge.back(); }
    const Share& recall(size_t age) const { return confusion[age][age]; }
    // Weighs the classes equally however many faces each has: recalls of 90, 80 and 100 give 90,
    // even if nearly all the faces are adults.
    double meanRecall() const { return (recall(0).percent() + recall(1).percent() + recall(2).percent()) / 3; }
};

Point Rounded(double x, double y) {
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

// The first of equal values wins.
uint32_t IndexOfLargest(const std::vector<float>& values) {
    return static_cast<uint32_t>(std::ranges::max_element(values) - values.begin());
}

// Runs each face through the classifier in several ways, collects the scores, and then prints and
// judges them. Add must have seen all the faces before PrintTables and PrintVerdict are called.
class Measurement {
public:
    Measurement() {
        const FcConfig config{.features = kFcAge | kFcGender};
        FcClassifier* created = nullptr;
        if (FcGetInterface()->ops->CreateClassifier(FcGetInterface(), nullptr, &config, &created) != ZEL_OK) {
            throw std::runtime_error("cannot create the classifier");
        }
        classifier_.reset(created);
    }

    void Add(const corpus::Face& face) {
        const photo::Frame frame(photo::Load(face.file), ZEL_IMG_GRAY);
        const Plane<const uint8_t> image = LumaPlane(frame.image());
        const FcFace eyes{.eye1 = Rounded(face.eyes[0].x, face.eyes[0].y),
                          .eye2 = Rounded(face.eyes[1].x, face.eyes[1].y)};

        const Answer answer = Classify(eyes, image);
        all_.Add(face, answer);
        // Faces without a group still count in the totals.
        if (!face.group.empty()) groups_[face.group].Add(face, answer);
        if (face.gender) {
            // Sorts answers by the certainty they claim, so the tables can show how often such
            // answers are right. An answer given with 87 % lands in the row from 80 %.
            genderCalibration_[Decile(answer.genderPercentage)].Add(answer.gender ==
                                                                    static_cast<uint32_t>(*face.gender));
        }
        if (face.age) ageCalibration_[Decile(answer.agePercentage)].Add(answer.age == static_cast<uint32_t>(*face.age));
        const Answer exact = ClassifyInFloat(eyes, image);
        // Both classes must match for the integer and float results to agree; whether they are
        // right does not matter here.
        agreement_.Add(answer.age == exact.age && answer.gender == exact.gender);
        small_.Add(face, ClassifySmall(face, image));
        if (!face.points.empty()) byLandmarks_.Add(face, ClassifyByLandmarks(face, image));
    }

    void PrintTables() const {
        std::printf("%-8s %8s %8s %8s %10s\n", "label", kAgeNames[0], kAgeNames[1], kAgeNames[2], "gender %");
        for (size_t age = 0; age < kAgeNames.size(); ++age) {
            const auto& row = all_.confusion[age];
            std::printf("%-8s %8d %8d %8d %10.1f\n", kAgeNames[age], row[0].hits, row[1].hits, row[2].hits,
                        all_.genderByAge[age].percent());
        }
        std::printf("\n%-18s %7s %15s %13s\n", "group", "adults", "adult gender %", "age recall %");
        for (const auto& [name, score] : groups_) PrintRow(name.c_str(), score);
        PrintRow("all", all_);
        PrintRow("all, small", small_);
        PrintRow("all, by landmarks", byLandmarks_);

        std::printf("\n%-18s %7s %8s %7s %8s\n", "certainty", "genders", "right %", "ages", "right %");
        for (int from = 0; from < 100; from += 10) {
            // A decile that no answer fell into has no entry, and at() would throw for it.
            if (!genderCalibration_.contains(from) && !ageCalibration_.contains(from)) continue;
            const Share gender = genderCalibration_.contains(from) ? genderCalibration_.at(from) : Share{};
            const Share age = ageCalibration_.contains(from) ? ageCalibration_.at(from) : Share{};
            std::printf("from %2d %% %16d %8.1f %7d %8.1f\n", from, gender.count, gender.percent(), age.count,
                        age.percent());
        }
        std::printf("\nlargest value in any layer: %.2f of 8\n", peak_);
        std::printf("largest on black, white and noisy crops: %.2f of 8\n", harshPeak_);
        // The time covers the full-size, small and landmark runs of the integer classifier, but
        // none of the float runs.
        std::printf("one classification: %.2f ms\n\n", elapsed_.count() / classifications_);
    }

    bool PrintVerdict() const {
        // Starting from the overall figure keeps the lag from being negative. With 95 overall and
        // 91 in the worst group it is 4, within the 6 allowed.
        double worstGroup = all_.adultGender().percent();
        for (const auto& [name, score] : groups_) worstGroup = std::min(worstGroup, score.adultGender().percent());
        // All the checks run and print while the array is filled, so one failure does not hide the
        // figures after it.
        const bool held[] = {
            Check("gender of adults", all_.adultGender().percent(), kMinAdultGender, 100),
            Check("age group, mean recall", all_.meanRecall(), kMinAgeRecall, 100),
            Check("small faces: gender of adults", small_.adultGender().percent(), kMinSmallAdultGender, 100),
            Check("small faces: age group", small_.meanRecall(), kMinSmallAgeRecall, 100),
            Check("worst group's gender, behind", all_.adultGender().percent() - worstGroup, 0, kMaxGroupLag),
            Check("integers agree with floats", agreement_.percent(), kMinAgreement, 100),
        };
        // Judged apart from the others because it is a layer value and not a percentage.
        const bool clear = harshPeak_ <= kMaxHarshPeak;
        std::printf("%-32s %5.2f     (up to %.1f of 8)%s\n", "largest value, harsh crops", harshPeak_, kMaxHarshPeak,
                    clear ? "" : "   FAILED");
        return clear && std::ranges::all_of(held, std::identity{});
    }

private:
    // 87 gives 80. The limit of 9 puts 100 into the top row with 90 to 99 instead of opening an
    // eleventh.
    static int Decile(int percentage) { return std::min(percentage / 10, 9) * 10; }

    // Flat black and white, and noise: no face looks like them, but a camera may give them.
    float PeakOnHarshCrops() const {
        const size_t area = classifier::kCropSize.area();
        std::vector<std::vector<uint8_t>> crops{std::vector<uint8_t>(area, 0), std::vector<uint8_t>(area, 255)};
        // A fixed seed gives the same noise in each run, so the peak changes just with the
        // networks.
        std::mt19937 random(1);
        std::uniform_int_distribution<int> level(0, 255);
        for (int i = 0; i < kNoiseCrops; ++i) {
            std::vector<uint8_t>& noise = crops.emplace_back(area);
            for (uint8_t& pixel : noise) pixel = static_cast<uint8_t>(level(random));
        }
        float peak = 0;
        for (const std::vector<uint8_t>& crop : crops) {
            std::vector<float> input;
            // Maps 0 to about -0.498 and 255 to about 0.502. Must stay the same as in
            // ClassifyInFloat, or the two peaks are not comparable.
            for (const uint8_t pixel : crop) input.push_back((pixel + 0.5f) / 255 - 0.5f);
            // The trunk runs once for a crop and both heads take its features; peak gathers the
            // largest value over all three.
            const std::vector<float> features = RunInFloat(networks_.trunk(), input, peak);
            RunInFloat(networks_.ageHead(), features, peak);
            RunInFloat(networks_.genderHead(), features, peak);
        }
        return peak;
    }

    static void PrintRow(const char* name, const Score& score) {
        std::printf("%-18s %7d %15.1f %13.1f\n", name, score.adultGender().count, score.adultGender().percent(),
                    score.meanRecall());
    }

    static bool Check(const char* name, double figure, double low, double high) {
        const bool held = figure >= low && figure <= high;
        std::printf("%-32s %5.1f %%   (%.1f to %.1f)%s\n", name, figure, low, high, held ? "" : "   FAILED");
        return held;
    }

    Answer Classify(const FcFace& face, Plane<const uint8_t> plane) {
        const ZelImage image = GrayImageOf(plane);
        const FcResult* result = nullptr;
        // Just the classification itself is timed, without wrapping the image or copying the
        // answer.
        const auto start = std::chrono::steady_clock::now();
        if (classifier_->ops->FcClassify(classifier_.get(), &face, &image, &result) != ZEL_OK) {
            throw std::runtime_error("a face was refused");
        }
        elapsed_ += std::chrono::steady_clock::now() - start;
        ++classifications_;
        // The percentages are looked up by the chosen class. The values are copied out, since
        // nothing here owns the result.
        return {result->ageClass, result->genderClass, result->agePercentages[result->ageClass],
                result->genderPercentages[result->genderClass]};
    }

    // As the engine meets a distant face: reduced by dropping pixels, and with eyes that are a little off.
    Answer ClassifySmall(const corpus::Face& face, Plane<const uint8_t> image) {
        const double distance = std::hypot(face.eyes[1].x - face.eyes[0].x, face.eyes[1].y - face.eyes[0].y);
        // Faces are reduced but never enlarged. Eyes 112 pixels apart give a scale of 0.25, so an
        // image 480 wide becomes 120; eyes 20 apart stay as they are.
        const double scale = std::min(kSmallEyeDistance / distance, 1.0);
        const Point corner = Rounded(image.width * scale, image.height * scale);
        const photo::Frame frame(corner.x, corner.y, ZEL_IMG_GRAY);
        const Plane<uint8_t> small = LumaPlane(frame.image());
        ResizeRows(Channel<const uint8_t>::Of(image), Channel<uint8_t>::Of(small),
                   SamplingSteps::Between(image.size(), small.size()));

        // The error is in pixels of the full image and shrinks with it: a distance of 112 gives a
        // deviation of 3.36, or 0.84 in the small image, which is 3 % of 28.
        std::normal_distribution error(0.0, kEyeError * distance);
        const auto detected = [&](corpus::PointF eye) {
            // Uses the true ratio of the sides, since rounding them may have moved it off the
            // scale. Drawing the error of x in its own statement also fixes which random number
            // goes to which axis.
            const double x = (eye.x + error(random_)) * small.width / image.width;
            return Rounded(x, (eye.y + error(random_)) * small.height / image.height);
        };
        return Classify({.eye1 = detected(face.eyes[0]), .eye2 = detected(face.eyes[1])}, small);
    }

    // The points must number at least kFcLandmarkCount, as that count is passed whatever their
    // number. Add calls this just for faces that have points.
    Answer ClassifyByLandmarks(const corpus::Face& face, Plane<const uint8_t> image) {
        std::vector<Point> points;
        for (const corpus::PointF point : face.points) points.push_back(Rounded(point.x, point.y));
        return Classify({.landmarks = points.data(), .landmarkCount = kFcLandmarkCount}, image);
    }

    // Takes the same crop through the networks in floating point, as the reference for the integer
    // classifier, and records the largest layer value in peak_.
    Answer ClassifyInFloat(const FcFace& face, Plane<const uint8_t> image) {
        std::vector<uint8_t> crop(classifier::kCropSize.area());
        if (classifier::CropFace(image, face, Plane<uint8_t>::Packed(crop.data(), classifier::kCropSize)) != ZEL_OK) {
            throw std::runtime_error("a face cannot be aligned");
        }
        std::vector<float> input;
        for (const uint8_t pixel : crop) input.push_back((pixel + 0.5f) / 255 - 0.5f);
        const std::vector<float> features = RunInFloat(networks_.trunk(), input, peak_);
        return {IndexOfLargest(RunInFloat(networks_.ageHead(), features, peak_)),
                IndexOfLargest(RunInFloat(networks_.genderHead(), features, peak_))};
    }

    Component<FcClassifier> classifier_;
    const classifier::FaceNetworks networks_;
    // Keeps its default seed, so the eye errors repeat from run to run as long as the faces come
    // in the same order.
    std::mt19937 random_;
    Score all_;
    Score small_;
    Score byLandmarks_;
    std::map<std::string, Score> groups_;
    std::map<int, Share> genderCalibration_;  // By the decile of the percentage that the answer has.
    std::map<int, Share> ageCalibration_;
    Share agreement_;
    float peak_ = 0;
    // Must stay below networks_, because this initializer already runs the networks and members
    // are initialized in the order of declaration.
    float harshPeak_ = PeakOnHarshCrops();
    std::chrono::duration<double, std::milli> elapsed_{};
    int classifications_ = 0;
};

}  // namespace
}  // namespace report

// Returns 0 if all the figures hold, 1 if one falls short, and 2 if the measurement could not be
// made, so a script can tell a worse classifier from a missing corpus.
int main(int argc, char** argv) try {
    if (argc != 2) throw std::runtime_error("usage: classifier_report CORPUS");
    report::Measurement measurement;
    for (const corpus::Face& face : corpus::ReadFaces(argv[1], corpus::Split::kVal)) {
        // The sign of the yaw shows the side, so -30 is left out just as 30 is.
        if (std::abs(face.yaw) < report::kMaxYaw) measurement.Add(face);
    }
    // The tables come first, so they are there to explain a failed verdict.
    measurement.PrintTables();
    return measurement.PrintVerdict() ? 0 : 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
}
