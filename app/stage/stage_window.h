#pragma once

#include <memory>

#include <QByteArray>
#include <QWidget>

#include "app/settings_store.h"
#include "app/stage/stage_components.h"
#include "draw/prize_draw.h"
#include "draw/wheel_view.h"

namespace rotafor {
class DrawControl;
class StageMenu;
namespace services {
class GlobalHotKey;
class SoundPlayer;
}  // namespace services

// The main window: the titles, the wheel, the winner picture and the hidden settings menu,
// assembled from the settings of the data directory when it is created.
class StageWindow : public QWidget {
    Q_OBJECT

public:
    explicit StageWindow(const QString& dataDirectory, QWidget* parent = nullptr);
    ~StageWindow() override;

    const StageComponents& components() const { return m_components; }
    WheelWidgets wheel() const;
    StageMenu& menu() const { return *m_menu; }
    const settings::SettingsStore& settings() const { return m_settings; }
    draw::PrizeDraw& prizeDraw() { return m_prizeDraw; }
    DrawControl& drawControl() const { return *m_drawControl; }
    services::SoundPlayer& sound() const { return *m_sound; }

    // The pictures the prize boxes of the ring show now.
    std::array<QByteArray, draw::kSlotCount> prizePictures() const;

    // Drawn stretched over the whole stage; empty shows the red background colour.
    void setBackgroundPicture(const QByteArray& bytes);
    const QByteArray& backgroundPicture() const { return m_background; }

    // The winner picture's size, kept between 0 and the screen's size: a larger box would only
    // cost memory for pixels that no screen shows.
    void setWinnerSize(QSize size);

    void applyFullScreenMode();
    void applyWindowMode();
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void decodePicturesInBackground();
    void connectDraw();
    void connectMenu();
    void connectMovers();
    void routeRightPresses();
    void storePosition(QWidget* component, const settings::Key& left, const settings::Key& top,
                       bool titlesToFront);
    void showHelp();
    void showAbout();

    settings::SettingsStore m_settings;
    settings::StoredDrawRecords m_records;
    draw::SteadyMillisecondClock m_clock;
    draw::PrizeDraw m_prizeDraw;
    StageComponents m_components;
    StageMenu* m_menu;
    services::SoundPlayer* m_sound;
    DrawControl* m_drawControl = nullptr;
    QByteArray m_background;
    bool m_waitingForBackground = false;
    std::unique_ptr<services::GlobalHotKey> m_hotKey;
    bool m_exitConfirmed = false;

    friend void assembleStage(StageWindow& stage);
};

// Reads every setting and applies it to the freshly built stage, in the order of start-up.
void assembleStage(StageWindow& stage);

}  // namespace rotafor
