/*
 * Creates and places the people stage's widgets: a prize picture, the prize name and stock labels,
 * a word-wrapped note, and the PeopleBoard. The labels are drawn with a transparent background
 * over the stage. showPrize and setNote change only what is shown. layOut sizes everything as
 * shares of the page, so it has to run again whenever the stage is resized; PeopleStage does this
 * from its resize filter.
 */
#include "app/stage/people/people_page.h"

#include <algorithm>

#include <QLabel>

#include "app/stage/people/people_board.h"
#include "framework/files/files.h"
#include "framework/picture/picture_source.h"
#include "framework/widgets/picture_box.h"

namespace rotafor {
namespace {

QLabel* stageLabel(QWidget* parent, const char* name, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void setPixels(QLabel* label, int pixels, bool bold) {
    QFont font(QStringLiteral("宋体"));
    // Fonts are never smaller than 8 pixels, even on a very small stage.
    font.setPixelSize(std::max(8, pixels));
    font.setBold(bold);
    label->setFont(font);
}

}  // namespace

int peopleTitleBand(int stageHeight) {
    // Thirteen percent in integer arithmetic, so a 1080-pixel stage gets a 140-pixel band.
    return stageHeight * 13 / 100;
}

PeoplePage::PeoplePage(QWidget* stage)
    : QWidget(stage),
      m_picture(new PictureBox(this)),
      m_prizeName(stageLabel(this, "名单_奖品名称", QColor(255, 255, 0))),
      m_left(stageLabel(this, "名单_剩余", QColor(255, 255, 255))),
      m_note(stageLabel(this, "名单_提示", QColor(255, 236, 190))),
      m_board(new PeopleBoard(this)) {
    setObjectName(QStringLiteral("名单抽奖界面"));
    m_picture->setObjectName(QStringLiteral("名单_奖品图片"));
    m_note->setWordWrap(true);
    // The note stays hidden until setNote is given some text.
    m_note->hide();
}

void PeoplePage::showPrize(int slot, const QString& name, qint64 left) {
    // A slot below 1 means every prize is given out. The picture is emptied and the stock line
    // cleared.
    if (slot < 1) {
        m_picture->setPicture(QByteArray());
        m_prizeName->setText(QStringLiteral("奖品已全部抽完"));
        m_left->clear();
        return;
    }
    m_picture->setPicture(PictureSource::file(services::prizePicturePath(slot)));
    m_prizeName->setText(name);
    m_left->setText(QStringLiteral("剩余 %1 名").arg(left));
}

void PeoplePage::setNote(const QString& text) {
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

void PeoplePage::layOut(QSize stageSize, int titleBottom) {
    // The page starts no lower than a third of the stage. For a 1080-pixel stage that is 360, so a
    // lower title cannot squeeze the page below two thirds of the height.
    const int top = std::clamp(titleBottom, 0, stageSize.height() / 3);
    setGeometry(0, top, stageSize.width(), stageSize.height() - top);
    const int w = width();
    const int h = height();
    const int margin = std::max(6, w / 60);
    // The prize line: about a sixth of the page.
    const int line = h * 16 / 100;
    // The picture is 5:4, width to height, across the prize line.
    const int pictureWidth = line * 5 / 4;
    m_picture->setGeometry(margin, 0, pictureWidth, line);
    const int textLeft = margin * 2 + pictureWidth;
    const int textWidth = (w - textLeft - margin) / 2;
    m_prizeName->setGeometry(textLeft, 0, textWidth, line * 60 / 100);
    m_left->setGeometry(textLeft, line * 60 / 100, textWidth, line * 40 / 100);
    setPixels(m_prizeName, line * 42 / 100, true);
    setPixels(m_left, line * 28 / 100, false);
    m_note->setGeometry(textLeft + textWidth, 0, w - textLeft - textWidth - margin, line);
    setPixels(m_note, line * 22 / 100, true);
    // The board starts one margin below the prize line and is inset by a margin on every side.
    m_board->setGeometry(margin, line + margin, w - 2 * margin, h - line - 2 * margin);
}

}  // namespace rotafor
