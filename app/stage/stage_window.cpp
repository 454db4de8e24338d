/*
 * The stage: a frameless top-level window on which the audience sees the draw, and from which the
 * operator works through a right-click menu. The constructor builds the components, the menu and
 * the draw control with its helpers, then assembleStage applies the stored settings. paintEvent
 * paints a red ground under a background picture that PictureCache decodes. The window switches
 * between full-screen and window modes, and keeps a control window on the operator's screen while
 * the stage is shown elsewhere. Right presses on components reach the pop-up menu through
 * eventFilter. The window stores moved components' places and switches between the wheel and the
 * roster stage.
 */
#include "app/stage/stage_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/draw_log_notice.h"
#include "app/stage/clicker_keys.h"
#include "app/stage/component_mover.h"
#include "app/stage/control_window.h"
#include "app/stage/cover_on_top.h"
#include "app/stage/draw_guard.h"
#include "app/stage/frame_fitter.h"
#include "app/stage/keyboard_return.h"
#include "app/stage/people/people_controls.h"
#include "app/stage/people/people_keys.h"
#include "app/stage/people/people_page.h"
#include "app/stage/people/people_stage.h"
#include "app/stage/screen_menu.h"
#include "app/stage/stage_fitter.h"
#include "app/stage/stage_menu.h"
#include "build_config.h"
#include "draw/draw_control.h"
#include "framework/audio/plugin_sound_player.h"
#include "framework/dialogs/dialog_frame.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/notices.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "framework/hotkey/global_hot_key.h"
#include "framework/hotkey/keyboard_owner.h"
#include "framework/picture/picture_cache.h"
#include "framework/screen/screen.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "records/roster/people_night.h"
#include "settings_ui/settings_line.h"
#include "settings_ui/stage/other_settings_panel.h"
#include "settings_ui/stage/prize_picture_picker.h"
#include "settings_ui/stage/stage_dressing.h"
#include "settings_ui/stage/winner_caption.h"
#include "settings_ui/windows/draw_log_gate.h"
#include "settings_ui/windows/new_event_gate.h"
#include "settings_ui/windows/password_gate.h"
#include "settings_ui/windows/roster_import_window.h"

namespace rotafor {
namespace {

// Painted where the background picture is missing or not yet decoded.
const QColor kStageRed(255, 0, 0);

QString productName() {
    return QStringLiteral("Rotafor %1").arg(QString::fromUtf8(build::kVersion));
}

// The program's sound; that none can be heard is a notice, which waits for the end of the
// draw and its show.
std::unique_ptr<services::SoundPlayer> programSound() {
    auto sound = std::make_unique<services::PluginSoundPlayer>();
    QObject::connect(sound.get(), &services::PluginSoundPlayer::soundUnavailable,
                     [](const QString& reason) { services::postNotice(reason); });
    return sound;
}

// One function-local flag for every StageWindow. buildPanelWhenFirstShown sets it, so it must be
// called before the stage is constructed to have an effect.
bool& panelWhenFirstShown() {
    static bool later = false;
    return later;
}

}  // namespace

StageWindow::StageWindow(const QString& dataDirectory, QWidget* parent)
    : StageWindow(dataDirectory, programSound(), parent) {}

// The settings store works on the native form of the data folder's path. The records are built on
// the settings and the wall clock, and the prize draw on the records and the clock.
StageWindow::StageWindow(const QString& dataDirectory, std::unique_ptr<services::SoundPlayer> sound,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_sound(std::move(sound)),
      m_settings(services::nativePath(dataDirectory).toStdString()),
      m_records(m_settings, m_wallClock),
      m_prizeDraw(m_records, m_clock) {
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(productName());
    // The designed size, until assembleStage sizes the stage to the screen.
    resize(778, 677);
    m_components = buildStageComponents(this);
    m_menu = new StageMenu(this);
    m_frameFitter = new FrameFitter(this);
    // Order matters. connectDraw needs the menu's music item and creates m_drawControl, which is
    // used below. decodePicturesInBackground comes before assembleStage, so the pictures start-up
    // sets are decoded on worker threads. connectPeople needs m_clickerKeys and m_guard.
    connectDraw();
    connectMenu();
    connectMovers();
    routeRightPresses();
    decodePicturesInBackground();
    // During assembleStage the size-mode calls reach updateControlWindow. The stage is not visible
    // yet, so nothing is needed, and m_panel, m_control and m_people are not touched while still
    // unset.
    assembleStage(*this);
    m_panel = new OtherSettingsPanel(*this);
    new StageDressing(*this);
    new PrizePicturePicker(*this);
    m_clickerKeys = new ClickerKeys(m_components.drawButton, this);
    connect(m_clickerKeys, &ClickerKeys::blackedOut, m_drawControl, &DrawControl::setBlackedOut);
    // findChild returns null when no direct child has this name at this point.
    new CoverOnTop(this, findChild<QWidget*>(QStringLiteral("黑屏"), Qt::FindDirectChildrenOnly));
    m_guard = new DrawGuard(*m_menu, *m_drawControl, this);
    new ScreenMenu(*this);
    new WinnerCaption(*this);
    watchDrawLog(m_records);
    new KeyboardReturn(this, m_components.drawButton);
    connectPeople();
    services::keepDialogsOnOperatorScreen();
    // Unless buildPanelWhenFirstShown(true) came first, the panel's frame is asked for here,
    // during construction.
    if (!panelWhenFirstShown()) {
        m_components.panel.frame.get();
    }
}

void StageWindow::buildPanelWhenFirstShown(bool later) {
    panelWhenFirstShown() = later;
}

QAction* StageWindow::menuItem(const QString& caption) const {
    return m_menu->item(caption);
}

StageWindow::~StageWindow() = default;

WheelWidgets StageWindow::wheel() const {
    return {m_components.wheel, m_components.wheelBackground, m_components.startLabel,
            m_components.stopLabel, m_components.prizeSlots};
}

// The slots' picture data, in slot order, for the settings windows.
std::array<QByteArray, draw::kSlotCount> StageWindow::prizePictures() const {
    std::array<QByteArray, draw::kSlotCount> pictures;
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i] = m_components.prizeSlots[i]->picture();
    }
    return pictures;
}

void StageWindow::setBackgroundPicture(const PictureSource& source) {
    m_background = source;
    update();
}

void StageWindow::decodePicturesInBackground() {
    // Photos decode on worker threads, so the stage shows at once and the pictures follow.
    for (PictureBox* slot : m_components.prizeSlots) {
        slot->setDecodeInBackground(true);
    }
    m_components.winner->setDecodeInBackground(true);
    // A decoded picture repaints the stage only while its last paint found the background still
    // decoding.
    connect(&PictureCache::shared(), &PictureCache::pictureReady, this, [this] {
        if (m_waitingForBackground) {
            update();
        }
    });
    // One decode of each prize picture serves both the ring and the winner box.
    PictureCache::shared().keepLargeEnoughFor(m_components.winner->size());
}

void StageWindow::paintEvent(QPaintEvent*) {
    if (!m_painted) {
        // Nothing the first picture needs waits for the sound system.
        m_painted = true;
        // A zero-delay timer runs after the current events, so the first paint never waits for the
        // sound output.
        QTimer::singleShot(0, this, [this] { m_sound->connectToOutput(); });
    }
    QPainter painter(this);
    painter.fillRect(rect(), kStageRed);
    const std::optional<QImage> picture =
        PictureCache::shared().pictureWhenReady(m_background, size());
    // nullopt means still decoding and sets the flag for a repaint on pictureReady. A null image
    // counts as ready and leaves the red ground.
    m_waitingForBackground = !picture;
    if (picture && !picture->isNull()) {
        painter.drawImage(rect(), *picture);
    }
}

void StageWindow::setWinnerSize(QSize size) {
    const QSize screen = services::screenSize();
    // Bounded to 0 up to the screen's size: a width of 2500 on a 1920-wide screen becomes 1920.
    m_components.winner->resize(qBound(0, size.width(), screen.width()),
                                qBound(0, size.height(), screen.height()));
    // A hidden box hears of its new size only when it is shown: the photos decoded before
    // then must already cover it, so that the spin never waits for a decode.
    PictureCache::shared().keepLargeEnoughFor(m_components.winner->size());
}

void StageWindow::applyFullScreenMode() {
    // With no frame there is nothing left to fit.
    m_frameFitter->stop();
    const bool shown = isVisible();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (shown) {
        show();  // changing the flags hides the window
    }
    QScreen* target = services::stageScreen();
    if (target != nullptr) {
        moveToScreen(target);
        // With no stage screen known, the window keeps its geometry.
        setGeometry(target->geometry());
    }
    m_menu->item(QStringLiteral("窗口"))->setChecked(false);
    m_menu->item(QStringLiteral("全屏"))->setChecked(true);
    // The mode is written on every call, including the one start-up makes.
    m_settings.writeSizeMode(settings::SizeMode::FullScreen);
    updateControlWindow();
}

void StageWindow::applyWindowMode() {
    const bool shown = isVisible();
    // Taken before the flag change, which may move the window.
    const QPoint position = pos();
    setWindowFlags(Qt::Window);
    if (shown) {
        show();  // changing the flags hides the window
    }
    QScreen* target = services::stageScreen();
    // The window goes to the top-left of the chosen screen only when it is on another screen;
    // otherwise it returns to where it was.
    if (target != nullptr && screen() != target) {
        moveToScreen(target);
        move(target->geometry().topLeft());
    } else {
        move(position);
    }
    const QSize screen = services::screenSize();
    // 20 pixels short of the screen each way: 1920×1080 gives 1900×1060.
    resize(screen.width() - 20, screen.height() - 20);
    // Under a window manager the size and place are those of the frame.
    m_frameFitter->fit(size());
    m_menu->item(QStringLiteral("窗口"))->setChecked(true);
    m_menu->item(QStringLiteral("全屏"))->setChecked(false);
    m_settings.writeSizeMode(settings::SizeMode::Window);
    updateControlWindow();
}

void StageWindow::updateControlWindow() {
    if (m_panel != nullptr) {
        m_panel->followStage();
    }
    // A control window is needed only while the stage is shown on a screen away from the operator.
    const bool needed = isVisible() && services::stageAwayFromOperator();
    m_menu->item(QStringLiteral("控制窗口"))->setVisible(needed);
    if (!needed) {
        if (m_control != nullptr) {
            m_control->hide();
        }
        return;
    }
    // Created once, on first need. Its people controls go in at position 1 of its vertical layout
    // and are visible only while the roster stage is active.
    if (m_control == nullptr) {
        m_control = new ControlWindow(*this);
        auto* people = new PeopleControls(*m_people, m_control);
        people->setVisible(m_people->isActive());
        static_cast<QVBoxLayout*>(m_control->layout())->insertWidget(1, people);
    }
    // Read before show(), so the stage takes the keyboard back only when the window newly appears.
    const bool appearing = m_control->isHidden();
    m_control->show();
    // The stage keeps the keyboard, for the remote's next press, unless the operator works in
    // another program meanwhile.
    if (appearing && !services::anotherProgramHasTheKeyboard()) {
        activateWindow();
    }
}

void StageWindow::reopenControlWindow() {
    updateControlWindow();
    // Nothing to raise when updateControlWindow found no need for it.
    if (m_control != nullptr && m_control->isVisible()) {
        m_control->raise();
        m_control->activateWindow();
    }
}

void StageWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows from the window system are skipped. The check for our own shows is deferred to the
    // event loop, so it runs once show() has finished.
    if (!event->spontaneous()) {
        QTimer::singleShot(0, this, &StageWindow::updateControlWindow);
    }
}

void StageWindow::moveToScreen(QScreen* target) {
    // A move to the same screen would hide and show the window for nothing.
    if (screen() == target) {
        return;
    }
    // Another X screen needs a new native window, which Qt creates unmapped while the widget
    // still counts as shown: hidden first, it is mapped again on the new screen.
    const bool shown = isVisible();
    if (shown) {
        hide();
    }
    setScreen(target);
    if (shown) {
        show();
        activateWindow();
    }
}

void StageWindow::chooseStyle(int style) {
    m_menu->checkStyle(style);
    // The menu mark, the picture and the stored style change together.
    m_components.wheelBackground->setPicture(wheelStyleSource(style));
    m_settings.writeWheelStyle(style);
}

void StageWindow::armDrawMarker() {
    // Read on each press, so a saved change of the panel's switch applies to the next Shift+Q.
    if (m_settings.designatedDisabled()) {
        return;  // a fair-draw event: nothing designates the next result
    }
    m_components.marker->show();
    m_prizeDraw.armMarker();
}

void StageWindow::popUpMenuAt(QPoint globalPosition) {
    QScreen* operatorScreen = services::operatorScreen();
    if (operatorScreen != nullptr && services::stageAwayFromOperator()) {
        // On a projector the menu would open in front of the audience (or, on an X screen of
        // its own, on the operator's screen at the projector's coordinates).
        const QRect area = operatorScreen->geometry();
        const QSize menu = m_menu->menu()->sizeHint();
        // Centred on the operator's screen: a 200×400 menu on a 1920×1080 screen at the origin
        // goes to (860,340).
        globalPosition = QPoint(area.x() + (area.width() - menu.width()) / 2,
                                area.y() + (area.height() - menu.height()) / 2);
    }
    m_menu->popUpAt(globalPosition);
}

bool StageWindow::confirmExit() {
    return services::messageBox(
               QStringLiteral("确定退出程序吗？"),
               services::MessageBoxStyle::OkCancel | services::MessageBoxStyle::DefaultButton2,
               QStringLiteral("确定退出吗？")) == services::MessageBoxButton::Ok;
}

void StageWindow::closeEvent(QCloseEvent* event) {
    // Once confirmed, another close asks nothing.
    if (m_exitConfirmed || confirmExit()) {
        m_exitConfirmed = true;
        event->accept();
        QCoreApplication::exit(0);
        return;
    }
    event->ignore();
}

void StageWindow::mousePressEvent(QMouseEvent* event) {
    // Only presses on the stage itself, not those a component let through.
    if (event->button() == Qt::RightButton && childAt(event->position().toPoint()) == nullptr) {
        popUpMenuAt(event->globalPosition().toPoint());
    }
}

bool StageWindow::eventFilter(QObject* watched, QEvent* event) {
    // A resized winner box makes the cache keep pictures large enough for it; the event goes on as
    // usual.
    if (watched == m_components.winner && event->type() == QEvent::Resize) {
        PictureCache::shared().keepLargeEnoughFor(m_components.winner->size());
    }
    // Any right press on an object this filter watches opens the menu and is consumed, so that
    // object never sees it.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        popUpMenuAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void StageWindow::routeRightPresses() {
    const StageComponents& c = m_components;
    QList<QWidget*> components = {c.mainTitle,       c.subtitle,   c.winner,    c.wheel,
                                  c.wheelBackground, c.startLabel, c.stopLabel, c.hotKeyLabel};
    for (PictureBox* slot : c.prizeSlots) {
        components.append(slot);
    }
    for (QWidget* component : components) {
        component->installEventFilter(this);
    }
    // The panel's wheel-size caption is filtered once the panel exists.
    c.panel.whenBuilt([this](const SettingsPanelWidgets& panel) {
        panel.wheelSizeLabel->installEventFilter(this);
    });
}

void StageWindow::connectMovers() {
    const StageComponents& c = m_components;
    namespace keys = settings::keys;
    // The handle is what the operator drags and the target is what moves. The wheel background
    // moves the whole wheel, but only by its own rule, while the wheel container moves itself by
    // the other one.
    struct Binding {
        QWidget* handle;
        QWidget* target;
        ComponentMover::ModifierRule rule;
        const settings::Key* left;
        const settings::Key* top;
        bool titlesToFront;
    };
    const Binding bindings[] = {
        {c.mainTitle, c.mainTitle, ComponentMover::ctrlAlone, &keys::kMainTitleLeft,
         &keys::kMainTitleTop, false},
        {c.subtitle, c.subtitle, ComponentMover::ctrlAlone, &keys::kSubtitleLeft,
         &keys::kSubtitleTop, false},
        {c.winner, c.winner, ComponentMover::ctrlAlone, &keys::kWinnerLeft, &keys::kWinnerTop,
         true},
        {c.wheelBackground, c.wheel, ComponentMover::ctrlAlone, &keys::kWheelLeft, &keys::kWheelTop,
         false},
        {c.wheel, c.wheel, ComponentMover::anyKeys, &keys::kWheelLeft, &keys::kWheelTop, true},
    };
    for (const Binding& b : bindings) {
        auto* mover = new ComponentMover(b.handle, b.target, b.rule);
        // The binding is copied into the handler; its key pointers stay valid for the program's
        // life.
        connect(mover, &ComponentMover::moved, this, [this, b](QWidget* target) {
            storePosition(target, *b.left, *b.top, b.titlesToFront);
        });
    }
    // The panel moves too, but its place is not kept.
    c.panel.whenBuilt([](const SettingsPanelWidgets& panel) {
        // No handler is connected, so a moved panel's place is not stored.
        new ComponentMover(panel.frame, panel.frame, ComponentMover::anyKeys);
    });
}

void StageWindow::storePosition(QWidget* component, const settings::Key& left,
                                const settings::Key& top, bool titlesToFront) {
    // Both coordinates are written. After the winner box or the wheel moves, the titles are raised
    // so they stay in front.
    m_settings.writePosition(left, top, component->x(), component->y());
    if (titlesToFront) {
        m_components.mainTitle->raise();
        m_components.subtitle->raise();
    }
}

void StageWindow::connectDraw() {
    const StageComponents& c = m_components;
    // A copy of the panel handle; each lambda reads the panel's field or switch when the draw
    // asks, not now.
    const SettingsPanel panel = c.panel;
    const DrawStage stage{this,
                          c.winner,
                          c.prizeSlots,
                          c.startLabel,
                          c.stopLabel,
                          c.marker,
                          c.drawButton,
                          c.spinTimer,
                          c.autoStopTimer,
                          [panel] { return panel.text(PanelText::Speed); },
                          [panel] { return panel.text(PanelText::AutoStop); },
                          [panel] {
                              return panel.isChecked(PanelSwitch::DisableEffects);
                          }};
    QAction* music = m_menu->item(QStringLiteral("启用背景音乐"));
    // Whether music plays is read from the menu's check mark at each call.
    m_drawControl = new DrawControl(
        stage, m_prizeDraw, *m_sound, [music] { return music->isChecked(); }, m_clock, this);
    // With an operator's window on another screen, the audience never sees why nothing can be
    // drawn.
    m_drawControl->setNothingToDrawNotice([this](const QString& text) {
        if (m_control == nullptr || !m_control->isVisible()) {
            return false;
        }
        m_control->showNothingToDraw(text);
        return true;
    });
    connect(c.focusKeeper, &QTimer::timeout, c.drawButton,
            [button = c.drawButton] { button->setFocus(Qt::OtherFocusReason); });
    // Disabling the button while the draw stopped took its focus away; a remote's next key
    // must not wait for the keeper's next round.
    connect(m_drawControl, &DrawControl::drawFinished, c.drawButton,
            [keeper = c.focusKeeper, button = c.drawButton] {
                // Only while the keeper runs: the draw button takes the focus back at once,
                // without waiting for the next tick.
                if (keeper->isActive()) {
                    button->setFocus(Qt::OtherFocusReason);
                }
            });
}

void StageWindow::connectMenu() {
    // Connects an item found by its caption; with the stage as receiver, the connection ends with
    // the stage.
    auto on = [this](const char* caption, auto handler) {
        connect(m_menu->item(QString::fromUtf8(caption)), &QAction::triggered, this, handler);
    };
    const char* styles[] = {"样式一", "样式二", "样式三", "样式四", "样式五"};
    // Style numbers 1 to 5 follow the captions' order, as in the menu.
    for (int style = 1; style <= 5; ++style) {
        on(styles[style - 1], [this, style] { chooseStyle(style); });
    }
    on("奖项设置", [this] {
        // Snapshots taken before the gate are compared once it returns, so a change of either is
        // logged once.
        const draw::DrawMode modeBefore = m_settings.drawMode();
        const draw::PrizeTable tableBefore = m_records.storedTable();
        openPrizeSettingsGate(
            this, m_settings, prizePictures(),
            [this](const draw::PrizeTable& table) { m_prizeDraw.setTable(table); });
        // The mode is stored when its button is clicked, the numbers by 确定: either way the
        // log holds the draw's new footing.
        if (m_settings.drawMode() != modeBefore || m_records.storedTable() != tableBefore) {
            logSettingsChange(m_records, drawlog::kPrizeSettingsReason);
        }
    });
    on("中奖结果", [this] {
        openResultsGate(this, m_settings, prizePictures(), [this](const std::string& reason) {
            return m_records.clearResults(reason);
        });
    });
    on("转盘放大", [this] { enlargeWheel(wheel()); });
    on("全屏", [this] { applyFullScreenMode(); });
    on("窗口", [this] { applyWindowMode(); });
    on("适应屏幕", [this] { fitStageToScreen(*this); });
    on("中奖记录", [this] { openDrawLogGate(this, m_settings, m_records); });
    on("新活动", [this] { openNewEventGate(this, m_records, m_wallClock); });
    on("导入名单…", [this] {
        openRosterImportGate(this, m_settings,
                             [this](std::size_t count, const std::string& digest) {
                                 // A PeopleNight is built just for this import, on the same
                                 // records and clock as the draw.
                                 roster::PeopleNight night(m_records, m_clock);
                                 return night.logRosterImport(count, digest);
                             });
    });
    on("控制窗口", [this] { reopenControlWindow(); });
    on("帮助", [this] { showHelp(); });
    on("关于", [this] { showAbout(); });
    on("退出", [this] {
        if (confirmExit()) {
            m_exitConfirmed = true;
            QCoreApplication::exit(0);
        }
    });
}

void StageWindow::connectPeople() {
    const SettingsPanel panel = m_components.panel;
    QAction* music = m_menu->item(QStringLiteral("启用背景音乐"));
    const PeopleStageParts parts{
        this, m_components.drawButton, [music] { return music->isChecked(); },
        [panel] { return panel.isChecked(PanelSwitch::DisableEffects); }, m_components.mainTitle};
    m_people = new PeopleStage(parts, m_records, *m_sound, this);
    new PeopleKeys(*m_people, *m_clickerKeys, m_components.drawButton, this);
    connect(m_clickerKeys, &ClickerKeys::blackedOut, m_people, &PeopleStage::setBlackedOut);
    connect(m_people, &PeopleStage::underWayChanged, m_guard, &DrawGuard::apply);
    m_people->setNotice([this](const QString& text) {
        if (m_control == nullptr || !m_control->isVisible()) {
            return false;
        }
        m_control->showNothingToDraw(text);
        return true;
    });
    // A right press anywhere on the people stage opens the menu, as on the wheel's parts.
    m_people->page()->installEventFilter(this);
    for (QWidget* part : m_people->page()->findChildren<QWidget*>()) {
        part->installEventFilter(this);
    }
    connect(m_menu->item(QStringLiteral("转盘抽奖")), &QAction::triggered, this,
            [this] { applyStageMode(settings::StageMode::Wheel); });
    connect(m_menu->item(QStringLiteral("名单抽奖")), &QAction::triggered, this,
            [this] { applyStageMode(settings::StageMode::Roster); });
    // The stored mode is applied without being written back, which also skips the draw-under-way
    // check.
    applyStageMode(m_settings.stageMode(), false);
}

void StageWindow::applyStageMode(settings::StageMode mode, bool store) {
    const bool people = mode == settings::StageMode::Roster;
    // The exclusive group has already moved the mark to the clicked item; the mark goes back to
    // the mode still active.
    if (store && people != m_people->isActive() && drawUnderWay()) {
        // The round or spin under way lands where it started.
        m_menu->item(m_people->isActive() ? QStringLiteral("名单抽奖") : QStringLiteral("转盘抽奖"))
            ->setChecked(true);
        return;
    }
    m_menu->item(people ? QStringLiteral("名单抽奖") : QStringLiteral("转盘抽奖"))
        ->setChecked(true);
    const StageComponents& c = m_components;
    // In roster mode the wheel's draw control stops taking presses, and the wheel and subtitle are
    // hidden.
    m_drawControl->setTakesPresses(!people);
    c.wheel->setVisible(!people);
    c.subtitle->setVisible(!people);
    if (people) {
        c.winner->hide();
        // Not shown again here when the wheel comes back.
        c.marker->hide();
    }
    m_people->setActive(people);
    if (m_control != nullptr) {
        if (auto* controls = m_control->findChild<PeopleControls*>()) {
            controls->setVisible(people);
        }
    }
    if (store) {
        // A failed write is reported with the settings path.
        reportSettingsNotSaved(m_settings.writeStageMode(mode), m_settings.settingsPath());
    }
}

// The help text, in a message box with one button.
void StageWindow::showHelp() {
    services::messageBox(
        QStringLiteral("1.双击各个图片，可以选择自己的抽奖图片！"
                       "(数码相机和手机拍的大照片也可以直接用！)\r\n2.右键弹出菜单！"
                       "\r\n3.翻页笔：PageDown、PageUp、→、←、回车键和空格键一样，"
                       "按一下开始，再按一下停止！"
                       "\r\n4.按B键或句号键黑屏，再按一次恢复！"
                       "\r\n5.右键菜单“适应屏幕”：按屏幕大小排好转盘、标题和中奖图片！"
                       "\r\n6.右键菜单“显示屏”：接了投影时选择抽奖界面所在的屏幕！"
                       "\r\n7.右键菜单“中奖记录”：每一次中奖都记在数据文件夹的“中奖记录.csv”里；"
                       "可以查看，导出为CSV、Excel表格或可打印签字的PDF报告，"
                       "撤销最后一次(可填写原因)！"
                       "\r\n8.右键菜单“新活动”：把中奖记录另存起来，中奖次数清零，开始新的活动！"
                       "\r\n9.奖项设置里可以填写每个奖品的名称和价值；"
                       "其它设置里可以打开“中奖后在中奖图片下显示奖品名称”！"
                       "\r\n10.Shift+Q：下一次抽奖抽中第一个还有的奖品；"
                       "按下后控制窗口显示“已指定”，抽奖界面上不显示！"
                       "\r\n11.接了投影时，右键菜单“控制窗口”：重新打开关掉的控制窗口！"),
        services::MessageBoxStyle::Ok, QStringLiteral("Rotafor帮助信息！"));
}

// The product name with its version, and the data folder in native separators.
void StageWindow::showAbout() {
    services::messageBox(
        QStringLiteral("%1\r\n现场抽奖程序\r\n数据文件夹：%2")
            .arg(productName(), QDir::toNativeSeparators(services::runDirectory())),
        services::MessageBoxStyle::Ok, productName());
}

}  // namespace rotafor
