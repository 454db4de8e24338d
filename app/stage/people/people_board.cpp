/*
 * roll() stores the pool and sizes the seats, then a 30 ms precise timer puts random pool names on
 * every seat and repaints only the text lines. showWinners() stops the timer and sets the cards.
 * fit() takes the layout from fitPeopleGrid, offset by a margin. A cached backdrop holds the stage
 * background, the panel and the empty card frames. It is rebuilt after fit(), after a show or on a
 * size change, and paintEvent draws the names over it.
 */
#include "app/stage/people/people_board.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>

namespace rotafor {
namespace {

const QColor kPanel(80, 0, 0, 110);
const QColor kCard(150, 0, 0, 200);
const QColor kCardRolling(110, 0, 0, 200);
const QColor kGold(255, 214, 80);
const QColor kNameColour(255, 255, 0);
const QColor kDetailColour(255, 236, 190);

// A 90th of the shorter side, at least 4 px: 1920x1080 gives 1080/90 = 12.
int gapFor(QSize area) {
    return std::max(4, std::min(area.width(), area.height()) / 90);
}

QFont boardFont(int pixels, bool bold) {
    QFont font(QStringLiteral("宋体"));
    // Clamped to 1 px so a tiny grid never asks for a zero-sized font.
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    return font;
}

}  // namespace

PeopleBoard::PeopleBoard(QWidget* parent) : QWidget(parent), m_roll(new QTimer(this)) {
    setObjectName(QStringLiteral("名单_中奖区"));
    // It paints what the stage shows under it itself (the backdrop), so the stage is not
    // painted again for every frame of a roll.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_roll->setTimerType(Qt::PreciseTimer);
    m_roll->setInterval(kRollMilliseconds);
    connect(m_roll, &QTimer::timeout, this, &PeopleBoard::nextNames);
}

void PeopleBoard::roll(std::vector<NameCard> pool, int seats) {
    m_pool = std::move(pool);
    // A negative count gives no seats; the cards start blank and are filled by the nextNames()
    // call below.
    m_cards.assign(static_cast<size_t>(std::max(seats, 0)), NameCard{});
    m_roll->start();
    // The grid must match the new seat count before nextNames() asks for card rectangles.
    fit();
    // Called at once so the first names do not wait a tick.
    nextNames();
}

void PeopleBoard::showWinners(std::vector<NameCard> winners) {
    m_roll->stop();
    m_pool.clear();
    // The winners' count sets the seats, so the grid is fitted again.
    m_cards = std::move(winners);
    fit();
    update();
}

void PeopleBoard::replaceWinner(int seat, const NameCard& winner) {
    // Seats outside the cards are ignored.
    if (seat < 0 || seat >= static_cast<int>(m_cards.size())) {
        return;
    }
    m_cards[static_cast<size_t>(seat)] = winner;
    // Only that card is repainted; the backdrop stays valid.
    update(cardRect(seat));
}

void PeopleBoard::clear() {
    m_roll->stop();
    m_pool.clear();
    m_cards.clear();
    fit();
    update();
}

bool PeopleBoard::isRolling() const {
    return m_roll->isActive();
}

void PeopleBoard::nextNames() {
    // With no pool (after showWinners or clear) the cards keep what they show.
    if (m_pool.empty()) {
        return;
    }
    // Only what the audience sees: the winners are drawn by the records at the stop.
    // Each frame shows a name once, when there are names enough.
    auto* random = QRandomGenerator::global();
    const auto poolSize = static_cast<quint32>(m_pool.size());
    std::vector<quint32> shown;
    for (NameCard& card : m_cards) {
        quint32 pick = random->bounded(poolSize);
        // Up to 8 redraws avoid a name already on another seat this frame. With fewer names than
        // seats (pool 3, seats 5) repeats must occur, and after 8 tries the last pick stays.
        for (int tries = 0; tries < 8 && std::ranges::find(shown, pick) != shown.end(); ++tries) {
            pick = random->bounded(poolSize);
        }
        shown.push_back(pick);
        card = m_pool[pick];
    }
    ++m_frame;
    // Only the cards' lines: the panel and the cards' frames stay as they are.
    const int lines =
        QFontMetrics(nameFont(QString(), 1)).height() + QFontMetrics(detailFont()).height();
    for (int seat = 0; seat < static_cast<int>(m_cards.size()); ++seat) {
        const QRect card = cardRect(seat);
        const int inset = std::max(2, m_grid.namePixels / 10);
        const int top = card.top() + std::max(inset, (card.height() - lines) / 2);
        // The band is clipped to stay above the card's bottom inset, so the gold frame is not
        // repainted.
        update(QRect(card.left() + inset, top, card.width() - 2 * inset,
                     std::min(lines, card.bottom() - inset - top)));
    }
}

void PeopleBoard::fit() {
    // A gap all round inside the panel, too.
    const int gap = gapFor(size());
    // The grid is fitted in the area shrunk by one gap on each side, then every card is shifted by
    // that gap.
    m_grid = draw::fitPeopleGrid({width() - 2 * gap, height() - 2 * gap},
                                 static_cast<int>(m_cards.size()), gap);
    for (draw::Rect& card : m_grid.cards) {
        card.left += gap;
        card.top += gap;
    }
    // The backdrop holds the card frames, so any new layout invalidates it.
    m_backdropValid = false;
    update();
}

void PeopleBoard::resizeEvent(QResizeEvent*) {
    fit();
}

void PeopleBoard::showEvent(QShowEvent*) {
    // Shown again, the stage behind may look different, so the backdrop is taken afresh.
    m_backdropValid = false;
}

QRect PeopleBoard::cardRect(int seat) const {
    if (seat < 0 || seat >= static_cast<int>(m_grid.cards.size())) {
        // paintEvent skips the empty rectangle.
        return {};
    }
    const draw::Rect& r = m_grid.cards[static_cast<size_t>(seat)];
    return QRect(r.left, r.top, r.width, r.height);
}

QFont PeopleBoard::nameFont(const QString& name, int cardWidth) const {
    QFont font = boardFont(m_grid.namePixels, true);
    // A wider name scales the font down in proportion: namePixels 40 and card 200 give room 180,
    // and a name 240 px wide gets 40*180/240 = 30 px.
    const int room = cardWidth - m_grid.namePixels / 2;
    const int wide = QFontMetrics(font).horizontalAdvance(name);
    if (wide > room && wide > 0) {
        font.setPixelSize(std::max(1, m_grid.namePixels * room / wide));
    }
    return font;
}

QFont PeopleBoard::detailFont() const {
    return boardFont(m_grid.detailPixels, false);
}

QString PeopleBoard::detailText(const NameCard& card) {
    // The two-space join only when both exist; with neither, the detail line is dropped.
    if (card.id.isEmpty() || card.department.isEmpty()) {
        return card.id + card.department;
    }
    return card.id + QStringLiteral("  ") + card.department;
}

void PeopleBoard::renderBackdrop() {
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels and tagged with the ratio, so it draws at widget size on high-DPI
    // screens.
    m_backdrop = QImage(size() * ratio, QImage::Format_RGB32);
    m_backdrop.setDevicePixelRatio(ratio);
    m_backdrop.fill(Qt::black);
    QPainter painter(&m_backdrop);
    // What the stage shows under the board (its colour or picture), without its parts.
    if (QWidget* stage = window(); stage != this) {
        const QRect onStage(mapTo(stage, QPoint(0, 0)), size());
        // Only the stage's background under the board's area is rendered, without child widgets,
        // so the board and other parts are not captured.
        stage->render(&painter, QPoint(), QRegion(onStage), QWidget::DrawWindowBackground);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::max(4, std::min(width(), height()) / 60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanel);
    painter.drawRoundedRect(rect(), radius, radius);
    const qreal border = std::max(1.0, m_grid.namePixels / 20.0);
    painter.setPen(QPen(kGold, border));
    // The fill follows rolling state at render time; roll() and showWinners() both call fit(),
    // which forces a new backdrop.
    painter.setBrush(isRolling() ? kCardRolling : kCard);
    // The pen is centred on the path, so a half-border inset keeps the stroke inside the card.
    const qreal inset = border / 2;
    for (int seat = 0; seat < static_cast<int>(m_cards.size()); ++seat) {
        painter.drawRoundedRect(QRectF(cardRect(seat)).adjusted(inset, inset, -inset, -inset),
                                radius / 2, radius / 2);
    }
    m_backdropValid = true;
}

void PeopleBoard::paintEvent(QPaintEvent* event) {
    if (!m_backdropValid || m_backdrop.deviceIndependentSize().toSize() != size()) {
        renderBackdrop();
    }
    QPainter painter(this);
    // The panel and the empty cards come from the backdrop; only the names are set anew.
    painter.drawImage(QPoint(0, 0), m_backdrop);
    // A frame is counted once, even across several paint events for its card regions, and only
    // while rolling.
    if (m_frame != m_paintedFrame && isRolling()) {
        m_paintedFrame = m_frame;
        m_namesShown += static_cast<std::int64_t>(m_cards.size());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont detail = detailFont();
    const QFontMetrics detailMetrics(detail);
    for (int seat = 0; seat < static_cast<int>(m_cards.size()); ++seat) {
        const QRect card = cardRect(seat);
        // Partial updates from nextNames() and replaceWinner() redraw only the cards their region
        // touches.
        if (card.isEmpty() || !event->region().intersects(card)) {
            continue;
        }
        const NameCard& person = m_cards[static_cast<size_t>(seat)];
        const QString details = detailText(person);
        const int detailHeight = details.isEmpty() ? 0 : detailMetrics.height();
        const QFont name = nameFont(person.name, card.width());
        const int nameHeight = QFontMetrics(name).height();
        // The two lines as one block, centred on the card.
        const int top = card.top() + (card.height() - nameHeight - detailHeight) / 2;
        painter.setFont(name);
        painter.setPen(kNameColour);
        painter.drawText(QRect(card.left(), top, card.width(), nameHeight), Qt::AlignCenter,
                         person.name);
        if (detailHeight > 0) {
            painter.setFont(detail);
            painter.setPen(kDetailColour);
            // The details are elided to the card width less one detail size.
            const int room = card.width() - m_grid.detailPixels;
            painter.drawText(QRect(card.left(), top + nameHeight, card.width(), detailHeight),
                             Qt::AlignCenter,
                             detailMetrics.elidedText(details, Qt::ElideRight, room));
        }
    }
}

void PeopleBoard::mouseReleaseEvent(QMouseEvent* event) {
    // Clicks are ignored during a roll; only a left release picks a seat.
    if (event->button() != Qt::LeftButton || isRolling()) {
        return;
    }
    for (int seat = 0; seat < static_cast<int>(m_cards.size()); ++seat) {
        if (cardRect(seat).contains(event->position().toPoint())) {
            emit cardClicked(seat);
            return;
        }
    }
}

}  // namespace rotafor
