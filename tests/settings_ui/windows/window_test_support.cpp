/*
 * Test helpers for dialog-driven settings tests: an application-wide event filter that answers
 * dialogs by name, a maker of coloured JPEG pictures, and a reader of key=value profile files
 * stored in GBK. ScopedWindowAnswer must be alive before the dialog is shown, because it installs
 * itself on qApp when built and removes itself when destroyed. Its answer runs from a zero-delay
 * timer, so it runs in whatever event loop is turning, such as the dialog's exec().
 */
#include "window_test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "framework/text/gbk.h"

namespace rotafor::testing {

ScopedWindowAnswer::ScopedWindowAnswer(QString name, std::function<void(QDialog&)> act,
                                       int deadlineMs)
    : m_name(std::move(name)), m_act(std::move(act)), m_deadlineMs(deadlineMs) {
    qApp->installEventFilter(this);
}

ScopedWindowAnswer::~ScopedWindowAnswer() {
    qApp->removeEventFilter(this);
}

bool ScopedWindowAnswer::eventFilter(QObject* watched, QEvent* event) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Matching is on the exact objectName, and every Show event counts, so a dialog shown twice is
    // counted and answered twice.
    if (event->type() == QEvent::Show && dialog != nullptr && dialog->objectName() == m_name) {
        ++m_openings;
        // The zero timer runs the act after the Show event has been handled, not inside the
        // filter. The QPointer becomes null if the dialog is destroyed before the timer fires.
        QTimer::singleShot(0, this, [this, window = QPointer<QDialog>(dialog)] {
            if (!window) {
                return;
            }
            m_act(*window);
            // The deadline starts only after the act has run. With the default of 5000 ms, a
            // dialog the act left open is rejected, which makes its exec() return.
            QTimer::singleShot(m_deadlineMs, this, [this, window] {
                if (window && window->isVisible()) {
                    ++m_stuck;
                    qWarning("%s is still open %d ms after the answer: closing it",
                             qPrintable(m_name), m_deadlineMs);
                    window->reject();
                }
            });
        });
    }
    // Returning false lets the Show event still reach the dialog.
    return false;
}

std::array<QByteArray, draw::kSlotCount> samplePictures() {
    std::array<QByteArray, draw::kSlotCount> pictures;
    for (size_t slot = 0; slot < pictures.size(); ++slot) {
        QImage image(100, 40, QImage::Format_RGB32);
        // The hue steps by 45 per slot, so slot 2 gets hue 90 and eight slots get hues 0 to 315.
        image.fill(QColor::fromHsv(static_cast<int>(slot) * 45, 200, 230));
        // The buffer writes straight into pictures[slot], so saving the image fills that element.
        QBuffer buffer(&pictures[slot]);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
    }
    return pictures;
}

QMap<QString, QString> rawItems(const QString& path) {
    QFile file(path);
    QMap<QString, QString> items;
    if (!file.open(QIODevice::ReadOnly)) {
        return items;
    }
    // The whole file is decoded from GBK before it is split. An unreadable file gives an empty
    // map.
    const QString content = QString::fromStdString(text::gbkToUtf8(file.readAll().toStdString()));
    for (QString line : content.split(QLatin1Char('\n'))) {
        // Dropping CR keeps CRLF files from leaving a trailing \r on each value.
        line.remove(QLatin1Char('\r'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines that have no '=' and lines whose key would be empty. Text after
        // the first '=' is kept whole, so "a=b=c" maps a to "b=c". A later duplicate key
        // overwrites the earlier one.
        if (equals > 0) {
            items.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return items;
}

}  // namespace rotafor::testing
