/*
 * Builds the prize settings window in a fixed order. build() lays out the pictures, number boxes,
 * mode radios, explanation and "确定". showStoredNumbers replaces the default numbers, and showMode
 * checks a radio. buildDetails adds the name and value boxes. Only then are the tab order and the
 * m_shownTexts snapshot taken, because both need m_values. The radios write the mode at once
 * through selectMode. "确定" validates with refusesTypedText, writes numbers, names and values
 * together, converts the numbers into a PrizeTable for m_onConfirmed, and accepts. reject()
 * compares typedTexts with the snapshot to detect unsaved typing.
 */
#include "settings_ui/windows/prize_settings_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "framework/dialogs/message_box.h"
#include "framework/dialogs/unsavable_text.h"
#include "framework/dialogs/write_failure.h"
#include "framework/text/numbers.h"
#include "framework/widgets/design_font.h"
#include "framework/widgets/picture_box.h"
#include "settings_ui/windows/fixed_window.h"
#include "settings_ui/windows/window_components.h"

namespace rotafor {
namespace {

// The designed 564 x 433, grown below the designed controls by the prizes' names and values;
// "确定" stands below all of them.
constexpr QSize kOuterSize{564, 571};
constexpr int kDetailsHeadingTop = 372;
// Rows are 28 pixels apart and each is 24 high, which leaves a 4-pixel gap.
constexpr std::array<int, 4> kDetailRowTops = {396, 424, 452, 480};
// The button's bottom, 511 + 29 = 540, sits 6 pixels above the client height of 571 - 25 = 546.
constexpr QRect kConfirmPlace{223, 511, 112, 29};
constexpr int kDetailRowHeight = 24;
struct DetailColumn {
    int numberLeft;
    int nameLeft;
    int valueLeft;
};
// The left column holds slots 1 to 4 and the right column slots 5 to 8. The number label spans
// from numberLeft to 2 pixels short of nameLeft: 50 - 8 - 2 = 40.
constexpr std::array<DetailColumn, 2> kDetailColumns = {{{8, 50, 204}, {284, 326, 480}}};
constexpr int kNameWidth = 150;
constexpr int kValueWidth = 66;
// Rows are 46 apart and 40 high, leaving 6 pixels between them.
constexpr std::array<int, 4> kRowTops = {28, 74, 120, 166};
constexpr int kPictureWidth = 100;
constexpr int kNumberWidth = 157;
constexpr int kRowHeight = 40;

struct Column {
    int headingLeft;
    int numberHeadingLeft;
    int pictureLeft;
    int numberLeft;
};
constexpr std::array<Column, 2> kColumns = {{{4, 115, 8, 115}, {280, 391, 288, 391}}};

// Shown in the edit boxes while the prizes have never been set.
const std::array<QString, draw::kSlotCount> kDefaultNumbers = {
    QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("4"),  QStringLiteral("8"),
    QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("50")};

const QString kExplanation = QStringLiteral(
    "1.按奖品数量抽奖：\n"
    "    选择按数量抽奖，就是把所有奖品(即：奖品数值之和)都放在一个盒子里，依次从里面往外拿，"
    "全部拿完抽奖结束；\n"
    "2.按概率抽奖：\n"
    "    选择按概率抽奖，就是把所有奖品(即：奖品数值之和)都放在一个盒子里，抽取时往外面拿出一个，"
    "然后再把这个奖品往盒子里补充一个，保持盒子里的奖品总量不变，等待下一次抽取。");

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kPictureGreen(0, 128, 0);

// "nan", "inf", "-infinity" ...: texts that read whole as a number that is none.
bool isNotANumberOrInfinite(const std::string& text) {
    double number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end && !std::isfinite(number);
}

QString numbered(const char* type, size_t index) {
    // Index 0 gives the suffix "1", so object names are numbered from 1.
    return QString::fromUtf8(type) + QString::number(index + 1);
}

}  // namespace

PrizeSettingsWindow::PrizeSettingsWindow(
    const settings::SettingsStore& store,
    const std::array<QByteArray, draw::kSlotCount>& stagePictures,
    std::function<void(const draw::PrizeTable&)> onConfirmed, QWidget* parent)
    : QDialog(parent), m_store(store), m_onConfirmed(std::move(onConfirmed)) {
    setUpFixedWindow(*this, QStringLiteral("设置"), kOuterSize);
    build(stagePictures);
    showStoredNumbers();
    showMode(m_store.drawMode());
    buildDetails();
    // Tab goes through the names and values before it reaches the button below them.
    QWidget::setTabOrder(m_values.back(), findChild<QPushButton*>(QStringLiteral("按钮1")));
    // Taken after every box is filled, so a window closed untouched compares equal and closes
    // without asking.
    m_shownTexts = typedTexts();
}

QStringList PrizeSettingsWindow::typedTexts() const {
    QStringList texts;
    // Three groups of eight boxes give 24 texts, always in the same order, so two snapshots can be
    // compared as lists.
    for (const auto* boxes : {&m_numbers, &m_names, &m_values}) {
        for (const QLineEdit* box : *boxes) {
            texts << box->text();
        }
    }
    return texts;
}

// Esc and the close box both end here through QDialog.
void PrizeSettingsWindow::reject() {
    if (typedTexts() == m_shownTexts) {
        QDialog::reject();
        return;
    }
    const int answer = services::messageBox(
        QStringLiteral("奖品的数量、名称或价值已经修改，还没有保存。要保存吗？\r\n"
                       "是：保存后关闭　否：不保存，关闭　取消：回去继续修改"),
        services::MessageBoxStyle::YesNoCancel | services::MessageBoxStyle::IconQuestion,
        QStringLiteral("保存修改吗？"));
    if (answer == services::MessageBoxButton::Yes) {
        // confirm() may refuse a text or fail to save; the window then stays open with the typing
        // kept. Cancel leaves the window open too.
        confirm();
    } else if (answer == services::MessageBoxButton::No) {
        QDialog::reject();
    }
}

// Checks slot by slot in this order: number, name, value. The first refusal focuses and selects
// its box, so the operator lands on it. The value is trimmed before the nan/inf test, matching the
// trimmed value that confirm() stores.
bool PrizeSettingsWindow::refusesTypedText() {
    auto refuse = [](QLineEdit* box) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return true;
    };
    for (size_t slot = 0; slot < m_numbers.size(); ++slot) {
        const int number = static_cast<int>(slot) + 1;
        const std::pair<QLineEdit*, QString> boxes[] = {
            {m_numbers[slot], QStringLiteral("第%1号奖品的中奖概率(奖品数量)").arg(number)},
            {m_names[slot], QStringLiteral("第%1号奖品的名称").arg(number)},
            {m_values[slot], QStringLiteral("第%1号奖品的价值").arg(number)}};
        for (const auto& [box, what] : boxes) {
            if (services::refuseTextOutsideGbk(box->text(), what)) {
                return refuse(box);
            }
        }
        // A spreadsheet would take these for numbers that no sum can use.
        const QString value = m_values[slot]->text().trimmed();
        if (isNotANumberOrInfinite(value.toStdString())) {
            services::messageBox(
                QStringLiteral("第%1号奖品的价值“%2”不是金额，无法保存。\r\n"
                               "请填写金额（例如 2999），或者留空。")
                    .arg(number)
                    .arg(value),
                services::MessageBoxStyle::Ok | services::MessageBoxStyle::IconExclamation);
            return refuse(m_values[slot]);
        }
    }
    return false;
}

void PrizeSettingsWindow::buildDetails() {
    const QFont font = defaultFaceFont(14);
    const QString headingNames[2][2] = {
        {QStringLiteral("标签_奖品名称1"), QStringLiteral("标签_奖品价值1")},
        {QStringLiteral("标签_奖品名称2"), QStringLiteral("标签_奖品价值2")}};
    for (size_t c = 0; c < kDetailColumns.size(); ++c) {
        const DetailColumn& column = kDetailColumns[c];
        makeLabel(this, headingNames[c][0],
                  QRect(column.nameLeft, kDetailsHeadingTop, kNameWidth, 22),
                  QStringLiteral("奖品名称"), font, kNavy, Qt::AlignHCenter);
        makeLabel(this, headingNames[c][1],
                  QRect(column.valueLeft, kDetailsHeadingTop, kValueWidth, 22),
                  QStringLiteral("价值(元)"), font, kNavy, Qt::AlignHCenter);
        for (size_t row = 0; row < kDetailRowTops.size(); ++row) {
            // With c = 1 and row = 2, slot = 1 * 4 + 2 = 6, labelled "7号".
            const size_t slot = c * kDetailRowTops.size() + row;
            const int number = static_cast<int>(slot) + 1;
            const int top = kDetailRowTops[row];
            makeLabel(this, numbered("标签_奖品", slot),
                      QRect(column.numberLeft, top, column.nameLeft - column.numberLeft - 2,
                            kDetailRowHeight),
                      QStringLiteral("%1号").arg(number), font, kNavy, Qt::AlignHCenter);
            m_names[slot] =
                makeEditBox(this, numbered("编辑框_名称", slot),
                            QRect(column.nameLeft, top, kNameWidth, kDetailRowHeight),
                            QString::fromStdString(m_store.read(settings::keys::kPrizeNames[slot])),
                            font, kNavy, Qt::white);
            // While the box is empty, it shows the default name as a placeholder.
            m_names[slot]->setPlaceholderText(QString::fromUtf8(
                settings::defaults::kPrizeNames[slot].data(),
                static_cast<qsizetype>(settings::defaults::kPrizeNames[slot].size())));
            m_values[slot] = makeEditBox(
                this, numbered("编辑框_价值", slot),
                QRect(column.valueLeft, top, kValueWidth, kDetailRowHeight),
                QString::fromStdString(m_store.prizeValue(number)), font, kNavy, Qt::white);
        }
    }
}

void PrizeSettingsWindow::build(const std::array<QByteArray, draw::kSlotCount>& stagePictures) {
    const QFont headingFont = defaultFaceFont(16);
    const QFont numberFont = designFont(QStringLiteral("宋体"), 20, true);
    const QString headingNames[2][2] = {{QStringLiteral("标签1"), QStringLiteral("标签2")},
                                        {QStringLiteral("标签5"), QStringLiteral("标签6")}};
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const Column& column = kColumns[c];
        makeLabel(this, headingNames[c][0], QRect(column.headingLeft, 0, 104, 24),
                  QStringLiteral("对应奖品"), headingFont, kNavy, Qt::AlignHCenter);
        makeLabel(this, headingNames[c][1], QRect(column.numberHeadingLeft, 0, 157, 24),
                  QStringLiteral("中奖概率(奖品数量)"), headingFont, kNavy, Qt::AlignHCenter);
        for (size_t row = 0; row < kRowTops.size(); ++row) {
            const size_t slot = c * kRowTops.size() + row;
            const int top = kRowTops[row];
            makePictureBox(this, numbered("图片框", slot),
                           QRect(column.pictureLeft, top, kPictureWidth, kRowHeight), kPictureGreen)
                ->setPicture(stagePictures[slot]);
            // Filled with the defaults here; showStoredNumbers overwrites them once prizes have
            // been set.
            m_numbers[slot] = makeEditBox(this, numbered("编辑框", slot),
                                          QRect(column.numberLeft, top, kNumberWidth, kRowHeight),
                                          kDefaultNumbers[slot], numberFont, kNavy, Qt::white);
        }
    }

    const QFont radioFont = defaultFaceFont(16);
    m_quantity = makeRadioButton(this, QStringLiteral("单选框1"), QRect(103, 224, 150, 24),
                                 QStringLiteral("按奖品数量抽奖"), radioFont, kBlue);
    m_probability = makeRadioButton(this, QStringLiteral("单选框2"), QRect(327, 224, 150, 24),
                                    QStringLiteral("按概率抽奖"), radioFont, kBlue);
    connect(m_quantity, &QRadioButton::clicked, this,
            [this] { selectMode(draw::DrawMode::Quantity); });
    connect(m_probability, &QRadioButton::clicked, this,
            [this] { selectMode(draw::DrawMode::Probability); });

    auto* group = new QGroupBox(QStringLiteral("设置说明"), this);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setGeometry(7, 243, 537, 125);
    // Designed for a 14-pixel Song face that spaces its lines 14 pixels apart. The substitute
    // face spaces them half as wide again, so at 14 pixels the text would need seven lines
    // and overflow the box; at 12 pixels with 16-pixel lines it wraps into six that fit.
    // The text starts below the caption, whose height depends on the face that replaces the
    // designed one.
    const int textTop = std::max(15, group->contentsRect().top());
    QLabel* explanation = makeLabel(
        group, QStringLiteral("标签3"), QRect(8, textTop, 521, group->height() - textTop - 2),
        QString(), designFont(QStringLiteral("宋体"), 12), kNavy, Qt::AlignLeft);
    // The 16-pixel line spacing is what makes the six wrapped lines fit the box.
    setWrappedLines(*explanation, kExplanation, 16);

    auto* confirmButton =
        makeButton(this, QStringLiteral("按钮1"), kConfirmPlace, QStringLiteral("确定"),
                   designFont(QStringLiteral("宋体"), 16));
    connect(confirmButton, &QPushButton::clicked, this, &PrizeSettingsWindow::confirm);
}

// The stored texts are shown only once the prizes have been set, which "一" tells.
void PrizeSettingsWindow::showStoredNumbers() {
    // An empty first number means the prizes were never set, so the defaults placed by build()
    // stay.
    if (m_store.read(settings::keys::kPrizeNumbers[0]).empty()) {
        return;
    }
    for (size_t slot = 0; slot < m_numbers.size(); ++slot) {
        m_numbers[slot]->setText(
            QString::fromStdString(m_store.read(settings::keys::kPrizeNumbers[slot])));
    }
}

void PrizeSettingsWindow::showMode(draw::DrawMode mode) {
    const bool probability = mode == draw::DrawMode::Probability;
    m_probability->setChecked(probability);
    m_quantity->setChecked(!probability);
}

void PrizeSettingsWindow::selectMode(draw::DrawMode mode) {
    // The mode is stored on the click itself, independently of "确定". The radios are not part of
    // typedTexts, so changing the mode never triggers the unsaved-changes question.
    if (const std::error_code error = m_store.writeDrawMode(mode)) {
        reportSettingsNotSaved(error, m_store.settingsPath());
        // After a failed write, the radios go back to the mode still in the store.
        showMode(m_store.drawMode());
        return;
    }
    showMode(mode);
}

void PrizeSettingsWindow::confirm() {
    if (refusesTypedText()) {
        return;
    }
    std::array<std::string, draw::kSlotCount> texts;
    std::array<std::string, draw::kSlotCount> names;
    std::array<std::string, draw::kSlotCount> values;
    for (size_t slot = 0; slot < texts.size(); ++slot) {
        // Numbers are stored exactly as typed; names and values are stored trimmed.
        texts[slot] = m_numbers[slot]->text().toStdString();
        names[slot] = m_names[slot]->text().trimmed().toStdString();
        values[slot] = m_values[slot]->text().trimmed().toStdString();
    }
    if (const std::error_code error = m_store.writePrizeDetails(texts, names, values)) {
        reportSettingsNotSaved(error, m_store.settingsPath());
        return;
    }
    draw::PrizeTable table{};
    for (size_t slot = 0; slot < table.size(); ++slot) {
        // The prize table is built from the same texts that were just stored.
        table[slot] = text::toInteger(texts[slot]);
    }
    if (m_onConfirmed) {
        m_onConfirmed(table);
    }
    services::messageBox(QStringLiteral("设置成功！"));
    // accept() closes the window without going through reject()'s question.
    accept();
}

}  // namespace rotafor
