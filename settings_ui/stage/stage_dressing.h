#pragma once

#include <QObject>

namespace rotafor {
class StageWindow;
class TransparentLabel;

// The menu commands that dress the stage: title texts and fonts, the background picture, the
// background music and its switch.
class StageDressing : public QObject {
    Q_OBJECT

public:
    explicit StageDressing(StageWindow& stage);

    void editTitle(bool mainTitle);
    void chooseTitleFont(bool mainTitle);
    void changeBackground();
    void removeBackground();
    void changeMusic();
    void switchMusic(bool on);

private:
    StageWindow& m_stage;
};

}  // namespace rotafor
