// A detector behind its own interface, and scenes to show it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "facedetect/context.h"
#include "photo/frame.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"

namespace zel {

// Lets a failed check print the rectangle in words. It has to stand in the namespace of Rect to be
// found from inside the test library.
inline std::ostream& operator<<(std::ostream& stream, const Rect& rect) {
    return stream << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

}  // namespace zel

namespace zel::facedetect {

// The parameters carry only a pointer, so the list needs its end mark. The arrays live as long as
// the program, and parameters that point to them can be copied freely.
inline constexpr int16_t kEveryRoll[] = {0, 90, -90, 180, 30, -30, 60, 120, -120, -60, 150, -150, kFdRollListEnd};
inline constexpr int16_t kUprightOnly[] = {0, kFdRollListEnd};

// As the engine sets its detectors up.
inline FdParams StillParams() {
    return {
        .mode = kFdModeColour | kFdModeKeepMissed | kFdModeHalfProfiles | kFdModeProfiles | kFdModeFullResolution,
        .minFaceSize = 36,
        .maxFaces = 20,
        .rollList = kEveryRoll,
        .framesPerScan = 1,
        .missTolerance = 30,
        .searchDensity = 100,
    };
}

// With one pose only, so that a face is found in the first frame that is scanned.
inline FdParams VideoParams() {
    FdParams params = StillParams();
    // Assigned, not added to the still mode, so the profile modes are gone. Together with the
    // single upright roll this leaves one pose.
    params.mode = kFdModeVideo | kFdModeVideoSchedule | kFdModeColour | kFdModeKeepMissed | kFdModeFullResolution;
    params.rollList = kUprightOnly;
    params.framesPerScan = 2;
    return params;
}

// Of an I420 or NV21 frame.
inline FdImage ImageOf(const photo::Frame& frame) {
    const int32_t width = frame.width();
    const uint8_t* luma = frame.bytes().data();
    // The chroma follows the luma without a gap. For I420 at 64 by 48 the luma takes 3072 bytes, U
    // starts at 3072 and V at 3072 + 768 = 3840. NV21 has one interleaved plane with the full
    // stride, and the third entry does not apply to it.
    const uint8_t* chroma = luma + width * frame.height();
    const bool planar = frame.format() == ZEL_IMG_I420;
    return {
        .width = static_cast<uint32_t>(width),
        .height = static_cast<uint32_t>(frame.height()),
        .format = planar ? FD_FMT_I420 : FD_FMT_NV21,
        .planes = {{width, luma},
                   {planar ? width / 2 : width, chroma},
                   {width / 2, chroma + width * frame.height() / 4}},
    };
}

// Owns the detector and, unless another is given, the allocator behind it. The allocator is
// declared before detector_ and so is destroyed after it, which lets the detector return its
// memory. When creation fails, get() is null and createStatus says why; Detect and context() must
// not be called then.
class TestDetector {
public:
    explicit TestDetector(const FdParams& params, Allocator* other = nullptr) {
        const EtInterface* library = EtGetInterface();
        FdDetector* created = nullptr;
        createStatus = library->ops->CreateDetector(library, other ? other : &allocator, &params, &created);
        detector_.reset(created);
    }

    // Leaves the faces in `faces`.
    ZelStatus Detect(const FdImage& image, const FdDetectOptions* options = nullptr) {
        const ZelStatus status = detector_->ops->Detect(get(), &image, options);
        // Holds the faces of the latest call only, whatever its status was.
        faces.clear();
        // A null face asks for the first one, each face asks for its successor, and null ends the
        // list. The results are copied, so tests can keep them across calls.
        for (const FdFaceResult* face = nullptr; (face = detector_->ops->NextFace(get(), face));)
            faces.push_back(*face);
        return status;
    }
    ZelStatus Detect(const photo::Picture& picture, const FdDetectOptions* options = nullptr) {
        // The temporary frame lives until the inner call returns, which is long enough for the
        // search and for copying the faces.
        return Detect(ImageOf(photo::Frame(picture, ZEL_IMG_I420)), options);
    }

    FdDetector* get() const { return detector_.get(); }
    // Gives access to the internal state even from a const detector, so tests can set up fields
    // that the interface does not offer.
    FdContext& context() const { return *static_cast<FdContext*>(get()); }

    test::CountingAllocator allocator;
    ZelStatus createStatus;
    std::vector<FdFaceResult> faces;

private:
    Component<FdDetector> detector_;
};

inline FdFace& AddFace(FaceList& faces, const Rect& box, int32_t score = 1000) {
    FdFace& face = **faces.Append();
    face.PlaceAt(box);
    face.score = score;
    face.hits = 1;
    return face;
}

inline std::vector<Rect> BoxesOf(const FaceList& faces) {
    std::vector<Rect> boxes;
    for (const FdFace& face : faces) boxes.push_back(face.box);
    return boxes;
}

// The astronaut with a face of about 110 pixels.
inline test::Portrait Sitter(Point shift = {}, int roll = 0, double scale = 1.3) {
    return {.size = {400, 300}, .scale = scale, .roll = roll, .shift = shift};
}

// The larger of the two eyes' errors, in eye distances.
inline double EyeError(const FdFaceResult& face, const test::Portrait& portrait) {
    const auto error = [](Point foundQ10, Point truth) {
        return std::hypot(foundQ10.x / 1024.0 - truth.x, foundQ10.y / 1024.0 - truth.y);
    };
    return std::max(error(face.eyeCentre1, portrait.Map(204, 101)), error(face.eyeCentre2, portrait.Map(247, 103))) /
           (43 * portrait.scale);
}

// Works on its own copy of the picture. The factors must not exceed 1, because the casts do not
// limit the values to 255.
inline photo::Picture Tinted(photo::Picture picture, double red, double green, double blue) {
    for (photo::Color& pixel : picture.pixels) {
        pixel = {static_cast<uint8_t>(pixel.r * red), static_cast<uint8_t>(pixel.g * green),
                 static_cast<uint8_t>(pixel.b * blue)};
    }
    return picture;
}

// A blue wall with one tile of 160 pixels, showing the astronaut's head, at each of the corners.
inline photo::Picture Group(Size size, std::span<const Point> corners) {
    const photo::Picture head = test::Portrait{.size = {160, 160}, .scale = 1.1}.Draw();
    photo::Picture picture(size.width, size.height, {70, 110, 170});
    // Corners less than 160 pixels apart would let a later tile cover part of an earlier one.
    for (const Point corner : corners) photo::Paste(picture, head, corner.x, corner.y);
    return picture;
}

}  // namespace zel::facedetect
