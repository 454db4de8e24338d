// The records on Windows, run under Wine: the faults only Windows has (a log another program
// holds open without sharing, names in another letter case, paths longer than MAX_PATH, a
// data folder on a write-protected medium) lose no win, and the data folder is chosen as a
// Windows user expects.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/io/export_file.h"
#include "framework/io/regular_file.h"
#include "framework/io/system_calls.h"
#include "framework/io/windows_path.h"
#include "framework/text/gbk.h"
#include "records/data_folder.h"
#include "records/draw_log.h"
#include "records/logged_draw_records.h"
#include "records/settings_store.h"
#include "support/draw_log_fixtures.h"
#include "support/temp_dir.h"

namespace rotafor {
namespace {

using testing::writeFile;

// A data folder with the three prizes of a small event, and the records of it.
class Event {
public:
    // `fresh`: the prizes are written; else the folder's own files are used.
    explicit Event(std::string folder, bool fresh = true) : folder_(std::move(folder)) {
        if (fresh) {
            writeFile(store.settingsPath(), text::utf8ToGbk("[zbt]\r\n一=9\r\n二=9\r\n三=9\r\n"));
        }
    }
    double count(int slot) const { return store.winCounts()[static_cast<size_t>(slot - 1)]; }
    std::vector<drawlog::Entry> logged() const {
        drawlog::ParsedLog parsed;
        EXPECT_FALSE(drawlog::readLog(records.logPath(), parsed));
        return parsed.entries;
    }

    std::string folder_;
    settings::SettingsStore store{folder_};
    testing::FixedWallClock clock;
    settings::LoggedDrawRecords records{store, clock};
};

std::wstring wide(const std::string& path) {
    return io::windows::widePath(path);
}

// Excel keeps a workbook it has open locked: no other program may read or write it.
TEST(WindowsRecords, aLogHeldOpenByAnotherProgramCountsTheWinAndCatchesUpLater) {
    testing::TempDir dir;
    Event event(dir.path());
    std::vector<settings::LogReport> told;
    event.records.setLogListener([&told](const settings::LogReport& r) { told.push_back(r); });
    ASSERT_FALSE(event.records.recordWin(1, false));

    const HANDLE excel =
        CreateFileW(wide(event.records.logPath()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(excel, INVALID_HANDLE_VALUE);
    event.clock.time.minute = 10;
    EXPECT_FALSE(event.records.recordWin(2, false));  // the win stands
    EXPECT_EQ(event.count(2), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].logError, std::errc::device_or_resource_busy);  // "文件正被使用"
    CloseHandle(excel);

    settings::LoggedDrawRecords next{event.store, event.clock};
    EXPECT_EQ(next.reconcile().linesWrittenLate, 1u);
    const auto entries = event.logged();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].slot, 2);
    EXPECT_TRUE(entries[1].late);  // 补记
    EXPECT_EQ(event.count(1), 1);
    EXPECT_EQ(event.count(2), 1);
}

// A folder copied from a stick may have CONFIG.A and JIEGUO.A: they are the program's files,
// found and written in place, never doubled by a second jieguo.a.
TEST(WindowsRecords, namesInAnotherLetterCaseAreTheSameFiles) {
    testing::TempDir dir;
    {
        Event event(dir.path());
        ASSERT_FALSE(event.records.recordWin(3, false));
        ASSERT_FALSE(event.records.recordWin(3, false));
    }
    for (const char* name : {"config.a", "jieguo.a"}) {
        std::string upper = name;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        ASSERT_TRUE(MoveFileW(wide(dir.file(name)).c_str(), wide(dir.file(upper)).c_str()));
    }
    Event event(dir.path(), false);
    EXPECT_EQ(event.count(3), 2);
    ASSERT_FALSE(event.records.recordWin(3, false));
    EXPECT_EQ(event.count(3), 3);
    // Replacing JIEGUO.A by jieguo.a leaves one file (named as the program names it).
    std::vector<std::string> names = io::system::folderEntries(dir.path());
    for (std::string& name : names) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config.a", "jieguo.a", "中奖记录.csv"}));
    EXPECT_EQ(event.logged().size(), 3u);
}

// A data folder deep in a project folder: the whole path is beyond MAX_PATH (260).
TEST(WindowsRecords, aDataFolderBeyondMaxPathKeepsItsRecords) {
    testing::TempDir dir;
    std::string folder = dir.path();
    while (wide(folder).size() < 300) {
        folder += "/年会抽奖活动资料文件夹";
    }
    ASSERT_FALSE(io::system::makeFolders(folder));
    ASSERT_GT(wide(folder + "/jieguo.a").size(), std::size_t{MAX_PATH});
    {
        Event event(folder);
        ASSERT_FALSE(event.records.recordWin(1, false));
        ASSERT_FALSE(event.records.recordWin(2, true));
    }
    Event event(folder, false);
    EXPECT_EQ(event.count(1), 1);
    EXPECT_EQ(event.count(2), 1);
    EXPECT_EQ(event.logged().size(), 2u);
    EXPECT_EQ(io::system::folderEntries(folder).size(), 3u);  // config.a, jieguo.a, the log
}

// core_tests_in_wine.sh mounts a write-protected medium (a read-only file system) when it
// may, with a copy of an event on it ("有数据") and an empty folder ("空").
std::string writeProtectedMedium() {
    const char* folder = std::getenv("ROTAFOR_WRITE_PROTECTED_FOLDER");
    return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string();
}

TEST(WindowsRecords, aWriteProtectedMediumIsToldAndLosesNoWin) {
    const std::string medium = writeProtectedMedium();
    if (medium.empty()) {
        GTEST_SKIP() << "no write-protected medium (the script mounts one when run as root)";
    }
    const std::string folder = medium + "/有数据";
    const DataFolder chosen = locateDataFolder("", folder, "org.example.Wheel");
    EXPECT_EQ(chosen.path, folder);  // its prizes are there: it stays the data folder
    // Windows says ERROR_WRITE_PROTECT ("磁盘是只读的") for a locked card and access denied
    // ("权限不足") for a CD or a folder the user may not write; Wine says the latter for both.
    const auto isWriteProtected = [](std::error_code error) {
        return error == std::errc::read_only_file_system || error == std::errc::permission_denied;
    };
    EXPECT_PRED1(isWriteProtected, unwritableReason(chosen));

    Event event(folder, false);
    const double before = event.count(1);
    EXPECT_PRED1(isWriteProtected, event.records.recordWin(1, false));
    EXPECT_EQ(event.count(1), before);  // refused and told, never counted half
}

TEST(WindowsRecords, theDataFolderIsTheProgramsOwnOrTheUsersApplicationData) {
    testing::TempDir dir;
    EXPECT_EQ(locateDataFolder("", dir.path(), "org.example.Wheel").path, dir.path());
    EXPECT_EQ(locateDataFolder("D:/抽奖", dir.path(), "org.example.Wheel").path, "D:/抽奖");

    const std::string appData = io::system::applicationDataFolder();
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(appData.substr(1, 2), ":/") << appData;
    EXPECT_NE(appData.find("/AppData/Roaming"), std::string::npos) << appData;
    const std::string medium = writeProtectedMedium();
    if (medium.empty()) {
        GTEST_SKIP() << "no write-protected medium (the script mounts one when run as root)";
    }
    const DataFolder chosen = locateDataFolder("", medium + "/空", "org.example.Wheel");
    EXPECT_EQ(chosen.source, DataFolderSource::UserDataFolder);
    EXPECT_EQ(chosen.path, appData + "/Rotafor");
    EXPECT_FALSE(makeDataFolder(chosen));
    EXPECT_FALSE(unwritableReason(chosen));
}

// What FIFOs and devices are on Linux, device names are on Windows: an export to one is
// refused before anything is written.
TEST(WindowsRecords, exportsToDevicesAndFoldersAreRefused) {
    testing::TempDir dir;
    ASSERT_FALSE(io::system::makeFolders(dir.file("报告.pdf")));
    EXPECT_EQ(io::checkExportTarget(dir.file("NUL")), io::FileRefusal::NotRegularFile);
    EXPECT_EQ(io::checkExportTarget(dir.file("com1.xlsx")), io::FileRefusal::NotRegularFile);
    EXPECT_EQ(io::checkExportTarget(dir.file("报告.pdf")), std::errc::is_a_directory);
    EXPECT_FALSE(io::checkExportTarget(dir.file("记录.xlsx")));
}

}  // namespace
}  // namespace rotafor
