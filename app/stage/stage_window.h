#pragma once

#include <memory>

#include <QByteArray>
#include <QWidget>

#include "app/stage/stage_components.h"
#include "draw/prize_draw.h"
#include "draw/wheel_view.h"
#include "records/logged_draw_records.h"
#include "records/settings_store.h"
#include "settings_ui/stage/settings_stage.h"

class QScreen;

namespace rotafor {
class ClickerKeys;
class ControlWindow;
class DrawControl;
class DrawGuard;
class FrameFitter;
class OtherSettingsPanel;
class PeopleStage;
class StageMenu;
namespace services {
class GlobalHotKey;
class SoundPlayer;
}  // namespace services

// The main window: the titles, the wheel, the winner picture and the hidden settings menu,
// assembled from the settings of the data directory when it is created.
class StageWindow : public QWidget, public SettingsStage {
    Q_OBJECT

public:
    explicit StageWindow(const QString& dataDirectory, QWidget* parent = nullptr);
    // The draw's sounds go to `sound` instead of the audio output.
    StageWindow(const QString& dataDirectory, std::unique_ptr<services::SoundPlayer> sound,
                QWidget* parent = nullptr);
    ~StageWindow() override;

    // With `later`, stages made from now on build the other-settings panel's controls when it
    // is first shown (the program's start-up paints without them); by default a stage builds
    // them as it is made.
    static void buildPanelWhenFirstShown(bool later);

    QWidget& stageWidget() override { return *this; }
    const StageComponents& components() const override { return m_components; }
    QAction* menuItem(const QString& caption) const override;
    WheelWidgets wheel() const override;
    StageMenu& menu() const { return *m_menu; }
    const settings::SettingsStore& settings() const override { return m_settings; }
    settings::LoggedDrawRecords& drawRecords() override { return m_records; }
    draw::PrizeDraw& prizeDraw() { return m_prizeDraw; }
    DrawControl& drawControl() const override { return *m_drawControl; }
    services::SoundPlayer& sound() const { return *m_sound; }
    ClickerKeys& clickerKeys() const { return *m_clickerKeys; }
    // The stage's second mode, drawing people of the roster.
    PeopleStage& people() const { return *m_people; }
    // Shows the wheel or the people stage; `store` keeps the choice for the next start.
    void applyStageMode(settings::StageMode mode, bool store = true);

    // The pictures the prize boxes of the ring show now; their files are read for them.
    std::array<QByteArray, draw::kSlotCount> prizePictures() const;

    // Drawn stretched over the whole stage; empty shows the red background colour.
    void setBackgroundPicture(const PictureSource& source) override;
    // Its bytes; the file is read for them now.
    QByteArray backgroundPicture() const { return m_background.bytes(); }

    // The winner picture's size, kept between 0 and the screen's size: a larger box would only
    // cost memory for pixels that no screen shows.
    void setWinnerSize(QSize size) override;

    void applyFullScreenMode();
    void applyWindowMode();
    // The operator's control window: shown on the main screen while the stage is shown on
    // another one, hidden otherwise. Null until first needed.
    ControlWindow* controlWindow() const { return m_control; }
    void updateControlWindow();
    // Shows the control window again after the operator closed it, where it is needed.
    void reopenControlWindow();
    // Puts the stage on that screen, mapped if it was shown.
    void moveToScreen(QScreen* target);
    // Wheel style 1..5: check mark, wheel picture and the stored setting.
    void chooseStyle(int style);
    // Makes the next selection give the first candidate.
    void armDrawMarker();

    void popUpMenuAt(QPoint globalPosition);
    // Asks whether to quit; true when the operator confirmed.
    bool confirmExit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void decodePicturesInBackground();
    void connectDraw();
    void connectMenu();
    void connectMovers();
    void connectPeople();
    void routeRightPresses();
    void storePosition(QWidget* component, const settings::Key& left, const settings::Key& top,
                       bool titlesToFront);
    void showHelp();
    void showAbout();

    std::unique_ptr<services::SoundPlayer> m_sound;
    settings::SettingsStore m_settings;
    drawlog::SystemWallClock m_wallClock;
    settings::LoggedDrawRecords m_records;
    draw::SteadyMillisecondClock m_clock;
    draw::PrizeDraw m_prizeDraw;
    StageComponents m_components;
    StageMenu* m_menu;
    DrawControl* m_drawControl = nullptr;
    FrameFitter* m_frameFitter = nullptr;
    ClickerKeys* m_clickerKeys = nullptr;
    ControlWindow* m_control = nullptr;
    PeopleStage* m_people = nullptr;
    DrawGuard* m_guard = nullptr;
    OtherSettingsPanel* m_panel = nullptr;
    PictureSource m_background;
    bool m_waitingForBackground = false;
    bool m_painted = false;
    std::unique_ptr<services::GlobalHotKey> m_hotKey;
    bool m_exitConfirmed = false;

    friend void assembleStage(StageWindow& stage);
};

// Reads every setting and applies it to the freshly built stage, in the order of start-up.
void assembleStage(StageWindow& stage);

}  // namespace rotafor
