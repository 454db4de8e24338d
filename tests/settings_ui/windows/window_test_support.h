#pragma once

#include <array>
#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QObject>
#include <QString>

#include "records/settings_store.h"
#include "support/data_folder.h"

namespace rotafor::testing {

// While it lives, acts on every window named `name` from inside its exec(), as soon as the
// window has been shown, and counts the windows seen. A window still open `deadlineMs` after
// the act is closed (rejected) and counted as stuck, so a test whose window never closes
// fails instead of waiting for ever.
class ScopedWindowAnswer : public QObject {
    Q_OBJECT

public:
    ScopedWindowAnswer(QString name, std::function<void(QDialog&)> act, int deadlineMs = 5000);
    ~ScopedWindowAnswer() override;

    int openings() const { return m_openings; }
    int stuck() const { return m_stuck; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_name;
    std::function<void(QDialog&)> m_act;
    int m_deadlineMs;
    int m_openings = 0;
    int m_stuck = 0;
};

// The settings store of the fixture: password "春节快乐abc", counts 1,0,3,7,12,(empty),20,41.
inline const QString kFixturePassword = QStringLiteral("春节快乐abc");

// Eight small JPEG pictures, each of its own colour.
std::array<QByteArray, draw::kSlotCount> samplePictures();

// key -> value exactly as written in a GBK profile file, blanks and all.
QMap<QString, QString> rawItems(const QString& path);

}  // namespace rotafor::testing
