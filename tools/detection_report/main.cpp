// Measures face detection through the public interface on the corpus's validation split, and fails if a figure falls
// behind what has been reached.
#include <algorithm>
#include <cstdio>

#include "stills.h"
#include "videos.h"

namespace report {
namespace {

class Table {
public:
    Table() { std::printf("%-62s %8s %10s\n", "", "measured", "limit"); }

    void AtLeast(const std::string& name, double value, double limit) {
        Print(name, value, ">=", limit, value >= limit);
    }
    void AtMost(const std::string& name, double value, double limit) {
        Print(name, value, "<=", limit, value <= limit);
    }

    bool passed() const { return passed_; }

private:
    void Print(const std::string& name, double value, const char* relation, double limit, bool passed) {
        const int decimals = limit < 1 ? 3 : 1;
        std::printf("%-62s %8.*f  %s %6.*f%s\n", name.c_str(), decimals, value, relation, decimals, limit,
                    passed ? "" : "  BEHIND");
        std::fflush(stdout);
        passed_ = passed_ && passed;
    }

    bool passed_ = true;
};

template <typename Key>
const auto& Worst(const std::map<Key, Share>& shares) {
    if (shares.empty()) throw std::runtime_error("the corpus lacks frontal faces with a group");
    return *std::ranges::min_element(shares, {}, [](const auto& entry) { return entry.second.percent(); });
}

Material LoadMaterial(const std::filesystem::path& folder, const std::filesystem::path& failures) {
    Material material{.faces = corpus::ReadFaces(folder, corpus::Split::kVal), .failures = failures};
    for (const std::filesystem::path& file : corpus::ListBackgrounds(folder, corpus::Split::kVal)) {
        material.backgrounds.push_back(photo::Load(file));
        material.frames.push_back(CoverFrame(material.backgrounds.back()));
    }
    if (material.frames.empty()) throw std::runtime_error("the corpus has no backgrounds");
    if (!failures.empty()) std::filesystem::create_directories(failures);
    return material;
}

void ReportStills(const Material& material, Table& table) {
    const UprightFigures upright = MeasureUpright(material);
    table.AtLeast("still, % found: yaw under 20", upright.byYaw[0].percent(), 96);
    table.AtLeast("    yaw 20 to 55", upright.byYaw[1].percent(), 88);
    table.AtLeast("    yaw over 55", upright.byYaw[2].percent(), 60);
    table.AtLeast("  faces with a real margin: yaw under 20", upright.byYawWithMargin[0].percent(), 96);
    table.AtLeast("    yaw 20 to 55", upright.byYawWithMargin[1].percent(), 88);
    table.AtLeast("    yaw over 55", upright.byYawWithMargin[2].percent(), 60);

    Share grouped;
    for (const auto& [name, share] : upright.frontalByGroup) grouped += share;
    const auto& [group, ofGroup] = Worst(upright.frontalByGroup);
    table.AtMost("worst group (" + group + "), points behind the mean", grouped.percent() - ofGroup.percent(), 5);
    table.AtMost("eye centres, median error in % of the eye distance", upright.eyeError, 5);
    table.AtMost("  the middles of a still's lowered eye boxes", upright.eyeBoxError, 7);

    table.AtMost("false faces for each background picture", MeasureFalseFaces(material), 0.05);
    table.AtMost("  for each picture with a face", upright.falseFacesBeside, 0.05);

    const std::map<int, Share> rolls = MeasureRolls(material);
    const auto& [roll, ofRoll] = Worst(rolls);
    table.AtLeast("still, % found at the worst roll (" + std::to_string(roll) + ")", ofRoll.percent(), 90);
}

void ReportVideos(const Material& material, const std::filesystem::path& folder, Table& table) {
    const VideoFigures stills = MeasureMovingStills(material);
    table.AtLeast("moving stills: % of frames with the face, once found", stills.framesWithFace.percent(), 95);
    table.AtLeast("  % of faces with one id", stills.facesWithOneId.percent(), 90);
    const std::map<std::string, VideoFigures> clips = MeasureClips(folder / "clips");
    VideoFigures allClips;
    for (const auto& [name, figures] : clips) allClips += figures;
    table.AtLeast("clips: % of frames with the face, once found", allClips.framesWithFace.percent(), 95);
    table.AtLeast("  % of faces with one id", allClips.facesWithOneId.percent(), 100);
    for (const auto& [name, figures] : clips) {
        table.AtLeast("  " + name + ": % of frames with the face", figures.framesWithFace.percent(), 95);
        table.AtLeast("    % of faces with one id", figures.facesWithOneId.percent(), 100);
    }
}

}  // namespace
}  // namespace report

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: detection_report CORPUS [FOLDER_FOR_FAILED_PICTURES]\n");
        return 2;
    }
    try {
        const report::Material material = report::LoadMaterial(argv[1], argc == 3 ? argv[2] : "");
        report::Table table;
        report::ReportStills(material, table);
        report::ReportVideos(material, argv[1], table);
        return table.passed() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "detection_report: %s\n", error.what());
        return 2;
    }
}
