/*
 * Turns the caller's configuration into a copy the engine can keep, and picks the effect levels
 * for a face from it. CopyOf fills the copy. LevelsFor later searches its face records through
 * ChooseRecord, which yields an index or kNone, and LevelsOf turns the chosen record into levels
 * tagged with the face's id. Nothing here takes a lock; a reader works on whichever copy it holds.
 */
#include "engine/settings.h"

#include <algorithm>

#include "common/log.h"

namespace zel::engine {
namespace {

using FaceConfigs = std::span<const FaceEffectConfig>;

constexpr char kLogName[] = "SetConfiguration(),HAL";
constexpr int kNone = -1;

// Gives the index of the first match, so when two records share a kind and a selector, the later
// one is never chosen.
int FindRecord(FaceConfigs configs, uint32_t kind, uint32_t selector) {
    const auto found = std::ranges::find_if(
        configs, [&](const FaceEffectConfig& config) { return config.kind == kind && config.selector == selector; });
    return found == configs.end() ? kNone : static_cast<int>(found - configs.begin());
}

bool SelectsOneCategory(const FaceEffectConfig& config) {
    return config.kind == ZEL_FACE_CONFIG_GLOBAL && config.selector >= ZEL_CATEGORY_BABY_MALE &&
           config.selector <= ZEL_CATEGORY_WOMAN;
}

int ChooseRecord(FaceConfigs configs, uint32_t faceId, const Classification& classes) {
    const int individual = FindRecord(configs, ZEL_FACE_CONFIG_INDIVIDUAL, faceId);
    ZEL_LOGV("Individual face strengths idx = %d", individual);
    if (individual != kNone) return individual;

    // This test only decides whether the classification is logged. The category lookup below runs
    // either way and gives kNone when no global record names the category.
    if (std::ranges::any_of(configs, SelectsOneCategory)) {
        ZEL_LOGV("ClassifyFace age = %s (%u), gender = %s (%u)", AgeName(classes.age).c_str(), classes.agePercent,
                 GenderName(classes.gender).c_str(), classes.genderPercent);
    }
    const int forCategory = FindRecord(configs, ZEL_FACE_CONFIG_GLOBAL, classes.category());
    if (forCategory != kNone) {
        ZEL_LOGV("Global face strengths idx(0) = %d\n", forCategory);
        return forCategory;
    }
    const int forAll = FindRecord(configs, ZEL_FACE_CONFIG_GLOBAL, ZEL_CATEGORY_ALL);
    if (forAll != kNone) ZEL_LOGV("Global face strengths idx(1) = %d\n", forAll);
    return forAll;
}

// The id is the face's own and not the record's selector, because the selector of a global record
// holds a category.
FaceEffectLevels LevelsOf(const FaceEffectConfig& config, uint32_t faceId) {
    return {.id = faceId,
            .sksm = config.sksm,
            .skto = config.skto,
            .slim = config.slim,
            .eenl = config.eenl,
            .eenh = config.eenh,
            .ecirc = config.ecirc,
            .threeDlk = config.threeDlk,
            .spotrem = config.spotrem,
            .spotligs = config.spotligs,
            .spotligd = config.spotligd,
            .noseslim = config.noseslim,
            .lipsperf = config.lipsperf,
            .tw = config.tw,
            .bl = config.bl,
            .eybr = config.eybr};
}

void LogRecord(int number, const FaceEffectConfig& config) {
    const bool global = config.kind == ZEL_FACE_CONFIG_GLOBAL;
    // A kind above ZEL_FACE_CONFIG_GLOBAL is logged by its number, so that an unknown kind does
    // not show up as an individual record.
    const CodeName kind = config.kind > ZEL_FACE_CONFIG_GLOBAL ? CodeName(int64_t{config.kind})
                                                               : CodeName(global ? "global" : "individual");
    const CodeName selector =
        global ? CategoryName(config.selector) : CodeName(int64_t{static_cast<int32_t>(config.selector)});
    ZEL_LOGV(
        "%s: face:%d, type:%s, %s:%s, sksm:%u, skto:%u, slim:%u, eenl:%u, ecirc:%u, eenh:%u, 3Dlk:%u, spotrem:%u, "
        "spotligs:%u, spotligd:%u, noseslim:%u, lipsperf:%u tw:%u bl:%u eybr:%u",
        kLogName, number, kind.c_str(), global ? "category" : "id", selector.c_str(), config.sksm, config.skto,
        config.slim, config.eenl, config.ecirc, config.eenh, config.threeDlk, config.spotrem, config.spotligs,
        config.spotligd, config.noseslim, config.lipsperf, config.tw, config.bl, config.eybr);
}

}  // namespace

Settings Settings::CopyOf(const ZelConfiguration& configuration) {
    Settings settings{configuration.eff, configuration.effStrength, configuration.settings};
    // Records beyond ZEL_MAX_FACE_CONFIGS are dropped, which keeps the copy within the vector's
    // fixed capacity. The size set here also bounds the copy_n below, so it reads no more records
    // than the caller counted.
    settings.faceConfigs.resize(std::min<size_t>(configuration.faceConfigCount, ZEL_MAX_FACE_CONFIGS));
    std::copy_n(configuration.faceConfigs, settings.faceConfigs.size(), settings.faceConfigs.begin());
    return settings;
}

FaceEffectLevels Settings::LevelsFor(uint32_t faceId, const Classification& classes) const {
    const int record = ChooseRecord(faceConfigs, faceId, classes);
    // Only these two effects fall back on the global settings; the other levels keep their
    // defaults.
    if (record == kNone) return {.id = faceId, .sksm = global.sksm, .skto = global.skto};
    return LevelsOf(faceConfigs[record], faceId);
}

void Settings::Log() const {
    ZEL_LOGV(
        "%s: eff:%u global sksm:%u skto:%u sktoty:%u sl:%u sc:%u ctemp:%u dn:%u deflash:%u useShar:%d faceTextu:%u "
        "imgDeta:%u",
        kLogName, eff, global.sksm, global.skto, global.sktoty, global.sl, global.sc, global.ctemp, global.dn,
        global.deflash, global.useShar, global.faceTextu, global.imgDeta);
    // Numbers start at 1 here, while the indexes that ChooseRecord logs start at 0: the record
    // shown as face:1 is idx 0.
    for (int number = 0; const FaceEffectConfig& config : faceConfigs) LogRecord(++number, config);
}

}  // namespace zel::engine
