// Chooses the tone curve and the skin test of a video's next scan cycle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "facedetect/faces/face_colour.h"
#include "facedetect/image/frame_statistics.h"

namespace zel::facedetect {

// While faces are in view the choice suits them. Without any it steps through the alternatives, one in each cycle.
class ToneChoice {
public:
    // Every face that is found votes; its colour counts only when it was measured with a skin map.
    void Vote(const FaceStatistics& face, bool hasSkinMap);
    // Remembers the choice under which the scan found a face: it is tried again when the faces are gone.
    void Hold(const FdFrameStats& stats);

    // At the start of a cycle.
    void FollowVotes(FdFrameStats& stats) const;
    void RestartAlternatives() { toneCycle_ = 0; }
    void TryNextAlternative(FdFrameStats& stats);
    // As each turn of the roll schedule of `scheduleLength` poses begins. A schedule may take a whole number of rounds
    // of the alternatives, and would then meet each pose with the same one in every turn.
    void BeginTurn(size_t scheduleLength);
    // At the end of each frame.
    void ClearVotes() { votes_ = {}; }

private:
    struct Choice {
        uint32_t toneCurve = kNoToneCurve;
        SkinTest skinSelector = SkinTest::kNone;
    };

    struct Votes {
        uint32_t veryDarkCurve = 0;
        uint32_t darkCurve = 0;
        uint32_t brightCurve = 0;
        uint32_t noCurve = 0;
        bool moderateSkin = false;
        bool strictSkin = false;
    };

    Choice NextAlternative(int32_t frameLumaMid);

    Votes votes_;
    Choice held_;
    int32_t cyclesToHold_ = 0;
    uint32_t toneCycle_ = 0;
    uint32_t turns_ = 0;
};

}  // namespace zel::facedetect
