// A data folder written by an earlier installation, in the stored format (GBK, CRLF).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "records/settings_store.h"
#include "settings_ui/password.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace rotafor::settings {
namespace {

// Each test gets a fresh temporary folder with copies of the two stored files. settings is built
// with the fixture, before SetUp copies the files in, so every read in a test happens after the
// copy.
class StoredInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"config.a", "jieguo.a"}) {
            std::filesystem::copy_file(std::string(ROTAFOR_TEST_FIXTURES) + "/gbk-install/" + name,
                                       dir.file(name));
            // Owner write permission is added to each copy, so the tests can write to it whatever
            // mode the fixture file has.
            std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }

    testing::TempDir dir;
    SettingsStore settings{dir.path()};
};

TEST_F(StoredInstallation, EveryKeyReadsAsStored) {
    EXPECT_EQ(settings.sizeMode(), SizeMode::Window);
    EXPECT_EQ(settings.integer(keys::kWheelLeft), 512);
    EXPECT_EQ(settings.integer(keys::kWheelTop), 180);
    EXPECT_EQ(settings.titleAtStartup(Title::Main), "新春年货节幸运大抽奖");
    // An empty subtitle reads as empty at startup but as a single ideographic space U+3000 for the
    // menu.
    EXPECT_EQ(settings.titleAtStartup(Title::Sub), "");
    EXPECT_EQ(settings.titleForMenu(Title::Sub), "\u3000");
    EXPECT_EQ(settings.integer(keys::kMainTitleLeft), 0);
    EXPECT_EQ(settings.integer(keys::kMainTitleTop), 12);
    EXPECT_EQ(settings.integer(keys::kWinnerLeft), 60);
    EXPECT_EQ(settings.integer(keys::kWinnerTop), 420);
    EXPECT_FALSE(settings.effectsDisabled());
    EXPECT_EQ(settings.integer(keys::kWinnerWidth), 260);
    EXPECT_EQ(settings.integer(keys::kWinnerHeight), 200);
    EXPECT_FALSE(settings.musicEnabled());
    EXPECT_EQ(settings.autoStopText(), "0");
    EXPECT_EQ(settings.speedText(), "40");
    EXPECT_EQ(settings.wheelStyle(), 3);
    EXPECT_EQ(settings.prizeTable(), (draw::PrizeTable{1, 2, 5, 10, 20, 30, 50, 100}));
    EXPECT_EQ(settings.drawMode(), draw::DrawMode::Quantity);
    EXPECT_EQ(settings.sizeStepsText(), "2");
    {
        // The key the fixture's password was scrambled with.
        const testing::ScopedEnvironment key("ROTAFOR_SCRAMBLER_KEY", "qelvodin");
        // The environment variable is set only inside this block, so it applies to this one
        // conversion.
        EXPECT_EQ(password::fromStored(settings.storedPassword()), "春节快乐abc");
    }

    const auto mainFont = settings.titleFont(Title::Main);
    // ASSERT stops the test before the optional is dereferenced when no font is stored.
    ASSERT_TRUE(mainFont);
    EXPECT_EQ(mainFont->face, "宋体");
    EXPECT_EQ(mainFont->size, 48);
    EXPECT_EQ(mainFont->colour, 65535);
    const auto subFont = settings.titleFont(Title::Sub);
    ASSERT_TRUE(subFont);
    EXPECT_EQ(subFont->face, "隶书");
    EXPECT_EQ(subFont->size, 28);
    EXPECT_EQ(subFont->colour, 16777215);

    // Eight counts, one per prize slot, in slot order from 1.
    EXPECT_EQ(settings.winCounts(), (std::array<double, 8>{1, 0, 3, 7, 12, 0, 20, 41}));
}

// Apart from the one line each write changes, both files must stay byte for byte as they were,
// including GBK text, CRLF and every other key.
TEST_F(StoredInstallation, AWriteChangesOnlyItsOwnLine) {
    const std::string settingsBefore = testing::readFile(settings.settingsPath());
    const std::string resultsBefore = testing::readFile(settings.resultsPath());

    // addWin takes a 1-based slot and returns an error code, false on success. Slot 4 is index 3
    // of winCounts, so its 7 becomes 8.
    ASSERT_FALSE(settings.addWin(4));
    std::string expectedResults = resultsBefore;
    expectedResults.replace(expectedResults.find("j4=7\r\n"), 6, "j4=8\r\n");
    EXPECT_EQ(testing::readFile(settings.resultsPath()), expectedResults);

    ASSERT_FALSE(settings.writeTitle(Title::Main, "元宵灯会"));
    std::string expectedSettings = settingsBefore;
    const std::string oldLine = "\xD6\xF7\xB1\xEA\xCC\xE2=";  // 主标题=
    // Searching with the CRLF in front matches the key only at the start of a line; adding 2 skips
    // the CRLF. A line must come before this key.
    const size_t at = expectedSettings.find("\r\n" + oldLine) + 2;
    const size_t end = expectedSettings.find("\r\n", at);
    // Only the value between the key and the next CRLF is replaced, with the bytes the store must
    // write for the new title.
    expectedSettings.replace(at, end - at, oldLine + "\xD4\xAA\xCF\xFC\xB5\xC6\xBB\xE1");
    EXPECT_EQ(testing::readFile(settings.settingsPath()), expectedSettings);
    EXPECT_EQ(settings.titleAtStartup(Title::Main), "元宵灯会");
}

TEST_F(StoredInstallation, AnEmptyCountStillCountsFromZero) {
    ASSERT_FALSE(settings.addWin(6));
    // Slot 6 reads as 0 in EveryKeyReadsAsStored, so one win must give "1". kWinCounts is indexed
    // from 0, so [5] is slot 6's key.
    EXPECT_EQ(settings.read(keys::kWinCounts[5]), "1");
}

}  // namespace
}  // namespace rotafor::settings
