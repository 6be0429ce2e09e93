// A tuning document, then a still drawn on the CPU with every effect and with whatever values the document held.
//
// The first byte chooses the document: odd, the input is the whole text; even, the rest is a list of edits of the
// shipped document, each a key's number (2 bytes), the number of a value in its list (1 byte, 255 for the whole
// text), a length (1 byte) and that many bytes that take its place.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "photo/engine.h"
#include "photo/shipped_tuning.h"
#include "portrait.h"
#include "zel/zel.h"

namespace {

constexpr int kSide = 192;

struct Span {
    size_t begin, end;
};

// The text of every key: what lies between `<Param name="...">` and `</Param>`.
std::vector<Span> FindValues(const std::string& document) {
    std::vector<Span> values;
    for (size_t at = document.find("<Param"); at != std::string::npos; at = document.find("<Param", at)) {
        const size_t begin = document.find('>', at);
        const size_t end = document.find("</Param>", begin);
        if (begin == std::string::npos || end == std::string::npos) break;
        values.push_back({begin + 1, end});
        at = end;
    }
    return values;
}

// The `index`th run of characters between separators, or the whole text.
Span FindNumber(const std::string& document, Span value, int index) {
    if (index == 255) return value;
    const auto isSeparator = [](char character) {
        return character == ',' || character == ' ' || character == '\n' || character == '\t' || character == '\r';
    };
    size_t at = value.begin;
    for (int number = 0;; ++number) {
        while (at < value.end && isSeparator(document[at])) ++at;
        size_t end = at;
        while (end < value.end && !isSeparator(document[end])) ++end;
        if (number == index || end == value.end) return {at, end};
        at = end;
    }
}

std::string EditedDocument(FuzzedDataProvider& input) {
    static const std::string& shipped = photo::ShippedTuningXml();
    static const std::vector<Span> values = FindValues(shipped);
    std::string document = shipped;
    std::vector<std::pair<Span, std::string>> edits;
    while (input.remaining_bytes() > 0 && edits.size() < 16) {
        const Span value = values[input.ConsumeIntegral<uint16_t>() % values.size()];
        const Span number = FindNumber(shipped, value, input.ConsumeIntegral<uint8_t>());
        edits.emplace_back(number, input.ConsumeBytesAsString(input.ConsumeIntegral<uint8_t>()));
    }
    // From the back, so that the places of the others stay where they were; an edit inside another is dropped.
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first.begin > b.first.begin; });
    size_t limit = std::string::npos;
    for (const auto& [place, text] : edits) {
        if (place.end > limit) continue;
        document.replace(place.begin, place.end - place.begin, text);
        limit = place.begin;
    }
    return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const photo::Frame portrait = zel::fuzz::PortraitFrame(kSide, kSide);
    static const std::vector<ZelFace>& faces = zel::fuzz::PortraitFaces(portrait);

    FuzzedDataProvider input(data, size);
    const bool wholeText = input.ConsumeIntegral<uint8_t>() & 1;
    const std::string document = wholeText ? input.ConsumeRemainingBytesAsString() : EditedDocument(input);

    ZelEngineCtx* engine = nullptr;
    if (ZelEngineCreate(kSide, kSide, ZEL_IMG_NV21, ZEL_FLAG_STILL | ZEL_FLAG_CPU_DRAW, document.c_str(), &engine) !=
        ZEL_OK) {
        return 0;
    }
    const FaceEffectConfig face = photo::EveryFaceEffect(200);
    const ZelConfiguration configuration = zel::fuzz::FullConfiguration(face);
    if (engine->ops->SetConfiguration(engine, &configuration) != ZEL_OK) __builtin_trap();

    // Detection reads no tuning, so the faces come as found.
    photo::Frame frame = portrait;
    const ZelImage image = frame.image();
    std::vector<ZelFace> given = faces;
    ZelFaceList list{static_cast<int32_t>(given.size()), ZEL_FACES_FINAL, given.data()};
    static_cast<void>(engine->ops->ProcessImage(engine, ZEL_NO_FRAME_ID, &image, &list, 0));
    engine->ops->Destroy(engine);
    return 0;
}
