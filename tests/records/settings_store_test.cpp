/*
 * Exercises SettingsStore against a fresh temporary data directory for each test: the store is
 * built on that directory, keys are written through it or raw files are planted, and then the
 * typed readers and the exact bytes on disk are checked. Parameterised suites pair a stored text
 * with a reader adapter and the text expected from it. They also check that multi-key writers
 * either land every key or leave the file untouched when a child process's file-size limit makes
 * the write fail. Further cases cover one encoding per file, chosen by a leading UTF-8 byte order
 * mark, and start-up removal of temporary files left by writer processes that have exited.
 */
#include "records/settings_store.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "framework/text/gbk.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace rotafor::settings {
namespace {

// Members are initialised in declaration order, so dir and its path exist before settings is built
// on them; swapping the two would hand the store an unset path.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Writes a key in kStageSection and fails the test when write returns an error. ASSERT inside
    // a helper returns only from the helper, so the calling test keeps running after a failed
    // store.
    void store(const std::string& key, const std::string& value) {
        ASSERT_FALSE(settings.write(Key{kStageSection, key}, value));
    }

    testing::TempDir dir;
    SettingsStore settings{dir.path()};
};

// Both file names are fixed and joined to the directory with a single slash.
TEST_F(SettingsStoreTest, PathsAreBuiltFromTheDataDirectory) {
    EXPECT_EQ(settings.settingsPath(), dir.path() + "/config.a");
    EXPECT_EQ(settings.resultsPath(), dir.path() + "/jieguo.a");
}

// The first write creates the file holding only the section header and the one key, GBK-encoded,
// with every line ended by CR LF.
TEST_F(SettingsStoreTest, FirstWriteCreatesAGbkFileWithCrLf) {
    ASSERT_FALSE(settings.writeSizeMode(SizeMode::FullScreen));
    EXPECT_EQ(testing::readFile(settings.settingsPath()),
              "[zbt]\r\n\xBD\xE7\xC3\xE6\xB4\xF3\xD0\xA1=\xC8\xAB\xC6\xC1\r\n");
}

// Every reader is called with no file present, and the last check shows that reading never creates
// the settings file. Optional readers give nullopt, while titleAtStartup and titleForMenu give
// different default strings for the same title.
TEST_F(SettingsStoreTest, EmptyFileGivesEveryDefault) {
    EXPECT_FALSE(settings.integer(keys::kWheelLeft));
    EXPECT_FALSE(settings.effectsDisabled());
    EXPECT_EQ(settings.sizeMode(), SizeMode::FullScreen);
    EXPECT_TRUE(settings.musicEnabled());
    EXPECT_EQ(settings.autoStopText(), "0");
    EXPECT_FALSE(settings.speedText());
    EXPECT_FALSE(settings.sizeStepsText());
    EXPECT_EQ(settings.wheelStyle(), 0);
    EXPECT_EQ(settings.titleAtStartup(Title::Main), "某大卖场周年店庆购物有奖活动");
    EXPECT_EQ(settings.titleAtStartup(Title::Sub), "--- 现场抽奖仪式 ---");
    EXPECT_EQ(settings.titleForMenu(Title::Main), "购物有奖活动");
    EXPECT_EQ(settings.titleForMenu(Title::Sub), "---现场抽奖仪式---");
    EXPECT_FALSE(settings.titleFont(Title::Main));
    EXPECT_FALSE(settings.prizeTable());
    EXPECT_EQ(settings.drawMode(), draw::DrawMode::Quantity);
    EXPECT_EQ(settings.storedPassword(), "");
    EXPECT_EQ(settings.winCounts(), (std::array<double, 8>{}));
    EXPECT_FALSE(std::filesystem::exists(settings.settingsPath()));
}

// One row of the TextSetting table: a raw value stored under key in the stage section, an adapter
// that turns the store's typed answer into text, and the text expected.
struct TextSettingCase {
    const char* key;
    const char* value;
    std::function<std::string(const SettingsStore&)> reading;
    const char* expected;
};

class TextSetting : public SettingsStoreTest,
                    public ::testing::WithParamInterface<TextSettingCase> {};

// The streamed key and value label a failure, because rows are named only by index.
TEST_P(TextSetting, ReadsAsItsReaderSays) {
    store(GetParam().key, GetParam().value);
    EXPECT_EQ(GetParam().reading(settings), GetParam().expected)
        << GetParam().key << "=" << GetParam().value;
}

// Each adapter maps one typed reader onto short words, so a single table can compare them all as
// strings.
std::string sizeMode(const SettingsStore& s) {
    return s.sizeMode() == SizeMode::Window ? "window" : "full";
}
std::string music(const SettingsStore& s) {
    return s.musicEnabled() ? "on" : "off";
}
std::string effects(const SettingsStore& s) {
    return s.effectsDisabled() ? "off" : "on";
}
std::string style(const SettingsStore& s) {
    return std::to_string(s.wheelStyle());
}
std::string mode(const SettingsStore& s) {
    return s.drawMode() == draw::DrawMode::Probability ? "probability" : "quantity";
}
std::string autoStop(const SettingsStore& s) {
    return s.autoStopText();
}
std::string mainTitle(const SettingsStore& s) {
    return s.titleAtStartup(Title::Main);
}
std::string menuTitle(const SettingsStore& s) {
    return s.titleForMenu(Title::Main);
}
std::string stageMode(const SettingsStore& s) {
    return s.stageMode() == StageMode::Roster ? "roster" : "wheel";
}
// roundSize3 and repeatWins5 read fixed slots. Rows that store a key for another slot therefore
// check that one slot's key does not leak into another.
std::string roundSize3(const SettingsStore& s) {
    return std::to_string(s.roundSize(3));
}
std::string repeatWins5(const SettingsStore& s) {
    return s.repeatWins(5) ? "repeat" : "once";
}

// Only exact words are accepted, and anything else gives the reader's default: the English word
// window still reads as full, and zp4 gives 4 while ZP4 and zp9 give 0. Round sizes are truncated
// and clamped to 1…50: 3.9 gives 3; empty, 0, -4 and a non-number give 1; 51 and 1e400 give 50;
// full-width digits read as 12. A stored U+3000 title is empty at startup but comes back raw for
// the menu.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextSetting,
    ::testing::Values(
        TextSettingCase{"界面大小", "窗口", sizeMode, "window"},
        TextSettingCase{"界面大小", "全屏", sizeMode, "full"},
        TextSettingCase{"界面大小", "window", sizeMode, "full"},
        TextSettingCase{"背景音乐", "假", music, "off"},
        TextSettingCase{"背景音乐", "真", music, "on"},
        TextSettingCase{"背景音乐", "no", music, "on"},
        TextSettingCase{"禁用特效", "真", effects, "off"},
        TextSettingCase{"禁用特效", "yes", effects, "on"},
        TextSettingCase{"样式", "zp4", style, "4"}, TextSettingCase{"样式", "ZP4", style, "0"},
        TextSettingCase{"样式", "zp9", style, "0"},
        TextSettingCase{"lx", "真", mode, "probability"},
        TextSettingCase{"lx", "假", mode, "quantity"},
        TextSettingCase{"lx", "true", mode, "quantity"},
        TextSettingCase{"自动停止", "0", autoStop, "0"},
        TextSettingCase{"自动停止", "2.5", autoStop, "2.5"},
        TextSettingCase{"主标题", "\u3000", mainTitle, ""},
        TextSettingCase{"主标题", "", mainTitle, "某大卖场周年店庆购物有奖活动"},
        TextSettingCase{"主标题", "年终大抽奖", mainTitle, "年终大抽奖"},
        TextSettingCase{"主标题", "\u3000", menuTitle, "\u3000"},
        // Only a missing key gives the menu's default; a present empty one stays empty.
        TextSettingCase{"主标题", "", menuTitle, ""},
        TextSettingCase{"副标题", "x", menuTitle, "购物有奖活动"},
        TextSettingCase{"抽奖方式", "名单", stageMode, "roster"},
        TextSettingCase{"抽奖方式", "转盘", stageMode, "wheel"},
        TextSettingCase{"抽奖方式", "", stageMode, "wheel"},
        TextSettingCase{"抽奖方式", "名单抽奖", stageMode, "wheel"},
        TextSettingCase{"每轮人数3", "10", roundSize3, "10"},
        TextSettingCase{"每轮人数3", "", roundSize3, "1"},
        TextSettingCase{"每轮人数3", "0", roundSize3, "1"},
        TextSettingCase{"每轮人数3", "-4", roundSize3, "1"},
        TextSettingCase{"每轮人数3", "3.9", roundSize3, "3"},
        TextSettingCase{"每轮人数3", "１２", roundSize3, "12"},
        TextSettingCase{"每轮人数3", "人", roundSize3, "1"},
        TextSettingCase{"每轮人数3", "51", roundSize3, "50"},
        TextSettingCase{"每轮人数3", "1e400", roundSize3, "50"},
        TextSettingCase{"每轮人数4", "10", roundSize3, "1"},
        TextSettingCase{"可重复中奖5", "真", repeatWins5, "repeat"},
        TextSettingCase{"可重复中奖5", "假", repeatWins5, "once"},
        TextSettingCase{"可重复中奖5", "1", repeatWins5, "once"},
        TextSettingCase{"可重复中奖6", "真", repeatWins5, "once"}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// A fresh store starts with stage mode Wheel and every slot at round size 1 without repeats.
// writePeopleSettings takes eight sizes and eight repeat flags in slot order, so the true flags at
// indexes 3 and 7 belong to slots 4 and 8.
TEST_F(SettingsStoreTest, PeopleSettingsAreWrittenTogetherAndReadBack) {
    EXPECT_EQ(settings.stageMode(), StageMode::Wheel);
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        EXPECT_EQ(settings.roundSize(slot), 1);
        EXPECT_FALSE(settings.repeatWins(slot));
    }
    ASSERT_FALSE(settings.writeStageMode(StageMode::Roster));
    ASSERT_FALSE(settings.writePeopleSettings(
        {1, 2, 10, 1, 5, 1, 1, 50}, {false, false, false, true, false, false, false, true}));
    EXPECT_EQ(settings.stageMode(), StageMode::Roster);
    EXPECT_EQ(settings.read(keys::kStageMode), "名单");
    const std::array<int, 8> sizes = {1, 2, 10, 1, 5, 1, 1, 50};
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        // slot - 1 turns the 1-based slot into an array index: slot 3 reads sizes[2], which is 10.
        EXPECT_EQ(settings.roundSize(slot), sizes[static_cast<size_t>(slot - 1)]) << slot;
        EXPECT_EQ(settings.repeatWins(slot), slot == 4 || slot == 8) << slot;
    }
    // The file has no byte order mark, so the expected lines are searched for in their GBK form.
    const std::string file = testing::readFile(settings.settingsPath());
    EXPECT_NE(file.find(text::utf8ToGbk("每轮人数3=10\r\n")), std::string::npos);
    EXPECT_NE(file.find(text::utf8ToGbk("可重复中奖4=真\r\n")), std::string::npos);
    // Writing Wheel back changes the raw stored word, not only the typed reading.
    ASSERT_FALSE(settings.writeStageMode(StageMode::Wheel));
    EXPECT_EQ(settings.read(keys::kStageMode), "转盘");
}

// Values are truncated, not rounded: 512.9 gives 512. An empty value reads as unset (nullopt)
// while an unparsable one reads as 0, so the two cases can be told apart.
TEST_F(SettingsStoreTest, IntegersAreTruncatedAndEmptyMeansUnset) {
    store("外形框1左边", "512.9");
    store("外形框1顶边", "");
    store("奖品图片宽", "abc");
    EXPECT_EQ(settings.integer(keys::kWheelLeft), 512);
    EXPECT_EQ(settings.integer(keys::kWheelTop), std::nullopt);
    EXPECT_EQ(settings.integer(keys::kWinnerWidth), 0);
}

// A table exists as soon as the first prize number is set, and the other seven default to 0.
// Clearing the first hides the whole table even though the second still holds 7.
TEST_F(SettingsStoreTest, PrizeTableNeedsTheFirstNumberOnly) {
    store("一", "5");
    EXPECT_EQ(settings.prizeTable(), (draw::PrizeTable{5, 0, 0, 0, 0, 0, 0, 0}));
    store("一", "");
    store("二", "7");
    EXPECT_EQ(settings.prizeTable(), std::nullopt);
}

// A face and size without a colour read as no font. writeTitleFont stores all three values, and
// the size text 36.6 comes back truncated to 36.
TEST_F(SettingsStoreTest, TitleFontIsReadOnlyWithItsColour) {
    store("x", "x");  // creates the file
    ASSERT_FALSE(settings.write(keys::kMainTitleFont, "宋体"));
    ASSERT_FALSE(settings.write(keys::kMainTitleFontSize, "48"));
    EXPECT_FALSE(settings.titleFont(Title::Main));
    ASSERT_FALSE(settings.writeTitleFont(Title::Main, "隶书", "36.6", "65535"));
    const auto font = settings.titleFont(Title::Main);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "隶书");
    EXPECT_EQ(font->size, 36);
    EXPECT_EQ(font->colour, 65535);
}

// An empty title is stored as a marker value rather than as an empty one. titleAtStartup reads the
// marker back as empty, and titleForMenu returns it raw as U+3000.
TEST_F(SettingsStoreTest, EmptyTitleIsStoredAsTheMarker) {
    ASSERT_FALSE(settings.writeTitle(Title::Sub, ""));
    EXPECT_EQ(testing::readFile(settings.settingsPath()),
              "[zbt]\r\n\xB8\xB1\xB1\xEA\xCC\xE2=\xA1\xA1\r\n");
    EXPECT_EQ(settings.titleAtStartup(Title::Sub), "");
    EXPECT_EQ(settings.titleForMenu(Title::Sub), "\u3000");
}

// stored is the text planted under the third win-count key before addWin runs; written is the text
// expected afterwards.
struct WinCase {
    const char* stored;  // nullptr: no key
    const char* written;
};

class AddWin : public SettingsStoreTest, public ::testing::WithParamInterface<WinCase> {};

// addWin takes a 1-based slot, so addWin(3) updates kWinCounts[2]. A missing, empty or unparsable
// count starts from 0 and becomes 1; 7 becomes 8, 2.5 becomes 3.5 and -3 becomes -2, so the count
// is read as a real number and written back without a trailing .0.
TEST_P(AddWin, AddsOneToTheStoredCount) {
    if (GetParam().stored != nullptr) {
        ASSERT_FALSE(settings.write(keys::kWinCounts[2], GetParam().stored));
    }
    ASSERT_FALSE(settings.addWin(3));
    EXPECT_EQ(settings.read(keys::kWinCounts[2]), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Counts, AddWin,
                         ::testing::Values(WinCase{nullptr, "1"}, WinCase{"", "1"},
                                           WinCase{"7", "8"}, WinCase{"abc", "1"},
                                           WinCase{"2.5", "3.5"}, WinCase{"-3", "-2"}),
                         [](const auto& row) {
                             // Rows are named after the planted text, and the row that plants
                             // nothing is named missing.
                             return ::rotafor::testing::caseName(
                                 row.index, row.param.stored ? row.param.stored : "missing");
                         });

// clearResults writes a new results file with eight zeroed counters in slot order. addWin then
// rejects slots 0 and 9, which lie outside 1…8, with invalid_argument.
TEST_F(SettingsStoreTest, ClearingResultsCreatesEightZeros) {
    ASSERT_FALSE(settings.clearResults());
    EXPECT_EQ(testing::readFile(settings.resultsPath()),
              "[zjjg]\r\nj1=0\r\nj2=0\r\nj3=0\r\nj4=0\r\nj5=0\r\nj6=0\r\nj7=0\r\nj8=0\r\n");
    EXPECT_EQ(settings.addWin(0), std::errc::invalid_argument);
    EXPECT_EQ(settings.addWin(9), std::errc::invalid_argument);
}

// This store's directory does not exist, so each writer has nowhere to put its file and must
// return an error.
TEST_F(SettingsStoreTest, WritesFailWithAReasonWhenTheDirectoryIsGone) {
    SettingsStore gone(dir.file("missing"));
    EXPECT_TRUE(gone.writeStoredPassword("AB"));
    EXPECT_TRUE(gone.clearResults());
    EXPECT_TRUE(gone.addWin(1));
}

// A multi-key writer run in a child whose files may grow only a little, as on a nearly full
// disk: written one by one, the first key would still fit and the rest would not.
struct TogetherCase {
    const char* name;
    // The writer under test; the child turns its error_code into the exit status.
    std::function<std::error_code(const SettingsStore&)> write;
    // Every key the writer touches. The first key's section decides which file is watched.
    std::vector<Key> keys;
    rlim_t room;  // bytes the file may grow by: the first value fits, the second does not
};

class AllOrNothing : public SettingsStoreTest,
                     public ::testing::WithParamInterface<TogetherCase> {};

// The keys are first planted empty, so the file exists and its starting bytes are known. The
// writer then runs in a forked child whose file-size limit allows only before.size() + room bytes.
// The child exits 0 only when the writer reports the failure, so exit 1 means the writer claimed
// success.
TEST_P(AllOrNothing, AFailedWriteLeavesEveryKeyAsItWas) {
    const TogetherCase& c = GetParam();
    for (const Key& key : c.keys) {
        ASSERT_FALSE(settings.write(key, ""));
    }
    // Keys in kResultsSection live in the results file; all other keys live in the settings file.
    const std::string path = c.keys.front().section == kResultsSection ? settings.resultsPath()
                                                                       : settings.settingsPath();
    const std::string before = testing::readFile(path);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are set, so the child cannot raise them: a 20-byte file
        // with room 3 may grow to 23 bytes.
        const rlimit limit{before.size() + c.room, before.size() + c.room};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the destructors in the child's copy of the fixture, so the child does not
        // delete the shared temporary directory.
        _exit(c.write(settings) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << ": the failure is reported";
    // The test expects the file to be byte-for-byte unchanged and no extra entry to remain in the
    // directory after the failed write.
    EXPECT_EQ(testing::readFile(path), before) << c.name;
    // A count of 1 means the watched file is the only entry in the data directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "only the file itself, no temporary file is left";

    // Without the limit the same write puts every key in.
    ASSERT_FALSE(c.write(settings)) << c.name;
    // After the write without a limit, every key is non-empty, so the writer did touch each listed
    // key.
    for (const Key& key : c.keys) {
        EXPECT_NE(settings.read(key), "") << c.name;
    }
}

// Eight non-empty two-digit texts, one per slot, so the final check can see each of them.
const std::array<std::string, draw::kSlotCount> kNewNumbers = {"11", "12", "13", "14",
                                                               "15", "16", "17", "18"};

// Each row's room fits the first value but not the second. The position row adds 6 bytes for
// 123456 within its 7, but adding 654321 as well would need 12; the prize-number row adds 2 bytes
// within 3, but two values need 4.
INSTANTIATE_TEST_SUITE_P(
    Writers, AllOrNothing,
    ::testing::Values(
        TogetherCase{"prize numbers",
                     [](const SettingsStore& s) { return s.writePrizeNumberTexts(kNewNumbers); },
                     {keys::kPrizeNumbers.begin(), keys::kPrizeNumbers.end()},
                     3},
        TogetherCase{"results clearing",
                     [](const SettingsStore& s) { return s.clearResults(); },
                     {keys::kWinCounts.begin(), keys::kWinCounts.end()},
                     3},
        TogetherCase{"title font",
                     [](const SettingsStore& s) {
                         return s.writeTitleFont(Title::Sub, "Noto Sans", "24", "65535");
                     },
                     {keys::kSubtitleFont, keys::kSubtitleFontSize, keys::kSubtitleColour},
                     10},
        TogetherCase{"position",
                     [](const SettingsStore& s) {
                         return s.writePosition(keys::kWheelLeft, keys::kWheelTop, 123456, 654321);
                     },
                     {keys::kWheelLeft, keys::kWheelTop},
                     7},
        TogetherCase{"panel keys",
                     [](const SettingsStore& s) {
                         return s.writeTogether({{keys::kWinnerHeight, "160"},
                                                 {keys::kWinnerWidth, "200"},
                                                 {keys::kSpeed, "30"},
                                                 {keys::kAutoStop, "0"}});
                     },
                     {keys::kWinnerHeight, keys::kWinnerWidth, keys::kSpeed, keys::kAutoStop},
                     4}),
    [](const auto& param) {
        // gtest parameter names may hold only letters, digits and underscores, so spaces become
        // underscores.
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// writeTogether refuses a mix of a settings key and a results key with invalid_argument before
// touching either file, so neither file exists afterwards.
TEST_F(SettingsStoreTest, KeysOfTwoFilesAreNotWrittenTogether) {
    EXPECT_EQ(settings.writeTogether({{keys::kSpeed, "1"}, {keys::kWinCounts[0], "1"}}),
              std::errc::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(settings.settingsPath()));
    EXPECT_FALSE(std::filesystem::exists(settings.resultsPath()));
}

// A results file saved by an editor that puts a byte order mark first.
TEST_F(SettingsStoreTest, ResultsWithAByteOrderMarkKeepTheirCounts) {
    // The counters are planted behind the mark to check that reading finds the section header
    // after it.
    testing::writeFile(settings.resultsPath(), "\xEF\xBB\xBF[zjjg]\r\nj1=1\r\nj2=2\r\n");
    const auto counts = settings.winCounts();
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 2);
    // addWin(2) raises the second counter from 2 to 3. The rewritten file keeps the mark and every
    // other byte.
    ASSERT_FALSE(settings.addWin(2));
    EXPECT_EQ(testing::readFile(settings.resultsPath()), "\xEF\xBB\xBF[zjjg]\r\nj1=1\r\nj2=3\r\n");
}

TEST_F(SettingsStoreTest, SettingsWithAByteOrderMarkKeepThePassword) {
    // The key is still found when the mark comes before the section header.
    testing::writeFile(settings.settingsPath(), "\xEF\xBB\xBF[zbt]\r\npassword=AB\r\n");
    EXPECT_EQ(settings.storedPassword(), "AB");
}

// A file that starts with a UTF-8 byte order mark holds UTF-8 throughout: its Chinese keys
// are found and what is written into it is UTF-8; without the mark it is GBK.
TEST_F(SettingsStoreTest, OneEncodingPerFileWhicheverItHolds) {
    const std::string bom = "\xEF\xBB\xBF";
    testing::writeFile(settings.settingsPath(), bom + "[zbt]\r\n主标题=春节抽奖\r\n一=5\r\n");
    EXPECT_EQ(settings.titleAtStartup(Title::Main), "春节抽奖");
    EXPECT_EQ(settings.prizeNumbers()[0], 5);
    // Both a single-key write and a multi-key write into the marked file must keep the mark and
    // add UTF-8 text. The last check looks for a GBK copy of the key, which would mean the file
    // now mixes two encodings.
    ASSERT_FALSE(settings.writeTitle(Title::Sub, "现场"));
    ASSERT_FALSE(settings.writePrizeNumberTexts({"6", "1", "1", "1", "1", "1", "1", "1"}));
    const std::string written = testing::readFile(settings.settingsPath());
    EXPECT_EQ(written.substr(0, 3), bom);
    EXPECT_NE(written.find("副标题=现场"), std::string::npos) << written;
    EXPECT_NE(written.find("一=6"), std::string::npos) << written;
    EXPECT_EQ(written.find(text::utf8ToGbk("副标题")), std::string::npos) << "GBK in a UTF-8 file";

    // The results file carries its own mark and is counted up the same way: 1 becomes 2.
    testing::writeFile(settings.resultsPath(), bom + "[zjjg]\r\nj1=1\r\n");
    ASSERT_FALSE(settings.addWin(1));
    EXPECT_EQ(settings.winCounts()[0], 2);

    // Without the mark: GBK, as ever.
    testing::TempDir other;
    // A second store on its own directory gets a file without a mark, so the title must be read as
    // GBK and the new key appended in GBK.
    SettingsStore gbk{other.path()};
    testing::writeFile(gbk.settingsPath(), text::utf8ToGbk("[zbt]\r\n主标题=春节抽奖\r\n"));
    EXPECT_EQ(gbk.titleAtStartup(Title::Main), "春节抽奖");
    ASSERT_FALSE(gbk.writeTitle(Title::Sub, "现场"));
    EXPECT_EQ(testing::readFile(gbk.settingsPath()),
              text::utf8ToGbk("[zbt]\r\n主标题=春节抽奖\r\n副标题=现场\r\n"));
}

TEST_F(SettingsStoreTest, StartUpRemovesOnlyTemporaryFilesOfWritersThatAreGone) {
    const std::string mine = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    const pid_t gone = fork();
    ASSERT_NE(gone, -1);
    if (gone == 0) {
        // _exit keeps the child from running gtest and fixture teardown in its copy of the
        // process.
        _exit(0);
    }
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // The test expects these to go: names whose pid has exited, including a file under this
    // process's own pid.
    const std::vector<std::string> removed = {".config.a.tmp" + std::to_string(gone) + "-0",
                                              ".jieguo.a.tmp" + std::to_string(gone) + "-17",
                                              ".config.a.tmp" + mine + "-3"};
    // The test expects these to stay: files of a running pid, malformed names (no pid, non-numeric
    // pid, empty or non-numeric counter), another base name, and the settings file itself.
    const std::vector<std::string> kept = {".config.a.tmp" + running + "-0",
                                           ".jieguo.a.tmp" + running + "-1",
                                           ".config.a.tmp",
                                           ".config.a.tmpabc-1",
                                           ".config.a.tmp" + std::to_string(gone) + "-",
                                           ".config.a.tmp" + std::to_string(gone) + "-1x",
                                           ".other.a.tmp" + std::to_string(gone) + "-0",
                                           "config.a"};
    for (const auto& name : removed) {
        testing::writeFile(dir.file(name), "[zbt]\r\n");
    }
    for (const auto& name : kept) {
        testing::writeFile(dir.file(name), "[zbt]\r\n");
    }
    settings.removeLeftoverTemporaryFiles();
    for (const auto& name : removed) {
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    }
    for (const auto& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    }
}

}  // namespace
}  // namespace rotafor::settings
