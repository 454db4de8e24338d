#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "draw/people_grid.h"

class QTimer;

namespace rotafor {

// One person as a card of the board shows them.
struct NameCard {
    QString name;
    QString id;          // 工号
    QString department;  // 部门
    friend bool operator==(const NameCard&, const NameCard&) = default;
};

// The winner area of the people stage: while a round runs, names of the people who can still
// win roll through its seats; at the stop, the round's winners stand there together, one card
// each, in a grid fitted to the area. A click on a winner's card tells which seat it was.
class PeopleBoard : public QWidget {
    Q_OBJECT

public:
    // New names each tick: about 33 a second on every seat.
    static constexpr int kRollMilliseconds = 30;

    explicit PeopleBoard(QWidget* parent);

    // Rolls names of `pool` through `seats` seats until the winners are shown.
    void roll(std::vector<NameCard> pool, int seats);
    void showWinners(std::vector<NameCard> winners);
    // One seat's winner changed (an absent winner's seat was drawn again).
    void replaceWinner(int seat, const NameCard& winner);
    void clear();

    bool isRolling() const;
    const std::vector<NameCard>& cards() const { return m_cards; }
    const draw::PeopleGrid& grid() const { return m_grid; }
    QRect cardRect(int seat) const;
    // The fonts a card's lines are set in; a long name is set smaller than the grid's size.
    QFont nameFont(const QString& name, int cardWidth) const;
    QFont detailFont() const;
    static QString detailText(const NameCard& card);
    // Names painted since the board was made: each painted frame of a roll counts its seats.
    std::int64_t namesShown() const { return m_namesShown; }

signals:
    void cardClicked(int seat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void nextNames();
    void fit();
    void renderBackdrop();

    QTimer* m_roll;
    std::vector<NameCard> m_pool;
    std::vector<NameCard> m_cards;
    QImage m_backdrop;  // the stage under the board, the panel and the empty cards
    bool m_backdropValid = false;
    draw::PeopleGrid m_grid;
    std::uint32_t m_frame = 0;
    std::uint32_t m_paintedFrame = 0;
    std::int64_t m_namesShown = 0;
};

}  // namespace rotafor
