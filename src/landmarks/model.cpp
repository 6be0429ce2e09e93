#include "landmarks/model.h"

#include <bit>
#include <cassert>
#include <type_traits>

#include "common/model_stamp.h"

namespace zel {

std::span<const uint8_t> LandmarkModelFile();

namespace landmarks {

static_assert(std::endian::native == std::endian::little && std::is_trivially_copyable_v<Model>);
static_assert(alignof(Model) == 4 && sizeof(WeakClassifier) == 20, "every target must lay the model out alike");

const Model& EmbeddedModel() {
    assert(LandmarkModelFile().size() == sizeof(Model) ||
           LandmarkModelFile().size() == sizeof(Model) + sizeof(ModelStamp));
    return *reinterpret_cast<const Model*>(LandmarkModelFile().data());
}

}  // namespace landmarks
}  // namespace zel
