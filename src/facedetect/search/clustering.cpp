#include "facedetect/search/clustering.h"

#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

// The first detection of the list and those that show the same face at the same roll.
void TakeCluster(FaceList& detections, FaceList& cluster) {
    const FdFace& first = *detections.begin();
    for (FdFace& face : detections) {
        const bool alike = face.angle == first.angle && OverlapExceedsBoth(first.box, face.box, kSameFaceOverlap);
        if (alike || &face == &first) cluster.Adopt(face);
    }
}

// The best scoring frontal detection, or failing that the best of any.
FdFace& Representative(FaceList& cluster) {
    const auto rank = [](const FdFace& face) { return std::pair{face.yaw == 0, face.score}; };
    FdFace* best = &*cluster.begin();
    for (FdFace& face : cluster) {
        if (rank(face) > rank(*best)) best = &face;
    }
    return *best;
}

// Members within a fifth of its size pull the representative's box towards their own, each by its score.
void AverageInto(FdFace& representative, const FaceList& cluster) {
    Rect& box = representative.box;
    for (const FdFace& member : cluster) {
        if (box.width * 100 <= member.box.width * 80 || box.width * 100 >= member.box.width * 120) continue;
        const auto mean = [&](int64_t own, int64_t other) {
            return static_cast<int32_t>((representative.score * own + member.score * other) /
                                        (int64_t{representative.score} + member.score));
        };
        box = {mean(box.x, member.box.x), mean(box.y, member.box.y), mean(box.width, member.box.width),
               mean(box.height, member.box.height)};
    }
    representative.outRect = representative.prevBox = box;
}

// A frontal face beats a turned one; otherwise score and area decide. A beaten face still beats turned ones.
void SuppressOverlapping(FaceList& faces) {
    for (FdFace& first : faces) {
        for (FdFace& second : faces) {
            if (&first == &second || !OverlapExceedsEither(first.box, second.box, kSameFaceOverlap)) continue;
            const auto rank = [](const FdFace& face) { return std::pair{face.yaw == 0, face.score * face.box.area()}; };
            (rank(first) > rank(second) ? second : first).score = 0;
        }
    }
    faces.EraseIf([](const FdFace& face) { return face.score == 0; });
}

}  // namespace

void FdClusterDetections(FdContext& context) {
    FaceList& faces = context.faces;
    FaceList detections(context.heap);
    detections.AdoptAll(faces);

    // Clusters are numbered after the caller's own faces, which keep their ids.
    for (uint32_t label = context.maxFaceId + 1; !detections.empty(); ++label) {
        FaceList cluster(context.heap);
        TakeCluster(detections, cluster);
        FdFace& representative = Representative(cluster);
        AverageInto(representative, cluster);
        if (representative.id == 0) representative.id = label;
        faces.Adopt(representative);
    }
    SuppressOverlapping(faces);

    uint32_t count = 0;
    faces.EraseIf([&](const FdFace&) { return ++count > context.settings.maxFaces; });
}

}  // namespace zel::facedetect
