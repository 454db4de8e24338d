#pragma once

#include <QWidget>

class QLabel;

namespace rotafor {
class PeopleBoard;
class PictureBox;

// The people stage's own widgets, laid out for the stage's size below the main title: the
// current prize (its picture, its name and "剩余 n 名") across the top, a line for what the
// last round could not fill, and the winner board filling the rest.
class PeoplePage : public QWidget {
    Q_OBJECT

public:
    explicit PeoplePage(QWidget* stage);

    // The prize shown: its slot's picture, its name and what is left of it.
    void showPrize(int slot, const QString& name, qint64 left);
    // Said on the stage beside the prize; empty hides it.
    void setNote(const QString& text);
    // Lays the page out below `titleBottom` of a stage of `stageSize`.
    void layOut(QSize stageSize, int titleBottom);

    PeopleBoard* board() const { return m_board; }
    QLabel* prizeName() const { return m_prizeName; }
    QLabel* left() const { return m_left; }
    QLabel* note() const { return m_note; }
    PictureBox* picture() const { return m_picture; }

private:
    PictureBox* m_picture;
    QLabel* m_prizeName;
    QLabel* m_left;
    QLabel* m_note;
    PeopleBoard* m_board;
};

// The height of the title band above the page on a stage of this height.
int peopleTitleBand(int stageHeight);

}  // namespace rotafor
