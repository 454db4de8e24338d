/*
 * Resolves data paths against a run directory and reads, writes, copies and deletes whole files.
 * The run directory is a function-local static: setRunDirectory fills it with a cleaned absolute
 * path, and runDirectory falls back to the executable's directory when it is unset. dataPath joins
 * relative names onto it. Every path goes through toLocalPath before it reaches the file system.
 */
#include "framework/services/files.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rotafor::services {
namespace {

std::optional<QString>& chosenRunDirectory() {
    // nullopt means no directory was chosen.
    static std::optional<QString> directory;
    return directory;
}

QString withoutTrailingSeparator(QString directory) {
    // The root "/" becomes "", so appending "/x" still gives "/x".
    while (directory.endsWith(QLatin1Char('/'))) {
        directory.chop(1);
    }
    return directory;
}

}  // namespace

QString runDirectory() {
    if (const auto& chosen = chosenRunDirectory()) {
        return *chosen;
    }
    return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
}

void setRunDirectory(const QString& directory) {
    if (directory.isEmpty()) {
        chosenRunDirectory().reset();
        return;
    }
    // A relative text is resolved against the current working directory, and cleanPath removes "."
    // and ".." parts.
    const QString absolute = QFileInfo(toLocalPath(directory)).absoluteFilePath();
    chosenRunDirectory() = withoutTrailingSeparator(QDir::cleanPath(absolute));
}

QString executableName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString toLocalPath(const QString& path) {
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return local;
}

QString dataPath(const QString& relative) {
    QString local = toLocalPath(relative);
    // "\\a\\b" becomes "a/b" here and is then joined with exactly one '/'.
    while (local.startsWith(QLatin1Char('/'))) {
        local.remove(0, 1);
    }
    return runDirectory() + QLatin1Char('/') + local;
}

QString prizePicturePath(int slot) {
    return dataPath(QStringLiteral("\\奖品图片\\%1.jpg").arg(slot));
}

QByteArray readFile(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    QFile file(toLocalPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

bool writeFile(const QString& path, const QList<QByteArray>& parts) {
    if (path.isEmpty()) {
        return false;
    }
    QFile file(toLocalPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    for (const QByteArray& part : parts) {
        // Stops at the first part written short; what was written before it stays in the file.
        if (file.write(part) != part.size()) {
            return false;
        }
    }
    return file.flush();
}

bool copyFile(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty()) {
        return false;
    }
    QFile source(toLocalPath(from));
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    // QSaveFile writes to a temporary file, and only commit() replaces the destination; any early
    // return discards it.
    QSaveFile destination(toLocalPath(to));
    if (!destination.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Copying in 1 MiB chunks bounds memory for large files.
    constexpr qint64 kChunkSize = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunkSize);
        // An empty chunk counts as a failure only when the source reports an error.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            return false;
        }
        if (destination.write(chunk) != chunk.size()) {
            return false;
        }
    }
    return destination.commit();
}

bool deleteFile(const QString& path) {
    return !path.isEmpty() && QFile::remove(toLocalPath(path));
}

qint64 fileSize(const QString& path) {
    const QFileInfo info(toLocalPath(path));
    // Directories and other non-regular entries also give -1.
    return !path.isEmpty() && info.isFile() ? info.size() : -1;
}

bool createDirectory(const QString& path) {
    // mkdir makes only the last level; a missing parent fails.
    return !path.isEmpty() && QDir().mkdir(toLocalPath(path));
}

}  // namespace rotafor::services
