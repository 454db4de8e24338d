#include "records/new_event.h"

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

// The disk fills up once the counts are cleared: the fresh log and every later write fail.
// The new event stands (nothing is put back that would need room), and the next start writes
// the 接续 line, never an undo for a win of the old event.
TEST_F(NewEventChain, aFreshLogThatCannotBeWrittenWaitsAndInventsNothing) {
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
    EXPECT_FALSE(done.logNotPutBack);
    EXPECT_EQ(done.archivePath, archive);
    EXPECT_EQ(testing::readFile(archive), oldLog);
    EXPECT_EQ(store.winCounts(), (std::array<double, 8>{}));

    settings::LoggedDrawRecords restarted{store, clock};
    const auto report = restarted.reconcile();
    EXPECT_TRUE(report.slotsNotReconciled.empty());
    const auto lines = entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().kind, Kind::Link);
    EXPECT_TRUE(holds(records.logPath(), true));
}

// The counts cannot be cleared and the old log cannot be renamed back: told as it is.
TEST_F(NewEventChain, aLogThatCannotBePutBackIsTold) {
    const std::string results = testing::readFile(store.resultsPath());
    io::setWriteStepHook([&](io::WriteStep step, const std::string& path) {
        const bool putBack = step == io::WriteStep::Rename && path == records.logPath();
        const bool clearing = path.find("jieguo") != std::string::npos;
        return putBack || clearing ? ENOSPC : 0;
    });
    drawlog::NewEvent done;
    EXPECT_TRUE(drawlog::startNewEvent(records, clock.time, done));
    io::setWriteStepHook(nullptr);
    EXPECT_TRUE(done.logNotPutBack);
    EXPECT_EQ(done.archivePath, archive);
    EXPECT_EQ(testing::readFile(archive), oldLog);
    EXPECT_EQ(testing::readFile(store.resultsPath()), results);
}

}  // namespace
}  // namespace rotafor
