#pragma once

#include <QObject>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace rotafor {

// Presenter remotes send PageDown/PageUp, arrows, Return or B instead of Space. Watches the
// draw button, which holds the keyboard focus whenever the stage has it and no panel,
// dialog or text field does: the paging keys click it like Space, B and period black the
// stage out and back without touching the draw. The operator's windows that take no text
// (the control window, 中奖记录) pass these keys to the draw as well, unless one of their
// text fields has the keyboard: their tables would otherwise take the paging keys.
class ClickerKeys : public QObject {
    Q_OBJECT

public:
    ClickerKeys(QPushButton* drawButton, QWidget* stage);

    bool isBlanked() const;
    void toggleBlank();

    static bool isDrawKey(int key);
    static bool isBlankKey(int key);

signals:
    void blackedOut(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Acts on a press of the remote's keys; false for any other key. `spaceDraws`: Space
    // clicks the draw button too (away from the button, which takes Space itself).
    bool handleKey(const QKeyEvent& press, bool spaceDraws);
    bool isFromPassingWindow(QObject* receiver) const;

    QPushButton* m_drawButton;
    QWidget* m_stage;
    QWidget* m_blind;
};

}  // namespace rotafor
