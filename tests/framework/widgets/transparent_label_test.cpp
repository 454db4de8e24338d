/*
 * Checks a label that paints only its text over its parent, by painting a green parent with the
 * label inside it and reading the grabbed pixels back. Stage builds that scene, and ink() finds
 * the box of pixels that differ from the parent green; most tests compare that box with where the
 * text should land. The other checks cover the raised effect's white copy, word wrap, shrinking a
 * long line to fit, mouse signals and font substitution. Every pixel check relies on the parent's
 * green filling whatever area the label leaves unpainted.
 */
#include "framework/widgets/transparent_label.h"

#include <cstdlib>

#include <QSignalSpy>
#include <QTest>

#include "test_pictures.h"

using namespace rotafor;
using namespace rotafor::test;

namespace {

// The label's transparency is judged against this colour: a pixel near it counts as the parent
// showing through.
const QColor kParentGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);

// The small tolerance of 8 still counts slight rendering differences from the green as parent.
bool isParent(const QColor& color) {
    return isNear(color, kParentGreen, 8);
}

// A green parent holding a label at 30, 30.
struct Stage {
    // Declared before label, so it is built first. The label is created as its Qt child and is
    // deleted with it, which is why label is a plain pointer.
    QWidget parent;
    TransparentLabel* label;

    // The parent gets a 30-pixel margin on every side. With the default 240 by 80 label, the
    // parent is 300 by 140 and the label covers 30,30 to 269,109.
    explicit Stage(QSize labelSize = {240, 80}) : label(new TransparentLabel(&parent)) {
        parent.resize(labelSize + QSize(60, 60));
        // Without autofill the parent would not paint the green window colour, and nothing could
        // be compared against kParentGreen.
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, kParentGreen);
        parent.setPalette(palette);
        label->setGeometry(QRect(QPoint(30, 30), labelSize));
    }

    // Renders the parent together with its child label into an image in parent coordinates, which
    // is what ink() and the pixel loops expect.
    QImage grab() { return parent.grab().toImage(); }

    // The bounding box of the pixels that differ from the parent, in label coordinates.
    QRect ink(const QImage& grab) const {
        // Starts as a null rect and grows by each differing pixel, so a label that paints nothing
        // gives an empty box.
        QRect box;
        const QRect area = label->geometry();
        // Only pixels inside the label's geometry are scanned, so anything drawn outside the label
        // is ignored.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (!isParent(grab.pixelColor(x, y))) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        // For example, a first differing pixel at parent 40,35 becomes 10,5 in label coordinates.
        return box.translated(-area.topLeft());
    }
};

// Bold 28-point text in yellow, centred both ways; several tests start from this look.
void setStartButtonLook(TransparentLabel& label) {
    QFont font("AR PL UKai CN");
    font.setPointSize(28);
    font.setBold(true);
    label.setFont(font);
    label.setText(QStringLiteral("开始"));
    label.setTextColor(kYellow);
    label.setHorizontalAlignment(TransparentLabel::kAlignCentre);
    label.setVerticalAlignment(TransparentLabel::kAlignCentre);
}

// A wider tolerance of 30 than isParent, since white and yellow pixels at stroke edges blend with
// the green.
bool isWhite(const QColor& color) {
    return isNear(color, Qt::white, 30);
}
bool isYellow(const QColor& color) {
    return isNear(color, kYellow, 30);
}

}  // namespace

class TransparentLabelTest : public QObject {
    Q_OBJECT

private slots:
    void paintsOnlyTheText();
    void raisedEffectDrawsWhiteThenColour();
    void noEffectDrawsNoWhite();
    void alignsText_data();
    void alignsText();
    void wrapsWordsFromTheTop();
    void reportsMouseEvents();
    void longLineShrinksToTheWidth_data();
    void longLineShrinksToTheWidth();
    void missingFaceIsPaintedInItsSubstitute_data();
    void missingFaceIsPaintedInItsSubstitute();
    void charactersTheFaceLacksComeFromAnotherFace();
};

void TransparentLabelTest::paintsOnlyTheText() {
    // A 96 by 112 label, large enough that this text leaves margins, so its ink box must be
    // strictly smaller than the label.
    Stage stage({96, 112});
    setStartButtonLook(*stage.label);

    const QImage grab = stage.grab();

    const QRect ink = stage.ink(grab);
    QVERIFY(!ink.isEmpty());
    // A label that filled its own background would make the ink box the full 96 by 112 and fail
    // the size check on the next line.
    QVERIFY(QRect(0, 0, 96, 112).contains(ink));
    QVERIFY(ink.width() < 96 && ink.height() < 112);
    // Inside the text's own box the parent still shows between and inside the strokes.
    int parentPixels = 0;
    // Counts parent-green pixels inside the ink box, mapping each label point back to parent
    // coordinates to read the grab.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            if (isParent(grab.pixelColor(stage.label->mapToParent(QPoint(x, y))))) {
                ++parentPixels;
            }
        }
    }
    // More than a quarter of the box must still be green. For a 60 by 40 ink box that means over
    // 600 pixels; the count is printed on failure.
    QVERIFY2(parentPixels > ink.width() * ink.height() / 4,
             qPrintable(QString::number(parentPixels)));
}

// Grabs the same text twice, plain and then with kRaised, and compares the two images pixel by
// pixel.
void TransparentLabelTest::raisedEffectDrawsWhiteThenColour() {
    Stage stage({96, 112});
    setStartButtonLook(*stage.label);
    const QImage plain = stage.grab();

    stage.label->setTextEffect(TransparentLabel::kRaised);
    const QImage raised = stage.grab();

    // The coloured copy is the plain text moved one pixel right and one down; the white copy
    // lies where the plain text is and shows along the top-left of every stroke.
    int movedColour = 0;
    int white = 0;
    int whiteThenColour = 0;
    const QRect area = stage.label->geometry();
    // Uses < instead of <= on the bottom and right edges so that belowRight stays inside the
    // label's geometry.
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            const QPoint here(x, y);
            const QPoint belowRight(x + 1, y + 1);
            // Exact equality picks only fully yellow plain pixels; their shifted counterparts in
            // the raised grab must be exactly yellow too.
            if (plain.pixelColor(here) == kYellow) {
                QCOMPARE(raised.pixelColor(belowRight), kYellow);
                ++movedColour;
            }
            // A white pixel is only allowed where the plain text painted something, so white never
            // appears over bare background.
            if (isWhite(raised.pixelColor(here))) {
                QVERIFY(!isParent(plain.pixelColor(here)));
                ++white;
                // White with yellow one step down and to the right is what a stroke's top-left
                // edge looks like.
                whiteThenColour += isYellow(raised.pixelColor(belowRight)) ? 1 : 0;
            }
        }
    }
    // Lower bounds keep the test from passing when the text or the effect draws almost nothing.
    QVERIFY2(movedColour > 100, qPrintable(QString::number(movedColour)));
    QVERIFY2(white > 20, qPrintable(QString::number(white)));
    QVERIFY2(whiteThenColour > 20, qPrintable(QString::number(whiteThenColour)));
}

// With no effect set, no label pixel may be near white, while plenty must be yellow.
void TransparentLabelTest::noEffectDrawsNoWhite() {
    Stage stage({96, 112});
    setStartButtonLook(*stage.label);

    const QImage grab = stage.grab();

    int white = 0;
    int yellow = 0;
    const QRect area = stage.label->geometry();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            white += isWhite(grab.pixelColor(x, y)) ? 1 : 0;
            yellow += isYellow(grab.pixelColor(x, y)) ? 1 : 0;
        }
    }
    QCOMPARE(white, 0);
    QVERIFY(yellow > 100);
}

// Alignments are passed as plain ints. The rows pair 0, 1 and 2 with start, centre and end.
void TransparentLabelTest::alignsText_data() {
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    // Where the ink lies: -1 at the start, 0 in the middle, 1 at the end.
    QTest::addColumn<int>("expectedX");
    QTest::addColumn<int>("expectedY");
    QTest::newRow("left top") << 0 << 0 << -1 << -1;
    QTest::newRow("centre centre") << 1 << 1 << 0 << 0;
    QTest::newRow("right bottom") << 2 << 2 << 1 << 1;
    QTest::newRow("right top") << 2 << 0 << 1 << -1;
    QTest::newRow("left bottom") << 0 << 2 << -1 << 1;
    // An out-of-range 7 on both axes is expected to place the text like 0, at left and top.
    QTest::newRow("unknown values as left top") << 7 << 7 << -1 << -1;
}

void TransparentLabelTest::alignsText() {
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(int, expectedX);
    QFETCH(int, expectedY);
    // A 240 by 90 label with 24-pixel text leaves enough room for the ink to land clearly at the
    // start, middle or end.
    Stage stage({240, 90});
    QFont font = stage.label->font();
    font.setPixelSize(24);
    stage.label->setFont(font);
    stage.label->setText("HX");
    stage.label->setHorizontalAlignment(horizontal);
    stage.label->setVerticalAlignment(vertical);

    const QRect ink = stage.ink(stage.grab());

    QVERIFY(!ink.isEmpty());
    // Classifies a span within a given length. A start inside the first sixth gives -1; otherwise
    // an end inside the last sixth gives 1. Otherwise a midpoint within a twelfth of the centre
    // gives 0, and anything else gives 99, which no row expects. For 240, ink from 100 to 140 has
    // midpoint 120 and gives 0.
    const auto place = [](int start, int end, int length) {
        if (start < length / 6) {
            return -1;
        }
        if (end > length - length / 6) {
            return 1;
        }
        return std::abs((start + end) / 2 - length / 2) <= length / 12 ? 0 : 99;
    };
    QCOMPARE(place(ink.left(), ink.right(), 240), expectedX);
    QCOMPARE(place(ink.top(), ink.bottom(), 90), expectedY);
}

// A seven-word line in a 120-pixel-wide label is drawn once unwrapped and once wrapped, both with
// end vertical alignment.
void TransparentLabelTest::wrapsWordsFromTheTop() {
    Stage stage({120, 200});
    QFont font = stage.label->font();
    font.setPixelSize(16);
    stage.label->setFont(font);
    stage.label->setText("one two three four five six seven");
    stage.label->setVerticalAlignment(TransparentLabel::kAlignEnd);
    // The height of one line in this font is the unit the ink heights are measured against.
    const int lineHeight = QFontMetrics(font).height();

    const QRect singleLine = stage.ink(stage.grab());
    stage.label->setWordWrap(true);
    const QRect wrapped = stage.ink(stage.grab());

    // Unwrapped, the text is a single line sitting in the bottom line-height of the 200-pixel
    // label.
    QVERIFY(singleLine.height() <= lineHeight);
    QVERIFY(singleLine.bottom() > 200 - lineHeight);
    // Wrapped, the text spans more than two lines and begins within the first line-height, even
    // though the vertical alignment is kAlignEnd.
    QVERIFY2(wrapped.height() > 2 * lineHeight, qPrintable(QString::number(wrapped.height())));
    QVERIFY(wrapped.top() < lineHeight);
    // The wrapped lines stay inside the 120-pixel width.
    QVERIFY(wrapped.right() < 120);
}

void TransparentLabelTest::reportsMouseEvents() {
    Stage stage;
    stage.label->setText("label");
    // The parent must be shown and exposed before synthetic mouse events reach the label.
    stage.parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.parent));
    QSignalSpy pressed(stage.label, &TransparentLabel::pressed);
    QSignalSpy released(stage.label, &TransparentLabel::released);

    // The left click gives one press and one release at 5,6. The right press at 200,70 adds a
    // second press but no release.
    QTest::mouseClick(stage.label, Qt::LeftButton, {}, {5, 6});
    QTest::mousePress(stage.label, Qt::RightButton, {}, {200, 70});

    QCOMPARE(pressed.size(), 2);
    // Each pressed emission carries the button as its first argument and the position in label
    // coordinates as its second.
    QCOMPARE(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(pressed.at(0).at(1).toPoint(), QPoint(5, 6));
    QCOMPARE(pressed.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(pressed.at(1).at(1).toPoint(), QPoint(200, 70));
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.at(0).at(1).toPoint(), QPoint(5, 6));
}

// A title longer than the stage is wide: shrunk to fit, not cut at both ends.
void TransparentLabelTest::longLineShrinksToTheWidth_data() {
    QTest::addColumn<bool>("shrink");
    QTest::newRow("shrinks") << true;
    QTest::newRow("cut as designed") << false;
}

// Fourteen characters at 40 pixels need about 560 pixels, far more than the 240-pixel default
// label.
void TransparentLabelTest::longLineShrinksToTheWidth() {
    QFETCH(bool, shrink);
    Stage stage;
    stage.label->setTextColor(kYellow);
    stage.label->setHorizontalAlignment(TransparentLabel::kAlignCentre);
    QFont font = stage.label->font();
    font.setPixelSize(40);
    stage.label->setFont(font);
    stage.label->setText(QStringLiteral("某大卖场周年店庆购物有奖活动"));
    // This flag decides whether paintedFont may become smaller than the font that was set.
    stage.label->setShrinkToWidth(shrink);
    const QRect ink = stage.ink(stage.grab());
    QVERIFY(!ink.isEmpty());
    const int width = stage.label->width();
    if (shrink) {
        // When shrunk, the ink leaves a gap at both edges, and the painted size falls between 12
        // and 40 pixels.
        QVERIFY2(ink.left() > 0 && ink.right() < width - 1,
                 qPrintable(QStringLiteral("ink %1..%2").arg(ink.left()).arg(ink.right())));
        QVERIFY(stage.label->paintedFont().pixelSize() < 40);
        QVERIFY(stage.label->paintedFont().pixelSize() >= 12);
    } else {
        // Cut at both ends: the ink runs (nearly, between strokes) from edge to edge.
        QVERIFY2(ink.left() <= 4 && ink.right() >= width - 5,
                 qPrintable(QStringLiteral("ink %1..%2").arg(ink.left()).arg(ink.right())));
        // When not shrunk, the painted font stays at the 40 pixels that were set.
        QCOMPARE(stage.label->paintedFont().pixelSize(), 40);
    }
    // A text that fits keeps its font.
    stage.label->setText(QStringLiteral("抽奖"));
    // Two characters at 40 pixels fit in 240, so after the text changes paintedFont is back at 40
    // in both rows.
    QCOMPARE(stage.label->paintedFont().pixelSize(), 40);
}

namespace {

// Grabs text painted in the given face at 40 pixels. It returns a null image if the label's font
// reports a different family, which fails the caller's isNull checks.
QImage paintedAs(const QString& family, const QString& text) {
    Stage stage;
    stage.label->setTextColor(kYellow);
    QFont font(family);
    font.setPixelSize(40);
    stage.label->setFont(font);
    stage.label->setText(text);
    const QImage image = stage.grab();
    // The label keeps the face it was given, whatever face paints it.
    if (stage.label->font().family() != family) {
        return {};
    }
    return image;
}

}  // namespace

// The program's designed faces ("宋体") are mapped to installed ones: a substitute stands in
// only for a face this system lacks, as Qt's own matching does.
void TransparentLabelTest::missingFaceIsPaintedInItsSubstitute_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("substitute");
    QTest::addColumn<QString>("paintedFace");
    QTest::addColumn<QString>("text");
    // A face the system lacks is painted in its substitute, so the two grabs must be identical.
    QTest::newRow("missing face") << "Rotafor Missing Face"
                                  << "AR PL UKai CN"
                                  << "AR PL UKai CN" << QStringLiteral("开始");
    // An installed face ignores its substitution and paints as itself.
    QTest::newRow("installed face") << "DejaVu Sans"
                                    << "AR PL UKai CN"
                                    << "DejaVu Sans" << QStringLiteral("Draw");
}

// Paints the expected face first, then installs the substitution and paints the requested face.
// Removing the substitution right after the grab keeps it out of the other rows and tests.
void TransparentLabelTest::missingFaceIsPaintedInItsSubstitute() {
    QFETCH(QString, face);
    QFETCH(QString, substitute);
    QFETCH(QString, paintedFace);
    QFETCH(QString, text);
    const QImage expected = paintedAs(paintedFace, text);
    QFont::insertSubstitution(face, substitute);
    const QImage painted = paintedAs(face, text);
    QFont::removeSubstitutions(face);
    QVERIFY(!expected.isNull());
    QVERIFY(!painted.isNull());
    // A new Stage serves only for its geometry, since ink() reads pixels from the image it is
    // given. A width over 20 shows the text was really drawn.
    QVERIFY(Stage().ink(painted).width() > 20);
    QCOMPARE(painted, expected);
}

// A title is the operator's text: a character that the substitute face lacks is drawn from a
// face that has it, not as an empty box.
void TransparentLabelTest::charactersTheFaceLacksComeFromAnotherFace() {
    // The substitute is a face meant for Latin text, but here it is given Chinese characters.
    QFont::insertSubstitution(QStringLiteral("Rotafor Latin Face"), QStringLiteral("DejaVu Sans"));
    const QImage chinese = paintedAs(QStringLiteral("Rotafor Latin Face"), QStringLiteral("开始"));
    // Characters no face has: drawn as the face's empty boxes.
    const QImage boxes =
        paintedAs(QStringLiteral("Rotafor Latin Face"), QStringLiteral("\U0010FFFD\U0010FFFD"));
    // Removed straight after both grabs so that the substitution cannot affect later tests.
    QFont::removeSubstitutions(QStringLiteral("Rotafor Latin Face"));
    QVERIFY(!chinese.isNull());
    QVERIFY(Stage().ink(chinese).width() > 20);
    // Had the Chinese characters also fallen back to empty boxes, the two two-character grabs
    // could match. Differing images show the characters came from another face.
    QVERIFY(chinese != boxes);
}

// Generates a main() that creates the application object needed to paint widgets and runs every
// private slot as a test.
QTEST_MAIN(TransparentLabelTest)
#include "transparent_label_test.moc"
