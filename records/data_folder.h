#pragma once

#include <string>

namespace rotafor {

// Where config.a, jieguo.a and the pictures live.
enum class DataFolderSource {
    CommandLine,     // --data-dir
    ProgramFolder,   // beside the executable: a portable copy or a build folder
    UserDataFolder,  // $XDG_DATA_HOME/Rotafor, by default ~/.local/share/Rotafor
};

struct DataFolderFacts {
    std::string commandLineFolder;  // empty when --data-dir was not given
    std::string programFolder;
    bool programFolderWritable = false;
    bool installedProgram = false;  // the program folder is the bin/ of an installation
    std::string xdgDataHome;        // as found in the environment, may be empty or relative
    std::string home;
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

// True when the folder exists afterwards; the user data folder is made on first start.
bool makeDataFolder(const DataFolder& folder);

// One line for --help: the folder and why it was chosen.
std::string describeDataFolder(const DataFolder& folder);

}  // namespace rotafor
