/*
 * Fills a tuning record from an XML text. The entry point wraps ParseTuningXMLString, which checks
 * the nesting, parses the text in place, clears the record and then reads section after section.
 * Each section is a Section object, handed to the ReadKeys overload for the matching part of the
 * record. The first status other than ZEL_OK travels straight up through ZEL_TRY and ends the
 * reading, and exceptions become ZEL_FAIL at the entry point.
 */
#include "engine/tuning/tuning_reader.h"

#include <cstdio>
#include <exception>

#include "common/fixed_point.h"
#include "common/log.h"
#include "engine/tuning/xml_nesting.h"
#include "engine/tuning/xml_values.h"

// Reads the key that has the name of a field of `tuning`.
#define ZEL_READ_KEY(field) section.Read(#field, tuning.field)

namespace zel::engine {
namespace {

// The keys of a tuning document lie three elements deep: root, section, key. What a key holds besides its text is
// ignored, and a few levels of it are let through; far more would only make the parser, which recurses once a level,
// run off the stack of a small thread.
constexpr int kDeepestElement = 16;

// Counts of fraction bits: in Q10 the number 1.0 is 1024, in Q12 it is 4096.
constexpr int kQ10 = 10;
constexpr int kQ12 = 12;

// A key's or section's name, put together from pieces.
using Name = std::array<char, 48>;

// snprintf cuts a longer result to 47 characters and a terminator, and a cut key would not be
// found. The longest built here, "/TuningInterface/SmoothingToning", has 32. The buffer is
// returned by value, so data() of a temporary holds only until the end of the full expression.
template <typename... Pieces>
Name FormatName(const char* format, Pieces... pieces) {
    Name name;
    std::snprintf(name.data(), name.size(), format, pieces...);
    return name;
}

// One section of the document, addressed by its path. It keeps a reference to the document and so
// must not outlive it.
class Section {
public:
    Section(const XmlDocument& document, const char* name)
        : document_(document), hierarchy_(FormatName("/TuningInterface/%s", name)) {}

    XmlNode* Find(const char* key) const { return XML_FindNode(document_, hierarchy_.data(), key); }

    template <typename T>
    ZelStatus Read(const char* key, T& value) const {
        return XML_GetValue(document_, hierarchy_.data(), key, value);
    }

    // More specialized than the overload above, so a std::array field lands here and needs exactly
    // kCount items in its key.
    template <typename T, size_t kCount>
    ZelStatus Read(const char* key, std::array<T, kCount>& values) const {
        return XML_GetArray(document_, hierarchy_.data(), key, values);
    }

    // Reads through a double, so the document holds plain decimals. The value stays untouched if
    // the key is missing.
    ZelStatus ReadFixed(const char* key, int fractionBits, int64_t& value) const {
        double number = 0;
        ZEL_TRY(Read(key, number));
        value = ToFixed(number, fractionBits);
        return ZEL_OK;
    }

private:
    const XmlDocument& document_;
    Name hierarchy_;
};

// The type of `tuning` selects the overload. ZEL_READ_KEY uses the field's name as the key's name,
// so renaming a field also changes the key that the document must contain. Every key read this way
// is required, and the fields read before a missing one keep their new values.
ZelStatus ReadKeys(const Section& section, EyeCirclesTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Video_Convergence_Eye_Weight));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, EyeEnlargementTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Video_Convergence_Eye_Weight));
    ZEL_TRY(ZEL_READ_KEY(Video_Convergence_Eye_Alpha));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, SlimmingTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Use_Double_Precision));
    ZEL_TRY(ZEL_READ_KEY(Max_Level));
    ZEL_TRY(ZEL_READ_KEY(Video_Convergence_Alpha));
    ZEL_TRY(ZEL_READ_KEY(Slimming_Yaw_Angle_Abs_Threshold));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, SmartColorTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Video_Convergence_Alpha));
    ZEL_TRY(ZEL_READ_KEY(Preserve_Redness));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, SmartLightTuning& tuning) {
    // The list goes through a local array because the record holds fixed-point numbers. The array
    // starts uninitialized, but the conversion runs only after all 256 values have been read.
    std::array<float, 256> gammas;
    ZEL_TRY(section.Read("GammaValues", gammas));
    std::ranges::transform(gammas, tuning.GammaValues.begin(), [](float gamma) { return ToFixed(gamma, kQ10); });
    ZEL_TRY(section.ReadFixed("SampleLevel_Img_LoPrc", kQ10, tuning.SampleLevel_Img_LoPrc));
    ZEL_TRY(section.ReadFixed("SampleLevel_Img_HiPrc", kQ10, tuning.SampleLevel_Img_HiPrc));
    ZEL_TRY(section.ReadFixed("SampleLevel_Face_LoPrc", kQ10, tuning.SampleLevel_Face_LoPrc));
    ZEL_TRY(section.ReadFixed("SampleLevel_Face_HiPrc", kQ10, tuning.SampleLevel_Face_HiPrc));
    // This one key has 12 fraction bits where its neighbours have 10; read as Q10 it would come
    // out four times too small.
    ZEL_TRY(section.ReadFixed("Gamma_CurveDiff", kQ12, tuning.Gamma_CurveDiff));
    ZEL_TRY(section.ReadFixed("Gamma_AlphaFace_Factor", kQ10, tuning.Gamma_AlphaFace_Factor));
    ZEL_TRY(ZEL_READ_KEY(Gamma_Img_AdjustCurve));
    ZEL_TRY(ZEL_READ_KEY(Gamma_Face_AdjustCurve));
    ZEL_TRY(ZEL_READ_KEY(Video_Convergence_Alpha));
    ZEL_TRY(ZEL_READ_KEY(Apply_Curves_Unprocessed));
    return ZEL_OK;
}

ZelStatus ReadToningType(const Section& section, const char* type, ToningTypeTuning& tuning) {
    ZEL_TRY(section.Read(FormatName("Toning_Still_Saturation_U_%s", type).data(), tuning.Toning_Still_Saturation_U));
    ZEL_TRY(section.Read(FormatName("Toning_Still_Saturation_V_%s", type).data(), tuning.Toning_Still_Saturation_V));
    // The counter is raised before use, so the key names count from 1: the first coefficient for
    // "TAN" comes from Toning_K1_TAN.
    for (int i = 0; float& coefficient : tuning.Toning_K) {
        ZEL_TRY(section.Read(FormatName("Toning_K%d_%s", ++i, type).data(), coefficient));
    }
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, SmoothingToningTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Still_Sharpening_Details_Face));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Still_Sharpening_Details_Img));
    ZEL_TRY(ZEL_READ_KEY(Still_Sharpening_Details_Max_3DLook));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Still_Sharpening_BlurYsmall_Weight));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Still_Sharpening_BlurYmedium_Weight));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Still_Sharpening_BlurUV_Weight));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Still_GuidedFiltering_Epsilon));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Still_GuidedFiltering_Kernel_Weight));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Alpha_Blending_And_Color_Smoother_Edges));
    // The position in toningTypes is fixed here: 0 is WHITE, 1 is TAN and 2 is RED, whatever their
    // order in the document.
    ZEL_TRY(ReadToningType(section, "WHITE", tuning.toningTypes[0]));
    ZEL_TRY(ReadToningType(section, "TAN", tuning.toningTypes[1]));
    ZEL_TRY(ReadToningType(section, "RED", tuning.toningTypes[2]));
    ZEL_TRY(ZEL_READ_KEY(Toning_Saturation_Overall));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Toning_Video_Convergence_Face_Weight));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Toning_Video_Convergence_Face_FrameDiscretization));
    ZEL_TRY(ZEL_READ_KEY(Smoothing_Toning_Video_Convergence_Face_LostForLastFrameCount));
    ZEL_TRY(ZEL_READ_KEY(Log_Down_Threshold1));
    ZEL_TRY(ZEL_READ_KEY(Log_Down_Threshold2));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, ColorFiltersTuning& tuning) {
    // Effects count from 0 with at least two digits, so effect 3 is read from lut_3D_effect_03.
    for (int effect = 0; effect < kColorEffectCount; ++effect) {
        ZEL_TRY(section.Read(FormatName("lut_3D_effect_%02d", effect).data(), tuning.lut_3D_effect[effect]));
    }
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, LipsPerfectTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Lips_Sharpness));
    ZEL_TRY(ZEL_READ_KEY(Lips_Saturation));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, DeflashTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Deflash_Sharpening));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, SpotlightTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Spotlight_Nose_Only));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, BlushTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Blush_R));
    ZEL_TRY(ZEL_READ_KEY(Blush_G));
    ZEL_TRY(ZEL_READ_KEY(Blush_B));
    return ZEL_OK;
}

ZelStatus ReadKeys(const Section& section, SpotsRemovalTuning& tuning) {
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Segmentation_Threshold));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Blur_Prc));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Region_Max_Size_Prc));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Region_Min_Size_Prc));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Coverage_Prc));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Circularity));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Block_Size));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Block_Extension_Slope));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Extension_Min_Size));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Search_Radius));
    ZEL_TRY(ZEL_READ_KEY(Spots_Removal_Search_Step));
    return ZEL_OK;
}

// Cut to its field; empty if there is none.
void ReadVersion(const XmlDocument& document, ZelTuningInterface& tuning) {
    const XmlNode* root = document.first_node("TuningInterface");
    const auto* version = root ? root->first_attribute("version") : nullptr;
    // string_view::copy writes no terminator. The last byte is left alone and is zero because the
    // caller has cleared the record first.
    if (version) std::string_view(version->value()).copy(tuning.version, sizeof tuning.version - 1);
}

// The key is optional. A path that does not fit is refused, since a cut one would name another directory.
ZelStatus ReadCachePath(const Section& section, ZelTuningInterface& tuning) {
    XmlNode* key = section.Find("Bin_File_Saving_Path");
    // Blanks are removed everywhere, not just at the ends: "/data/my dir" becomes "/data/mydir".
    const std::string_view path = key ? RemoveBlanks(key->value()) : "";
    // A path as long as the field is refused too, since the zero byte after it must remain as the
    // terminator.
    if (path.size() >= sizeof tuning.Bin_File_Saving_Path) return ZEL_FAIL;
    path.copy(tuning.Bin_File_Saving_Path, path.size());
    return ZEL_OK;
}

// The parser throws on a malformed document, and so does the check before it on one nested too deeply for it.
ZelStatus ParseTuningXMLString(Allocator* allocator, char* xml, ZelTuningInterface* tuning) {
    if (!allocator || !xml || !tuning) return ZEL_INVALID_ARG;
    // This has to come before the parse, whose recursion it limits. Throwing the parser's own
    // exception type sends the refusal down the same road as a malformed document.
    if (NestsDeeperThan(xml, kDeepestElement)) throw rapidxml::parse_error("elements nested too deeply", xml);
    // The nodes point into `xml` instead of copying it, so the text must stay alive while the
    // document is read.
    XmlDocument document;
    document.parse<rapidxml::parse_default>(xml);

    *tuning = {};
    // The record is cleared only once the parse has succeeded. A malformed document therefore
    // leaves the caller's old values, while a missing key leaves a partly filled record.
    ReadVersion(document, *tuning);
    ZEL_TRY(ReadKeys({document, "EyeCircles"}, tuning->eyeCircles));
    ZEL_TRY(ReadKeys({document, "EyeEnlargement"}, tuning->eyeEnlargement));
    ZEL_TRY(ReadKeys({document, "Slimming"}, tuning->slimming));
    ZEL_TRY(ReadKeys({document, "SmartColor"}, tuning->smartColor));
    ZEL_TRY(ReadKeys({document, "SmartLight"}, tuning->smartLight));
    ZEL_TRY(ReadKeys({document, "SmoothingToning"}, tuning->smoothingToning));
    ZEL_TRY(ReadKeys({document, "ColorFilters"}, tuning->colorFilters));
    ZEL_TRY(ReadKeys({document, "LipsPerfect"}, tuning->lipsPerfect));
    ZEL_TRY(ReadKeys({document, "Deflash"}, tuning->deflash));
    ZEL_TRY(ReadKeys({document, "Spotlight"}, tuning->spotlight));
    ZEL_TRY(ReadKeys({document, "Blush"}, tuning->blush));
    ZEL_TRY(ReadKeys({document, "SpotsRemoval"}, tuning->spotsRemoval));
    ZEL_TRY(ReadCachePath({document, "Path"}, *tuning));
    ZEL_LOGV("%s: bin file saving path: %s", __func__, tuning->Bin_File_Saving_Path);
    return ZEL_OK;
}

}  // namespace

// Being noexcept, it would terminate the process if an exception got out, hence the second handler
// for types not derived from std::exception. Both handlers fall through to ZEL_FAIL.
ZelStatus ZelExtractTuningInterface(Allocator* allocator, char* xml, ZelTuningInterface* tuning) noexcept {
    try {
        return ParseTuningXMLString(allocator, xml, tuning);
    } catch (const std::exception& error) {
        ZEL_LOGE("%s: Exception caught when parsing the XML string, reason= %s", __func__, error.what());
    } catch (...) {
        ZEL_LOGE("%s: Exception caught when parsing the XML string.", __func__);
    }
    return ZEL_FAIL;
}

}  // namespace zel::engine
