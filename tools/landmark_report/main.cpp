// Measures the landmarks on the corpus's validation split: through the public interface, and stage by stage through
// the landmark library itself. Fails if a figure falls behind what has been reached.
#include <cstdio>
#include <string>

#include "pictures.h"
#include "stills.h"
#include "videos.h"

namespace report {
namespace {

// Errors are the mean distance of points 0-46 in percent of the frontal eye distance, unless a line says otherwise.
// The limits lie a little short of what the shipped model reaches; each stage must lower the error of the one before.
void ReportStills(const StillFigures& figures, corpus::Table& table) {
    table.AtMost("still, points 0-46: yaw under 20", figures.inner[0].value(), 2.8);
    table.AtMost("    yaw 20 to 55", figures.inner[1].value(), 5.7);
    table.AtMost("  outline 47-61: yaw under 20", figures.outline.value(), 4.9);
    table.Show("    photographs with a margin", figures.outlineByCrop[0].withMargin.value());
    table.Show("    tight crops", figures.outlineByCrop[0].tightCrop.value());
    table.Show("    the far half of the jaw", figures.farJaw[0].value());
    table.Show("  outline 47-61: yaw 20 to 55, photographs with a margin", figures.outlineByCrop[1].withMargin.value());
    table.Show("    tight crops", figures.outlineByCrop[1].tightCrop.value());
    table.Show("    the far half of the jaw", figures.farJaw[1].value());
    table.AtMost("  % of faces worse than 10 %: yaw under 20", figures.worseThanTenth.percent(), 0.8);
    table.Show("  faces measured: yaw under 20", figures.inner[0].count);
    table.Show("    yaw 20 to 55", figures.inner[1].count);
    table.Show("  % not found, and left out: yaw under 20", 100 - figures.found[0].percent());
    table.Show("    yaw 20 to 55", 100 - figures.found[1].percent());
    table.AtMost("  % of the faces found that have no points", figures.withoutPoints.percent(), 0.5);
    table.AtMost("  yaw over 55, over the eyes-to-mouth length / 1.1", figures.profile.value(), 15);
    table.Show("    faces measured", figures.profile.count);
    table.Show("    % not found, and left out", 100 - figures.profilesFound.percent());
    table.AtLeast("  % whose points the library gives alone, from the same face", figures.agreement.percent(), 99);
}

void ReportLevels(const LevelFigures& figures, const std::string& yaw, corpus::Table& table) {
    // Level 1 places the frontal mean shape by the eyes. The turned start shapes belong to level 2, which begins from
    // them by itself when the detector reports a turned head, so they have no figure of their own.
    table.Show("library, " + yaw + ": frontal start shape", figures.all[0].value());
    table.AtMost("    after stage 2", figures.all[1].value(), figures.all[0].value());
    table.Show("    after stages 3 and 4, where they run", figures.all[3].value());
    for (int level = 3; level <= kLevelCount; ++level) {
        const std::string stage = "  stage " + std::to_string(level);
        table.Show(stage + ": faces where it runs", figures.after[level - 1].count);
        table.AtMost(stage + ": after it, on those", figures.after[level - 1].value(),
                     figures.before[level - 1].value());
    }
}

void ReportVideos(const VideoFigures& figures, corpus::Table& table) {
    table.AtMost("video, points 0-46: yaw under 20, held still, then panned", figures.inner.value(), 4.1);
    table.AtMost("  movement from frame to frame, held still with noise", figures.movement.value(), 0.4);
    table.Show("  % of frames without the face, once found", figures.framesMissed.percent());
    table.Show("  % of faces never found", figures.neverFound.percent());
}

}  // namespace
}  // namespace report

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: landmark_report CORPUS [FOLDER_FOR_PICTURES]\n");
        return 2;
    }
    try {
        const std::filesystem::path corpusFolder = argv[1];
        const report::Material material{
            corpus::ReadFaces(corpusFolder, corpus::Split::kVal), [&] {
                std::vector<photo::Picture> frames;
                for (const photo::Picture& background : corpus::LoadBackgrounds(corpusFolder, corpus::Split::kVal)) {
                    frames.push_back(corpus::CoverFrame(background));
                }
                return frames;
            }()};
        if (argc == 3) report::DrawFits(material, corpusFolder / "portraits", argv[2]);

        corpus::Table table;
        const report::StillFigures stills = report::MeasureStills(material);
        report::ReportStills(stills, table);
        report::ReportLevels(stills.levels[0], "yaw under 20", table);
        report::ReportLevels(stills.levels[1], "yaw 20 to 55", table);
        report::ReportVideos(report::MeasureVideos(material), table);
        return table.passed() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "landmark_report: %s\n", error.what());
        return 2;
    }
}
