/*
 * Tests the painting parts of the fireworks. coveredCells turns sparks into a region of grid cells
 * clipped to an area. GlowSprites caches glow images keyed by near-equal colour, size and
 * brightness, and returns null for glows too faint to see. paintParticles draws sparks with those
 * sprites. The same faintness threshold must decide both whether a spark covers cells and whether
 * it gets a sprite, so that what is drawn matches what gets repainted.
 */
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "draw/fireworks/covered_cells.h"
#include "draw/fireworks/glow_sprites.h"
#include "draw/fireworks/particle_painter.h"

using rotafor::fireworks::coveredCells;
using rotafor::fireworks::GlowSprites;
using rotafor::fireworks::paintParticles;
using rotafor::fireworks::Particle;
using rotafor::fireworks::Rgb;

namespace {

// Builds a spark with only position, size, alpha and colour set, with a warm gold colour by
// default.
Particle sparkAt(float x, float y, float size, float alpha, Rgb colour = {255, 200, 90}) {
    Particle p;
    p.x = x;
    p.y = y;
    p.size = size;
    p.alpha = alpha;
    p.colour = colour;
    return p;
}

// Gray level of one pixel, used as a measure of light.
int brightnessAt(const QImage& image, QPoint point) {
    return qGray(image.pixel(point));
}

}  // namespace

class PaintingTest : public QObject {
    Q_OBJECT

private slots:
    void coveredCellsHoldTheWholeGlow() {
        // A spark of size 40 at (100,100) glows from 80 to 120 on each axis, which is the 41x41
        // rectangle checked below.
        const QRegion cells = coveredCells({sparkAt(100, 100, 40, 1)}, QSize(400, 300), 32);
        QVERIFY(cells.contains(QRect(80, 80, 41, 41)));
        QVERIFY(!cells.contains(QPoint(200, 100)));
        QVERIFY(!cells.contains(QPoint(100, 200)));
        // The glow spans only two 32-pixel cells across, so the region can be at most four cells
        // wide.
        QVERIFY(cells.boundingRect().width() <= 4 * 32);
    }

    void coveredCellsStayInsideTheArea() {
        // One spark lies fully off the left edge, and the other at (395,295) with size 30 spills
        // past the bottom-right corner.
        const QRegion cells =
            coveredCells({sparkAt(-100, 50, 20, 1), sparkAt(395, 295, 30, 1)}, QSize(400, 300), 32);
        // Intersecting with the area leaves the bounding box unchanged, so no cell sticks out of
        // it.
        QCOMPARE(cells.boundingRect() & QRect(0, 0, 400, 300), cells.boundingRect());
        QVERIFY(cells.contains(QPoint(399, 299)));
        // The spark at x=-100 glows only from -110 to -90, so it covers nothing inside the area.
        QVERIFY(!cells.contains(QPoint(0, 50)));
    }

    void onlySparksBrightEnoughToBeDrawnCoverCells_data() {
        QTest::addColumn<float>("alpha");
        QTest::addColumn<float>("brightness");
        QTest::addColumn<bool>("covered");
        // What counts is alpha times brightness: 0.05 is still drawn, 0.01 is not, and 0.5 times
        // 0.5 gives 0.25, which is drawn.
        QTest::newRow("bright") << 1.0f << 1.0f << true;
        QTest::newRow("faint but drawn") << 0.05f << 1.0f << true;
        QTest::newRow("too faint") << 0.01f << 1.0f << false;
        QTest::newRow("bright, show dimmed to a glimmer") << 1.0f << 0.05f << true;
        QTest::newRow("bright, show dimmed too far") << 1.0f << 0.01f << false;
        QTest::newRow("half, show half dimmed") << 0.5f << 0.5f << true;
        QTest::newRow("bright, show dark") << 1.0f << 0.0f << false;
    }

    void onlySparksBrightEnoughToBeDrawnCoverCells() {
        QFETCH(float, alpha);
        QFETCH(float, brightness);
        QFETCH(bool, covered);
        const Particle spark = sparkAt(100, 100, 20, alpha);
        const QRegion cells = coveredCells({spark}, QSize(400, 300), 32, brightness);
        QCOMPARE(!cells.isEmpty(), covered);
        GlowSprites sprites;
        // A sprite exists for the product of alpha and brightness exactly when cells are covered.
        QCOMPARE(sprites.sprite(spark.colour, spark.size, alpha * brightness) != nullptr, covered);
    }

    void spritesAreSharedByNearlyEqualLooks() {
        GlowSprites sprites;
        const QImage* first = sprites.sprite({255, 200, 90}, 20, 1);
        // Colour off by 2, size off by 1 and brightness off by 0.005 all fall on the same cache
        // entry.
        const QImage* second = sprites.sprite({253, 202, 88}, 21, 0.995f);
        QCOMPARE(first, second);
        QCOMPARE(sprites.cachedCount(), 1);
        sprites.sprite({60, 220, 255}, 20, 1);
        sprites.sprite({255, 200, 90}, 60, 1);
        // A clearly different colour and a threefold size each add an entry, giving three in all.
        QCOMPARE(sprites.cachedCount(), 3);
        // Adding entries leaves earlier sprites at the same address.
        QCOMPARE(sprites.sprite({255, 200, 90}, 20, 1), first);
    }

    void aSpriteComesNearTheAskedLook_data() {
        QTest::addColumn<float>("diameter");
        QTest::addColumn<float>("brightness");
        QTest::newRow("tiny, full") << 3.0f << 1.0f;
        QTest::newRow("star, half") << 24.0f << 0.5f;
        QTest::newRow("flash, faint") << 170.0f << 0.1f;
    }

    void aSpriteComesNearTheAskedLook() {
        QFETCH(float, diameter);
        QFETCH(float, brightness);
        GlowSprites sprites;
        const QImage* full = sprites.sprite({255, 80, 190}, diameter, 1);
        const QImage* dimmed = sprites.sprite({255, 80, 190}, diameter, brightness);
        // The width may differ from the asked diameter by 13% plus one pixel; for 24 that is at
        // most 4.12 pixels.
        QVERIFY(std::abs(static_cast<float>(dimmed->width()) - diameter) <= 0.13f * diameter + 1);
        const QPoint middle(full->width() / 2, full->height() / 2);
        const float ratio = static_cast<float>(qAlpha(dimmed->pixel(middle))) /
                            static_cast<float>(qAlpha(full->pixel(middle)));
        // Brightness is held in kBrightnessSteps levels, so the centre alpha ratio must be within
        // one level of the asked value.
        QVERIFY(std::abs(ratio - brightness) < 1.0f / GlowSprites::kBrightnessSteps);
    }

    void aGlowTooFaintToSeeIsNotDrawn() {
        GlowSprites sprites;
        QCOMPARE(sprites.sprite({255, 255, 255}, 20, 0.01f), nullptr);
        // A glow too faint to draw is not cached either.
        QCOMPARE(sprites.cachedCount(), 0);
    }

    void aSpriteIsHotInTheMiddleAndClearAtTheEdge() {
        // render builds an uncached 32-pixel sprite directly, so pixel positions are exact.
        const QImage sprite = GlowSprites::render({60, 220, 255}, 32);
        const QRgb middle = sprite.pixel(16, 16);
        QCOMPARE(qAlpha(middle), 255);
        QVERIFY(qRed(middle) > 200);  // white-hot even for a cyan glow
        QCOMPARE(qAlpha(sprite.pixel(0, 0)), 0);
        // Pixel (0,16) lies on the edge midway down, so it must be almost clear.
        QVERIFY(qAlpha(sprite.pixel(0, 16)) < 20);
        // Seven pixels from the centre, the halo carries its own colour rather than white.
        QVERIFY(qBlue(sprite.pixel(16, 9)) > qRed(sprite.pixel(16, 9)));  // the halo is cyan
    }

    void paintingAddsLightInProportionToBrightness() {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        GlowSprites sprites;
        {
            QPainter painter(&image);
            paintParticles(painter,
                           {sparkAt(50, 50, 24, 1), sparkAt(150, 50, 24, 0.25f),
                            sparkAt(100, 20, 24, 0.5f / 255)},
                           sprites);
        }
        const int full = brightnessAt(image, {50, 50});
        const int quarter = brightnessAt(image, {150, 50});
        QVERIFY(full > 200);
        // A quarter alpha must give about a quarter of the full spark's gray, within 6 levels.
        QVERIFY(std::abs(quarter - full / 4) <= 6);
        QCOMPARE(brightnessAt(image, {100, 20}), 0);
        // Point (100,90) lies far from every spark and stays black.
        QCOMPARE(brightnessAt(image, {100, 90}), 0);
    }

    void overlappingSparksBrightenEachOther() {
        QImage single(60, 60, QImage::Format_ARGB32_Premultiplied);
        single.fill(Qt::transparent);
        // The copy shares data with single until one of them is painted, then both become
        // independent transparent images.
        QImage doubled = single;
        GlowSprites sprites;
        const Particle spark = sparkAt(30, 30, 40, 0.3f);
        {
            QPainter painter(&single);
            paintParticles(painter, {spark}, sprites);
        }
        {
            QPainter painter(&doubled);
            paintParticles(painter, {spark, spark}, sprites);
        }
        // Painting the same spark twice must raise the alpha 10 px below its centre by more than
        // half again.
        QVERIFY(qAlpha(doubled.pixel(30, 40)) > qAlpha(single.pixel(30, 40)) * 3 / 2);
    }
};

QTEST_MAIN(PaintingTest)
#include "painting_test.moc"
