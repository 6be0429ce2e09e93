/*
 * Supplies a photograph at a chosen size, the faces an engine finds in it, and a configuration to
 * draw with. The loaded picture and the face list stay in function statics, so later calls reuse
 * them.
 */
#include "portrait.h"

#include <stdexcept>

#include "photo/engine.h"

namespace zel::fuzz {

photo::Frame PortraitFrame(int width, int height) {
    static const photo::Picture astronaut =
        photo::Load("/usr/lib/python3/dist-packages/imageio/resources/images/astronaut.png");
    return photo::Frame(photo::Resize(astronaut, width, height), ZEL_IMG_NV21);
}

// Only the first successful call looks at frame; later calls return the same list, even for a
// frame of another size.
const std::vector<ZelFace>& PortraitFaces(const photo::Frame& frame) {
    static const std::vector<ZelFace> faces = [&] {
        photo::Engine engine(frame, photo::kCpuStill);
        photo::Frame copy = frame;
        const ZelImage image = copy.image();
        if (engine->ProcessImage(engine.get(), ZEL_NO_FRAME_ID, &image, nullptr, 0) != ZEL_OK) {
            // A throw in here leaves the static unset, so the next call tries again.
            throw std::runtime_error("the portrait cannot be processed");
        }
        std::vector<ZelFace> found = engine.Faces();
        if (found.empty()) throw std::runtime_error("no face in the portrait");
        return found;
    }();
    return faces;
}

// The result points at face, so the caller must keep face alive as long as the configuration is
// used.
ZelConfiguration FullConfiguration(const FaceEffectConfig& face) {
    const CpuEngineSettings settings{.sksm = 200,
                                     .useShar = 0,
                                     .faceTextu = 128,
                                     .imgDeta = 128,
                                     .skto = 200,
                                     .sktoty = 1,
                                     .sl = 200,
                                     .sc = 200,
                                     .ctemp = 90,
                                     .dn = 200,
                                     .deflash = 200};
    return {.eff = 3, .effStrength = 200, .settings = settings, .faceConfigCount = 1, .faceConfigs = &face};
}

}  // namespace zel::fuzz
