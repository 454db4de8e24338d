/*
 * Tests how the program picks the folder it keeps its data in. The parameterised cases feed
 * chooseDataFolder fixed facts and expect a path together with the source that explains it, so the
 * rule is checked without touching the disk. The DataFolderOnDisk fixture builds an install-like
 * tree in temporary folders and points HOME at one of them. It then checks locateDataFolder,
 * makeDataFolder, unwritableReason and describeDataFolder against real directories.
 */
#include "records/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rotafor {
namespace {

// One row of the rule: a test name, the facts passed in, and the folder and source expected.
struct DataFolderCase {
    const char* name;
    DataFolderFacts facts;
    std::string expectedPath;
    DataFolderSource expectedSource;
};

// gtest calls this to print a parameter, so a failure shows the case name instead of raw bytes.
void PrintTo(const DataFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class DataFolderRule : public ::testing::TestWithParam<DataFolderCase> {};

// Path and source are checked separately, so a failure shows which of the two is wrong.
TEST_P(DataFolderRule, ChoosesTheFolder) {
    const DataFolder folder = chooseDataFolder(GetParam().facts);
    EXPECT_EQ(folder.path, GetParam().expectedPath);
    EXPECT_EQ(folder.source, GetParam().expectedSource);
}

using enum DataFolderSource;

// The facts are given by position. The cases show that a non-empty first field always wins as
// CommandLine, even when it is relative. They also show that a relative XDG data home is ignored
// in favour of home/.local/share, and that with no home of any kind the program folder is left.
// The last argument turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderRule,
    ::testing::Values(
        DataFolderCase{"PortableCopyKeepsItsOwnFolder",
                       {"", "/media/usb/rotafor", true, false, "", "/home/ann", false, ""},
                       "/media/usb/rotafor",
                       ProgramFolder},
        DataFolderCase{"ReadOnlyFolderGoesToTheDefaultUserFolder",
                       {"", "/opt/rotafor", false, false, "", "/home/ann", false, ""},
                       "/home/ann/.local/share/Rotafor",
                       UserDataFolder},
        DataFolderCase{"XdgDataHomeIsHonoured",
                       {"", "/usr/bin", false, true, "/data/ann", "/home/ann", false, ""},
                       "/data/ann/Rotafor",
                       UserDataFolder},
        DataFolderCase{"RelativeXdgDataHomeIsIgnored",
                       {"", "/usr/bin", false, true, "data", "/home/ann", false, ""},
                       "/home/ann/.local/share/Rotafor",
                       UserDataFolder},
        DataFolderCase{"InstalledProgramWritableByRootStillUsesTheUserFolder",
                       {"", "/usr/bin", true, true, "", "/root", false, ""},
                       "/root/.local/share/Rotafor",
                       UserDataFolder},
        DataFolderCase{
            "CommandLineWinsOverAPortableFolder",
            {"/srv/event", "/media/usb/rotafor", true, false, "", "/home/ann", false, ""},
            "/srv/event",
            CommandLine},
        DataFolderCase{
            "CommandLineWinsOverAnInstalledProgram",
            {"relative/dir", "/usr/bin", false, true, "/data/ann", "/home/ann", false, ""},
            "relative/dir",
            CommandLine},
        DataFolderCase{"WriteProtectedPortableCopyWithItsDataKeepsItsFolder",
                       {"", "/media/usb/rotafor", false, false, "", "/home/ann", true, ""},
                       "/media/usb/rotafor",
                       ProgramFolder},
        DataFolderCase{"InstalledProgramWithDataBesideItStillUsesTheUserFolder",
                       {"", "/usr/bin", false, true, "", "/home/ann", true, ""},
                       "/home/ann/.local/share/Rotafor",
                       UserDataFolder},
        DataFolderCase{"ReadOnlyFolderGoesToTheSystemsApplicationDataFolder",
                       {"", "E:/抽奖", false, false, "", "", false, "C:/Users/ann/AppData/Roaming"},
                       "C:/Users/ann/AppData/Roaming/Rotafor",
                       UserDataFolder},
        DataFolderCase{"WritableFolderKeepsItsDataBeforeTheApplicationDataFolder",
                       {"", "E:/抽奖", true, false, "", "", false, "C:/Users/ann/AppData/Roaming"},
                       "E:/抽奖",
                       ProgramFolder},
        DataFolderCase{"WithoutAnyHomeTheProgramFolderIsLeft",
                       {"", "/usr/bin", false, true, "", "", false, ""},
                       "/usr/bin",
                       ProgramFolder}),
    [](const ::testing::TestParamInfo<DataFolderCase>& param) { return param.param.name; });

// An installation tree made on disk: bin/ next to share/applications/<id>.desktop.
class DataFolderOnDisk : public ::testing::Test {
protected:
    // Builds prefix/bin and prefix/share/applications, points HOME at the temporary home and
    // removes XDG_DATA_HOME, so the default user folder under that home is what the tests expect.
    void SetUp() override {
        std::filesystem::create_directories(prefix.path() + "/bin");
        std::filesystem::create_directories(prefix.path() + "/share/applications");
        ::setenv("HOME", home.path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    // setenv changes the whole process, so both variables are put back as they were for the tests
    // that follow.
    void TearDown() override {
        restore("HOME", savedHome);
        restore("XDG_DATA_HOME", savedDataHome);
    }
    // An unset variable is recorded as a one-byte sentinel, so it can be told apart from a
    // variable set to an empty value and unset again on restore.
    static std::string saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "\x01";
    }
    static void restore(const char* name, const std::string& value) {
        value == "\x01" ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
    }

    // Member initialisers run before SetUp, so these capture the environment before it is changed.
    std::string savedHome = saved("HOME");
    std::string savedDataHome = saved("XDG_DATA_HOME");
    // Temporary folders that exist for the lifetime of each test.
    testing::TempDir prefix;
    testing::TempDir home;
};

// A desktop entry named after the id, beside bin, marks an installation, so the data goes to the
// user folder. makeDataFolder creates that folder, and a false result means success.
TEST_F(DataFolderOnDisk, BinBesideItsDesktopEntryIsAnInstallation) {
    testing::writeFile(prefix.path() + "/share/applications/org.example.Wheel.desktop", "");
    const DataFolder folder = locateDataFolder("", prefix.path() + "/bin", "org.example.Wheel");
    EXPECT_EQ(folder.source, DataFolderSource::UserDataFolder);
    EXPECT_EQ(folder.path, home.path() + "/.local/share/Rotafor");

    ASSERT_FALSE(makeDataFolder(folder));
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/.local/share/Rotafor"));
}

// A desktop entry with another name does not count, so bin is kept as a portable copy.
TEST_F(DataFolderOnDisk, BinWithoutTheDesktopEntryIsAPortableCopy) {
    testing::writeFile(prefix.path() + "/share/applications/other.desktop", "");
    const DataFolder folder = locateDataFolder("", prefix.path() + "/bin", "org.example.Wheel");
    EXPECT_EQ(folder.source, DataFolderSource::ProgramFolder);
    EXPECT_EQ(folder.path, prefix.path() + "/bin");
}

// XDG_DATA_HOME names a regular file. The chosen path therefore sits under a file, and creating it
// reports not_a_directory.
TEST_F(DataFolderOnDisk, AnUnusableUserDataFolderSaysWhy) {
    testing::writeFile(home.path() + "/file", "");
    ::setenv("XDG_DATA_HOME", (home.path() + "/file").c_str(), 1);
    testing::writeFile(prefix.path() + "/share/applications/org.example.Wheel.desktop", "");
    const DataFolder folder = locateDataFolder("", prefix.path() + "/bin", "org.example.Wheel");
    EXPECT_EQ(folder.path, home.path() + "/file/Rotafor");
    EXPECT_EQ(makeDataFolder(folder), std::errc::not_a_directory);
}

// A program folder that holds the prize picture folder is taken as the data folder.
// unwritableReason gives no reason for it, but gives no_such_file_or_directory for a path that
// does not exist.
TEST_F(DataFolderOnDisk, ProgramFolderWithItsPrizesIsFoundAsData) {
    std::filesystem::create_directories(prefix.path() + "/stick/奖品图片");
    const DataFolder folder = locateDataFolder("", prefix.path() + "/stick", "org.example.Wheel");
    EXPECT_EQ(folder.path, prefix.path() + "/stick");
    EXPECT_FALSE(unwritableReason(folder));
    EXPECT_EQ(unwritableReason({"/proc/rotafor-none", DataFolderSource::CommandLine}),
              std::errc::no_such_file_or_directory);
}

// Each source adds its own explanation after the path, in full-width parentheses.
TEST_F(DataFolderOnDisk, DescriptionNamesFolderAndReason) {
    EXPECT_EQ(describeDataFolder({"/srv/event", DataFolderSource::CommandLine}),
              "/srv/event（由 --data-dir 指定）");
    EXPECT_EQ(describeDataFolder({"/opt/r", DataFolderSource::ProgramFolder}),
              "/opt/r（程序自己的文件夹）");
    EXPECT_EQ(describeDataFolder({"/h/Rotafor", DataFolderSource::UserDataFolder}),
              "/h/Rotafor（程序所在的文件夹不能写入，或是安装的副本）");
}

}  // namespace
}  // namespace rotafor
