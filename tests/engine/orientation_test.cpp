// A frame whose angle asks for a detector of the other kind is drawn even when that detector cannot be made.
//
// The program is linked with the detection library's entry point wrapped (see CMakeLists.txt): while a test refuses
// detectors, the entry point hands out the library's interface with a creation that fails, as it does when the
// library's heap is spent.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/engine.h"
#include "facedetect/facedetect.h"
#include "photo/engine.h"
#include "support/portrait.h"

// The linker's names for the library's entry point and for the wrapper that stands in for it.
extern "C" const zel::EtInterface* __real__ZN3zel14EtGetInterfaceEv();
extern "C" const zel::EtInterface* __wrap__ZN3zel14EtGetInterfaceEv();

namespace zel {
namespace {

std::atomic<bool> refusingDetectors = false;
std::atomic<int> refusedDetectors = 0;

ZelStatus RefuseDetector(const EtInterface*, Allocator*, const FdParams*, FdDetector** detector) {
    ++refusedDetectors;
    *detector = nullptr;
    return ZEL_NO_SYSTEM_RESOURCES;
}

const EtInterface* RefusingInterface() {
    static const EtInterfaceOps ops = [] {
        EtInterfaceOps refusing = *__real__ZN3zel14EtGetInterfaceEv()->ops;
        refusing.CreateDetector = RefuseDetector;
        return refusing;
    }();
    static const EtInterface interface { &ops };
    return &interface;
}

// While one lives, no detector can be made.
class DetectorRefusal {
public:
    DetectorRefusal() { refusingDetectors = true; }
    ~DetectorRefusal() { refusingDetectors = false; }
    DetectorRefusal(const DetectorRefusal&) = delete;
    DetectorRefusal& operator=(const DetectorRefusal&) = delete;
};

constexpr int kUnknownAngle = -180;  // A detector for it seeks faces at every roll.
constexpr uint8_t kWarmer = 200;     // A tint, which needs no face.

TEST(Orientation, AFrameIsDrawnWhenNoDetectorCanBeMadeForItsAngle) {
    const test::Portrait portrait{.size = {320, 256}, .scale = 1.5};
    const photo::Frame original(portrait.Draw());
    ZelEngineCtx* created = nullptr;
    ASSERT_EQ(
        engine::CreateEngine(MallocAllocator(), portrait.size, ZEL_IMG_NV21, photo::kCpuStill | ZEL_FLAG_ORIENTATION,
                             photo::ShippedTuningXml().c_str(), &created),
        ZEL_OK);
    photo::Engine engine(created);
    ASSERT_EQ(engine.Configure({.global = {.ctemp = kWarmer}}), ZEL_OK);
    {
        const DetectorRefusal refusal;
        photo::Frame frame = original;
        EXPECT_EQ(engine.Process(frame, kUnknownAngle), ZEL_OK);
        EXPECT_GT(refusedDetectors, 0);
        EXPECT_FALSE(frame == original) << "the frame was not drawn";
        EXPECT_TRUE(engine.Faces().empty());
    }
    // The next frame makes the detector again.
    photo::Frame frame = original;
    EXPECT_EQ(engine.Process(frame, kUnknownAngle), ZEL_OK);
    EXPECT_EQ(engine.Faces().size(), 1u);
}

}  // namespace
}  // namespace zel

const zel::EtInterface* __wrap__ZN3zel14EtGetInterfaceEv() {
    return zel::refusingDetectors ? zel::RefusingInterface() : __real__ZN3zel14EtGetInterfaceEv();
}
