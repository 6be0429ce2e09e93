// A sequence of requests to one engine, with any sizes, formats, strides, angles, levels and caller faces.
//
// Each plane of a frame is a block of its own, exactly as long as its rows need, so that the address sanitizer sees
// any byte read or written outside it. A plane whose stride is too short for its rows is still given the bytes of its
// rows, since the engine has to refuse it before it reads them.
//
// Beyond the sanitizers it holds the engine to what the header promises: a request answered ZEL_INVALID_ARG changes
// neither the frame nor the face list; a face list comes back with no more faces than it has records, and with no face
// of a negative size; GetFaces writes no record past the list's count, and counts at most ZEL_MAX_FACES.
#include <dlfcn.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "photo/shipped_tuning.h"
#include "portrait.h"
#include "support/frame_layout.h"
#include "zel/zel.h"

namespace {

constexpr int kMaxSide = 400;
constexpr int kMaxRequests = 12;
constexpr int kMaxListRecords = 25;
constexpr int32_t kMaxStride = 1 << 16;
// Records past the list's count, which the engine must not write.
constexpr int kGuardRecords = 2;
constexpr uint8_t kGuardByte = 0xA5;

// The modes, and the bits that may go with them. Built as gpu_calls, the fuzzer drives the modes that draw on the
// GPU; as calls, those that need none, which run many times faster.
#ifdef ZEL_FUZZ_GPU
constexpr uint32_t kModes[] = {0, ZEL_FLAG_VIDEO_LANDMARKS, ZEL_FLAG_STILL};
#else
constexpr uint32_t kModes[] = {ZEL_FLAG_STILL | ZEL_FLAG_CPU_DRAW, ZEL_FLAG_STILL | ZEL_FLAG_DETECT_ONLY,
                               ZEL_FLAG_DETECT_ONLY, ZEL_FLAG_DETECT_ONLY | ZEL_FLAG_VIDEO_LANDMARKS};
#endif
constexpr uint32_t kOptions = ZEL_FLAG_ORIENTATION | ZEL_FLAG_HALF_SIZE | ZEL_FLAG_MIRROR | ZEL_FLAG_FLIP |
                              ZEL_FLAG_CPU_MODE_HI | ZEL_FLAG_DRAW_OPTION;

// The portrait's luma, sampled to fill any plane.
class Source {
public:
    Source() : frame_(zel::fuzz::PortraitFrame(256, 256)) {}
    uint8_t At(int x, int y, int width, int height) const {
        return frame_.Y(x * 256 / std::max(width, 1), y * 256 / std::max(height, 1));
    }

private:
    photo::Frame frame_;
};

struct Frame {
    ZelImage image{};
    std::vector<std::unique_ptr<uint8_t[]>> planes;
    std::vector<size_t> planeBytes;
};

using Pixels = std::vector<std::vector<uint8_t>>;

Pixels CopyPixels(const Frame& frame) {
    Pixels pixels;
    for (size_t i = 0; i < frame.planes.size(); ++i) {
        pixels.emplace_back(frame.planes[i].get(), frame.planes[i].get() + frame.planeBytes[i]);
    }
    return pixels;
}

// Stops the run, so that libFuzzer keeps the input.
void Require(bool promise) {
    if (!promise) __builtin_trap();
}

// A refused request leaves every byte of every plane as it was.
void CheckRefusal(ZelStatus status, const Frame& frame, const Pixels& before) {
    if (status == ZEL_INVALID_ARG) Require(CopyPixels(frame) == before);
}

bool SameBytes(const ZelFace& a, const ZelFace& b) {
    return std::memcmp(&a, &b, sizeof(ZelFace)) == 0;
}

// Final faces come back as they were given, however wild, with only their categories set.
bool SameBoxes(const ZelFace& a, const ZelFace& b) {
    const auto same = [](const ZelRect& x, const ZelRect& y) { return std::memcmp(&x, &y, sizeof(ZelRect)) == 0; };
    return same(a.rect, b.rect) && same(a.eyes[0], b.eyes[0]) && same(a.eyes[1], b.eyes[1]);
}

bool HasNegativeSize(const ZelFace& face) {
    const auto negative = [](const ZelRect& rect) { return rect.width < 0 || rect.height < 0; };
    return negative(face.rect) || std::ranges::any_of(face.eyes, negative);
}

// The caller's records of a face list, and a few more behind them that are filled with kGuardByte.
class FaceRecords {
public:
    explicit FaceRecords(int capacity) : capacity_(capacity), records_(capacity + kGuardRecords) {
        std::memset(static_cast<void*>(records_.data() + capacity), kGuardByte, kGuardRecords * sizeof(ZelFace));
    }

    int capacity() const { return capacity_; }
    ZelFace* data() { return records_.data(); }
    std::span<ZelFace> records() { return {records_.data(), static_cast<size_t>(capacity_)}; }
    std::span<const ZelFace> records() const { return {records_.data(), static_cast<size_t>(capacity_)}; }

    bool GuardsUntouched() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(records_.data() + capacity_);
        return std::all_of(bytes, bytes + kGuardRecords * sizeof(ZelFace), [](uint8_t b) { return b == kGuardByte; });
    }

private:
    int capacity_;
    std::vector<ZelFace> records_;
};

ZelImageFormat PickFormat(FuzzedDataProvider& input) {
    if (input.ConsumeIntegralInRange(0, 15) == 0) return input.ConsumeIntegral<uint32_t>();
    return input.PickValueInArray(zel::test::kAllFormats);
}

int32_t PickSide(FuzzedDataProvider& input, int32_t usual) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return input.ConsumeIntegral<int32_t>();
        case 1:
            return input.ConsumeIntegralInRange(0, 8);
        case 2:
        case 3:
            return input.ConsumeIntegralInRange(0, kMaxSide);
        default:
            return usual;
    }
}

std::unique_ptr<Frame> MakeFrame(FuzzedDataProvider& input, const Source& source, int32_t width, int32_t height,
                                 ZelImageFormat usualFormat) {
    auto frame = std::make_unique<Frame>();
    ZelImage& image = frame->image;
    image.format = input.ConsumeBool() ? usualFormat : PickFormat(input);
    image.width = PickSide(input, width);
    image.height = PickSide(input, height);
    const bool drawable = image.width > 0 && image.height > 0 && image.width <= kMaxSide && image.height <= kMaxSide;
    const zel::test::FrameLayout layout =
        drawable ? zel::test::LayoutOfFrame(image.format, image.width, image.height) : zel::test::FrameLayout{};
    // Planes that the format does not use (or all of them, for a format without a layout) get a few bytes.
    for (int i = 0; i < 4; ++i) {
        zel::test::PlaneShape shape = i < layout.planeCount ? layout.planes[i] : zel::test::PlaneShape{4, 1};
        // An odd side can leave a halved plane without rows; it still gets a row of bytes, which must not be read.
        shape = {std::max(shape.rowBytes, 1), std::max(shape.rows, 1)};
        int32_t stride = shape.rowBytes + input.ConsumeIntegralInRange(0, 9);
        if (input.ConsumeIntegralInRange(0, 15) == 0) stride = input.ConsumeIntegral<int32_t>();
        // A sound stride of any size would need more memory than there is; the engine may read all of it.
        if (stride > kMaxStride) stride = shape.rowBytes;
        const bool sound = stride >= shape.rowBytes && stride > 0;
        const size_t bytes = std::max<size_t>(
            sound ? size_t(stride) * (shape.rows - 1) + shape.rowBytes : size_t(shape.rowBytes) * shape.rows, 1);
        auto plane = std::make_unique<uint8_t[]>(bytes);
        const int32_t pitch = sound ? stride : shape.rowBytes;
        for (int32_t y = 0; y < shape.rows; ++y) {
            for (int32_t x = 0; x < shape.rowBytes; ++x) {
                plane[size_t(y) * pitch + x] = source.At(x, y, shape.rowBytes, shape.rows);
            }
        }
        const bool unused = i >= layout.planeCount && input.ConsumeBool();
        if (!unused && input.ConsumeIntegralInRange(0, 31) != 0) image.planes[i] = {stride, plane.get()};
        frame->planes.push_back(std::move(plane));
        frame->planeBytes.push_back(bytes);
    }
    return frame;
}

// Mostly about the frame, whatever its declared side.
int32_t Coordinate(FuzzedDataProvider& input, int32_t side) {
    const int32_t span = std::clamp(side, 4, kMaxSide);
    return input.ConsumeIntegralInRange(0, 7) == 0 ? input.ConsumeIntegral<int32_t>()
                                                   : input.ConsumeIntegralInRange(-span / 4, span + span / 4);
}

ZelRect WildRect(FuzzedDataProvider& input, int32_t width, int32_t height) {
    return {Coordinate(input, width), Coordinate(input, height), Coordinate(input, width), Coordinate(input, height)};
}

// The portrait's faces, moved, or records of any values.
void FillFaces(FuzzedDataProvider& input, const ZelImage& image, std::span<ZelFace> faces) {
    static const std::vector<ZelFace>& found = [] {
        static const photo::Frame portrait = zel::fuzz::PortraitFrame(256, 256);
        return zel::fuzz::PortraitFaces(portrait);
    }();
    for (ZelFace& face : faces) {
        face = found[0];
        if (input.ConsumeBool()) {
            face.rect = WildRect(input, image.width, image.height);
            for (ZelRect& eye : face.eyes) eye = WildRect(input, image.width, image.height);
        }
        if (input.ConsumeBool()) {
            const int count = input.ConsumeIntegralInRange(0, int{ZEL_FACE_POINTS});
            for (int i = 0; i < count; ++i) {
                ZelPoint& point = face.points[input.ConsumeIntegralInRange(0, ZEL_FACE_POINTS - 1)];
                point = {Coordinate(input, image.width), Coordinate(input, image.height)};
            }
        }
        face.id = input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegral<int32_t>() : face.id;
        face.roll = input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegral<int32_t>() : face.roll;
        face.yaw = input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegral<int32_t>() : face.yaw;
        face.category = input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegral<int32_t>() : face.category;
    }
}

// The list that ProcessImage took keeps its count, and the engine writes faces into its first `count` records alone.
void CheckReturnedList(ZelStatus status, const ZelFaceList& list, const ZelFaceList& before, const FaceRecords& faces,
                       const std::vector<ZelFace>& recordsBefore) {
    Require(list.count == before.count && list.faces == before.faces);
    if (before.faces == nullptr) return;
    // A list that claims more records than it has lets the engine write past them: the caller's fault.
    if (before.count <= faces.capacity()) Require(faces.GuardsUntouched());
    const int open = status == ZEL_INVALID_ARG ? 0 : std::clamp(before.count, 0, faces.capacity());
    for (int i = 0; i < faces.capacity(); ++i) {
        const ZelFace& record = faces.records()[i];
        if (i >= open) Require(SameBytes(record, recordsBefore[i]));
        if (!SameBoxes(record, recordsBefore[i])) Require(!HasNegativeSize(record));
    }
}

int32_t PickAngle(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange(-180, 180) : input.ConsumeIntegral<int32_t>();
}

void Configure(FuzzedDataProvider& input, ZelEngineCtx* engine) {
    std::vector<FaceEffectConfig> records(input.ConsumeIntegralInRange(0, 30));
    for (FaceEffectConfig& record : records) {
        input.ConsumeData(&record, sizeof record);
        if (input.ConsumeBool()) record.kind &= 1;
        if (input.ConsumeBool()) record.selector &= 7;
    }
    ZelConfiguration configuration{};
    input.ConsumeData(&configuration.eff, sizeof configuration.eff);
    configuration.effStrength = input.ConsumeIntegral<uint8_t>();
    input.ConsumeData(&configuration.settings, sizeof configuration.settings);
    configuration.faceConfigCount = static_cast<uint32_t>(records.size());
    configuration.faceConfigs = records.empty() && input.ConsumeBool() ? nullptr : records.data();
    if (records.empty()) configuration.faceConfigs = nullptr;
    static_cast<void>(engine->ops->SetConfiguration(engine, &configuration));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Source source;
    static const std::string& tuning = photo::ShippedTuningXml();
    FuzzedDataProvider input(data, size);

    const uint32_t flags = input.PickValueInArray(kModes) | (input.ConsumeIntegral<uint32_t>() & kOptions);
    int32_t width = input.ConsumeIntegralInRange(0, kMaxSide);
    int32_t height = input.ConsumeIntegralInRange(0, kMaxSide);
    ZelImageFormat format = PickFormat(input);
    ZelEngineCtx* engine = nullptr;
    if (ZelEngineCreate(width, height, format, flags, tuning.c_str(), &engine) != ZEL_OK) return 0;
#ifdef ZEL_FUZZ_GPU
    // Mesa stays loaded, so that the leak checker can still read its stacks at exit.
    static const bool pinned = dlopen("swrast_dri.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    static_cast<void>(pinned);
#endif

    // In video a job may read its frame until the next request, so every frame lives until the engine is gone.
    std::vector<std::unique_ptr<Frame>> frames;
    for (int request = 0; request < kMaxRequests && input.remaining_bytes() > 0; ++request) {
        switch (input.ConsumeIntegralInRange(0, 6)) {
            case 0:
                Configure(input, engine);
                break;
            case 1: {
                frames.push_back(MakeFrame(input, source, width, height, format));
                const Frame& frame = *frames.back();
                const Pixels before = CopyPixels(frame);
                const int32_t frameId = input.ConsumeIntegralInRange(-1, 3);
                CheckRefusal(engine->ops->DetectFaces(engine, frameId, &frame.image, PickAngle(input)), frame, before);
                break;
            }
            case 2: {
                frames.push_back(MakeFrame(input, source, width, height, format));
                const Frame& frame = *frames.back();
                FaceRecords faces(input.ConsumeIntegralInRange(0, kMaxListRecords));
                FillFaces(input, frame.image, faces.records());
                ZelFaceList list{faces.capacity(), input.ConsumeIntegral<uint32_t>(), faces.data()};
                if (input.ConsumeIntegralInRange(0, 15) == 0) list.faces = nullptr;
                if (input.ConsumeIntegralInRange(0, 15) == 0) list.count = input.ConsumeIntegral<int32_t>();
                const bool withList = input.ConsumeBool();
                const int32_t frameId = input.ConsumeIntegralInRange(-1, 3);
                const Pixels before = CopyPixels(frame);
                const ZelFaceList listBefore = list;
                const std::vector<ZelFace> recordsBefore(faces.records().begin(), faces.records().end());
                const ZelStatus status = engine->ops->ProcessImage(engine, frameId, &frame.image,
                                                                   withList ? &list : nullptr, PickAngle(input));
                CheckRefusal(status, frame, before);
                if (withList) CheckReturnedList(status, list, listBefore, faces, recordsBefore);
                break;
            }
            case 3: {
                // Often fewer records than faces, so that the count passes them.
                const int small = input.ConsumeIntegralInRange(0, 2);
                FaceRecords faces(input.ConsumeBool() ? small : input.ConsumeIntegralInRange(0, kMaxListRecords));
                ZelFaceList list{faces.capacity(), 0, faces.data()};
                if (input.ConsumeIntegralInRange(0, 15) == 0) list.faces = nullptr;
                const ZelFaceList listBefore = list;
                const ZelStatus status = engine->ops->GetFaces(engine, &list);
                Require(faces.GuardsUntouched());
                if (status == ZEL_INVALID_ARG)
                    Require(list.count == listBefore.count && list.flags == listBefore.flags);
                if (status != ZEL_OK) break;
                // The count may pass the records, which then hold the first faces.
                Require(list.count >= 0 && list.count <= ZEL_MAX_FACES);
                const int written = std::min(list.count, faces.capacity());
                Require(std::none_of(faces.data(), faces.data() + written, HasNegativeSize));
                break;
            }
            case 4:
                static_cast<void>(engine->ops->Pause(engine));
                break;
            case 5: {
                const int32_t newWidth = PickSide(input, width);
                const int32_t newHeight = PickSide(input, height);
                const ZelImageFormat newFormat = input.ConsumeBool() ? format : PickFormat(input);
                if (engine->ops->Resume(engine, newWidth, newHeight, newFormat) == ZEL_OK) {
                    width = newWidth;
                    height = newHeight;
                    format = newFormat;
                }
                break;
            }
            default:
                ZelEngineCtx_SetShowFaceRectangles(engine, input.ConsumeIntegral<int32_t>(),
                                                   input.ConsumeIntegral<int32_t>());
                break;
        }
    }
    engine->ops->Destroy(engine);
    return 0;
}
