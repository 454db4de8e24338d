/*
 * Tests the wheel layout. applySizeSteps and sizeStep grow a WheelLayout from its reset or
 * designed form one step at a time, up to a largest size. wheelRounding gives the round region for
 * a wheel. The table pins every rectangle and font size for the first four steps. Further tests
 * cover zero or negative counts, huge counts and the rounding region.
 */
#include "draw/ring_geometry.h"

#include <limits>

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace rotafor::draw {
namespace {

// One expected layout. wheel is the side of both the container and the background. picture is the
// size shared by all eight prize slots. label is the start and stop label size, and prizeSlots
// gives each slot's left and top.
struct StepRow {
    int steps;
    int wheel;
    Size picture;
    Size label;
    int labelLeft;
    int labelTop;
    int font;
    std::array<std::array<int, 2>, kSlotCount> prizeSlots;
};

class SizeSteps : public ::testing::TestWithParam<StepRow> {};

TEST_P(SizeSteps, FromTheResetLayoutGiveTheKnownTable) {
    const StepRow& row = GetParam();
    WheelLayout layout = resetWheelLayout();
    // applySizeSteps returns how many steps it took, which must equal the request here.
    ASSERT_EQ(applySizeSteps(layout, row.steps), row.steps);
    EXPECT_EQ(layout.container, (Size{row.wheel, row.wheel}));
    EXPECT_EQ(layout.background, (Size{row.wheel, row.wheel}));
    // Start and stop labels must match the same rectangle, and their font sizes the same value, so
    // the two stay identical at every step.
    for (const Rect& label : {layout.startLabel, layout.stopLabel}) {
        EXPECT_EQ(label, (Rect{row.labelLeft, row.labelTop, row.label.width, row.label.height}));
    }
    EXPECT_EQ(layout.startFontSize, row.font);
    EXPECT_EQ(layout.stopFontSize, row.font);
    for (size_t i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(layout.prizeSlots[i], (Rect{row.prizeSlots[i][0], row.prizeSlots[i][1],
                                              row.picture.width, row.picture.height}))
            << "slot " << i + 1;
    }
}

// Each row's numbers equal the previous row's times 1.1 with the fraction dropped. The wheel goes
// 400, 440, 484, 532 (from 532.4), 585. The picture width goes 88, 96, 105; 88 × 1.21 in one go
// would give 106, so each step truncates before the next.
INSTANTIATE_TEST_SUITE_P(Table, SizeSteps,
                         ::testing::Values(StepRow{0,
                                                   400,
                                                   {88, 52},
                                                   {96, 112},
                                                   152,
                                                   147,
                                                   28,
                                                   {{{104, 55},
                                                     {206, 43},
                                                     {265, 137},
                                                     {276, 214},
                                                     {206, 293},
                                                     {105, 303},
                                                     {45, 211},
                                                     {31, 138}}}},
                                           StepRow{1,
                                                   440,
                                                   {96, 57},
                                                   {105, 123},
                                                   167,
                                                   161,
                                                   30,
                                                   {{{114, 60},
                                                     {226, 47},
                                                     {291, 150},
                                                     {303, 235},
                                                     {226, 322},
                                                     {115, 333},
                                                     {49, 232},
                                                     {34, 151}}}},
                                           StepRow{2,
                                                   484,
                                                   {105, 62},
                                                   {115, 135},
                                                   183,
                                                   177,
                                                   33,
                                                   {{{125, 66},
                                                     {248, 51},
                                                     {320, 165},
                                                     {333, 258},
                                                     {248, 354},
                                                     {126, 366},
                                                     {53, 255},
                                                     {37, 166}}}},
                                           StepRow{3,
                                                   532,
                                                   {115, 68},
                                                   {126, 148},
                                                   201,
                                                   194,
                                                   36,
                                                   {{{137, 72},
                                                     {272, 56},
                                                     {352, 181},
                                                     {366, 283},
                                                     {272, 389},
                                                     {138, 402},
                                                     {58, 280},
                                                     {40, 182}}}},
                                           StepRow{4,
                                                   585,
                                                   {126, 74},
                                                   {138, 162},
                                                   221,
                                                   213,
                                                   39,
                                                   {{{150, 79},
                                                     {299, 61},
                                                     {387, 199},
                                                     {402, 311},
                                                     {299, 427},
                                                     {151, 442},
                                                     {63, 308},
                                                     {44, 200}}}}),
                         [](const auto& row) {
                             return ::rotafor::testing::caseName(
                                 row.index, "steps" + std::to_string(row.param.steps));
                         });

// The designed start label begins at 145 instead of the reset layout's 147. Each sizeStep then
// gives 159, 174, 191 and 210, the previous value times 1.1 truncated, so the gap from the reset
// table grows from 2 to 3 pixels.
TEST(SizeSteps, DesignedLabelsStartTwoPixelsHigher) {
    WheelLayout layout = designedWheelLayout();
    for (int expectedTop : {145, 159, 174, 191, 210}) {
        EXPECT_EQ(layout.startLabel.top, expectedTop);
        sizeStep(layout);
    }
}

// Counts are 64-bit. Zero, -1 and the smallest value all take no steps and leave the layout equal
// to a fresh reset one.
TEST(SizeSteps, NoneForZeroOrLess) {
    for (std::int64_t count :
         {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        WheelLayout layout = resetWheelLayout();
        EXPECT_EQ(applySizeSteps(layout, count), 0);
        EXPECT_EQ(layout, resetWheelLayout());
    }
}

// Asking for INT32_MAX steps stops after 17, at a 2006-pixel wheel. A further sizeStep returns
// false and changes nothing, and every prize slot still lies inside the background.
TEST(SizeSteps, AbsurdCountsStopAtTheLargestWheel) {
    WheelLayout layout = resetWheelLayout();
    const int taken = applySizeSteps(layout, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(taken, 17);
    EXPECT_EQ(layout.container.width, 2006);
    const WheelLayout largest = layout;
    EXPECT_FALSE(sizeStep(layout));
    EXPECT_EQ(layout, largest);
    for (const Rect& slot : layout.prizeSlots) {
        EXPECT_LE(slot.left + slot.width, layout.background.width);
        EXPECT_LE(slot.top + slot.height, layout.background.height);
    }
}

// The region is one pixel larger than the wheel, 401 for a 400 wheel. With the third argument at
// 1000, wheels of 400 and 585 give an ellipse but 1200 does not.
TEST(WheelRounding, IsTheCircleInscribedInTheWheel) {
    const RoundRegion region = wheelRounding(400, 400, 1000);
    EXPECT_EQ(region, (RoundRegion{401, 401, 1000, 1000}));
    EXPECT_TRUE(region.isEllipse());
    EXPECT_TRUE(wheelRounding(585, 585, 1000).isEllipse());
    EXPECT_FALSE(wheelRounding(1200, 1200, 1000).isEllipse());
}

}  // namespace
}  // namespace rotafor::draw
