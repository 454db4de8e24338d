/*
 * Checks fitStage, which places the main title, subtitle, wheel and winner picture on a screen. On
 * each listed screen size every rectangle must lie inside the screen, no two may overlap, and the
 * wheel must be the largest that whole size steps allow. The wheel's size is checked against
 * resetWheelLayout followed by applySizeSteps, and one trial sizeStep shows that a further step
 * would not fit. Separate cases cover a tall, narrow picture and a stage too small for any step.
 */
#include "draw/stage_fit.h"

#include <array>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace rotafor::draw {
namespace {

// Spans are half-open, so rectangles that only touch along an edge (one ending at x = 100, the
// next starting at 100) do not count as overlapping.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// Requires a non-empty rectangle wholly within the stage; the right and bottom edges may reach the
// stage size exactly.
bool inside(const Rect& r, Size stage) {
    return r.left >= 0 && r.top >= 0 && r.width > 0 && r.height > 0 &&
           r.left + r.width <= stage.width && r.top + r.height <= stage.height;
}

struct ScreenCase {
    Size screen;
    int steps;  // the most whole size steps that leave room for everything
};

class StageFitOnScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(StageFitOnScreens, everyComponentOnScreenAndNoneOverlaps) {
    const ScreenCase c = GetParam();
    // The picture size 200×160 is what the last check uses to test the winner picture's shape.
    const StageFit fit = fitStage({c.screen, 110, 70, {200, 160}});
    const std::array<std::pair<const char*, Rect>, 4> parts = {{{"main title", fit.mainTitle},
                                                                {"subtitle", fit.subtitle},
                                                                {"wheel", fit.wheel},
                                                                {"winner", fit.winner}}};
    for (const auto& [name, rect] : parts) {
        EXPECT_TRUE(inside(rect, c.screen)) << name;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(overlap(parts[i].second, parts[j].second))
                << parts[i].first << " and " << parts[j].first;
        }
    }
    EXPECT_EQ(fit.sizeSteps, c.steps);

    // The wheel is the one the size steps make, centred below the titles.
    WheelLayout layout = resetWheelLayout();
    applySizeSteps(layout, fit.sizeSteps);
    EXPECT_EQ(fit.wheel.width, layout.container.width);
    EXPECT_EQ(fit.wheel.height, layout.container.height);
    // Centring allows one pixel for rounding: when the spare width is odd, 2 × left + width
    // differs from the screen width by 1.
    EXPECT_LE(std::abs(2 * fit.wheel.left + fit.wheel.width - c.screen.width), 1);
    EXPECT_GE(fit.wheel.top, fit.subtitle.top + fit.subtitle.height);
    EXPECT_EQ(fit.mainTitle.width, c.screen.width);
    EXPECT_LT(fit.mainTitle.top, fit.subtitle.top);

    // One more step would not fit: the wheel is as large as it may be.
    if (sizeStep(layout)) {
        const int titlesBottom = fit.subtitle.top + fit.subtitle.height;
        // The height check uses the container width, treating the grown wheel as square.
        const bool tooTall = titlesBottom + layout.container.width + kFitMargin > c.screen.height;
        const bool tooWide =
            layout.container.width + 2 * (kFitGap + layout.container.width / 2) + 2 * kFitMargin >
            c.screen.width;
        EXPECT_TRUE(tooTall || tooWide);
    }

    // The winner picture stands right of the wheel, half its width, shaped as before.
    EXPECT_EQ(fit.winner.left, fit.wheel.left + fit.wheel.width + kFitGap);
    EXPECT_EQ(fit.winner.width, fit.wheel.width / 2);
    // Integer division throughout; a 960-wide wheel, for instance, gives a 480-wide picture that
    // is 480 × 160 / 200 = 384 high.
    EXPECT_EQ(fit.winner.height, fit.winner.width * 160 / 200);
}

// Expected step counts rise with screen size, and 1024×768 allows only one step. The name
// generator turns each row into a test name such as 1920x1080.
INSTANTIATE_TEST_SUITE_P(Screens, StageFitOnScreens,
                         ::testing::Values(ScreenCase{{1024, 768}, 1}, ScreenCase{{1280, 1024}, 4},
                                           ScreenCase{{1920, 1080}, 8},
                                           ScreenCase{{2560, 1440}, 11},
                                           ScreenCase{{3840, 2160}, 16}),
                         [](const ::testing::TestParamInfo<ScreenCase>& row) {
                             return std::to_string(row.param.screen.width) + "x" +
                                    std::to_string(row.param.screen.height);
                         });

TEST(StageFit, aTallNarrowPictureIsKeptWithinTheWheelsHeight) {
    const StageFit fit = fitStage({{1920, 1080}, 110, 70, {100, 400}});
    // At half the wheel's width, a 100×400 picture would be twice that width tall. Instead its
    // height is held to the wheel's and its width follows the 1:4 ratio.
    EXPECT_EQ(fit.winner.height, fit.wheel.height);
    EXPECT_EQ(fit.winner.width, fit.wheel.height * 100 / 400);
}

TEST(StageFit, aStageTooSmallForAnyStepKeepsTheDesignedWheel) {
    // When not even one step fits 640×480, the wheel keeps its designed 400 width. With a zero
    // picture size, the winner box keeps its designed 200×160.
    const StageFit fit = fitStage({{640, 480}, 110, 70, {0, 0}});
    EXPECT_EQ(fit.sizeSteps, 0);
    EXPECT_EQ(fit.wheel.width, 400);
    EXPECT_EQ(fit.winner.width, 200);
    EXPECT_EQ(fit.winner.height, 160);
}

}  // namespace
}  // namespace rotafor::draw
