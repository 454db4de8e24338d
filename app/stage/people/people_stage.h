#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "draw/draw_control.h"
#include "draw/draw_generator.h"
#include "records/roster/people_night.h"

class QPushButton;
class QTimer;

namespace rotafor {
class PeopleBoard;
class PeoplePage;
namespace services {
class SoundPlayer;
}

// What the people stage works with on the stage window.
struct PeopleStageParts {
    QWidget* stage = nullptr;
    QPushButton* drawButton = nullptr;  // the keys and the control window click it
    std::function<bool()> musicEnabled;
    std::function<bool()> effectsDisabled;
    QWidget* title = nullptr;  // the main title: across the top while people are drawn
};

// The stage's second mode: rounds of people for a prize. At rest it shows the current prize;
// a press starts a round (names roll), the next one stops it: the records draw the round's
// winners, who then stand on the board with the win sound and the fireworks. Presses wait
// while the win is on show, and a stop sooner than the bounce time after the start is the
// start's press bouncing. An absent winner's seat is drawn again alone.
class PeopleStage : public QObject {
    Q_OBJECT

public:
    enum class State { Rest, Rolling, Showing };

    PeopleStage(const PeopleStageParts& parts, settings::LoggedDrawRecords& records,
                services::SoundPlayer& sound, QObject* parent);
    ~PeopleStage() override;

    // On: the page shows and the draw button's presses are rounds of people.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    PeoplePage* page() const { return m_page; }
    PeopleBoard* board() const;
    roster::PeopleNight& night() { return m_night; }
    State state() const { return m_state; }
    int currentSlot() const { return m_slot; }
    // The round on the board (its winners stand there); 0 for none.
    std::int64_t boardRound() const { return m_boardRound; }
    const roster::RoundOutcome& lastOutcome() const { return m_outcome; }
    QString prizeName(int slot) const;

    // Start or stop, as a press of the draw button.
    void toggle();
    // At rest: the prize `slot` (1..8) or the next / previous one with stock left.
    void choosePrize(int slot);
    void stepPrize(int step);
    // The winner on seat `seat` (0-based on the board) is absent: asks, then draws the seat
    // again. Nothing while a round runs or is on show.
    void markAbsent(int seat);
    // Takes the last round back, asking first and for a reason.
    void undoLastRound();
    // Reads the roster and the records again and shows the prize at rest.
    void refresh();

    void setEffectFactory(std::function<QWidget*(QWidget* stage)> factory);
    void setClock(draw::MillisecondClock& clock) { m_pressClock = &clock; }
    void setBlackedOut(bool blackedOut);
    // Where refusals are told: the notice returns whether it told the text (on the operator's
    // own screen); else a message box does.
    void setNotice(std::function<bool(const QString&)> notice) { m_notice = std::move(notice); }

signals:
    void stateChanged(State state);
    // A round is under way (from its start until its show has ended).
    void underWayChanged(bool underWay);
    // The prize shown, its stock or the board's winners changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void clearBoard();
    void stop();
    void startShow();
    void endShow();
    void setState(State state);
    void showCurrentPrize();
    void tell(const QString& text);
    void layOut();
    std::int64_t stockLeft(int slot) const;

    PeopleStageParts m_parts;
    settings::LoggedDrawRecords& m_records;
    services::SoundPlayer& m_sound;
    draw::SteadyMillisecondClock m_clock;
    draw::MillisecondClock* m_pressClock = &m_clock;
    roster::PeopleNight m_night;
    PeoplePage* m_page;
    QTimer* m_quietShow;
    std::function<QWidget*(QWidget*)> m_effectFactory;
    std::function<bool(const QString&)> m_notice;
    QPointer<QWidget> m_effect;
    QRect m_wheelTitle;  // the title's place on the wheel, given back when the wheel returns
    std::optional<DrawControl::ShowHold> m_hold;
    roster::RoundOutcome m_outcome;
    roster::PeopleStage m_standing;
    State m_state = State::Rest;
    bool m_active = false;
    bool m_blackedOut = false;
    int m_slot = 0;
    std::int64_t m_boardRound = 0;
    std::uint32_t m_startedAt = 0;
};

}  // namespace rotafor
