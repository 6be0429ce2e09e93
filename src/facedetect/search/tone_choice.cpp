#include "facedetect/search/tone_choice.h"

#include <algorithm>
#include <iterator>

#include "facedetect/image/skin_map.h"

namespace zel::facedetect {
namespace {

constexpr uint32_t kSkinVotePercent = 70;
// A face darker than this has too little colour to ask for the test.
constexpr int32_t kLeastLumaForStrictSkin = 16;
constexpr int32_t kLeastLumaForModerateSkin = 8;
constexpr int32_t kCyclesToHold = 2;

// What a video without faces tries, one in each cycle.
constexpr struct {
    uint32_t toneCurve;
    SkinTest skinSelector;
} kAlternatives[] = {
    {kNoToneCurve, SkinTest::kStrict},   {kNoToneCurve, SkinTest::kModerate}, {kNoToneCurve, SkinTest::kStrict},
    {kNoToneCurve, SkinTest::kModerate}, {kNoToneCurve, SkinTest::kStrict},   {kBrightCurve, SkinTest::kModerate},
    {kBrightCurve, SkinTest::kNone},
};
constexpr uint32_t kAlternativeCount = std::size(kAlternatives);

}  // namespace

void ToneChoice::Vote(const FaceStatistics& face, bool hasSkinMap) {
    switch (ToneCurveFor(face.lumaMid, face.unevenLight, kNoToneCurve)) {
        case kVeryDarkCurve:
            ++votes_.veryDarkCurve;
            break;
        case kDarkCurve:
            ++votes_.darkCurve;
            break;
        case kBrightCurve:
            ++votes_.brightCurve;
            break;
        default:
            ++votes_.noCurve;
    }

    const uint8_t skinClass = hasSkinMap ? face.PrevailingSkinClass(kSkinVotePercent) : kNoSkin;
    if (skinClass == kStrongSkin && face.lumaHigh >= kLeastLumaForStrictSkin) {
        votes_.strictSkin = true;
    } else if (skinClass >= kWeakSkin && face.lumaHigh >= kLeastLumaForModerateSkin) {
        votes_.moderateSkin = true;
    }
}

void ToneChoice::Hold(const FdFrameStats& stats) {
    held_ = {stats.toneCurve, stats.skinSelector};
    cyclesToHold_ = kCyclesToHold;
}

void ToneChoice::FollowVotes(FdFrameStats& stats) const {
    const uint32_t mostForACurve = std::max({votes_.veryDarkCurve, votes_.darkCurve, votes_.brightCurve});
    const uint32_t most = std::max(mostForACurve, votes_.noCurve);
    if (most == 0) return;
    stats.toneCurve = votes_.veryDarkCurve == most ? kVeryDarkCurve
                      : votes_.darkCurve == most   ? kDarkCurve
                      : votes_.brightCurve == most ? kBrightCurve
                                                   : kNoToneCurve;
    if (mostForACurve > 0) {
        stats.skinSelector = SkinTest::kNone;  // Colours are unreliable in the light that calls for a curve.
    } else if (votes_.moderateSkin) {
        stats.skinSelector = SkinTest::kModerate;
    } else if (votes_.strictSkin) {
        stats.skinSelector = SkinTest::kStrict;
    }
}

void ToneChoice::TryNextAlternative(FdFrameStats& stats) {
    const Choice choice = NextAlternative(stats.frameLumaMid);
    stats.toneCurve = choice.toneCurve;
    stats.skinSelector = choice.skinSelector;
}

void ToneChoice::BeginTurn(size_t scheduleLength) {
    // A schedule of whole rounds starts each turn one alternative further on, so that every pose meets every
    // alternative. Any other length moves on by itself, and keeps the order from the strict test on.
    if (scheduleLength % kAlternativeCount != 0) return;
    turns_ = (turns_ + 1) % kAlternativeCount;
    toneCycle_ = turns_;
}

ToneChoice::Choice ToneChoice::NextAlternative(int32_t frameLumaMid) {
    if (cyclesToHold_ > 0) {
        --cyclesToHold_;
        return held_;
    }
    if (frameLumaMid < kDarkLuma) return {ToneCurveFor(frameLumaMid, false, kNoToneCurve), SkinTest::kNone};
    const auto [toneCurve, skinSelector] = kAlternatives[toneCycle_];
    toneCycle_ = (toneCycle_ + 1) % kAlternativeCount;
    return {toneCurve, skinSelector};
}

}  // namespace zel::facedetect
