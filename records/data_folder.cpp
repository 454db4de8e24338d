#include "records/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "framework/io/system_calls.h"

namespace rotafor {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// XDG asks to ignore a relative XDG_DATA_HOME.
std::string userDataHome(const DataFolderFacts& facts) {
    if (!facts.applicationDataFolder.empty()) {
        return facts.applicationDataFolder;
    }
    if (!facts.xdgDataHome.empty() && facts.xdgDataHome.front() == '/') {
        return facts.xdgDataHome;
    }
    if (facts.home.empty()) {
        return {};
    }
    return facts.home + "/.local/share";
}

// bin/ beside share/applications/<id>.desktop is an installed copy, even when the user
// (root, say) may write into it: its data belongs in the user's folder, not in /usr/bin.
// Something is there, links followed.
bool exists(const std::string& path) {
    io::system::Status status;
    return !io::system::statusOf(path, status) && status.kind != io::system::Kind::Missing;
}

bool isInstalledProgram(const std::string& programFolder, const std::string& applicationId) {
    const auto slash = programFolder.find_last_of('/');
    return slash != std::string::npos && programFolder.substr(slash + 1) == "bin" &&
           exists(programFolder.substr(0, slash + 1) + "share/applications/" + applicationId +
                  ".desktop");
}

}  // namespace

DataFolder chooseDataFolder(const DataFolderFacts& facts) {
    if (!facts.commandLineFolder.empty()) {
        return {facts.commandLineFolder, DataFolderSource::CommandLine};
    }
    if (!facts.installedProgram && (facts.programFolderWritable || facts.programFolderHoldsData)) {
        // A portable copy on a write-protected stick keeps its prizes and pictures; the
        // operator is told that results cannot be saved there.
        return {facts.programFolder, DataFolderSource::ProgramFolder};
    }
    const std::string dataHome = userDataHome(facts);
    if (dataHome.empty()) {
        // Nowhere else to go; the program folder at least gives a clear error on write.
        return {facts.programFolder, DataFolderSource::ProgramFolder};
    }
    return {dataHome + "/Rotafor", DataFolderSource::UserDataFolder};
}

DataFolder locateDataFolder(const std::string& commandLineFolder, const std::string& programFolder,
                            const std::string& applicationId) {
    DataFolderFacts facts;
    facts.commandLineFolder = commandLineFolder;
    facts.programFolder = programFolder;
    facts.programFolderWritable = !io::system::checkFolderWritable(programFolder);
    facts.installedProgram = isInstalledProgram(programFolder, applicationId);
    facts.xdgDataHome = environment("XDG_DATA_HOME");
    facts.home = environment("HOME");
    facts.applicationDataFolder = io::system::applicationDataFolder();
    for (const char* name : {"config.a", "jieguo.a", "奖品图片"}) {
        facts.programFolderHoldsData =
            facts.programFolderHoldsData || exists(programFolder + "/" + name);
    }
    return chooseDataFolder(facts);
}

std::error_code makeDataFolder(const DataFolder& folder) {
    const std::error_code error = io::system::makeFolders(folder.path);
    io::system::Status status;
    (void)io::system::statusOf(folder.path, status);
    if (status.kind == io::system::Kind::Directory) {
        return {};
    }
    return error ? error : std::make_error_code(std::errc::not_a_directory);
}

std::error_code unwritableReason(const DataFolder& folder) {
    return io::system::checkFolderWritable(folder.path);
}

std::string describeDataFolder(const DataFolder& folder) {
    switch (folder.source) {
        case DataFolderSource::CommandLine:
            return folder.path + "（由 --data-dir 指定）";
        case DataFolderSource::ProgramFolder:
            return folder.path + "（程序自己的文件夹）";
        case DataFolderSource::UserDataFolder:
            return folder.path + "（程序所在的文件夹不能写入，或是安装的副本）";
    }
    return folder.path;
}

}  // namespace rotafor
