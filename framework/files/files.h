#pragma once

#include <string>

#include <QByteArray>
#include <QList>
#include <QString>

// Paths and whole-file access. Every function also accepts paths written with '\'
// separators (as the settings and callers write them) and treats them as '/'.
// Failures are reported only through the result; a data file that exists but is not read
// is also told to the ignored-file listener (see framework/io/regular_file.h).
//
// A path's QString keeps the system's bytes: bytes that are not UTF-8 (a folder named in
// GBK on another system) stand as U+DC80..U+DCFF and turn back into the same bytes, so any
// folder name reaches every open unchanged. Qt's own file classes would replace them.
namespace rotafor::services {

// The system's bytes as a path text, and back; nativePath(pathFromNative(b)) == b.
QString pathFromNative(const QByteArray& bytes);
QByteArray nativePath(const QString& path);

// A path for the operator's eyes: UTF-8 as it is, other names read as GBK.
QString displayPath(const std::string& bytes);
QString displayPath(const QString& path);

// The directory that holds the data files, without a trailing separator: the
// executable's directory unless setRunDirectory() chose another one. The root
// directory gives "", so appending "/config.a" still yields a valid path.
QString runDirectory();

// Makes `directory` the run directory (used for --data-dir). An empty text returns
// to the executable's directory.
void setRunDirectory(const QString& directory);

// The file name of the executable, without directory.
QString executableName();

// `path` with every '\' turned into '/', except the second byte of a GBK character.
QString toLocalPath(const QString& path);

// The run directory joined with `relative`, which may be written with '\' or '/'
// and may start with a separator: dataPath("\\奖品图片\\1.jpg") is
// runDirectory() + "/奖品图片/1.jpg".
QString dataPath(const QString& relative);

// The picture file of prize slot 1..8 in the data directory.
QString prizePicturePath(int slot);

// The whole file; empty for a missing or unreadable file or an empty path. Only a regular
// file of at most 256 MiB is read (a path starting with ':' names a built-in resource).
QByteArray readFile(const QString& path);

// Creates or truncates the file and writes the parts one after another. An empty
// path writes nothing and gives false.
bool writeFile(const QString& path, const QList<QByteArray>& parts);

// Copies `from` (a regular file of at most 256 MiB) to `to`, replacing an existing `to` in
// one step: when the copy fails, the old destination is left as it was.
bool copyFile(const QString& from, const QString& to);

bool deleteFile(const QString& path);

// Size in bytes of a regular file, -1 when there is no such file.
qint64 fileSize(const QString& path);

// Creates one directory level; false when it exists already or cannot be made.
bool createDirectory(const QString& path);

}  // namespace rotafor::services
