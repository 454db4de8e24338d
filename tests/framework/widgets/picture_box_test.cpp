/*
 * Checks PictureBox by placing it in a green parent, grabbing the parent and sampling pixels at
 * box coordinates. Display modes, clearing, background colour, resizing and border styles are
 * judged by colour, JPEG samples within a tolerance and PNG or unpainted areas exactly. The mouse
 * tests show the parent, wait for it to be exposed and count the pressed, released and
 * doubleClicked signals.
 */
#include "framework/widgets/picture_box.h"

#include <QSignalSpy>
#include <QTest>

#include "test_pictures.h"

using namespace rotafor;
using namespace rotafor::test;

namespace {

// Four colours far apart, so a sample clearly tells the picture's two halves, the parent showing
// through, and the grey fill apart.
const QColor kRed(220, 30, 30);
const QColor kBlue(30, 40, 210);
const QColor kParentGreen(0, 128, 0);
const QColor kGrey(120, 120, 120);

// JPEG is lossy, so tests compare its pixels only within a tolerance.
QByteArray twoColourJpeg(QSize size) {
    return encode(twoColourImage(size, kRed, kBlue), "JPG");
}

// A green parent holding a 200 x 100 picture box at 20, 20.
struct Stage {
    // The parent owns box through Qt's parent-child link and deletes it with itself.
    QWidget parent;
    PictureBox* box;

    Stage() : box(new PictureBox(&parent)) {
        parent.resize(240, 140);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, kParentGreen);
        parent.setPalette(palette);
        box->setGeometry(20, 20, 200, 100);
    }

    // The pixel at a point of the box, as the parent shows it.
    QColor pixel(const QImage& grab, QPoint inBox) const {
        // mapToParent turns box coordinates into parent ones, so box point 0,0 reads the grabbed
        // parent pixel at 20,20.
        return grab.pixelColor(box->mapToParent(inBox));
    }
};

struct Sample {
    QPoint point;
    QColor color;
};

}  // namespace

// Needed so QList<Sample> can be a QTest data column.
Q_DECLARE_METATYPE(QList<Sample>)

class PictureBoxTest : public QObject {
    Q_OBJECT

private slots:
    void drawsInDisplayMode_data();
    void drawsInDisplayMode();
    void emptyBytesClearThePicture();
    void backgroundColourShowsOnlyWhenSet();
    void followsResize();
    void drawsBorderStyle_data();
    void drawsBorderStyle();
    void reportsMouseEvents();
    void pressOnChildStaysWithChild();
};

void PictureBoxTest::drawsInDisplayMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QList<Sample>>("samples");
    // The samples expect red on the left and blue on the right: stretched to 200 by 100, x 80
    // falls in the red half and x 120 in the blue.
    QTest::newRow("stretch a tall picture over a wide box")
        << PictureBox::kStretch << QSize(20, 40)
        << QList<Sample>{{{4, 4}, kRed},     {{4, 95}, kRed},   {{80, 50}, kRed},
                         {{120, 50}, kBlue}, {{195, 4}, kBlue}, {{195, 95}, kBlue}};
    // Drawn at 0,0 in its own 20 by 40 size, so x 30 and y 60 lie past the picture and show the
    // parent.
    QTest::newRow("own size at the top-left corner") << PictureBox::kTopLeft << QSize(20, 40)
                                                     << QList<Sample>{{{4, 20}, kRed},
                                                                      {{15, 20}, kBlue},
                                                                      {{30, 20}, kParentGreen},
                                                                      {{4, 60}, kParentGreen}};
    // Centred in the 200 by 100 box, the picture spans x 90 to 110 and y 30 to 70, so x 80 and y
    // 20 fall outside it.
    QTest::newRow("small picture centred in its own size")
        << PictureBox::kCentreShrink << QSize(20, 40)
        << QList<Sample>{{{94, 50}, kRed},
                         {{106, 50}, kBlue},
                         {{80, 50}, kParentGreen},
                         {{100, 20}, kParentGreen}};
    // 400 by 100 shrunk by half to 200 by 50 and centred spans y 25 to 75, leaving y 20 and 80
    // green.
    QTest::newRow("wide picture centred and shrunk") << PictureBox::kCentreShrink << QSize(400, 100)
                                                     << QList<Sample>{{{4, 50}, kRed},
                                                                      {{195, 50}, kBlue},
                                                                      {{100, 20}, kParentGreen},
                                                                      {{100, 80}, kParentGreen}};
}

void PictureBoxTest::drawsInDisplayMode() {
    QFETCH(int, mode);
    QFETCH(QSize, pictureSize);
    QFETCH(QList<Sample>, samples);
    Stage stage;
    stage.box->setDisplayMode(mode);
    stage.box->setPicture(twoColourJpeg(pictureSize));

    const QImage grab = stage.parent.grab().toImage();

    for (const Sample& sample : samples) {
        const QColor actual = stage.pixel(grab, sample.point);
        QVERIFY2(isNear(actual, sample.color, 40),
                 qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                                .arg(sample.point.x())
                                .arg(sample.point.y())
                                .arg(describe(actual), describe(sample.color))));
    }
}

void PictureBoxTest::emptyBytesClearThePicture() {
    Stage stage;
    stage.box->setPicture(twoColourJpeg({20, 40}));
    QVERIFY(isNear(stage.pixel(stage.parent.grab().toImage(), {50, 50}), kRed, 40));

    stage.box->setPicture(QByteArray());

    QVERIFY(stage.box->picture().isEmpty());
    const QImage grab = stage.parent.grab().toImage();
    // Exact green on both halves shows that clearing leaves the box painting nothing.
    QCOMPARE(stage.pixel(grab, {50, 50}), kParentGreen);
    QCOMPARE(stage.pixel(grab, {150, 50}), kParentGreen);
}

void PictureBoxTest::backgroundColourShowsOnlyWhenSet() {
    Stage stage;
    // An invalid colour means no fill, so the parent's green shows through until a colour is set.
    QVERIFY(!stage.box->backgroundColor().isValid());
    QCOMPARE(stage.pixel(stage.parent.grab().toImage(), {100, 50}), kParentGreen);

    stage.box->setBackgroundColor(kGrey);
    QCOMPARE(stage.pixel(stage.parent.grab().toImage(), {100, 50}), kGrey);

    stage.box->setPicture(twoColourJpeg({20, 40}));
    // A picture set after the background covers it at 50,50.
    QVERIFY(isNear(stage.pixel(stage.parent.grab().toImage(), {50, 50}), kRed, 40));
}

void PictureBoxTest::followsResize() {
    Stage stage;
    stage.box->setPicture(twoColourJpeg({20, 40}));
    QVERIFY(isNear(stage.pixel(stage.parent.grab().toImage(), {60, 50}), kRed, 40));

    stage.box->resize(100, 100);

    const QImage grab = stage.parent.grab().toImage();
    // x 60 was in the left part of a 200-wide box but lies in the right half of a 100-wide one, so
    // blue shows the picture was redrawn for the new size; x 150 is now outside the box.
    QVERIFY(isNear(stage.pixel(grab, {60, 50}), kBlue, 40));
    QCOMPARE(stage.pixel(grab, {150, 50}), kParentGreen);
}

void PictureBoxTest::drawsBorderStyle_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lighterCorner");  // 1 top-left, -1 bottom-right, 0 same
    // width is the border thickness in pixels expected for each style number.
    QTest::newRow("0 none") << 0 << 0 << 0;
    QTest::newRow("1 sunken") << 1 << 2 << -1;
    QTest::newRow("2 raised") << 2 << 2 << 1;
    QTest::newRow("3 thin sunken") << 3 << 1 << -1;
    QTest::newRow("4 picture frame") << 4 << 4 << 1;
    QTest::newRow("5 single line") << 5 << 1 << 0;
    QTest::newRow("unknown draws none") << 9 << 0 << 0;
}

void PictureBoxTest::drawsBorderStyle() {
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, lighterCorner);
    Stage stage;
    // A lossless all-grey PNG, so any non-grey pixel comes from the border and exact comparisons
    // are possible.
    stage.box->setPicture(encode(twoColourImage({20, 20}, kGrey, kGrey), "PNG"));
    stage.box->setBorderStyle(style);

    const QImage grab = stage.parent.grab().toImage();

    const QColor topLeft = stage.pixel(grab, {0, 0});
    const QColor bottomRight = stage.pixel(grab, {199, 99});
    // The first pixels just inside the left, right and top borders must be picture grey; with
    // width 0 these are the box's own edges.
    QCOMPARE(stage.pixel(grab, {width, 50}), kGrey);
    QCOMPARE(stage.pixel(grab, {199 - width, 50}), kGrey);
    QCOMPARE(stage.pixel(grab, {100, width}), kGrey);
    if (width == 0) {
        QCOMPARE(topLeft, kGrey);
        QCOMPARE(bottomRight, kGrey);
        return;
    }
    QVERIFY(topLeft != kGrey);
    QVERIFY(bottomRight != kGrey);
    if (lighterCorner == 0) {
        QCOMPARE(topLeft, bottomRight);
        return;
    }
    // The sign of the lightness difference must match lighterCorner: for sunken, a darker top-left
    // gives a negative difference, and times -1 that is positive.
    const int difference = topLeft.lightness() - bottomRight.lightness();
    QVERIFY2(difference * lighterCorner > 0,
             qPrintable(describe(topLeft) + " against " + describe(bottomRight)));
}

void PictureBoxTest::reportsMouseEvents() {
    Stage stage;
    // The window must be shown and exposed before simulated mouse events reach the box.
    stage.parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.parent));
    QSignalSpy pressed(stage.box, &PictureBox::pressed);
    QSignalSpy released(stage.box, &PictureBox::released);
    QSignalSpy doubleClicked(stage.box, &PictureBox::doubleClicked);

    QTest::mousePress(stage.box, Qt::RightButton, {}, {30, 40});
    QTest::mouseRelease(stage.box, Qt::RightButton, {}, {30, 40});
    QCOMPARE(pressed.size(), 1);
    // pressed carries the button and the point in box coordinates.
    QCOMPARE(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(pressed.at(0).at(1).toPoint(), QPoint(30, 40));
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(doubleClicked.size(), 0);

    QTest::mouseDClick(stage.box, Qt::LeftButton, {}, {12, 7});
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toPoint(), QPoint(12, 7));
}

void PictureBoxTest::pressOnChildStaysWithChild() {
    Stage stage;
    // The child covers box points 10 to 97 across and 10 to 61 down.
    auto* child = new PictureBox(stage.box);
    child->setGeometry(10, 10, 88, 52);
    stage.parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.parent));
    QSignalSpy outerPressed(stage.box, &PictureBox::pressed);
    QSignalSpy innerPressed(child, &PictureBox::pressed);

    QTest::mousePress(child, Qt::RightButton, {}, {5, 5});
    QTest::mouseRelease(child, Qt::RightButton, {}, {5, 5});
    // 150,80 lies outside the child, so this press reaches the outer box directly.
    QTest::mousePress(stage.box, Qt::RightButton, {}, {150, 80});
    QTest::mouseRelease(stage.box, Qt::RightButton, {}, {150, 80});

    // One press each means the child's press did not also reach the outer box.
    QCOMPARE(innerPressed.size(), 1);
    QCOMPARE(outerPressed.size(), 1);
    QCOMPARE(outerPressed.at(0).at(1).toPoint(), QPoint(150, 80));
}

QTEST_MAIN(PictureBoxTest)
#include "picture_box_test.moc"
