#pragma once

#include <array>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace make_resources {

// One design-time prize picture: a drawing beside its rank and prize name.
struct PrizeCard {
    QString fileName;
    QString rank;
    QString prizeName;
    QColor backgroundTop;
    QColor backgroundBottom;
    void (*drawPrize)(QPainter&);
};

inline constexpr QSize kPrizeCardSize{176, 104};

// The pictures of slots 5 to 8.
const std::array<PrizeCard, 4>& prizeCards();

QImage paintPrizeCard(const PrizeCard& card);

}  // namespace make_resources
