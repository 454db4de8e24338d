/*
 * Runs rounds of people as a three-state machine: Rest, Rolling and Showing. At rest, refresh()
 * reloads the roster and records through the PeopleNight and settles which prize slot is shown. A
 * draw-button press calls start(), which rolls names on the board; the next press calls stop(),
 * which has the night draw the winners, stands them on the board and begins the show. The show
 * ends on the quiet timer or when the effect widget is destroyed; endShow then returns to Rest and
 * refreshes. While at rest with a round on the board, an absent winner can be redrawn or the last
 * round undone, each only after confirmation.
 */
#include "app/stage/people/people_stage.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include "app/stage/people/people_board.h"
#include "app/stage/people/people_page.h"
#include "draw/fireworks/firework_effect.h"
#include "framework/audio/sound_player.h"
#include "framework/dialogs/input_box.h"
#include "framework/dialogs/message_box.h"
#include "framework/files/files.h"

namespace rotafor {
namespace {

const QString kStart = QStringLiteral("开始");
const QString kStop = QStringLiteral("停止");
const QString kCaption = QStringLiteral("Rotafor信息提示");

// The std::string is read as UTF-8.
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

NameCard cardOf(const roster::Person& person) {
    return {text(person.name), text(person.id), text(person.department)};
}

std::vector<NameCard> cardsOf(const std::vector<roster::Seat>& seats) {
    std::vector<NameCard> cards;
    for (const roster::Seat& seat : seats) {
        cards.push_back(cardOf(seat.person));
    }
    return cards;
}

// Asks with OK and Cancel, Cancel the default.
bool confirmed(const QString& question, const QString& caption) {
    return services::messageBox(question,
                                services::MessageBoxStyle::OkCancel |
                                    services::MessageBoxStyle::IconQuestion |
                                    services::MessageBoxStyle::DefaultButton2,
                                caption) == services::MessageBoxButton::Ok;
}

}  // namespace

PeopleStage::PeopleStage(const PeopleStageParts& parts, settings::LoggedDrawRecords& records,
                         services::SoundPlayer& sound, QObject* parent)
    : QObject(parent),
      m_parts(parts),
      m_records(records),
      m_sound(sound),
      m_night(records, m_clock),
      m_page(new PeoplePage(parts.stage)),
      m_quietShow(new QTimer(this)),
      m_effectFactory([](QWidget* owner) { return new fireworks::FireworkEffect(owner); }) {
    // The page stays hidden until setActive(true).
    m_page->hide();
    // The quiet timer stands in for the effect when effects are off or the stage is blacked out;
    // its timeout ends the show.
    m_quietShow->setSingleShot(true);
    m_quietShow->setInterval(DrawControl::kQuietShowMilliseconds);
    connect(m_quietShow, &QTimer::timeout, this, &PeopleStage::endShow);
    // The draw button is shared with the wheel, so its clicks count as rounds only while this
    // stage is active.
    connect(m_parts.drawButton, &QPushButton::clicked, this, [this] {
        if (m_active) {
            toggle();
        }
    });
    // Clicking a card on the board has the same effect as marking that seat absent.
    connect(board(), &PeopleBoard::cardClicked, this, &PeopleStage::markAbsent);
    // Watches the stage for resizes so the page can be laid out again.
    m_parts.stage->installEventFilter(this);
}

PeopleStage::~PeopleStage() = default;

PeopleBoard* PeopleStage::board() const {
    return m_page->board();
}

void PeopleStage::setActive(bool active) {
    // A repeated call is ignored, so m_wheelTitle is never overwritten with the people layout's
    // title geometry.
    if (active == m_active) {
        return;
    }
    m_active = active;
    m_page->setVisible(active);
    if (active) {
        // The title's wheel geometry is saved before layOut moves it.
        m_wheelTitle = m_parts.title->geometry();
        layOut();
        refresh();
    } else {
        m_parts.title->setGeometry(m_wheelTitle);
    }
}

void PeopleStage::layOut() {
    const QSize stage = m_parts.stage->size();
    const int band = peopleTitleBand(stage.height());
    // Uses the same margin formula as PeoplePage::layOut, so the title lines up with the page
    // below it.
    const int margin = std::max(6, stage.width() / 60);
    m_parts.title->setGeometry(margin, 0, stage.width() - 2 * margin, band);
    m_parts.title->raise();
    m_page->layOut(stage, band);
}

bool PeopleStage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_parts.stage && event->type() == QEvent::Resize && m_active) {
        layOut();
    }
    // Only watches the event and never consumes it.
    return QObject::eventFilter(watched, event);
}

void PeopleStage::setEffectFactory(std::function<QWidget*(QWidget*)> factory) {
    m_effectFactory = std::move(factory);
}

std::int64_t PeopleStage::stockLeft(int slot) const {
    // An out-of-range slot, including 0 for none, counts as having no stock, so stockLeft(m_slot)
    // <= 0 needs no separate slot check.
    if (slot < 1 || slot > draw::kSlotCount) {
        return 0;
    }
    return m_standing.stockLeft[static_cast<size_t>(slot - 1)];
}

QString PeopleStage::prizeName(int slot) const {
    return text(m_records.settings().prizeName(slot));
}

void PeopleStage::refresh() {
    // While a round rolls or is on show, nothing is reloaded, so the slot and standing stay those
    // of that round.
    if (m_state != State::Rest) {
        return;
    }
    // A load error counts only when the roster is empty. In that case no prize is shown and the
    // note carries the error.
    if (const auto error = m_night.load(); error && m_night.roster().empty()) {
        m_standing = {};
        m_slot = 0;
        m_page->showPrize(0, QString(), 0);
        m_page->setNote(text(error.message()));
        emit changed();
        return;
    }
    m_standing = m_night.stage();
    // The operator's choice stands while its prize has stock left, and the prize of the
    // winners on the board while they stand there.
    if (stockLeft(m_slot) <= 0 && m_boardRound == 0) {
        // Otherwise the night's own current slot is shown.
        m_slot = m_standing.currentSlot;
    }
    showCurrentPrize();
}

void PeopleStage::showCurrentPrize() {
    m_page->showPrize(m_slot, m_slot > 0 ? prizeName(m_slot) : QString(), stockLeft(m_slot));
    emit changed();
}

void PeopleStage::choosePrize(int slot) {
    // Picking the current slot again is ignored, so it does not clear the board.
    if (m_state != State::Rest || slot < 1 || slot > draw::kSlotCount || slot == m_slot) {
        return;
    }
    m_slot = slot;
    // The board's winners are of the prize before.
    clearBoard();
    showCurrentPrize();
}

void PeopleStage::stepPrize(int step) {
    if (m_state != State::Rest) {
        return;
    }
    for (int i = 1; i <= draw::kSlotCount; ++i) {
        // Adding kSlotCount before the second modulo turns a negative remainder into a valid slot.
        // If kSlotCount is 8, m_slot 1 with step -1 and i 1 gives ((-1 % 8) + 8) % 8 + 1, which is
        // slot 8. The last try, i = kSlotCount, lands back on m_slot, which choosePrize ignores.
        const int slot =
            ((m_slot - 1 + step * i) % draw::kSlotCount + draw::kSlotCount) % draw::kSlotCount + 1;
        if (stockLeft(slot) > 0) {
            choosePrize(slot);
            return;
        }
    }
}

void PeopleStage::tell(const QString& message) {
    // The notice gets the first chance to show the message, and a message box is used only when it
    // declines or is unset.
    if (m_notice && m_notice(message)) {
        return;
    }
    services::messageBox(message, services::MessageBoxStyle::IconInformation, kCaption);
}

void PeopleStage::toggle() {
    switch (m_state) {
        case State::Rest:
            start();
            return;
        case State::Rolling:
            // The press that started the round, bouncing.
            if (m_pressClock->now() - m_startedAt < DrawControl::kBounceMilliseconds) {
                return;
            }
            stop();
            return;
        case State::Showing:
            return;  // the winners stay on show
    }
}

void PeopleStage::clearBoard() {
    // With m_boardRound at 0, markAbsent and the absent button are off.
    board()->clear();
    m_boardRound = 0;
    m_page->setNote(QString());
}

void PeopleStage::start() {
    // A new round: its prize is the one shown, or when that one is given out, the next.
    clearBoard();
    // refresh runs after clearBoard, so with m_boardRound at 0 a given-out prize gives way to the
    // night's current slot.
    refresh();
    if (m_slot < 1 || stockLeft(m_slot) <= 0) {
        tell(QStringLiteral("奖品已全部抽完，没有可抽的奖项。"));
        return;
    }
    const std::size_t eligible = m_night.eligibleCount(m_slot);
    if (eligible == 0) {
        tell(QStringLiteral("%1：没有可抽的人。").arg(prizeName(m_slot)));
        return;
    }
    // The pool is the whole roster and serves only the rolling display. The winners come from
    // drawRound at stop.
    std::vector<NameCard> pool;
    for (const roster::Person& person : m_night.roster()) {
        pool.push_back(cardOf(person));
    }
    // The seats are the smallest of round size, stock and eligible people. A round size of 10,
    // stock of 4 and 50 eligible gives 4 seats.
    const std::int64_t seats =
        std::min<std::int64_t>({m_records.settings().roundSize(m_slot), stockLeft(m_slot),
                                static_cast<std::int64_t>(eligible)});
    // The start time is kept for the bounce check in toggle.
    m_startedAt = m_pressClock->now();
    board()->roll(std::move(pool), static_cast<int>(seats));
    m_parts.drawButton->setText(kStop);
    if (m_parts.musicEnabled()) {
        m_sound.playMusic(services::dataPath(QStringLiteral("\\wav\\bjyy.mp3")), -1);
    }
    setState(State::Rolling);
}

void PeopleStage::stop() {
    m_sound.stopAll();
    m_parts.drawButton->setText(kStart);
    roster::RoundOutcome outcome;
    // On failure the stage goes back to Rest before telling the operator, then rereads the night.
    if (const auto error = m_night.drawRound(m_slot, outcome)) {
        clearBoard();
        setState(State::Rest);
        tell(QStringLiteral("这一轮没有抽出：%1").arg(text(error.message())));
        refresh();
        return;
    }
    m_outcome = outcome;
    m_boardRound = outcome.round;
    board()->showWinners(cardsOf(outcome.winners));
    m_page->setNote(text(outcome.unfilledText));
    // refresh would return early because the state is still Rolling, so the standing is read
    // directly to show the reduced stock.
    m_standing = m_night.stage();
    showCurrentPrize();
    m_sound.playWinSound();
    startShow();
}

void PeopleStage::startShow() {
    setState(State::Showing);
    // No effect widget is made when effects are disabled or the stage is blacked out.
    if (m_parts.effectsDisabled() || m_blackedOut) {
        m_quietShow->start();
        return;
    }
    m_effect = m_effectFactory(m_parts.stage);
    // The connection is queued, so endShow runs after the deletion has finished, when the QPointer
    // already reads null and the visibility check passes.
    connect(m_effect, &QObject::destroyed, this, &PeopleStage::endShow, Qt::QueuedConnection);
    m_effect->show();
    // The timer uses the effect as its context, so it is dropped if the effect is deleted sooner.
    // Either way, the deletion leads to endShow through destroyed.
    QTimer::singleShot(DrawControl::kEffectMilliseconds, m_effect,
                       [effect = m_effect] { delete effect.data(); });
}

void PeopleStage::endShow() {
    // endShow is reached from both the timer and the effect's deletion. It goes on only while
    // Showing, once the timer has stopped and no effect is visible.
    if (m_state != State::Showing || m_quietShow->isActive() ||
        (m_effect != nullptr && m_effect->isVisible())) {
        return;
    }
    delete m_effect.data();
    setState(State::Rest);
    refresh();
}

void PeopleStage::setBlackedOut(bool blackedOut) {
    m_blackedOut = blackedOut;
    // Blacking out during a show ends it at once. The timer and the effect are removed first so
    // endShow's checks pass. A later queued call finds Rest and returns.
    if (blackedOut && m_state == State::Showing) {
        m_quietShow->stop();
        delete m_effect.data();
        endShow();
    }
}

void PeopleStage::setState(State state) {
    if (m_state == state) {
        return;
    }
    // The hold spans from Rolling through Showing. Only a change between Rest and under way takes
    // or releases it, so Rolling to Showing keeps it.
    const bool wasUnderWay = m_state != State::Rest;
    m_state = state;
    const bool underWay = m_state != State::Rest;
    if (underWay != wasUnderWay) {
        if (underWay) {
            m_hold.emplace();
        } else {
            m_hold.reset();
        }
        emit underWayChanged(underWay);
    }
    emit stateChanged(state);
}

void PeopleStage::markAbsent(int seat) {
    if (m_state != State::Rest || m_boardRound == 0 || seat < 0 ||
        seat >= static_cast<int>(board()->cards().size())) {
        return;
    }
    const NameCard& absent = board()->cards()[static_cast<size_t>(seat)];
    const QString question = QStringLiteral(
                                 "确定 %1 不在场（弃奖），为第 %2 个座位补抽一人吗？\r\n"
                                 "%1 不会再抽中这一奖项。")
                                 .arg(absent.name)
                                 .arg(seat + 1);
    if (!confirmed(question, QStringLiteral("弃奖补抽"))) {
        return;
    }
    roster::RedrawOutcome outcome;
    // The night counts seats from 1, while the board counts them from 0.
    if (const auto error = m_night.redrawAbsent(m_boardRound, seat + 1, outcome)) {
        tell(QStringLiteral("没有补抽：%1").arg(text(error.message())));
        return;
    }
    if (outcome.redrawn) {
        board()->replaceWinner(seat, cardOf(outcome.redrawn->person));
        m_sound.playWinSound();
    } else {
        // When nobody is left to draw, the seat shows a dash with the night's explanation.
        board()->replaceWinner(seat, {QStringLiteral("—"), text(outcome.nobodyLeftText), {}});
    }
    refresh();
}

void PeopleStage::undoLastRound() {
    if (m_state != State::Rest) {
        return;
    }
    // Refreshing first makes the standing reflect the records at this moment.
    refresh();
    const roster::PeopleStage standing = m_night.stage();
    if (standing.lastRound == 0 || standing.lastWinners.empty()) {
        tell(QStringLiteral("没有可撤销的轮次。"));
        return;
    }
    const QString question =
        QStringLiteral("确定撤销第%1轮（%2，%3 人）吗？\r\n撤销后这些人的中奖作废。")
            .arg(standing.lastRound)
            .arg(prizeName(standing.lastRoundSlot))
            .arg(standing.lastWinners.size());
    if (!confirmed(question, QStringLiteral("撤销本轮"))) {
        return;
    }
    const std::optional<QString> reason = services::inputBox(
        QStringLiteral("撤销的原因（可以不填）："), QStringLiteral("撤销本轮"), QString());
    // A cancelled input gives nullopt. The state is checked again after the dialogs, so the undo
    // goes ahead only at rest.
    if (!reason || m_state != State::Rest) {
        return;
    }
    roster::UndoneRound undone;
    if (const auto error =
            m_night.undoLastRound(reason->trimmed().toStdString(), undone, standing.lastRound)) {
        tell(QStringLiteral("没有撤销：%1").arg(text(error.message())));
        return;
    }
    if (undone.winners.empty()) {
        tell(QStringLiteral("第%1轮已不是最后一轮，没有撤销。").arg(standing.lastRound));
        return;
    }
    // The board is cleared only if it is showing the round that was undone.
    if (undone.round == m_boardRound) {
        clearBoard();
    }
    refresh();
}

}  // namespace rotafor
