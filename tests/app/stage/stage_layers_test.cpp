// The stage painted from its cached layers reaches the screen exactly as the stage painted afresh
// on every repaint: at rest, after spin ticks, during the fireworks and after changes of what the
// layers show. Run once per screen size (the offscreen screen of the test's configuration).
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include "app/stage/stage_fitter.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "draw/fireworks/firework_effect.h"
#include "draw/fireworks/firework_widget.h"
#include "draw/fixed_clock.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/paint_layer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"
#include "support/recording_sound_player.h"

using namespace rotafor;

namespace {

// Where a layer is neither clear nor opaque: the antialiased edges of the wheel's outline
// and of the glyphs. A layer keeps such a pixel premultiplied to 8 bits and is then blended
// over the stage, which rounds twice where the direct painting blended once; the stage there
// may differ by a few levels.
QImage layerEdges(const QWidget& stage,
                  const QList<std::pair<const QWidget*, const PaintLayer*>>& layers) {
    QImage edges(stage.size(), QImage::Format_Grayscale8);
    edges.fill(0);
    for (const auto& [widget, layer] : layers) {
        if (!widget->isVisible() || layer->image().isNull()) {
            continue;
        }
        const QPoint origin = widget->mapTo(&stage, QPoint(0, 0));
        const QImage& image = layer->image();
        for (int row = 0; row < image.height(); ++row) {
            const int y = origin.y() + row;
            if (y < 0 || y >= edges.height()) {
                continue;
            }
            const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            for (int col = 0; col < image.width(); ++col) {
                const int x = origin.x() + col;
                const int alpha = qAlpha(pixels[col]);
                if (alpha > 0 && alpha < 255) {
                    // and the pixels within two of it: an edge filled twice (a background
                    // colour under the picture) may come out opaque in the layer next to the
                    // edge, and a glyph's edge moves by a pixel between repaints (below).
                    for (int dy = -2; dy <= 2; ++dy) {
                        for (int dx = -2; dx <= 2; ++dx) {
                            if (edges.rect().contains(x + dx, y + dy)) {
                                edges.scanLine(y + dy)[x + dx] = 255;
                            }
                        }
                    }
                }
            }
        }
    }
    return edges;
}

struct Difference {
    int pixels = 0;
    int offEdges = 0;  // differing pixels that lie on no layer's edge
    int largest = 0;   // the largest difference of one colour channel
    QImage picture;    // differing pixels on black: white by 1, red by more
};

Difference differenceOf(const QImage& a, const QImage& b, const QImage& edges) {
    Difference d;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.size() != edges.size()) {
        d.pixels = d.offEdges = -1;
        return d;
    }
    d.picture = QImage(x.size(), QImage::Format_RGB32);
    d.picture.fill(Qt::black);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        const uchar* edge = edges.constScanLine(row);
        auto* out = reinterpret_cast<QRgb*>(d.picture.scanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (p[col] == q[col]) {
                continue;
            }
            ++d.pixels;
            d.offEdges += edge[col] == 0;
            const int delta = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                        std::abs(qGreen(p[col]) - qGreen(q[col])),
                                        std::abs(qBlue(p[col]) - qBlue(q[col]))});
            d.largest = std::max(d.largest, delta);
            out[col] = delta > 1 ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return d;
}

// The most a pixel on a layer's edge may differ by, per colour channel. The stage painted
// without layers itself paints a title's glyph edges up to 5 levels apart from one repaint to
// the next (at 1024x768, before and after a draw starts); an oblique face (a title's font
// made italic) differs by up to 35 levels on its edges.
constexpr int kEdgeTolerance = 5;
constexpr int kObliqueEdgeTolerance = 40;

// The layers' render counts, to see that a repaint under a changing neighbour renders none.
QList<int> renderCounts(const StageComponents& c) {
    return {c.wheelBackground->outlineLayer().renderCount(), c.mainTitle->layer().renderCount(),
            c.subtitle->layer().renderCount(), c.startLabel->layer().renderCount()};
}

}  // namespace

class StageLayersTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    QStringList m_sounds;
    std::unique_ptr<StageWindow> m_stage;

    QImage onScreen() const { return m_stage->screen()->grabWindow(m_stage->winId()).toImage(); }

    // The stage rendered now without layers: every widget paints afresh, as it did before
    // there were layers.
    QImage reference() const {
        PaintLayer::setEnabled(false);
        const QImage image = m_stage->grab().toImage();
        PaintLayer::setEnabled(true);
        return image;
    }

    void report(const char* state, const Difference& d) {
        const QString folder = qEnvironmentVariable("ROTAFOR_LAYER_DIFF_DIR");
        if (!folder.isEmpty() && d.pixels > 0) {
            const QSize size = m_stage->size();
            d.picture.save(QDir(folder).filePath(QStringLiteral("%1-%2x%3.png")
                                                     .arg(QString::fromUtf8(state))
                                                     .arg(size.width())
                                                     .arg(size.height())));
        }
    }

    void compareWithoutLayers(const char* state, int tolerance = kEdgeTolerance) {
        const StageComponents& c = m_stage->components();
        Difference d;
        // The stage may still be taking in a decoded picture: wait for the screen to settle
        // within the edges' tolerance, then say how far apart it is if it never does.
        const bool settled = QTest::qWaitFor(
            [&] {
                const QImage shown = onScreen();
                const QImage edges =
                    layerEdges(*m_stage, {{c.wheelBackground, &c.wheelBackground->outlineLayer()},
                                          {c.mainTitle, &c.mainTitle->layer()},
                                          {c.subtitle, &c.subtitle->layer()},
                                          {c.startLabel, &c.startLabel->layer()},
                                          {c.stopLabel, &c.stopLabel->layer()}});
                d = differenceOf(shown, reference(), edges);
                return d.offEdges == 0 && d.largest <= tolerance;
            },
            3000);
        report(state, d);
        qInfo("%s at %dx%d: %d pixels differ (%d off the layers' edges), by up to %d", state,
              m_stage->width(), m_stage->height(), d.pixels, d.offEdges, d.largest);
        QVERIFY2(settled,
                 qPrintable(QStringLiteral("%1 at %2x%3: %4 pixels differ (%5 off the layers' "
                                           "edges), by up to %6")
                                .arg(QString::fromUtf8(state))
                                .arg(m_stage->width())
                                .arg(m_stage->height())
                                .arg(d.pixels)
                                .arg(d.offEdges)
                                .arg(d.largest)));
    }

private slots:
    void init() {
        PaintLayer::setEnabled(true);
        m_data.emplace();
        m_messages.emplace();
        m_sounds.clear();
        // Prizes to draw, so that a draw spins.
        m_data->writeSettings(QStringLiteral(
            "[zbt]\r\n一=3\r\n二=3\r\n三=3\r\n四=3\r\n五=3\r\n六=3\r\n七=3\r\n八=3\r\n"));
        m_stage = std::make_unique<StageWindow>(
            m_data->path(), std::make_unique<testing::RecordingSoundPlayer>(m_sounds));
        m_stage->applyFullScreenMode();
        // "适应屏幕": the titles and the wheel as large as the screen takes them.
        QVERIFY(!layOutForScreen(*m_stage));
        m_stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stage.get()));
        QCOMPARE(m_stage->size(), m_stage->screen()->size());
    }
    void cleanup() {
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
        PaintLayer::setEnabled(true);
    }

    void theRestingStageIsPaintedAsWithoutLayers() { compareWithoutLayers("rest"); }

    void spinTicksRepaintTheirSlotsOverUnchangedLayers() {
        const StageComponents& c = m_stage->components();
        compareWithoutLayers("before-spin");
        m_stage->drawControl().toggle();
        QVERIFY(m_stage->drawControl().isRunning());
        // The ticks are made here, one by one.
        c.spinTimer->setPeriod(0);
        const QList<int> renders = renderCounts(c);
        for (int tick = 1; tick <= 3; ++tick) {
            m_stage->drawControl().spinTick();
            if (m_stage->width() == 1024) {
                // The main title there is 66.7 pixels high, above the glyph cache, and filled
                // as outlines: painted afresh it comes out up to 5 levels apart on 5,275 edge
                // pixels once a draw has started, and a few pixels off its edges, though its
                // font, text and place stay the same. The layer keeps the first rendering.
                QEXPECT_FAIL("", "the title painted afresh changes when a draw starts", Continue);
            }
            compareWithoutLayers("spin");
        }
        QCOMPARE(renderCounts(c), renders);
    }

    void aFireworksFrameIsPaintedAsWithoutLayers() {
        const StageComponents& c = m_stage->components();
        compareWithoutLayers("before-fireworks");
        const QList<int> renders = renderCounts(c);
        testing::FixedClock clock;
        fireworks::FireworkEffect effect(m_stage.get(), fireworks::Show::Peony, 4, &clock);
        effect.show();
        for (const double at : {0.6, 1.1}) {
            effect.fireworks()->advance(at - effect.fireworks()->simulation().elapsed());
            compareWithoutLayers("fireworks");
        }
        QCOMPARE(renderCounts(c), renders);
    }

    // Each change of what a layer shows reaches the screen.
    void aChangeOfWhatALayerShowsIsRenderedAgain() {
        const StageComponents& c = m_stage->components();
        compareWithoutLayers("before-change");
        m_stage->chooseStyle(3);
        compareWithoutLayers("style");
        c.mainTitle->setText(QStringLiteral("新年联欢晚会"));
        compareWithoutLayers("text");
        c.subtitle->setTextColor(QColor(0, 255, 255));
        compareWithoutLayers("colour");
        QFont font = c.mainTitle->font();
        font.setItalic(true);
        c.mainTitle->setFont(font);
        compareWithoutLayers("font", kObliqueEdgeTolerance);
        c.wheelBackground->setBackgroundColor(Qt::green);
        compareWithoutLayers("background colour", kObliqueEdgeTolerance);
        c.startLabel->setTextEffect(TransparentLabel::kNoEffect);
        compareWithoutLayers("effect", kObliqueEdgeTolerance);
        // One size step larger: the wheel, its outline and the centre labels all change.
        QVERIFY(enlargeWheel(m_stage->wheel()));
        roundWheel(m_stage->wheel());
        compareWithoutLayers("size", kObliqueEdgeTolerance);
    }
};

QTEST_MAIN(StageLayersTest)
#include "stage_layers_test.moc"
