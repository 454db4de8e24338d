/*
 * Builds the people stage's group in the control window: a prize combo box, a list of the winners
 * on the board, and the absent-redraw and undo buttons. Each user action goes straight to
 * PeopleStage through choosePrize, markAbsent or undoLastRound. None of the widgets keeps state of
 * its own. follow() rebuilds all of them from the stage at construction and whenever the stage
 * emits changed or stateChanged. The controls are enabled only at rest, so nothing here can alter
 * a round that is rolling or on show.
 */
#include "app/stage/people/people_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/stage/people/people_board.h"
#include "app/stage/people/people_page.h"
#include "app/stage/people/people_stage.h"

namespace rotafor {

PeopleControls::PeopleControls(PeopleStage& people, QWidget* parent)
    : QGroupBox(QStringLiteral("名单抽奖"), parent),
      m_people(people),
      m_prizes(new QComboBox(this)),
      m_winners(new QListWidget(this)),
      m_absent(new QPushButton(QStringLiteral("弃奖补抽…"), this)),
      m_undo(new QPushButton(QStringLiteral("撤销本轮…"), this)) {
    setObjectName(QStringLiteral("控制_名单"));
    m_prizes->setObjectName(QStringLiteral("控制_名单奖项"));
    m_winners->setObjectName(QStringLiteral("控制_名单中奖者"));
    m_absent->setObjectName(QStringLiteral("控制_弃奖"));
    m_undo->setObjectName(QStringLiteral("控制_撤销本轮"));
    // The keyboard stays with the stage, for the remote.
    for (QWidget* control : {static_cast<QWidget*>(m_prizes), static_cast<QWidget*>(m_absent),
                             static_cast<QWidget*>(m_undo)}) {
        control->setFocusPolicy(Qt::NoFocus);
    }
    // Caps the list at six text lines plus 8 pixels. With a 16-pixel line spacing that is 104
    // pixels, and any further winners scroll.
    m_winners->setMaximumHeight(m_winners->fontMetrics().lineSpacing() * 6 + 8);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_absent);
    buttons->addWidget(m_undo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prizes);
    layout->addWidget(m_winners);
    layout->addLayout(buttons);

    // activated fires only on a user's pick, not when follow() clears and refills the box. The
    // item data is the 1-based slot. follow() runs afterwards because choosePrize returns without
    // emitting changed when the stage is not at rest or the slot is already current, and the box
    // would otherwise keep showing the rejected pick.
    connect(m_prizes, &QComboBox::activated, this, [this](int index) {
        m_people.choosePrize(m_prizes->itemData(index).toInt());
        follow();
    });
    connect(m_absent, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is selected, and that case is kept from reaching the stage.
        const int seat = m_winners->currentRow();
        if (seat >= 0) {
            m_people.markAbsent(seat);
        }
    });
    // Activating a row does the same as the button. markAbsent itself rejects a bad row, a stage
    // that is not at rest, or an empty board.
    connect(m_winners, &QListWidget::itemActivated, this,
            [this] { m_people.markAbsent(m_winners->currentRow()); });
    connect(m_undo, &QPushButton::clicked, &m_people, &PeopleStage::undoLastRound);
    connect(&m_people, &PeopleStage::changed, this, &PeopleControls::follow);
    connect(&m_people, &PeopleStage::stateChanged, this, &PeopleControls::follow);
    follow();
}

void PeopleControls::follow() {
    const bool atRest = m_people.state() == PeopleStage::State::Rest;
    m_prizes->setEnabled(atRest);
    // The absent button also needs a round standing on the board, and boardRound is 0 when none
    // does.
    m_absent->setEnabled(atRest && m_people.boardRound() != 0);
    m_undo->setEnabled(atRest);

    // Reads the standing freshly from the night, so the stock counts match the records at this
    // moment.
    const roster::PeopleStage standing = m_people.night().stage();
    m_prizes->clear();
    // Slots are 1-based, so slot n reads stockLeft[n - 1]. The slot is kept as item data for
    // activated and findData; with three entries the items carry 1, 2 and 3.
    for (int slot = 1; slot <= static_cast<int>(standing.stockLeft.size()); ++slot) {
        const qint64 left = standing.stockLeft[static_cast<size_t>(slot - 1)];
        m_prizes->addItem(
            QStringLiteral("%1（剩余 %2 名）").arg(m_people.prizeName(slot)).arg(left), slot);
    }
    // When the current slot is 0, because nothing is left or the roster failed to load, findData
    // gives -1 and the box shows no selection.
    m_prizes->setCurrentIndex(m_prizes->findData(m_people.currentSlot()));

    // The selected row is kept across clear(), so a rebuild, such as after one seat is redrawn,
    // leaves the operator on the same row.
    const int row = m_winners->currentRow();
    m_winners->clear();
    // Winners are listed only at rest with a round on the board. While names roll the list stays
    // empty.
    if (m_people.boardRound() != 0 && atRest) {
        const auto& cards = m_people.board()->cards();
        for (size_t seat = 0; seat < cards.size(); ++seat) {
            m_winners->addItem(QStringLiteral("%1. %2  %3")
                                   .arg(seat + 1)
                                   .arg(cards[seat].name, PeopleBoard::detailText(cards[seat])));
        }
        // min keeps the kept row inside the new list. A kept row of 5 with 3 cards selects row 2,
        // and a kept -1 selects nothing.
        m_winners->setCurrentRow(std::min(row, m_winners->count() - 1));
    }
}

}  // namespace rotafor
