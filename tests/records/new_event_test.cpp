#include "records/new_event.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "draw/prize_draw.h"
#include "framework/io/write_steps.h"
#include "framework/text/gbk.h"
#include "records/log_verifier.h"
#include "records/logged_draw_records.h"
#include "support/draw_log_fixtures.h"
#include "support/temp_dir.h"
#include "tests/draw/fixed_clock.h"

namespace rotafor {
namespace {

using drawlog::Entry;
using drawlog::Kind;

class NewEventChain : public ::testing::Test {
protected:
    void SetUp() override {
        testing::writeFile(store.settingsPath(), text::utf8ToGbk("[zbt]\r\n一=5\r\n二=5\r\n"));
        for (std::uint32_t seed : {11u, 22u, 33u}) {
            ticks.value = seed;
            ASSERT_GT(prizeDraw.buildCandidates(), 0);
            ASSERT_FALSE(prizeDraw.recordWin(prizeDraw.select()));
        }
        oldLog = testing::readFile(records.logPath());
    }
    void TearDown() override { io::setWriteStepHook(nullptr); }

    std::vector<Entry> entries() const {
        std::vector<Entry> read;
        EXPECT_FALSE(drawlog::read(records.logPath(), read));
        return read;
    }
    bool holds(const std::string& path, bool withCounts) const {
        drawlog::Verification v;
        EXPECT_FALSE(drawlog::verifyLogFile(
            path, withCounts ? std::optional(store.winCounts()) : std::nullopt, v));
        return v.holds();
    }

    testing::TempDir dir;
    settings::SettingsStore store{dir.path()};
    testing::FixedWallClock clock{{2026, 12, 13, 20, 15, 3, 480}};
    testing::FixedClock ticks;
    settings::LoggedDrawRecords records{store, clock};
    draw::PrizeDraw prizeDraw{records, ticks};
    std::string oldLog;
    const std::string archive = dir.path() + "/中奖记录-20261213-201503.csv";
};

TEST_F(NewEventChain, theNewLogChainsFromTheArchive) {
    drawlog::NewEvent done;
    ASSERT_FALSE(drawlog::startNewEvent(records, clock.time, done));
    EXPECT_FALSE(done.logError);
    const auto lines = entries();
    ASSERT_EQ(lines.size(), 1u);
    const Entry& link = lines.front();
    EXPECT_EQ(link.kind, Kind::Link);
    EXPECT_EQ(link.drawNumber, 0);
    EXPECT_EQ(link.reason, "中奖记录-20261213-201503.csv");
    EXPECT_EQ(link.check,
              drawlog::checkValue(drawlog::chainHead(oldLog).check, drawlog::checkedText(link)));
    ticks.value = 44;
    ASSERT_GT(prizeDraw.buildCandidates(), 0);
    ASSERT_FALSE(prizeDraw.recordWin(prizeDraw.select()));
    EXPECT_TRUE(holds(records.logPath(), true));
    EXPECT_TRUE(holds(archive, false));
}

// The disk fills up once the counts are cleared: the renames and every later write fail.
// The new event stands (nothing is put back that would need room), and the next start puts its
// logs in place: the archive is the old log, the new log holds the 接续 line alone, never an
// undo for a win of the old event.
TEST_F(NewEventChain, aSwitchThatCannotFinishIsCompletedAtTheNextStart) {
    records.reconcile();  // what a start does; the results file is then up to date
    bool countsCleared = false;
    io::setWriteStepHook([&](io::WriteStep step, const std::string& path) {
        if (countsCleared) {
            return ENOSPC;
        }
        countsCleared = step == io::WriteStep::Rename && path == store.resultsPath();
        return 0;
    });
    drawlog::NewEvent done;
    EXPECT_FALSE(drawlog::startNewEvent(records, clock.time, done));
    io::setWriteStepHook(nullptr);
    EXPECT_EQ(done.logError, std::errc::no_space_on_device);
    EXPECT_EQ(done.archivePath, archive);
    EXPECT_EQ(store.winCounts(), (std::array<double, 8>{}));

    settings::LoggedDrawRecords restarted{store, clock};
    const auto report = restarted.reconcile();
    EXPECT_FALSE(report.logError);
    EXPECT_TRUE(report.slotsNotReconciled.empty());
    EXPECT_EQ(testing::readFile(archive), oldLog);
    const auto lines = entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().kind, Kind::Link);
    EXPECT_TRUE(holds(records.logPath(), true));
    EXPECT_TRUE(holds(archive, false));
}

// The counts cannot be cleared: the old event goes on whole, and no fresh log is left behind.
TEST_F(NewEventChain, aSwitchThatCannotBeWrittenLeavesTheOldEvent) {
    const std::string results = testing::readFile(store.resultsPath());
    io::setWriteStepHook([&](io::WriteStep, const std::string& path) {
        return path.find("jieguo") != std::string::npos ? ENOSPC : 0;
    });
    drawlog::NewEvent done;
    EXPECT_TRUE(drawlog::startNewEvent(records, clock.time, done));
    io::setWriteStepHook(nullptr);
    EXPECT_TRUE(done.archivePath.empty());
    EXPECT_EQ(testing::readFile(records.logPath()), oldLog);
    EXPECT_EQ(testing::readFile(store.resultsPath()), results);
    EXPECT_FALSE(std::filesystem::exists(records.freshLogPath()));
    EXPECT_FALSE(std::filesystem::exists(archive));
}

}  // namespace
}  // namespace rotafor
