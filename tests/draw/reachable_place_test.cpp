/*
 * Table tests for reachablePlace, which keeps a grip of up to 40 pixels on each axis inside the
 * area, and for boundedCoordinate and boundedExtent, which cut stored 64-bit values down to
 * kCoordinateLimit.
 */
#include "draw/reachable_place.h"

#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

namespace rotafor::draw {
namespace {

struct PlaceRow {
    const char* name;
    Point wanted;
    Size size;
    Size area;
    Point expected;
};

class ReachablePlace : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(ReachablePlace, KeepsAGripOnTheArea) {
    const PlaceRow& row = GetParam();
    EXPECT_EQ(reachablePlace(row.wanted, row.size, row.area), row.expected);
}

constexpr Size kScreen{1024, 768};
constexpr Size kWheel{400, 400};

// For the 400 wheel on 1024×768, the left edge may run from 40 - 400 = -360 to 1024 - 40 = 984. A
// 30×20 component uses its whole size as grip, so its top stays between 0 and 768 - 20 = 748. An
// area smaller than the grip still gives area minus 40, here -10 and -30. The far-away huge case
// ends at 40 - kCoordinateLimit, so a size counts as at most that limit.
INSTANTIATE_TEST_SUITE_P(
    Table, ReachablePlace,
    ::testing::Values(
        PlaceRow{"inside", {100, 200}, kWheel, kScreen, {100, 200}},
        PlaceRow{"touchingTheRightEdge", {624, 368}, kWheel, kScreen, {624, 368}},
        PlaceRow{"gripLeftOnTheRight", {984, 728}, kWheel, kScreen, {984, 728}},
        PlaceRow{"pastTheRightAndBottom", {985, 5000}, kWheel, kScreen, {984, 728}},
        PlaceRow{"gripLeftOnTheLeft", {-360, -360}, kWheel, kScreen, {-360, -360}},
        PlaceRow{"pastTheLeftAndTop", {-361, -9000}, kWheel, kScreen, {-360, -360}},
        PlaceRow{"smallerThanAGripStaysWhole", {-5, 2000}, {30, 20}, kScreen, {0, 748}},
        PlaceRow{"stageWideTitle", {-2000, 10}, {1024, 48}, kScreen, {-984, 10}},
        PlaceRow{"tensOfBillionsStored", {INT_MAX, INT_MIN}, kWheel, kScreen, {984, -360}},
        PlaceRow{"hugeSize", {0, 0}, {INT_MAX, INT_MAX}, kScreen, {0, 0}},
        PlaceRow{"hugeSizeFarAway",
                 {INT_MIN, INT_MIN},
                 {INT_MAX, INT_MAX},
                 kScreen,
                 {40 - kCoordinateLimit, 40 - kCoordinateLimit}},
        PlaceRow{"areaNarrowerThanAGripIsCovered", {50, 50}, kWheel, {30, 10}, {-10, -30}},
        PlaceRow{"emptyComponent", {-7, 900}, {0, 0}, kScreen, {0, 768}}),
    [](const ::testing::TestParamInfo<PlaceRow>& param) { return std::string(param.param.name); });

struct BoundRow {
    std::int64_t stored;
    int coordinate;
    int extent;
};

class StoredBounds : public ::testing::TestWithParam<BoundRow> {};

TEST_P(StoredBounds, CutTheStoredValueToTheSafeRange) {
    EXPECT_EQ(boundedCoordinate(GetParam().stored), GetParam().coordinate);
    EXPECT_EQ(boundedExtent(GetParam().stored), GetParam().extent);
}

// Coordinates are clamped to ±kCoordinateLimit. Extents are clamped to the same top, and anything
// below zero becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredBounds,
    ::testing::Values(BoundRow{0, 0, 0}, BoundRow{-12, -12, 0}, BoundRow{640, 640, 640},
                      BoundRow{40'000'000'000, kCoordinateLimit, kCoordinateLimit},
                      BoundRow{-40'000'000'000, -kCoordinateLimit, 0},
                      BoundRow{INT64_MIN, -kCoordinateLimit, 0}));

}  // namespace
}  // namespace rotafor::draw
