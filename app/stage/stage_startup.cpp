// Start-up: every setting is read and applied to the freshly built stage in a fixed order.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include "app/stage/component_mover.h"
#include "app/stage/stage_fitter.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/reachable_place.h"
#include "framework/dialogs/colour_value.h"
#include "framework/dialogs/common_dialog.h"
#include "framework/files/files.h"
#include "framework/hotkey/global_hot_key.h"
#include "framework/screen/screen.h"
#include "framework/text/numbers.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"

namespace rotafor {
namespace {

constexpr int kShift = 2;
constexpr int kVirtualKeyQ = 0x51;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// With nothing stored the designed font stays. Otherwise the face and colour are always replaced,
// and the size only when it is positive.
void applyTitleFont(TransparentLabel* label, const std::optional<settings::TitleFont>& stored) {
    if (!stored) {
        return;
    }
    QFont font = label->font();
    font.setFamily(qs(stored->face));
    // A size of 0 or less leaves the size as it was, as a font of no height would.
    if (stored->size > 0) {
        font.setPointSize(stored->size);
    }
    label->setFont(font);
    label->setTextColor(services::colourFromValue(stored->colour));
}

}  // namespace

void assembleStage(StageWindow& stage) {
    const settings::SettingsStore& store = stage.m_settings;
    const StageComponents& c = stage.m_components;
    namespace keys = settings::keys;

    // Leftovers go before any setting is read.
    store.removeLeftoverTemporaryFiles();
    // The global hot key arms the draw marker; armDrawMarker itself refuses when designated
    // results are disabled.
    stage.m_hotKey = std::make_unique<services::GlobalHotKey>(&stage, kShift, kVirtualKeyQ);
    QObject::connect(stage.m_hotKey.get(), &services::GlobalHotKey::activated, &stage,
                     [&stage] { stage.armDrawMarker(); });

    services::createDirectory(services::dataPath(QStringLiteral("\\奖品图片")));

    // The stored stage screen is set before any screen size is read below.
    services::setStageScreenName(qs(store.read(keys::kScreen, settings::defaults::kScreen)));

    const QSize screen = services::screenSize();
    // The stage covers the screen from its origin, and the wheel is centred across it: a 400-wide
    // wheel on a 1920-wide screen goes to x 760. Both titles span the whole width, centred.
    stage.setGeometry(0, 0, screen.width(), screen.height());
    c.wheel->move((screen.width() - c.wheel->width()) / 2, c.wheel->y());
    for (TransparentLabel* title : {c.mainTitle, c.subtitle}) {
        title->resize(stage.width(), title->height());
        title->setHorizontalAlignment(TransparentLabel::kAlignCentre);
    }

    // Each coordinate is applied on its own, so a stored left without a top moves the component
    // across only. Values pass through draw::boundedCoordinate.
    auto applyPosition = [&store](QWidget* widget, const settings::Key& left,
                                  const settings::Key& top) {
        if (const auto x = store.integer(left)) {
            widget->move(draw::boundedCoordinate(*x), widget->y());
        }
        if (const auto y = store.integer(top)) {
            widget->move(widget->x(), draw::boundedCoordinate(*y));
        }
    };
    applyPosition(c.wheel, keys::kWheelLeft, keys::kWheelTop);
    applyPosition(c.mainTitle, keys::kMainTitleLeft, keys::kMainTitleTop);
    applyPosition(c.subtitle, keys::kSubtitleLeft, keys::kSubtitleTop);
    applyPosition(c.winner, keys::kWinnerLeft, keys::kWinnerTop);

    c.panel.disableEffects->setChecked(store.effectsDisabled());
    c.panel.showWinnerName->setChecked(store.showsWinnerName());
    c.panel.disableDesignated->setChecked(store.designatedDisabled());

    // Width and height are applied separately through setWinnerSize, which bounds them by the
    // screen. The fields show the box's resulting size.
    if (const auto width = store.integer(keys::kWinnerWidth)) {
        stage.setWinnerSize(QSize(*width, c.winner->height()));
        c.panel.winnerWidth->setText(QString::number(c.winner->width()));
    }
    if (const auto height = store.integer(keys::kWinnerHeight)) {
        stage.setWinnerSize(QSize(c.winner->width(), *height));
        c.panel.winnerHeight->setText(QString::number(c.winner->height()));
    }

    // Any mode other than Window gives full screen.
    if (store.sizeMode() == settings::SizeMode::Window) {
        stage.applyWindowMode();
    } else {
        stage.applyFullScreenMode();
    }

    const bool music = store.musicEnabled();
    stage.m_menu->item(QStringLiteral("启用背景音乐"))->setChecked(music);
    stage.m_menu->item(QStringLiteral("禁用背景音乐"))->setChecked(!music);

    c.panel.autoStop->setText(qs(store.autoStopText()));
    // Without a stored speed the field keeps its designed "30".
    if (const auto speed = store.speedText()) {
        c.panel.speed->setText(qs(*speed));
    }

    // Style 0 shows style one's picture and leaves the menu's mark on style one.
    const int style = store.wheelStyle();
    c.wheelBackground->setPicture(wheelStyleSource(style == 0 ? 1 : style));
    if (style != 0) {
        stage.m_menu->checkStyle(style);
    }

    for (size_t i = 0; i < c.prizeSlots.size(); ++i) {
        c.prizeSlots[i]->setPicture(
            PictureSource::file(services::prizePicturePath(static_cast<int>(i) + 1)));
    }

    c.mainTitle->setText(qs(store.titleAtStartup(settings::Title::Main)));
    c.subtitle->setText(qs(store.titleAtStartup(settings::Title::Sub)));

    // Without a stored table the draw uses the built-in default table.
    if (const auto table = store.prizeTable()) {
        stage.m_prizeDraw.setTable(*table);
    } else {
        stage.m_prizeDraw.setTable(draw::kDefaultPrizeTable);
    }

    // The stored steps are shown in the panel and applied to the wheel.
    if (const auto steps = store.sizeStepsText()) {
        c.panel.wheelSize->setText(qs(*steps));
        enlargeWheel(stage.wheel(), text::toInteger(*steps));
    }

    c.fontDialog->setKind(services::CommonDialog::kFont);

    applyTitleFont(c.mainTitle, store.titleFont(settings::Title::Main));
    applyTitleFont(c.subtitle, store.titleFont(settings::Title::Sub));

    stage.setBackgroundPicture(
        PictureSource::file(services::dataPath(QStringLiteral("\\底图.jpg"))));

    roundWheel(stage.wheel(), 1000);

    // On a first start the designed layout would fill a corner of today's screens. A folder
    // that cannot be written was told already; the fitted stage shows all the same.
    if (noLayoutStored(store)) {
        static_cast<void>(layOutForScreen(stage));
    }

    // A stored place off this screen is shown at the nearest place where the component can be
    // grabbed; the stored value stays until the operator moves the component.
    for (QWidget* component :
         {static_cast<QWidget*>(c.mainTitle), static_cast<QWidget*>(c.subtitle),
          static_cast<QWidget*>(c.winner), static_cast<QWidget*>(c.wheel)}) {
        // After the fit, each of the four components is brought to a reachable place.
        component->move(reachablePosition(*component, component->pos()));
    }
}

}  // namespace rotafor
