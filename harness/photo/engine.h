// An engine as a C++ object, for programs that drive the library through its public interface.
// Creation and detection throw std::runtime_error on failure; the other requests give their status.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "photo/frame.h"
#include "photo/shipped_tuning.h"
#include "zel/zel.h"

namespace photo {

inline constexpr uint32_t kVideo = 0;
inline constexpr uint32_t kCpuStill = ZEL_FLAG_STILL | ZEL_FLAG_CPU_DRAW;

// A record for every face that asks each face effect for `level`, the spotlight from straight ahead.
inline FaceEffectConfig EveryFaceEffect(uint8_t level) {
    return {.kind = ZEL_FACE_CONFIG_GLOBAL,
            .selector = ZEL_CATEGORY_ALL,
            .sksm = level,
            .skto = level,
            .slim = level,
            .eenl = level,
            .ecirc = level,
            .eenh = level,
            .threeDlk = level,
            .spotrem = level,
            .spotligs = level,
            .spotligd = 3,
            .noseslim = level,
            .lipsperf = level,
            .tw = level,
            .bl = level,
            .eybr = level};
}

// Levels for every face, and for the frame. As constructed, they correct nothing.
struct Look {
    FaceEffectConfig face{.kind = ZEL_FACE_CONFIG_GLOBAL, .selector = ZEL_CATEGORY_ALL};
    CpuEngineSettings global{.ctemp = 128};
    uint32_t eff = 0;
    uint8_t effStrength = 255;
    std::vector<FaceEffectConfig> exceptions;  // Records for single faces or categories.
};

class Engine {
public:
    Engine(int width, int height, ZelImageFormat format, uint32_t flags,
           const std::string& tuning = ShippedTuningXml()) {
        ZelEngineCtx* created = nullptr;
        Check("ZelEngineCreate", ZelEngineCreate(width, height, format, flags, tuning.c_str(), &created));
        context_.reset(created);
    }

    // For frames like this one.
    Engine(const Frame& frame, uint32_t flags, const std::string& tuning = ShippedTuningXml())
        : Engine(frame.width(), frame.height(), frame.format(), flags, tuning) {}

    // Takes over an engine that was created in another way.
    explicit Engine(ZelEngineCtx* created) : context_(created) {}

    ZelEngineCtx* get() const { return context_.get(); }
    const ZelEngineOps* operator->() const { return context_->ops; }

    ZelStatus Configure(const Look& look) {
        std::vector<FaceEffectConfig> records = look.exceptions;
        records.push_back(look.face);
        const ZelConfiguration configuration{look.eff, look.effStrength, look.global,
                                             static_cast<uint32_t>(records.size()), records.data()};
        return context_->ops->SetConfiguration(get(), &configuration);
    }

    // In video, the faces are those of the last job that has ended: this frame's or the one before.
    std::vector<ZelFace> Detect(const Frame& frame, int angle = 0) {
        const ZelImage image = frame.image();
        Check("DetectFaces", context_->ops->DetectFaces(get(), ZEL_NO_FRAME_ID, &image, angle));
        return Faces();
    }

    std::vector<ZelFace> Faces() {
        std::vector<ZelFace> faces(ZEL_MAX_FACES);
        ZelFaceList list{ZEL_MAX_FACES, 0, faces.data()};
        Check("GetFaces", context_->ops->GetFaces(get(), &list));
        faces.resize(std::min<size_t>(list.count, faces.size()));
        return faces;
    }

    // With the faces that the engine detects.
    ZelStatus Process(Frame& frame, int angle = 0) {
        const ZelImage image = frame.image();
        return context_->ops->ProcessImage(get(), ZEL_NO_FRAME_ID, &image, nullptr, angle);
    }

    // With these faces as final.
    ZelStatus Process(Frame& frame, std::vector<ZelFace> faces) {
        const ZelImage image = frame.image();
        ZelFaceList list{static_cast<int32_t>(faces.size()), ZEL_FACES_FINAL, faces.data()};
        return context_->ops->ProcessImage(get(), ZEL_NO_FRAME_ID, &image, &list, 0);
    }

private:
    struct Destroyer {
        void operator()(ZelEngineCtx* context) const { context->ops->Destroy(context); }
    };

    static void Check(const char* request, ZelStatus status) {
        if (status != ZEL_OK) throw std::runtime_error(request + (" failed with status " + std::to_string(status)));
    }

    std::unique_ptr<ZelEngineCtx, Destroyer> context_;
};

}  // namespace photo
