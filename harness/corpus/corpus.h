// A folder of labelled photographs, as the trainers and the accuracy reports read it (docs/models.md has the format).
// Failures throw std::runtime_error with a line for the user.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corpus {

inline constexpr int kPointCount = 91;

enum class Split { kTrain, kVal };
enum class Age { kBaby, kChild, kAdult };
enum class Gender { kMale, kFemale };

// Pixel centres lie at whole coordinates.
struct PointF {
    float x = 0;
    float y = 0;
};

struct Face {
    std::filesystem::path file;
    std::string source;  // The collection that it comes from.
    std::string group;   // For checking that accuracy is even; may be empty.
    std::optional<Age> age;
    std::optional<Gender> gender;
    float yaw = 0;                 // Degrees; positive turns the nose to the image's left.
    float pitch = 0;               // Positive looks up.
    float roll = 0;                // Positive is clockwise.
    std::optional<float> quality;  // The labels' uncertainty in eye distances.
    std::array<PointF, 2> eyes;    // The image's left one first.
    std::vector<PointF> points;    // kPointCount of them, or none where only the eyes are reliable.

    // Whether the photograph shows the whole head with some surroundings, and is no tight crop.
    bool HasMargin() const { return source != "fairface"; }
};

std::vector<Face> ReadFaces(const std::filesystem::path& folder, Split split);

// Photographs without faces, sorted by name.
std::vector<std::filesystem::path> ListBackgrounds(const std::filesystem::path& folder, Split split);

}  // namespace corpus
