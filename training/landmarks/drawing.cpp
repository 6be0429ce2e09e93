/*
 * Shrinks each picture of a folder, finds its faces with the engine's detector, fits both models
 * to each face and saves one enlarged crop per face. The fits read a grey copy of the frame's
 * luma, while the dots go onto a separate copy of the picture, so no dot can disturb a later fit.
 * A picture without a detected face leaves no file.
 */
#include "drawing.h"
#include "corpus/detected_face.h"

#include <algorithm>
#include <cstdio>

#include "corpus/detected_face.h"
#include "landmarks/fit.h"
#include "photo/engine.h"
#include "photo/frame.h"
#include "scenes.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

constexpr int kLongestSide = 1280;

// Points count in 1/1024 pixel; adding 512 before the shift rounds to the nearest pixel, so 1535
// gives 1 and 1536 gives 2. The dot covers 3 by 3 pixels, each checked on its own, since a fitted
// point may lie at or beyond the border.
void Dot(photo::Picture& picture, Point q10, photo::Color color) {
    const int x = (q10.x + 512) >> 10, y = (q10.y + 512) >> 10;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (x + dx >= 0 && y + dy >= 0 && x + dx < picture.width && y + dy < picture.height) {
                picture.At(x + dx, y + dy) = color;
            }
        }
    }
}

}  // namespace

void DrawFits(const std::filesystem::path& folder, const std::filesystem::path& output, const Model& model,
              const Model& other) {
    std::filesystem::create_directories(output);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        photo::Picture picture = photo::Load(entry.path());
        // Capped at 1, so that small pictures are not enlarged.
        const double factor =
            std::min(1.0, static_cast<double>(kLongestSide) / std::max(picture.width, picture.height));
        // Clearing the lowest bit makes both sides even: 3000 x 2001 has a factor of about 0.427,
        // and its height goes from 853 to 852.
        picture = photo::Resize(picture, static_cast<int>(picture.width * factor) & ~1,
                                static_cast<int>(picture.height * factor) & ~1);
        const photo::Frame frame(picture);
        photo::Engine engine(frame, photo::kCpuStill | ZEL_FLAG_DETECT_ONLY);
        const std::vector<ZelFace> faces = engine.Detect(frame);
        // The library reduces large faces from rows that start on 16 bytes.
        GreyFrame grey{frame.width(), frame.height()};
        // Rounds the width up to a multiple of 16: 852 gives 864.
        grey.stride = (grey.width + 15) & ~15;
        grey.pixels.resize(static_cast<size_t>(grey.stride) * grey.height);
        for (int y = 0; y < grey.height; ++y) {
            for (int x = 0; x < grey.width; ++x) grey.pixels[static_cast<size_t>(y) * grey.stride + x] = frame.Y(x, y);
        }
        photo::Picture drawn = picture;
        for (const ZelFace& face : faces) {
            // The second model is drawn first, so where both agree the green dots cover the red
            // ones.
            for (const auto& [fitted, color] :
                 {std::pair{&other, photo::Color{255, 0, 0}}, std::pair{&model, photo::Color{0, 255, 0}}}) {
                // A new record for each model, so that nothing of the first fit reaches the
                // second.
                FfdFaceRecord record{.input = corpus::DescribeDetected(face)};
                record.yaw = record.input.yaw;
                // A failed fit only leaves out that model's dots; the face's crop is still saved.
                if (FfdFitFace(MallocAllocator(), *fitted, {}, grey.view(), record) < ZEL_OK || !record.work) continue;
                for (int i = 0; i < kFfdPointCount; ++i) Dot(drawn, record.work->points[i], color);
            }
        }
        // Each face enlarged, so that single points can be judged.
        for (size_t i = 0; i < faces.size(); ++i) {
            const ZelRect& rect = faces[i].rect;
            const int side = rect.width * 2;
            // A square twice as wide as the face, about the same centre: a face at x 50, 100 wide,
            // gives a side of 200 from x 0.
            const ZelRect around{rect.x + rect.width / 2 - side / 2, rect.y + rect.height / 2 - side / 2, side, side};
            const std::filesystem::path written =
                output / (entry.path().stem().string() + "_" + std::to_string(i) + ".png");
            // Cut only after all faces are drawn, so a neighbour's dots show in the crop too.
            photo::Save(photo::Resize(photo::Crop(drawn, around), 640, 640), written);
            std::printf("  %s\n", written.c_str());
        }
    }
}

}  // namespace lmtrain
