/*
 * Owns a temporary data directory for one test and makes it the program's run directory while the
 * object lives. Settings go through config.a as GBK: writeSettings encodes the text and
 * settingsText decodes it back.
 */
#include "support/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "framework/files/files.h"
#include "framework/text/gbk.h"

namespace rotafor::testing {

DataFolder::DataFolder() {
    services::setRunDirectory(m_dir.path());
}

DataFolder::~DataFolder() {
    // The run directory is reset in this body, which runs before the QTemporaryDir member is
    // destroyed and its folder removed.
    services::setRunDirectory(QString());
}

void DataFolder::writeSettings(const QString& text) const {
    writeFile(QStringLiteral("config.a"),
              QByteArray::fromStdString(text::utf8ToGbk(text.toStdString())));
}

QString DataFolder::settingsText() const {
    QFile file(filePath(QStringLiteral("config.a")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromStdString(text::gbkToUtf8(file.readAll().toStdString()));
}

void DataFolder::copyFixture(const QString& name) const {
    const QString target = filePath(name);
    // On failure QVERIFY returns from this function, so a copy that fails, for example onto an
    // existing file, skips the permission step.
    QVERIFY(QFile::copy(QStringLiteral(ROTAFOR_TEST_FIXTURES "/gbk-install/") + name, target));
    // The copy is made owner read/write whatever the fixture's own permissions, so tests can
    // rewrite it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

void DataFolder::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = filePath(relative);
    // Parent folders are created first. If the open fails, nothing is written and no error is
    // raised.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

}  // namespace rotafor::testing
