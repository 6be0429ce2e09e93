// How the library identifies itself. Camera stacks compare these texts, so they do not follow the build.
#pragma once

#include <cstdint>

namespace zel::engine {

inline constexpr char kVersion[] = "ZelEngine v.7.3.0.2_HAL_ef--_android-26_XJT_armeabi-v7a-003_preview";
inline constexpr char kBuildDate[] = "Mar  6 2018";
inline constexpr char kBuildTime[] = "11:01:20";
inline constexpr char kTargetGpu[] = "Generic GPU";
inline constexpr int32_t kLibType = 2;

}  // namespace zel::engine
