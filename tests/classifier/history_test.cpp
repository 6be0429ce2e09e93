/*
 * Feeds made-up answers for numbered faces into the history and checks what it makes of them.
 * Smooth() adds a frame to a face and returns the weighted mean so far, while RecallFinal()
 * answers without a new frame once a face has had ten.
 */
#include "classifier/history.h"

#include <gtest/gtest.h>

namespace zel::classifier {
namespace {

// Each attribute is its chosen class followed by the percentages per class, here age and then
// gender.
constexpr Attributes kMan{{2, {0, 10, 90}}, {0, {80, 20}}};
constexpr Attributes kGirl{{1, {0, 70, 30}}, {1, {10, 90}}};

TEST(History, WeighsFramesByTheirLead) {
    History history;
    history.Smooth(7, kMan);
    // Another face in between must not count towards face 7.
    history.Smooth(8, kMan);
    // Age weighs 0.85 against 0.55, gender 0.6 against 0.8.
    EXPECT_EQ(history.Smooth(7, kGirl), (Attributes{{2, {0, 33, 66}}, {1, {40, 60}}}));
}

TEST(History, OneOddFrameDoesNotDecide) {
    History history;
    for (int frame = 0; frame < 9; ++frame) history.Smooth(7, kMan);
    const Attributes attributes = history.Smooth(7, kGirl);
    EXPECT_EQ(attributes.age.chosenClass, 2u);
    EXPECT_EQ(attributes.gender.chosenClass, 0u);
}

TEST(History, KeepsAFinalFaceUntil29OthersHavePassed) {
    History history;
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_FALSE(history.RecallFinal(7));
        history.Smooth(7, kMan);
    }
    uint32_t stranger = 100;
    // The second 28 strangers bring the total to 56, yet face 7 is still known, so recalling it
    // starts its count anew. After 29 in a row without a recall it is gone.
    for (const int passing : {28, 28, 29}) {
        for (int i = 0; i < passing; ++i) history.Smooth(stranger++, kGirl);
        EXPECT_EQ(history.RecallFinal(7).has_value(), passing < 29);
    }
}

}  // namespace
}  // namespace zel::classifier
