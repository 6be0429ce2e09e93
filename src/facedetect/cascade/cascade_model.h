// The records of the model file. They are read in place: little-endian, and linked by offsets instead of pointers.
//
//   ModelFileHeader | the CascadeModel descriptors | for each model: its tables, then each variant's stages and records
//
// The trainer's stamp follows (common/model_stamp.h); the library does not read it.
#pragma once

#include <bit>
#include <cstdint>

namespace zel::facedetect {

static_assert(std::endian::native == std::endian::little);

inline constexpr int kCensusTypeCount = 9;  // types 0 to 8 are census codes, the rest sums of boxes
inline constexpr int kFeatureTypeCount = 23;
inline constexpr int kCensusLutSize = 256;
inline constexpr int kBoxLutSize = 64;

// What every weak classifier's record begins with. Positions and extents are in window units, in the orientation
// that the model was trained in.
struct WeakFeature {
    int32_t threshold;  // the least running sum after this record
    uint8_t type;
    uint8_t x;
    uint8_t y;
    uint8_t w;  // 0 in a census record
};

struct CensusFeature : WeakFeature {
    uint32_t lut;  // first of kCensusLutSize entries, counted from the model's first
};

struct BoxFeature : WeakFeature {
    uint8_t h;
    uint8_t shift;  // sets the width of the table's bins
    uint16_t padding;
    uint32_t lut;  // first of kBoxLutSize entries, counted from the model's first
};

// A run of records of one size.
struct CascadeStage {
    uint32_t first;  // file offset
    uint32_t count;
    uint32_t stride;  // bytes
};

// One variant of a trained model: the box records, then the census records.
struct CascadeModel {
    uint32_t stages;  // file offset
    uint32_t stageCount;
    uint32_t modelBytes;
    int32_t scoreOffset;  // the last record's threshold
    uint32_t scoreScale;  // Q16
    uint32_t weakCount;
    uint32_t lutInfo;  // bits 0-23: bytes of the tables; bits 24-31: the model's id
    uint32_t lutBase;  // file offset of the tables, whose entries are signed 16-bit and never negative
};

inline constexpr int kLutInfoIdShift = 24;

struct ModelFileHeader {
    static constexpr uint32_t kMagic = 0x4d44465a;  // "ZFDM"
    static constexpr uint32_t kVersion = 1;

    uint32_t magic;
    uint32_t version;
    uint32_t descriptorCount;
    uint32_t fileBytes;  // Of the models, without the stamp that follows them.
};

static_assert(sizeof(CensusFeature) == 12 && sizeof(BoxFeature) == 16);
static_assert(sizeof(CascadeStage) == 12 && sizeof(CascadeModel) == 32);

}  // namespace zel::facedetect
