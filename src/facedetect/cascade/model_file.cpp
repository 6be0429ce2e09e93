#include "facedetect/cascade/model_file.h"

namespace zel {

std::span<const uint8_t> FaceModelBytes();

namespace facedetect {

ModelFile ModelFile::BuiltIn() {
    return ModelFile(FaceModelBytes());
}

}  // namespace facedetect
}  // namespace zel
