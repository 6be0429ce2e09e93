// OpenCV's bilateral filter, on one thread, on the luma of the 12 MP still.
#include <opencv2/imgproc.hpp>

#include "bench/benchmarks.h"
#include "bench/scenes.h"
#include "bench/workload.h"

namespace bench {

void RegisterOpenCvYardstick() {
    static constexpr int kDiameter = 9;
    static constexpr double kSigmaColor = 25;  // Neither sigma bears on the time.
    static constexpr double kSigmaSpace = 5;
    Register(kOpenCv, 1, [] {
        cv::setNumThreads(0);
        const ZelImage image = Selfie(k12Mp).image();
        const cv::Mat luma(image.height, image.width, CV_8UC1, image.planes[0].data, image.planes[0].stride);
        return Workload{[luma, smooth = cv::Mat()]() mutable {
            cv::bilateralFilter(luma, smooth, kDiameter, kSigmaColor, kSigmaSpace);
        }};
    });
}

}  // namespace bench
