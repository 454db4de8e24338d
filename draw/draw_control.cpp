/*
 * Runs a draw on the stage. The draw button toggles, and the centre labels request a start or a
 * stop. A start sets the spin timer from the speed setting and moves the highlight round the slots
 * on each tick. A stop leaves one tick, which lands on a winner chosen by PrizeDraw. That final
 * tick records the win and starts the show, either a fireworks window from the effect factory or a
 * quiet single-shot timer, and showEnded is emitted once neither is on. While a draw is showing, a
 * ShowHold is kept, which counts it in a file-wide counter read by drawUnderWay, and
 * underWayChanged reports each change.
 */
#include "draw/draw_control.h"

#include <QEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "draw/fireworks/firework_effect.h"
#include "draw/prize_draw.h"
#include "framework/audio/sound_player.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/notices.h"
#include "framework/files/failure_reason.h"
#include "framework/files/files.h"
#include "framework/text/numbers.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/transparent_label.h"

namespace rotafor {
namespace {

constexpr int kNoBorder = 0;
constexpr int kRaisedBorder = 2;

const QString kStart = QStringLiteral("开始");
const QString kStop = QStringLiteral("停止");

QString nothingToDrawText() {
    return QStringLiteral(
               "1．如果是第一次运行程序，请先点击右键，选择奖项设置菜单，进行奖项设置！") +
           QStringLiteral("\r\n\r\n") + QString(28, QChar(0x2014)) + QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "2．如果是按奖品数量方式抽奖：奖品已经全部抽完。要继续抽奖，请在“奖项设置”里增加"
               "奖品数量。");
}

// The setting text is parsed, scaled and truncated to int, e.g. "2.5" with scale 1000 gives 2500.
int periodOf(const QString& text, double scale) {
    return text::truncateToInt32(text::toNumber(text.toStdString()) * scale);
}

int g_drawsUnderWay = 0;

}  // namespace

bool drawUnderWay() {
    return g_drawsUnderWay > 0;
}

DrawControl::ShowHold::ShowHold() {
    ++g_drawsUnderWay;
}

DrawControl::ShowHold::~ShowHold() {
    --g_drawsUnderWay;
}

// %1 appears twice in the text, and arg fills both with action.
QString DrawControl::refusalWhileUnderWay(const QString& action) {
    return QStringLiteral(
               "正在抽奖，现在不能%1：这次抽奖的中奖还没有展示完，"
               "等转盘停下、中奖展示结束后再%1。")
        .arg(action);
}

DrawControl::DrawControl(const DrawStage& stage, draw::PrizeDraw& prizeDraw,
                         services::SoundPlayer& sound, std::function<bool()> musicEnabled,
                         draw::MillisecondClock& clock, QObject* parent)
    : QObject(parent),
      m_stage(stage),
      m_prizeDraw(prizeDraw),
      m_sound(sound),
      m_musicEnabled(std::move(musicEnabled)),
      m_effectFactory([](QWidget* owner) { return new fireworks::FireworkEffect(owner); }),
      m_clock(&clock),
      m_quietShow(new QTimer(this)),
      m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), stage.stage)) {
    // The quiet show lasts kQuietShowMilliseconds once, and its end goes to checkShowEnded like
    // the end of a fireworks window.
    m_quietShow->setSingleShot(true);
    m_quietShow->setTimerType(Qt::PreciseTimer);
    m_quietShow->setInterval(kQuietShowMilliseconds);
    connect(m_quietShow, &QTimer::timeout, this, &DrawControl::checkShowEnded);
    // The fireworks take Esc themselves; this one ends the quiet show without them.
    m_escape->setContext(Qt::ApplicationShortcut);
    // Enabled by startShow only for a quiet show, and disabled again by checkShowEnded.
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &DrawControl::endShow);
    connect(m_stage.spinTimer, &QTimer::timeout, this, &DrawControl::spinTick);
    connect(m_stage.autoStopTimer, &QTimer::timeout, this, &DrawControl::autoStopDue);
    // The button toggles either way; each label only starts or only stops, and only on the left
    // button.
    connect(m_stage.drawButton, &QPushButton::clicked, this,
            [this] { pressed(Press::DrawButton, &DrawControl::toggle); });
    connect(m_stage.startLabel, &TransparentLabel::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            pressed(Press::CentreLabel, &DrawControl::startRequest);
        }
    });
    connect(m_stage.stopLabel, &TransparentLabel::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            pressed(Press::CentreLabel, &DrawControl::stopRequest);
        }
    });
}

// m_press holds the source only during the request, so startBranch can note who started; calls
// from elsewhere then see None.
void DrawControl::pressed(Press source, void (DrawControl::*request)()) {
    if (!m_takesPresses || isBounce(source)) {
        return;
    }
    m_press = source;
    (this->*request)();
    m_press = Press::None;
}

// A second press from the same source within kBounceMilliseconds of the start is dropped, so a
// double click cannot start and at once stop the spin; a press from the other source still counts.
bool DrawControl::isBounce(Press source) {
    // Unsigned, so that the clock's wrap-around gives the right difference.
    return m_running && source == m_startedBy && m_clock->now() - m_startedAt < kBounceMilliseconds;
}

void DrawControl::setEffectFactory(std::function<QWidget*(QWidget*)> factory) {
    m_effectFactory = std::move(factory);
}

// number is 1-based: slot(1) is prizeSlots[0].
PictureBox* DrawControl::slot(int number) const {
    return m_stage.prizeSlots[static_cast<size_t>(number - 1)];
}

PictureSource DrawControl::prizePicture(int number) const {
    // One stat() per tick: an unchanged file is the same picture, already decoded.
    return PictureSource::file(services::prizePicturePath(number));
}

// Acts only when the button shows kStart, so a request during a spin does nothing.
void DrawControl::startRequest() {
    if (m_stage.drawButton->text() == kStart) {
        toggle();
    }
}

// The auto-stop period is cleared whether or not the button toggled.
void DrawControl::stopRequest() {
    if (m_stage.drawButton->text() == kStop) {
        toggle();
    }
    m_stage.autoStopTimer->setPeriod(0);
}

// While a win is still showing, both directions are blocked. The candidates are rebuilt on a stop
// as well, so stocks changed during the spin are seen; with none, the winner box is hidden again
// and nothing toggles.
void DrawControl::toggle() {
    if (isShowingWin()) {
        return;
    }
    m_stage.winner->show();
    const QString autoStop = m_stage.autoStop();
    // Any auto-stop other than "0" is read as seconds, e.g. "3" gives a period of 3000.
    if (autoStop != QLatin1String("0")) {
        m_stage.autoStopTimer->setPeriod(periodOf(autoStop, 1000.0));
    }
    // Deleting null does nothing, so this is harmless with no effect window.
    delete m_effect.data();

    if (m_prizeDraw.buildCandidates() == 0) {
        m_stage.winner->hide();
        showNothingToDraw();
        return;
    }
    m_stage.startLabel->hide();
    m_stage.stopLabel->show();
    m_running = !m_running;
    if (m_running) {
        startBranch();
    } else {
        stopBranch();
    }
    // Taken after either branch, so the hold follows the button state just set.
    holdNoticesDuringTheShow();
}

// The draw counts as shown while the button reads kStop (spinning), while it is disabled
// (stopping), or while a win is on show.
bool DrawControl::isShowing() const {
    return m_stage.drawButton->text() == kStop || !m_stage.drawButton->isEnabled() ||
           isShowingWin();
}

// Emits underWayChanged only when the hold is taken or dropped, so repeated calls emit nothing.
void DrawControl::holdNoticesDuringTheShow() {
    const bool wasHeld = m_showHold.has_value();
    if (isShowing()) {
        if (!m_showHold) {
            m_showHold.emplace();
        }
    } else {
        m_showHold.reset();
    }
    if (wasHeld != m_showHold.has_value()) {
        emit underWayChanged(m_showHold.has_value());
    }
}

void DrawControl::autoStopDue() {
    if (m_blackedOut && m_running) {
        // Nobody sees the stage: the stop waits until it is back, so the win lands in view.
        m_autoStopWaits = true;
        m_stage.autoStopTimer->setPeriod(0);
        return;
    }
    stopRequest();
}

void DrawControl::showNothingToDraw() {
    // A notice hook that returns true has shown the text itself; otherwise, or with no hook, a
    // message box shows it.
    if (m_nothingToDrawNotice && m_nothingToDrawNotice(nothingToDrawText())) {
        return;
    }
    services::messageBox(nothingToDrawText(), services::MessageBoxStyle::IconInformation,
                         QStringLiteral("Rotafor信息提示"));
}

// The start's source and time feed isBounce. A speed of 0 or less sets m_wheelStill, which makes
// stopBranch end at once. resetAnimation runs before the new saved picture is taken, so an earlier
// draw's highlighted slot gets its picture back.
void DrawControl::startBranch() {
    m_startedBy = m_press;
    m_startedAt = m_clock->now();
    m_autoStopWaits = false;
    m_stage.drawButton->setText(kStop);
    if (m_musicEnabled()) {
        m_sound.playMusic(services::dataPath(QStringLiteral("\\wav\\bjyy.mp3")), -1);
    }
    resetAnimation();
    const int period = periodOf(m_stage.speed(), 1.0);
    m_wheelStill = period <= 0;
    m_stage.spinTimer->setPeriod(period);
    slot(1)->setBorderStyle(kRaisedBorder);
    m_savedPicture = slot(draw::kSlotCount)->pictureSource();
    // Counts down in spinTick; if it reaches 0 with no stop, the spin ends like a stop.
    m_ticksLeft = m_prizeDraw.spinTicks();
    m_stage.winner->setPicture(QByteArray());
    emit drawStarted();
}

// m_currentSlot 0 means no slot is highlighted, so there is nothing to restore.
void DrawControl::resetAnimation() {
    if (m_currentSlot != 0) {
        slot(m_currentSlot)->setPicture(m_savedPicture);
    }
    m_currentSlot = 0;
    m_ticksLeft = 0;
    m_savedPicture = {};
}

// m_ticksLeft of 1 makes the next spinTick the final one. m_showWasOn lets checkShowEnded emit
// showEnded once the show is over. With effects disabled or the stage blacked out, no window
// opens, and startShow runs the quiet timer instead.
void DrawControl::stopBranch() {
    m_ticksLeft = 1;
    m_sound.stopAll();
    m_autoStopWaits = false;
    if (m_wheelStill) {
        // A speed of 0 or less: the wheel never moved, and no tick will come to land a win.
        endStandingSpin();
        return;
    }
    m_stage.drawButton->setEnabled(false);
    m_stopping = true;
    m_showWasOn = true;
    if (m_stage.effectsDisabled() || m_blackedOut) {
        return;
    }
    // The filter lets eventFilter see the window hidden by Esc. destroyed is queued, so
    // checkShowEnded runs from the event loop after the window is gone.
    m_effect = m_effectFactory(m_stage.stage);
    m_effect->installEventFilter(this);
    connect(m_effect, &QObject::destroyed, this, &DrawControl::checkShowEnded,
            Qt::QueuedConnection);
    m_effect->show();
    holdNoticesDuringTheShow();
    // The final tick runs meanwhile; the window goes with its own timer, so a later draw's
    // window never goes with this one's time.
    QTimer::singleShot(kEffectMilliseconds, m_effect,
                       [effect = m_effect] { delete effect.data(); });
}

// m_stopping covers the time from the stop to the final tick; after that, the quiet timer or a
// visible effect window keeps the win on show.
bool DrawControl::isShowingWin() const {
    return m_stopping || m_quietShow->isActive() || (m_effect != nullptr && m_effect->isVisible());
}

// Called by finishDraw; without a visible fireworks window the quiet timer runs and Esc can end it
// early.
void DrawControl::startShow() {
    m_stopping = false;
    if (m_effect == nullptr || !m_effect->isVisible()) {
        m_quietShow->start();
        m_escape->setEnabled(true);
    }
}

// The filter is removed first, so eventFilter does not act on a window being deleted here.
void DrawControl::closeEffect() {
    if (m_effect != nullptr) {
        m_effect->removeEventFilter(this);
        delete m_effect.data();
    }
}

// Ends either kind of show at once, then lets checkShowEnded report it.
void DrawControl::endShow() {
    m_quietShow->stop();
    closeEffect();
    checkShowEnded();
}

// Blacking out ends any show at once; coming back performs an automatic stop that fell due
// meanwhile.
void DrawControl::setBlackedOut(bool blackedOut) {
    m_blackedOut = blackedOut;
    if (blackedOut) {
        m_quietShow->stop();
        closeEffect();
        // A stop not yet landed keeps its quiet second after the final tick.
        checkShowEnded();
    } else if (m_autoStopWaits) {
        m_autoStopWaits = false;
        stopRequest();
    }
}

// The hold is refreshed first; showEnded goes out once per shown win, when m_showWasOn is set and
// nothing is showing any more.
void DrawControl::checkShowEnded() {
    holdNoticesDuringTheShow();
    if (!m_showWasOn || isShowingWin()) {
        return;
    }
    m_showWasOn = false;
    m_escape->setEnabled(false);
    emit showEnded();
}

bool DrawControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_effect && event->type() == QEvent::Hide) {
        // Esc closed the fireworks; a hidden window's Esc must not stand beside the quiet one.
        m_effect->removeEventFilter(this);
        // deleteLater rather than delete, since the window is still handling its own Hide event.
        m_effect->deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

int DrawControl::pickWinner() {
    const int winner = m_prizeDraw.select();
    // Read after select, so the marker follows this selection.
    m_stage.marker->setVisible(m_prizeDraw.markerArmed());
    return winner;
}

void DrawControl::spinTick() {
    --m_ticksLeft;
    if (m_ticksLeft == 0) {
        m_stage.startLabel->show();
        m_stage.stopLabel->hide();
    }
    // The highlight wraps round: from kSlotCount it goes to 1 with previous kSlotCount, and from 0
    // after a reset it goes to 1.
    m_currentSlot = m_currentSlot % draw::kSlotCount + 1;
    const int previous = m_currentSlot == 1 ? draw::kSlotCount : m_currentSlot - 1;

    if (m_running && m_ticksLeft == 0) {
        // A spin nobody stopped: it ends like a stop, with a winner among the candidates
        // as they are now.
        m_running = false;
        m_sound.stopAll();
        if (m_prizeDraw.buildCandidates() == 0) {
            m_currentSlot = previous;
            endWithoutWinner();
            return;
        }
    }
    // A stopped draw lands on the chosen winner instead of the next slot, so the highlight may
    // jump.
    if (!m_running) {
        const int winner = pickWinner();
        if (winner == 0) {
            // The candidates ran out while stopping (the stocks were changed meanwhile).
            m_currentSlot = previous;
            endWithoutWinner();
            return;
        }
        m_currentSlot = winner;
    }

    // The slot left behind gets its prize picture back from its file; the current slot is blanked,
    // and its picture moves to the winner box.
    PictureBox* left = slot(previous);
    left->setBorderStyle(kNoBorder);
    left->setPicture(prizePicture(previous));

    PictureBox* current = slot(m_currentSlot);
    current->setBorderStyle(kRaisedBorder);
    m_savedPicture = current->pictureSource();
    current->setPicture(QByteArray());
    m_stage.winner->setPicture(m_savedPicture);

    if (m_ticksLeft != 0) {
        return;
    }
    finishDraw();
    holdNoticesDuringTheShow();
}

// The controls are reset before the record is attempted, and the show starts even when the record
// is refused; NumbersUsedUp gets its own message, and any other refusal shows its reason and the
// results file.
void DrawControl::finishDraw() {
    m_stage.drawButton->setText(kStart);
    m_stage.drawButton->setEnabled(true);
    m_stage.spinTimer->setPeriod(0);
    slot(m_currentSlot)->setPicture(m_savedPicture);
    m_sound.playWinSound();
    if (const auto error = m_prizeDraw.recordWin(m_currentSlot);
        error == draw::RecordRefusal::NumbersUsedUp) {
        services::messageBox(
            QStringLiteral("中奖序号已经用到最大的 999999999999 号，这次中奖（第%1号奖品）"
                           "未能记入中奖结果，请手工记下！\r\n请在右键菜单“新活动”开始新的"
                           "活动，序号从 1 重新开始。")
                .arg(m_currentSlot),
            services::MessageBoxStyle::IconExclamation, QStringLiteral("Rotafor信息提示"));
    } else if (error) {
        services::messageBox(
            QStringLiteral("这次中奖（第%1号奖品）未能记入中奖结果，"
                           "请手工记下！\r\n原因：%2\r\n文件：%3")
                .arg(m_currentSlot)
                .arg(services::failureReason(error))
                .arg(services::displayPath(services::dataPath(QStringLiteral("jieguo.a")))),
            services::MessageBoxStyle::IconExclamation, QStringLiteral("Rotafor信息提示"));
    }
    startShow();
    emit drawFinished(m_currentSlot);
}

// With a speed of 0 or less no tick ran, so nothing is recorded, no show starts and drawFinished
// reports 0.
void DrawControl::endStandingSpin() {
    m_ticksLeft = 0;
    slot(1)->setBorderStyle(kNoBorder);
    m_stage.drawButton->setText(kStart);
    m_stage.drawButton->setEnabled(true);
    m_stage.autoStopTimer->setPeriod(0);
    m_stage.startLabel->show();
    m_stage.stopLabel->hide();
    m_stage.winner->hide();
    holdNoticesDuringTheShow();
    services::postNotice(
        QStringLiteral("滚动速度是“%1”（0或以下），转盘没有转动，这次没有抽奖。\r\n"
                       "请在右键菜单“其它设置”里把滚动速度改为1到%2毫秒。")
            .arg(m_stage.speed())
            .arg(kSlowestSpeedMilliseconds));
    emit drawFinished(0);
}

// m_stopping is cleared before endShow, so isShowingWin can turn false and checkShowEnded may emit
// showEnded; the draw then reports 0.
void DrawControl::endWithoutWinner() {
    m_stopping = false;
    endShow();
    slot(m_currentSlot)->setPicture(m_savedPicture);
    m_stage.drawButton->setText(kStart);
    m_stage.drawButton->setEnabled(true);
    m_stage.spinTimer->setPeriod(0);
    m_stage.autoStopTimer->setPeriod(0);
    m_stage.winner->hide();
    holdNoticesDuringTheShow();
    showNothingToDraw();
    emit drawFinished(0);
}

}  // namespace rotafor
