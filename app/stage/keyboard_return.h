#pragma once

#include <QObject>

class QWidget;

namespace rotafor {

// Gives the keyboard back to the stage when a window of the program closes and nothing else
// of the program has it: the remote's next key must reach the stage without a click. A
// window manager gives the focus to whatever it likes after a dialog closes, often to
// nothing. Switching to another program leaves the stage alone, also when one of the
// program's windows hides while another program has the keyboard.
class KeyboardReturn : public QObject {
    Q_OBJECT

public:
    // `focusTarget` is the stage's widget that takes the remote's keys.
    KeyboardReturn(QWidget* stage, QWidget* focusTarget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkSoon();
    void takeBackIfNobodyHasIt(int attemptsLeft);

    QWidget* m_stage;
    QWidget* m_focusTarget;
};

}  // namespace rotafor
