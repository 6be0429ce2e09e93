// dlib's detector of upright faces, on one thread, on the frame that the still detection gets.
#include <dlib/image_processing/frontal_face_detector.h>

#include <memory>

#include "bench/benchmarks.h"
#include "bench/scenes.h"
#include "bench/workload.h"

namespace bench {

void RegisterDlibYardstick() {
    Register(kDlib, 5, [] {
        const photo::Frame frame = Clip(kVga, 1).front();
        const auto luma = std::make_shared<dlib::array2d<uint8_t>>(frame.height(), frame.width());
        std::copy_n(frame.bytes().begin(), luma->size(), luma->begin());
        return Workload{[luma, detector = dlib::get_frontal_face_detector()]() mutable { detector(*luma); }};
    });
}

}  // namespace bench
