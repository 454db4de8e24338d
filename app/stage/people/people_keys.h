#pragma once

#include <QObject>

class QPushButton;

namespace rotafor {
class ClickerKeys;
class PeopleStage;

// The remote's paging keys at rest on the people stage: Right and PageDown go to the next
// prize with stock left, Left and PageUp to the one before. While a round runs or is on show,
// and on the wheel, they are the draw keys as ever (ClickerKeys), and so are Space and Return.
// Sees the keys before ClickerKeys does: made after it, its filter runs first.
class PeopleKeys : public QObject {
    Q_OBJECT

public:
    PeopleKeys(PeopleStage& people, ClickerKeys& clicker, QPushButton* drawButton, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fromTheRemote(QObject* watched) const;

    PeopleStage& m_people;
    ClickerKeys& m_clicker;
    QPushButton* m_drawButton;
};

}  // namespace rotafor
