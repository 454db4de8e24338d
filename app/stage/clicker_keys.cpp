#include "app/stage/clicker_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace rotafor {

ClickerKeys::ClickerKeys(QPushButton* drawButton, QWidget* stage)
    : QObject(stage), m_drawButton(drawButton), m_stage(stage), m_blind(new QWidget(stage)) {
    m_blind->setObjectName(QStringLiteral("黑屏"));
    QPalette black = m_blind->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_blind->setPalette(black);
    m_blind->setAutoFillBackground(true);
    m_blind->hide();
    m_drawButton->installEventFilter(this);
    m_stage->installEventFilter(this);
}

bool ClickerKeys::isDrawKey(int key) {
    switch (key) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Right:
        case Qt::Key_Left:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            return false;
    }
}

bool ClickerKeys::isBlankKey(int key) {
    return key == Qt::Key_B || key == Qt::Key_Period;
}

bool ClickerKeys::isBlanked() const {
    return m_blind->isVisible();
}

void ClickerKeys::toggleBlank() {
    if (isBlanked()) {
        m_blind->hide();
        emit blackedOut(false);
        return;
    }
    m_blind->setGeometry(m_stage->rect());
    m_blind->raise();
    m_blind->show();
    emit blackedOut(true);
}

bool ClickerKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stage) {
        if (event->type() == QEvent::Resize) {
            m_blind->setGeometry(m_stage->rect());
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* press = static_cast<QKeyEvent*>(event);
    const auto modifiers = press->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        return false;
    }
    if (isBlankKey(press->key())) {
        if (!press->isAutoRepeat()) {
            toggleBlank();
        }
        return true;
    }
    if (isBlanked() && (isDrawKey(press->key()) || press->key() == Qt::Key_Space)) {
        if (!press->isAutoRepeat()) {
            toggleBlank();
        }
        return true;
    }
    if (isDrawKey(press->key())) {
        // A held key would start and stop at once.
        if (!press->isAutoRepeat() && m_drawButton->isEnabled()) {
            m_drawButton->click();
        }
        return true;
    }
    return false;
}

}  // namespace rotafor
