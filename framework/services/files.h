#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Paths and whole-file access. Every function also accepts paths written with '\'
// separators (as the settings and callers write them) and treats them as '/'.
// Failures are reported only through the result.
namespace rotafor::services {

// The directory that holds the data files, without a trailing separator: the
// executable's directory unless setRunDirectory() chose another one. The root
// directory gives "", so appending "/config.a" still yields a valid path.
QString runDirectory();

// Makes `directory` the run directory (used for --data-dir). An empty text returns
// to the executable's directory.
void setRunDirectory(const QString& directory);

// The file name of the executable, without directory.
QString executableName();

// `path` with every '\' turned into '/'.
QString toLocalPath(const QString& path);

// The run directory joined with `relative`, which may be written with '\' or '/'
// and may start with a separator: dataPath("\\奖品图片\\1.jpg") is
// runDirectory() + "/奖品图片/1.jpg".
QString dataPath(const QString& relative);

// The whole file; empty for a missing or unreadable file or an empty path.
// The picture file of prize slot 1..8 in the data directory.
QString prizePicturePath(int slot);

QByteArray readFile(const QString& path);

// Creates or truncates the file and writes the parts one after another. An empty
// path writes nothing and gives false.
bool writeFile(const QString& path, const QList<QByteArray>& parts);

// Copies `from` to `to`, replacing an existing `to` in one step: when the copy
// fails, the old destination is left as it was.
bool copyFile(const QString& from, const QString& to);

bool deleteFile(const QString& path);

// Size in bytes of a regular file, -1 when there is no such file.
qint64 fileSize(const QString& path);

// Creates one directory level; false when it exists already or cannot be made.
bool createDirectory(const QString& path);

}  // namespace rotafor::services
