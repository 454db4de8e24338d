/*
 * Owns a data directory that is the program's run directory while the object lives. Its config.a
 * is written and read as GBK text, and other files are written below it.
 */
#include "support/stage_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/services/files.h"
#include "framework/text/gbk.h"

namespace rotafor::testing {

StageData::StageData() {
    services::setRunDirectory(m_dir.path());
}

StageData::~StageData() {
    // Clearing the run directory on destruction leaves later code with no path into this folder.
    services::setRunDirectory(QString());
}

void StageData::writeSettings(const QString& text) const {
    writeFile(QStringLiteral("config.a"),
              QByteArray::fromStdString(text::utf8ToGbk(text.toStdString())));
}

QString StageData::settingsText() const {
    QFile file(filePath(QStringLiteral("config.a")));
    // A missing or unreadable config.a reads as empty text.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromStdString(text::gbkToUtf8(file.readAll().toStdString()));
}

void StageData::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = filePath(relative);
    // Parent folders are created first. A failed open writes nothing and raises no error.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

}  // namespace rotafor::testing
