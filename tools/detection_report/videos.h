// Detection and tracking in video.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "material.h"

namespace report {

struct VideoFigures {
    Share framesWithFace;  // From the frame on which a face was first found.
    Share facesWithOneId;  // A face that was never found has none.

    void operator+=(const VideoFigures& other) {
        framesWithFace += other.framesWithFace;
        facesWithOneId += other.facesWithOneId;
    }
};

// Stills that are panned, zoomed and turned.
VideoFigures MeasureMovingStills(const Material& material);

// Every clip of a folder by its name, decoded by the ffmpeg program. Each shows the same few faces throughout.
std::map<std::string, VideoFigures> MeasureClips(const std::filesystem::path& folder);

}  // namespace report
