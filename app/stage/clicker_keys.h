#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace rotafor {

// Presenter remotes send PageDown/PageUp, arrows, Return or B instead of Space. Installed on
// the draw button, which holds the keyboard focus whenever the stage has it and no panel,
// dialog or text field does: the paging keys click it like Space, B and period black the
// stage out and back without touching the draw.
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
    QPushButton* m_drawButton;
    QWidget* m_stage;
    QWidget* m_blind;
};

}  // namespace rotafor
