#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "draw/draw_records.h"
#include "framework/dialogs/notices.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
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
    QLineEdit* speed = nullptr;
    QLineEdit* autoStop = nullptr;
    QCheckBox* disableEffects = nullptr;
};

// Starts and stops draws and runs the spin: the highlight moves one prize per tick of the
// spin timer and, on the tick after a stop, lands on the winner, which is then recorded.
class DrawControl : public QObject {
    Q_OBJECT

public:
    static constexpr int kEffectMilliseconds = 3500;

    DrawControl(const DrawStage& stage, draw::PrizeDraw& prizeDraw, services::SoundPlayer& sound,
                std::function<bool()> musicEnabled, QObject* parent = nullptr);

    // The requests of the two centre labels, the auto-stop timer and the draw button.
    void startRequest();
    void stopRequest();
    void toggle();

    // One tick of the spin timer.
    void spinTick();

    bool isRunning() const { return m_running; }
    int currentSlot() const { return m_currentSlot; }
    std::int32_t ticksLeft() const { return m_ticksLeft; }
    QWidget* effectWindow() const { return m_effect; }
    // From the start of a draw until its final tick and its fireworks have ended: notices
    // to the operator wait meanwhile.
    bool isShowing() const;

    // A prize picture was replaced: the picture held for the highlighted slot is stale.
    void forgetSavedPicture() { m_savedPicture.clear(); }

    // Makes the effect window; tests replace it.
    void setEffectFactory(std::function<QWidget*(QWidget* stage)> factory);

signals:
    // A draw has started spinning.
    void drawStarted();
    // After the final tick of a draw; slot 0 when the spin ended without a winner.
    void drawFinished(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void holdNoticesDuringTheShow();
    void startBranch();
    void stopBranch();
    void resetAnimation();
    void finishDraw();
    void endWithoutWinner();
    void showNothingToDraw();
    int pickWinner();
    QByteArray prizePicture(int slot) const;
    PictureBox* slot(int number) const;

    DrawStage m_stage;
    draw::PrizeDraw& m_prizeDraw;
    services::SoundPlayer& m_sound;
    std::function<bool()> m_musicEnabled;
    std::function<QWidget*(QWidget*)> m_effectFactory;

    bool m_running = false;
    std::int32_t m_ticksLeft = 0;
    int m_currentSlot = 0;
    QByteArray m_savedPicture;
    QPointer<QWidget> m_effect;
    std::optional<services::NoticeHold> m_noticeHold;
};

}  // namespace rotafor
