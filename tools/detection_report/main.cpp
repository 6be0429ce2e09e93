// Measures face detection through the public interface on the corpus's validation split, and fails if a figure falls
// behind what has been reached.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "clip_misses.h"
#include "corpus/figures.h"
#include "moving_still_misses.h"
#include "stills.h"
#include "videos.h"

namespace report {
namespace {

// Finds the entry with the lowest percentage, the first in key order if several tie. The result
// refers into the map, so callers keep the map in a variable for as long as they use the key or
// the share.
template <typename Key>
const auto& Worst(const std::map<Key, Share>& shares) {
    if (shares.empty()) throw std::runtime_error("the corpus lacks frontal faces with a group");
    return *std::ranges::min_element(shares, {}, [](const auto& entry) { return entry.second.percent(); });
}

// These rows are for reading only: they go through Show, which takes no limit. Index 0 is the eye
// on the picture's left, and x counts to the right and y downwards.
void ShowBias(Table& table, const std::string& what, const EyeBias& bias) {
    for (size_t eye = 0; eye < bias.median.size(); ++eye) {
        const std::string side = eye == 0 ? "left" : "right";
        table.Show("  median offset of the picture's " + side + " " + what + ", to the right", bias.median[eye].x);
        table.Show("    downwards", bias.median[eye].y);
    }
    table.Show("  median error once each eye's median offset is taken away", bias.errorWithout);
}

// Gathers what the measurements share. The frames are made once from the backgrounds and stand in
// the same order. An empty `failures` path means that no folder is created.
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
    // The three yaw bands are held to limits of their own, since a loss among the turned faces
    // could hide in one common figure. The faces with a real margin are then measured against
    // stricter limits in the same bands.
    table.AtLeast("still, % found: yaw under 20", upright.byYaw[0].percent(), 98);
    table.AtLeast("    yaw 20 to 55", upright.byYaw[1].percent(), 91);
    table.AtLeast("    yaw over 55", upright.byYaw[2].percent(), 90);
    table.AtLeast("  faces with a real margin: yaw under 20", upright.byYawWithMargin[0].percent(), 99);
    table.AtLeast("    yaw 20 to 55", upright.byYawWithMargin[1].percent(), 92.5);
    table.AtLeast("    yaw over 55", upright.byYawWithMargin[2].percent(), 95);

    Share grouped;
    // The mean is taken over the faces in these groups alone, all added up before the percentage
    // is formed, so it compares like with like.
    for (const auto& [name, share] : upright.frontalByGroup) grouped += share;
    const auto& [group, ofGroup] = Worst(upright.frontalByGroup);
    // The limit is on the gap and not on the group's own rate: a mean of 97 with a worst group at
    // 95 gives 2 and passes, while 94 gives 3 and fails.
    table.AtMost("worst group (" + group + "), points behind the mean", grouped.percent() - ofGroup.percent(), 2.5);
    table.AtMost("eye centres, median error in % of the eye distance", upright.eyeError, 3);
    table.AtMost("  the middles of a still's lowered eye boxes", upright.eyeBoxError, 5.9);
    ShowBias(table, "eye centre", upright.eyeBias);
    const char* const thirds[] = {"left", "middle", "right"};
    for (size_t third = 0; third < upright.eyeBiasXByThird.size(); ++third) {
        // An offset that changes from the left third to the right one depends on where the face is
        // in the frame, which the overall median above cannot show.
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

    // The map needs a name here, because Worst returns a reference into it that is still used in
    // the next lines.
    const std::map<int, Share> rolls = MeasureRolls(material);
    const auto& [roll, ofRoll] = Worst(rolls);
    // Only the worst roll is checked. Every other roll has at least its percentage, so the one
    // limit covers them all.
    table.AtLeast("still, % found at the worst roll (" + std::to_string(roll) + ")", ofRoll.percent(), 93);
}

void ReportVideos(const Material& material, const std::filesystem::path& folder, Table& table) {
    // The moving stills come from the labelled material, whereas the clips are read from the
    // folder "clips" inside the corpus.
    const VideoFigures stills = MeasureMovingStills(material);
    table.AtLeast("moving stills: % of frames with the face, once found", stills.framesWithFace.percent(), 98.9);
    table.AtLeast("  % of faces with one id", stills.facesWithOneId.percent(), 96.5);
    const std::map<std::string, VideoFigures> clips = MeasureClips(folder / "clips");
    VideoFigures allClips;
    // The sum over all clips gets its rows first. Each clip then has to meet the same limits by
    // itself, so a long steady clip cannot cover for a short unsteady one.
    for (const auto& [name, figures] : clips) allClips += figures;
    // The clips have no labels: their truth is the number of faces that the engine finds in most of their frames.
    table.AtLeast("clips, steadiness: % of frames with usual faces, once found", allClips.framesWithFace.percent(), 99);
    // At a limit of 100, a single usual face that changes its id is enough to fail.
    table.AtLeast("  % of the usual faces with one id", allClips.facesWithOneId.percent(), 100);
    for (const auto& [name, figures] : clips) {
        table.AtLeast("  " + name + ": % of frames with the usual faces", figures.framesWithFace.percent(), 99);
        table.AtLeast("    % of the usual faces with one id", figures.facesWithOneId.percent(), 100);
    }
}

// The goals are those that video should reach; the limits hold what it reaches today.
void ReportMisses(Table& table, const std::string& name, const MissFigures& figures, double limit) {
    table.AtMost(name, figures.misses.percent(), limit);
}

// The largest percentages of missed faces allowed for one clip. The table in ReportClipMisses
// fills the fields by position, so a change of their order must be made in both places.
struct ClipLimits {
    double asItIs, in640x480, worstPlacement640x480, in1280x720, worstPlacement1280x720, panned;
};

// The worst placement is the one with the highest percentage missed. The reference points into the
// array passed in, which must not be empty.
template <size_t kCount>
const MissFigures& WorstPlacement(const std::array<MissFigures, kCount>& placements) {
    return *std::ranges::max_element(placements, {}, [](const MissFigures& one) { return one.misses.percent(); });
}

// Adds the figures up before a percentage is taken of them, rather than averaging the percentages
// of the placements.
template <size_t kCount>
MissFigures AllPlacements(const std::array<MissFigures, kCount>& placements) {
    MissFigures all;
    for (const MissFigures& one : placements) all += one;
    return all;
}

void ReportClipMisses(const std::map<std::string, ClipMisses>& clips, Table& table) {
    // The keys are the clips' file names without their extension. The clip
    // two_people_tilting_heads, for example, may miss 6.8% over all placements in 640 x 480 and
    // 12.7% at the worst of them, but 0.6% in either respect in 1280 x 720.
    const std::map<std::string, ClipLimits> limits = {
        {"hand_crossing_face_30fps", {0.6, 0.6, 0.6, 0.6, 0.6, 0.6}},
        {"man_smiling", {0.6, 0.6, 0.6, 0.6, 0.6, 0.6}},
        {"two_people_tilting_heads", {0.6, 6.8, 12.7, 0.6, 0.6, 4.7}},
        {"woman_turning_head", {7.6, 13.9, 22.6, 6.3, 7.6, 15}},
    };
    MissFigures asTheyAre, in640x480, in1280x720, panned;
    // Each framing is added up over all clips on its own, because the limits for the framings
    // differ.
    for (const auto& [name, clip] : clips) {
        asTheyAre += clip.asItIs;
        in640x480 += AllPlacements(clip.in640x480);
        in1280x720 += AllPlacements(clip.in1280x720);
        panned += clip.panned;
    }
    // What the misses are counted of: a still search that found less would make video look better.
    const auto show = [&](const std::string& name, const MissFigures& figures, double leastStillFaces) {
        // At least 1, so that figures without frames do not divide by zero. As a double it also
        // keeps the fraction: 240 faces in 200 frames give 1.2.
        const double frames = std::max(figures.frames, 1);
        table.AtLeast(name + ": faces in each frame, by the still search", figures.stillFaces / frames,
                      leastStillFaces);
        // The video's count has no limit here, since what it misses is already limited by the rows
        // of percentages.
        table.Show("    by video", figures.videoFaces / frames);
    };
    ReportMisses(table, "clips, % of a still search's faces missed (goal 0.5)", asTheyAre, 1.1);
    show("  as they are", asTheyAre, 1.2);
    ReportMisses(table, "  in 640 x 480, at " + std::to_string(kPlacements.size()) + " placements", in640x480, 3.4);
    show("  in 640 x 480", in640x480, 0.95);
    ReportMisses(table, "  in 1280 x 720, at " + std::to_string(k1280x720Placements) + " placements", in1280x720, 1.1);
    show("  in 1280 x 720", in1280x720, 1);
    ReportMisses(table, "  panned in 640 x 480", panned, 3);
    for (const auto& [name, clip] : clips) {
        const auto limit = limits.find(name);
        // A new clip in the folder needs an entry in the table above. Without one the exception
        // ends the whole report, and main returns 2.
        if (limit == limits.end()) throw std::runtime_error("no limits for the clip " + name);
        const ClipLimits& of = limit->second;
        ReportMisses(table, "  " + name + ", % missed: as it is", clip.asItIs, of.asItIs);
        ReportMisses(table, "    in 640 x 480", AllPlacements(clip.in640x480), of.in640x480);
        ReportMisses(table, "      at the worst placement", WorstPlacement(clip.in640x480), of.worstPlacement640x480);
        ReportMisses(table, "    in 1280 x 720", AllPlacements(clip.in1280x720), of.in1280x720);
        // With two placements in the larger frame, this row is the worse of the two and the one
        // before it is both together.
        ReportMisses(table, "      at the worst placement", WorstPlacement(clip.in1280x720), of.worstPlacement1280x720);
        ReportMisses(table, "    panned", clip.panned, of.panned);
    }
}

// The limits for one hardship, filled by position. `videoFinds` and `stillFinds` are the least
// that is accepted; all the others are the most. The two arrays take their sizes from the yaw
// bands and roll offsets, so that each index means the same here as in the figures.
struct MovingStillLimits {
    double misses;
    std::array<double, kYawBandNames.size()> byYawBand;
    std::array<double, kRollOffsets.size()> byRoll;
    double videoFinds, stillFinds, framesToFirst, idChanges, boxesOff;
};

// One index i links the hardship's name, its figures and its row of limits, so the three must keep
// the same order. A new hardship needs a row at the same position: an omitted last row would be
// filled with zeros, which no percentage missed above 0 can meet and which any share found does
// meet.
void ReportMovingStillMisses(const std::array<MovingStillMisses, kHardships.size()>& hardships, Table& table) {
    // In the order of kHardships.
    constexpr std::array<MovingStillLimits, kHardships.size()> limits = {{
        {4.1, {4, 2.6, 7.8}, {2.4, 0.8, 9.8}, 88.7, 70.8, 8.8, 0.2, 1.2},
        {5.7, {1.2, 5.2, 18.2}, {3.8, 5.5, 7.5}, 85.9, 71.7, 11.5, 0.2, 2.3},
        {2.2, {2.8, 1.5, 2.3}, {2, 4.1, 0.8}, 91.5, 58, 9.9, 0.2, 1.6},
        {4.5, {0.5, 4.6, 15.5}, {3.5, 5.4, 4.4}, 83.9, 71, 9.5, 0.2, 1.5},
    }};
    for (size_t i = 0; i < kHardships.size(); ++i) {
        const MovingStillMisses& figures = hardships[i];
        const MovingStillLimits& limit = limits[i];
        // For the first hardship this allows 4.1% missed over all runs, then 4, 2.6 and 7.8 in the
        // yaw bands and 2.4, 0.8 and 9.8 at the roll offsets.
        ReportMisses(table,
                     "moving stills, " + std::string(NameOf(kHardships[i])) + ": % of still's finds missed (goal 0.5)",
                     figures.all, limit.misses);
        for (size_t band = 0; band < kYawBandNames.size(); ++band) {
            ReportMisses(table, std::string("    ") + kYawBandNames[band], figures.byYawBand[band],
                         limit.byYawBand[band]);
        }
        // The bands and the rolls are two divisions of the figures, each with its own limits, so a
        // loss at one roll shows even where the bands still pass.
        for (size_t roll = 0; roll < kRollOffsets.size(); ++roll) {
            ReportMisses(table, "    rolled by " + std::to_string(kRollOffsets[roll]) + " and swaying",
                         figures.byRoll[roll], limit.byRoll[roll]);
        }
        table.AtLeast("  % of frames in which video finds the face", figures.all.videoFinds.percent(),
                      limit.videoFinds);
        // Misses are counted against what the still search finds, so a weaker still search would
        // lower them without any gain in video. This floor catches that.
        table.AtLeast("    the still search", figures.all.stillFinds.percent(), limit.stillFinds);
        // This and the id changes are averages per run and not percentages, so 8.8 here means
        // frames.
        table.AtMost("  frames until video first finds the face", figures.all.framesToFirstFound(),
                     limit.framesToFirst);
        table.AtMost("  id changes for each face", figures.all.idChangesPerRun(), limit.idChanges);
        table.AtMost("  % of frames with a box off the face (goal 0.1)", figures.all.boxesOff.percent(),
                     limit.boxesOff);
    }
}

// Both measurements take the same material, but the clips have to be decoded from the corpus
// folder first.
void ReportVideoMisses(const Material& material, const std::filesystem::path& folder, Table& table) {
    ReportClipMisses(MeasureClipMisses(folder / "clips", material), table);
    ReportMovingStillMisses(MeasureMovingStillMisses(material), table);
}

}  // namespace
}  // namespace report

// Returns 0 if the figures hold, 1 if one of them falls behind its limit, and 2 for wrong usage or
// an exception, so that a script can tell a worse result from a run that did not finish.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The video figures alone, for those who work on video.
    const auto videosOnly = std::ranges::find(arguments, "--videos-only");
    const bool onlyVideos = videosOnly != arguments.end();
    // Once the flag is taken out, the corpus and the failure folder are found by position, so the
    // flag may stand before, between or after them. Only its first occurrence is removed; a second
    // one would count as a path.
    if (onlyVideos) arguments.erase(videosOnly);
    if (arguments.size() != 1 && arguments.size() != 2) {
        std::fprintf(stderr, "usage: detection_report CORPUS [FOLDER_FOR_FAILED_PICTURES] [--videos-only]\n");
        return 2;
    }
    try {
        // Without a second argument the path is empty, and LoadMaterial then creates no folder.
        // The material is loaded even for the videos alone, since their measurements use it too.
        const report::Material material = report::LoadMaterial(arguments[0], arguments.size() == 2 ? arguments[1] : "");
        report::Table table;
        if (!onlyVideos) report::ReportStills(material, table);
        report::ReportVideos(material, arguments[0], table);
        report::ReportVideoMisses(material, arguments[0], table);
        // The verdict comes after all the reports, so a figure behind its limit in an early one
        // does not keep the later ones from running.
        return table.passed() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "detection_report: %s\n", error.what());
        return 2;
    }
}
