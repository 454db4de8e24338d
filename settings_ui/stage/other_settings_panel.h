#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace rotafor {
class SettingsStage;

// The other-settings panel on the stage: shown from the menu, closed by its close mark, and
// saved (written, applied to the winner picture and the wheel, hidden) by its button.
// While the stage fills another screen than the operator's (a projector), the same panel
// shows in a window of its own on the operator's screen instead, out of the audience's sight.
class OtherSettingsPanel : public QObject {
    Q_OBJECT

public:
    explicit OtherSettingsPanel(SettingsStage& stage);

    void show();
    void close();
    void save();
    // Puts a shown panel where the stage's screen wants it: on the stage, or in its window.
    void followStage();
    // The window that holds the panel while the stage is away; null until first needed.
    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A speed slower than a step a second is refused with the reason; true then.
    bool refuseSlowSpeed();
    bool inWindow() const;
    void putOnStage(bool shown);
    void putInWindow();

    SettingsStage& m_stage;
    QWidget* m_window = nullptr;
    QPoint m_placeOnStage;
};

}  // namespace rotafor
