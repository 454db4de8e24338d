#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "records/settings_store.h"

namespace rotafor::testing {

// A fresh data directory for one test; the program's run directory while it lives.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    settings::SettingsStore store() const { return settings::SettingsStore(path().toStdString()); }

    // Copies a file of the stored installation in tests/fixtures/gbk-install, writable.
    void copyFixture(const QString& name) const;

    // config.a with this text, stored as GBK.
    void writeSettings(const QString& text) const;
    // config.a as text.
    QString settingsText() const;
    // A file below the directory, its folders created as needed.
    void writeFile(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

}  // namespace rotafor::testing
