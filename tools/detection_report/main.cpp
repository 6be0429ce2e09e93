// Measures face detection through the public interface on the corpus's validation split, and fails if a figure falls
// behind what has been reached.
#include <algorithm>
#include <cstdio>

#include "corpus/figures.h"
#include "stills.h"
#include "videos.h"

namespace report {
namespace {

template <typename Key>
const auto& Worst(const std::map<Key, Share>& shares) {
    if (shares.empty()) throw std::runtime_error("the corpus lacks frontal faces with a group");
    return *std::ranges::min_element(shares, {}, [](const auto& entry) { return entry.second.percent(); });
}

void ShowBias(Table& table, const std::string& what, const EyeBias& bias) {
    for (size_t eye = 0; eye < bias.median.size(); ++eye) {
        const std::string side = eye == 0 ? "left" : "right";
        table.Show("  median offset of the picture's " + side + " " + what + ", to the right", bias.median[eye].x);
        table.Show("    downwards", bias.median[eye].y);
    }
    table.Show("  median error once each eye's median offset is taken away", bias.errorWithout);
}

Material LoadMaterial(const std::filesystem::path& folder, const std::filesystem::path& failures) {
    Material material{.faces = corpus::ReadFaces(folder, corpus::Split::kVal),
                      .backgrounds = corpus::LoadBackgrounds(folder, corpus::Split::kVal),
                      .failures = failures};
    for (const photo::Picture& background : material.backgrounds) material.frames.push_back(CoverFrame(background));
    if (!failures.empty()) std::filesystem::create_directories(failures);
    return material;
}

void ReportStills(const Material& material, Table& table) {
    const UprightFigures upright = MeasureUpright(material);
    table.AtLeast("still, % found: yaw under 20", upright.byYaw[0].percent(), 98);
    table.AtLeast("    yaw 20 to 55", upright.byYaw[1].percent(), 91);
    table.AtLeast("    yaw over 55", upright.byYaw[2].percent(), 90);
    table.AtLeast("  faces with a real margin: yaw under 20", upright.byYawWithMargin[0].percent(), 99);
    table.AtLeast("    yaw 20 to 55", upright.byYawWithMargin[1].percent(), 92.5);
    table.AtLeast("    yaw over 55", upright.byYawWithMargin[2].percent(), 95);

    Share grouped;
    for (const auto& [name, share] : upright.frontalByGroup) grouped += share;
    const auto& [group, ofGroup] = Worst(upright.frontalByGroup);
    table.AtMost("worst group (" + group + "), points behind the mean", grouped.percent() - ofGroup.percent(), 2.5);
    table.AtMost("eye centres, median error in % of the eye distance", upright.eyeError, 3);
    table.AtMost("  the middles of a still's lowered eye boxes", upright.eyeBoxError, 5.9);
    ShowBias(table, "eye centre", upright.eyeBias);
    const char* const thirds[] = {"left", "middle", "right"};
    for (size_t third = 0; third < upright.eyeBiasXByThird.size(); ++third) {
        table.Show("  median offset to the right, faces in the frame's " + std::string(thirds[third]) + " third",
                   upright.eyeBiasXByThird[third]);
    }
    table.Show("  faces with points: median error from the middle of each eye's outline",
               upright.eyeBiasToOutline.error);
    ShowBias(table, "eye centre", upright.eyeBiasToOutline);
    table.Show("  the middles of the lowered eye boxes, as reported", upright.eyeBoxBiasToOutline.error);
    ShowBias(table, "box middle", upright.eyeBoxBiasToOutline);

    table.AtMost("false faces for each background picture", MeasureFalseFaces(material), 0.024);
    table.AtMost("  for each picture with a face", upright.falseFacesBeside, 0.033);

    const std::map<int, Share> rolls = MeasureRolls(material);
    const auto& [roll, ofRoll] = Worst(rolls);
    table.AtLeast("still, % found at the worst roll (" + std::to_string(roll) + ")", ofRoll.percent(), 93);
}

void ReportVideos(const Material& material, const std::filesystem::path& folder, Table& table) {
    const VideoFigures stills = MeasureMovingStills(material);
    table.AtLeast("moving stills: % of frames with the face, once found", stills.framesWithFace.percent(), 98.9);
    table.AtLeast("  % of faces with one id", stills.facesWithOneId.percent(), 96.5);
    const std::map<std::string, VideoFigures> clips = MeasureClips(folder / "clips");
    VideoFigures allClips;
    for (const auto& [name, figures] : clips) allClips += figures;
    // The clips have no labels: their truth is the number of faces that the engine finds in most of their frames.
    table.AtLeast("clips, steadiness: % of frames with usual faces, once found", allClips.framesWithFace.percent(), 99);
    table.AtLeast("  % of the usual faces with one id", allClips.facesWithOneId.percent(), 100);
    for (const auto& [name, figures] : clips) {
        table.AtLeast("  " + name + ": % of frames with the usual faces", figures.framesWithFace.percent(), 99);
        table.AtLeast("    % of the usual faces with one id", figures.facesWithOneId.percent(), 100);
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
