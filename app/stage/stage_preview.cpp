/*
 * A label that shows a scaled picture of the stage. Two flags drive it. m_stageChanged is set by
 * the stage's UpdateRequest events. m_stateChanged is set by the draw control's signals and by
 * showing the label. schedule() starts a single-shot timer that keeps pictures at least
 * kMinimumIntervalMilliseconds apart. takePicture() checks wanted() again, clears both flags and
 * renders the stage.
 */
#include "app/stage/stage_preview.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "draw/draw_control.h"

namespace rotafor {

StagePreview::StagePreview(QWidget& stage, const DrawControl& control, QWidget* parent)
    : QLabel(parent), m_stage(stage), m_control(control), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("控制_预览"));
    setAlignment(Qt::AlignCenter);
    setFixedWidth(kWidth);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &StagePreview::takePicture);
    // Every repaint of the stage or of anything on it asks the stage's window for an update.
    m_stage.installEventFilter(this);
    connect(&control, &DrawControl::drawStarted, this, &StagePreview::refreshSoon);
    connect(&control, &DrawControl::drawFinished, this, &StagePreview::refreshSoon);
    connect(&control, &DrawControl::showEnded, this, &StagePreview::refreshSoon);
}

QImage StagePreview::pictureOf(QWidget& stage, int width) {
    if (stage.width() <= 0 || stage.height() <= 0) {
        return {};
    }
    // Keeps the stage's proportions: a 1920×1080 stage at width 320 gives 180 rows. At least 1.
    const int height = std::max(1, width * stage.height() / stage.width());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled so the stage, drawn in its own coordinates, fills the picture exactly.
    painter.scale(static_cast<double>(width) / stage.width(),
                  static_cast<double>(height) / stage.height());
    stage.render(&painter, QPoint(), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}

void StagePreview::refreshSoon() {
    m_stateChanged = true;
    schedule();
}

void StagePreview::setBlackedOut(bool on) {
    // A repeated call changes nothing.
    if (on == m_blackedOut) {
        return;
    }
    m_blackedOut = on;
    if (!on) {
        refreshSoon();
        return;
    }
    // A pending picture would replace the black one.
    m_timer->stop();
    // The black picture keeps the stage's proportions; a stage of zero width gives one row.
    const int height = m_stage.width() > 0 ? kWidth * m_stage.height() / m_stage.width() : 0;
    QImage black(kWidth, std::max(1, height), QImage::Format_RGB32);
    black.fill(Qt::black);
    setPixmap(QPixmap::fromImage(black));
}

bool StagePreview::eventFilter(QObject* watched, QEvent* event) {
    // The event is only watched: the base result lets it reach the stage as usual.
    if (watched == &m_stage && event->type() == QEvent::UpdateRequest) {
        m_stageChanged = true;
        schedule();
    }
    return QLabel::eventFilter(watched, event);
}

void StagePreview::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    m_stateChanged = true;
    schedule();
}

bool StagePreview::atRest() const {
    return !m_control.isRunning() && !m_control.isShowingWin();
}

bool StagePreview::wanted() const {
    // From the stop until the fireworks are over the stage's frames go to the show: the
    // draw's state is pictured once the show has ended.
    if (m_blackedOut || !isVisible() || m_control.isShowingWin()) {
        return false;
    }
    // A state change is pictured even during a spin; a repaint of the stage only at rest.
    return m_stateChanged || (m_stageChanged && atRest());
}

void StagePreview::schedule() {
    // A running timer will take the picture anyway: takePicture reads both flags when it fires.
    if (m_timer->isActive() || !wanted()) {
        return;
    }
    // Before the first picture there is no wait. With the last picture 100 ms ago, the timer waits
    // 250 - 100 = 150 ms.
    const qint64 since =
        m_sinceLast.isValid() ? m_sinceLast.elapsed() : kMinimumIntervalMilliseconds;
    m_timer->start(static_cast<int>(std::max<qint64>(0, kMinimumIntervalMilliseconds - since)));
}

void StagePreview::takePicture() {
    // Things may have changed during the wait. The flags stay set, so a later schedule() still
    // takes the picture.
    if (!wanted()) {
        return;
    }
    m_stateChanged = false;
    m_stageChanged = false;
    setPixmap(QPixmap::fromImage(pictureOf(m_stage)));
    ++m_pictures;
    m_sinceLast.start();
}

}  // namespace rotafor
