#pragma once

#include <string>
#include <system_error>

namespace rotafor {

// Where config.a, jieguo.a and the pictures live.
enum class DataFolderSource {
    CommandLine,     // --data-dir
    ProgramFolder,   // beside the executable: a portable copy or a build folder
    UserDataFolder,  // $XDG_DATA_HOME/Rotafor, by default ~/.local/share/Rotafor;
                     // %APPDATA%\Rotafor on Windows
};

struct DataFolderFacts {
    std::string commandLineFolder;  // empty when --data-dir was not given
    std::string programFolder;
    bool programFolderWritable = false;
    bool installedProgram = false;  // the program folder is the bin/ of an installation
    std::string xdgDataHome;        // as found in the environment, may be empty or relative
    std::string home;
    // config.a, jieguo.a or the prize pictures stand in the program folder.
    bool programFolderHoldsData = false;
    // Where the system keeps users' program data when it names one (Windows' roaming
    // application data folder); XDG decides when it is empty.
    std::string applicationDataFolder;
};

struct DataFolder {
    std::string path;
    DataFolderSource source = DataFolderSource::ProgramFolder;
};

// The rule alone, without looking at the disk or the environment.
DataFolder chooseDataFolder(const DataFolderFacts& facts);

// Looks at the program folder and the environment, then applies the rule.
DataFolder locateDataFolder(const std::string& commandLineFolder, const std::string& programFolder,
                            const std::string& applicationId);

// Makes the folder when it is missing (the user data folder on first start); the error says
// why it does not exist afterwards.
std::error_code makeDataFolder(const DataFolder& folder);

// Why results and settings cannot be saved in the folder (read-only), or nothing.
std::error_code unwritableReason(const DataFolder& folder);

// One line for --help: the folder and why it was chosen.
std::string describeDataFolder(const DataFolder& folder);

}  // namespace rotafor
