#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/io/write_steps.h"

// A folder the program keeps files of its own in (a cache): it is used only when it is a real
// folder of the user who runs the program, never through a symbolic link, and its files are
// read only when they are regular files of that user, never through a link either. A file is
// replaced by writing a new one under an exclusive temporary name in the folder and renaming
// it into place, so nothing outside the folder is ever written, whatever was put there.
namespace rotafor::io {

class OwnFolder {
public:
    // The folder at `path`; with `create`, a missing folder is made (readable by the user
    // only; the folders above it as usual). Not open when it is missing, a link, not a folder
    // or not the user's own.
    static OwnFolder open(const std::string& path, bool create);

    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder();

    bool isOpen() const { return m_fd >= 0; }

    // A descriptor to read the file `name` (the caller closes it): -1 when it is missing, a
    // link, not a regular file, not the user's own or larger than `limit`. Never waits.
    int openFile(const std::string& name, std::size_t limit) const;
    // Marks the open file as used now (its modification time).
    static void markUsed(int fd);

    struct File {
        std::string name;
        std::uint64_t size = 0;
        std::int64_t usedNs = 0;  // modification time
    };
    // The regular files of the folder, links and everything else left out.
    std::vector<File> files() const;
    void remove(const std::string& name) const;

    // A new file written under a temporary name, put in place of `name` by commit(); removed
    // when it is dropped uncommitted or a write failed.
    class NewFile {
    public:
        NewFile(NewFile&& other) noexcept
            : m_folder(other.m_folder),
              m_folderPath(std::move(other.m_folderPath)),
              m_fd(std::exchange(other.m_fd, -1)),
              m_temporary(std::move(other.m_temporary)),
              m_name(std::move(other.m_name)),
              m_failed(other.m_failed) {}
        NewFile& operator=(NewFile&&) = delete;
        NewFile(const NewFile&) = delete;
        NewFile& operator=(const NewFile&) = delete;
        ~NewFile();
        bool write(std::string_view bytes) {
            m_failed = m_failed || writeBytes(m_fd, bytes);
            return !m_failed;
        }
        bool commit();

    private:
        friend class OwnFolder;
        NewFile(int folder, std::string folderPath, int fd, std::string temporary, std::string name)
            : m_folder(folder),
              m_folderPath(std::move(folderPath)),
              m_fd(fd),
              m_temporary(std::move(temporary)),
              m_name(std::move(name)) {}
        int m_folder;
        std::string m_folderPath;
        int m_fd;
        std::string m_temporary;
        std::string m_name;
        bool m_failed = false;
    };
    std::optional<NewFile> create(const std::string& name) const;

    // Names the temporary files of create() start with.
    static constexpr std::string_view kTemporaryPrefix = ".new-";

private:
    OwnFolder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    std::string m_path;  // Windows reaches the files by their paths
};

}  // namespace rotafor::io
