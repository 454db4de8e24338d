#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "draw/draw_generator.h"
#include "draw/draw_records.h"
#include "draw/fireworks/firework_effect.h"
#include "framework/dialogs/notices.h"
#include "framework/picture/picture_source.h"

class QPushButton;
class QShortcut;
class QTimer;
class QWidget;

namespace rotafor {
class IntervalTimer;
class PictureBox;
class TransparentLabel;
namespace draw {
class PrizeDraw;
}
namespace services {
class SoundPlayer;
}

// The stage components a draw works with.
struct DrawStage {
    QWidget* stage = nullptr;
    PictureBox* winner = nullptr;
    std::array<PictureBox*, draw::kSlotCount> prizeSlots{};
    TransparentLabel* startLabel = nullptr;
    TransparentLabel* stopLabel = nullptr;
    TransparentLabel* marker = nullptr;
    QPushButton* drawButton = nullptr;  // its caption "开始"/"停止" is the draw state
    IntervalTimer* spinTimer = nullptr;
    IntervalTimer* autoStopTimer = nullptr;
    // The other-settings panel's rolling speed and automatic stop as typed, and its switch
    // that turns the win effects off, read at each draw.
    std::function<QString()> speed;
    std::function<QString()> autoStop;
    std::function<bool()> effectsDisabled;
};

// Starts and stops draws and runs the spin: the highlight moves one prize per tick of the
// spin timer and, on the tick after a stop, lands on the winner, which is then recorded.
class DrawControl : public QObject {
    Q_OBJECT

public:
    // Held from the start of a draw until its show has ended (the stage's other mode holds
    // one through its rounds too): drawUnderWay() is true and notices wait meanwhile.
    struct ShowHold {
        ShowHold();
        ~ShowHold();
        ShowHold(const ShowHold&) = delete;
        ShowHold& operator=(const ShowHold&) = delete;
        services::NoticeHold notices;
    };

    static constexpr int kEffectMilliseconds = fireworks::FireworkEffect::kLengthMilliseconds;
    // With the effects off, the win stays on show at least this long after the final tick.
    static constexpr int kQuietShowMilliseconds = 1000;
    // A stop pressed on the same key or button sooner than this after the start is the
    // press bouncing, not the presenter's stop.
    static constexpr std::uint32_t kBounceMilliseconds = 300;
    // The slowest spin taken: a stop lands on the next step, so the audience waits up to one
    // step for the win, and the fireworks that start with the stop must still be on then.
    static constexpr int kSlowestSpeedMilliseconds = 1000;

    // `clock` times the presses; tests replace it.
    DrawControl(const DrawStage& stage, draw::PrizeDraw& prizeDraw, services::SoundPlayer& sound,
                std::function<bool()> musicEnabled, draw::MillisecondClock& clock,
                QObject* parent = nullptr);

    // The requests of the two centre labels, the auto-stop timer and the draw button.
    void startRequest();
    void stopRequest();
    void toggle();

    // One tick of the spin timer.
    void spinTick();

    bool isRunning() const { return m_running; }
    // From a stop until the win has been on show: the fireworks, or with the effects off
    // (or the stage blacked out) a quiet second after the final tick. Draw requests wait it
    // out, so a bounced stop neither starts a draw nor hides the winner.
    bool isShowingWin() const;
    // Esc: the show ends now (a stop not yet landed still lands).
    void endShow();
    // While blacked out no show plays; blacking out ends the one that plays.
    void setBlackedOut(bool blackedOut);
    int currentSlot() const { return m_currentSlot; }
    std::int32_t ticksLeft() const { return m_ticksLeft; }
    QWidget* effectWindow() const { return m_effect; }
    // From the start of a draw until its win has been on show: notices to the operator
    // wait meanwhile.
    bool isShowing() const;
    // What the operator is told when an action that would change the results or the stage
    // under a landing win is refused while a draw is under way; `action` names it.
    static QString refusalWhileUnderWay(const QString& action);

    // A prize picture was replaced: the picture held for the highlighted slot is stale.
    void forgetSavedPicture() { m_savedPicture = {}; }

    // Makes the effect window; tests replace it.
    void setEffectFactory(std::function<QWidget*(QWidget* stage)> factory);
    void setClock(draw::MillisecondClock& clock) { m_clock = &clock; }
    // Off while the stage draws people: the draw button's presses are not the wheel's.
    void setTakesPresses(bool takes) { m_takesPresses = takes; }
    // Where "nothing can be drawn" is told: the notice gets the text and says whether it told
    // it (on the operator's own screen); else a message box does.
    void setNothingToDrawNotice(std::function<bool(const QString&)> notice) {
        m_nothingToDrawNotice = std::move(notice);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A draw has started spinning.
    void drawStarted();
    // After the final tick of a draw; slot 0 when the spin ended without a winner.
    void drawFinished(int slot);
    // The win show is over: draw requests are taken again.
    void showEnded();
    // A draw came under way (started) or is over (its show has ended): see drawUnderWay().
    void underWayChanged(bool underWay);

private:
    // Where a person's press came from: the draw button (a key, or the control window's
    // button, which clicks it) or the centre label of the wheel.
    enum class Press { None, DrawButton, CentreLabel };
    // Runs `request` for a press from `source`, unless it is a bounce of the press that
    // started the spin.
    void pressed(Press source, void (DrawControl::*request)());
    bool isBounce(Press source);

    void holdNoticesDuringTheShow();
    void startBranch();
    void stopBranch();
    void resetAnimation();
    void finishDraw();
    void startShow();
    void closeEffect();
    void checkShowEnded();
    void endWithoutWinner();
    void endStandingSpin();
    void autoStopDue();
    void showNothingToDraw();
    int pickWinner();
    PictureSource prizePicture(int slot) const;
    PictureBox* slot(int number) const;

    DrawStage m_stage;
    draw::PrizeDraw& m_prizeDraw;
    services::SoundPlayer& m_sound;
    std::function<bool()> m_musicEnabled;
    std::function<QWidget*(QWidget*)> m_effectFactory;
    std::function<bool(const QString&)> m_nothingToDrawNotice;
    draw::MillisecondClock* m_clock;
    Press m_press = Press::None;
    Press m_startedBy = Press::None;
    std::uint32_t m_startedAt = 0;

    bool m_running = false;
    std::int32_t m_ticksLeft = 0;
    int m_currentSlot = 0;
    PictureSource m_savedPicture;
    QPointer<QWidget> m_effect;
    std::optional<ShowHold> m_showHold;
    bool m_takesPresses = true;
    bool m_stopping = false;
    bool m_blackedOut = false;
    bool m_showWasOn = false;
    bool m_autoStopWaits = false;
    // The spin started at a speed of 0 or less: its timer never runs, so no tick lands a win.
    bool m_wheelStill = false;
    QTimer* m_quietShow;
    QShortcut* m_escape;
};

// True while a draw of the program runs or its win is on show: the results, the prizes and
// the layout stay as they are meanwhile, so the landing win counts where it was drawn.
bool drawUnderWay();

}  // namespace rotafor
