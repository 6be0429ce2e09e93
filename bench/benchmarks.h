// The benchmarks, one group to a file, and the names under which the table finds their figures.
#pragma once

namespace bench {

inline constexpr char kDlib[] = "yardstick/dlib";
void RegisterDlibYardstick();

inline constexpr char kOpenCv[] = "yardstick/opencv";
void RegisterOpenCvYardstick();

inline constexpr char kStillDetection[] = "faces/still";
inline constexpr char kVideoDetection[] = "faces/video";
inline constexpr char kClassification[] = "faces/classification";
void RegisterFaces();

inline constexpr char kSmoothing3Mp[] = "still/smoothing/3MP";
inline constexpr char kSmoothing12Mp[] = "still/smoothing/12MP";
inline constexpr char kSmoothing48Mp[] = "still/smoothing/48MP";
inline constexpr char kEverything3Mp[] = "still/everything/3MP";
inline constexpr char kEverything12Mp[] = "still/everything/12MP";
inline constexpr char kEverything48Mp[] = "still/everything/48MP";
inline constexpr char kMemoryCounter[] = "frames";  // Of kEverything12Mp: the engine's peak over the frame's bytes.
void RegisterStills();

inline constexpr char kGpuCopy[] = "yardstick/gpu_copy";
inline constexpr char kGpuByteCopy[] = "yardstick/gpu_copy_nv21";
inline constexpr char kGpuVideo[] = "gpu/everything";
void RegisterGpuVideo();

}  // namespace bench
