#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace rotafor {
class PeopleStage;

// The control window's part for the people stage, shown while the stage draws people: the
// prize to draw, the winners on the board with 弃奖补抽 for an absent one, and 撤销本轮.
// Start and stop are the window's own button, as on the wheel.
class PeopleControls : public QGroupBox {
    Q_OBJECT

public:
    PeopleControls(PeopleStage& people, QWidget* parent);

    QComboBox* prizes() const { return m_prizes; }
    QListWidget* winners() const { return m_winners; }

private:
    void follow();

    PeopleStage& m_people;
    QComboBox* m_prizes;
    QListWidget* m_winners;
    QPushButton* m_absent;
    QPushButton* m_undo;
};

}  // namespace rotafor
