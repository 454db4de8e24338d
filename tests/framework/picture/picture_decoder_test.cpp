#include "framework/picture/picture_decoder.h"

#include <QRandomGenerator>
#include <QTest>

#include <sys/resource.h>

#include "framework/picture/jpeg_decoder.h"
#include "test_pictures.h"

using namespace rotafor;
using namespace rotafor::test;

namespace {

const QColor kRed(220, 30, 30);
const QColor kBlue(30, 40, 210);

QByteArray photoJpeg(QSize size, EncodeOptions options = {}) {
    return encode(twoColourImage(size, kRed, kBlue), "JPG", options);
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

class PictureDecoderTest : public QObject {
    Q_OBJECT

private slots:
    void decodesJpegVariants_data();
    void decodesJpegVariants();
    void scalesJpegToCoverShownSize_data();
    void scalesJpegToCoverShownSize();
    void scaledJpegKeepsItsColours();
    void rejectsDamagedData_data();
    void rejectsDamagedData();
    void decodesPngThroughQt();
    void refusesJpegBeyondTheMemoryBound_data();
    void refusesJpegBeyondTheMemoryBound();
    void decodesAFlatProgressiveJpegWithinTheBound();
    void readsSizeFromHeader_data();
    void readsSizeFromHeader();
};

void PictureDecoderTest::decodesJpegVariants_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    const QImage grey = twoColourImage({64, 48}, QColor(40, 40, 40), QColor(200, 200, 200))
                            .convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("baseline colour") << photoJpeg({64, 48}) << kRed << kBlue;
    QTest::newRow("progressive") << photoJpeg({64, 48}, {.quality = 90, .progressive = true})
                                 << kRed << kBlue;
    QTest::newRow("greyscale") << encode(grey, "JPG") << QColor(40, 40, 40)
                               << QColor(200, 200, 200);
}

void PictureDecoderTest::decodesJpegVariants() {
    QFETCH(QByteArray, data);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    QVERIFY(isJpeg(data));

    const QImage image = decodePicture(data);

    QCOMPARE(image.size(), QSize(64, 48));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QVERIFY2(isNear(image.pixelColor(8, 24), left), qPrintable(describe(image.pixelColor(8, 24))));
    QVERIFY2(isNear(image.pixelColor(56, 24), right),
             qPrintable(describe(image.pixelColor(56, 24))));
}

void PictureDecoderTest::scalesJpegToCoverShownSize_data() {
    QTest::addColumn<QSize>("shownSize");
    QTest::addColumn<QSize>("decodedSize");
    // The source is 800 x 600; libjpeg-turbo scales by n/8 (and 1/8 .. 1 in between).
    QTest::newRow("own size when none is given") << QSize() << QSize(800, 600);
    QTest::newRow("prize slot 88x52 -> 1/8") << QSize(88, 52) << QSize(100, 75);
    QTest::newRow("exactly 1/2") << QSize(400, 300) << QSize(400, 300);
    QTest::newRow("just above 1/2 -> 5/8") << QSize(401, 300) << QSize(500, 375);
    QTest::newRow("height decides -> 3/8") << QSize(200, 160) << QSize(300, 225);
    QTest::newRow("full size") << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("never enlarged") << QSize(1600, 1200) << QSize(800, 600);
    QTest::newRow("empty size decodes in full") << QSize(0, 0) << QSize(800, 600);
}

void PictureDecoderTest::scalesJpegToCoverShownSize() {
    QFETCH(QSize, shownSize);
    QFETCH(QSize, decodedSize);
    static const QByteArray data = photoJpeg({800, 600});

    QCOMPARE(decodePicture(data, shownSize).size(), decodedSize);
}

void PictureDecoderTest::scaledJpegKeepsItsColours() {
    const QImage image = decodePicture(photoJpeg({800, 600}), QSize(88, 52));

    QCOMPARE(image.size(), QSize(100, 75));
    QVERIFY2(isNear(image.pixelColor(10, 37), kRed),
             qPrintable(describe(image.pixelColor(10, 37))));
    QVERIFY2(isNear(image.pixelColor(90, 37), kBlue),
             qPrintable(describe(image.pixelColor(90, 37))));
}

void PictureDecoderTest::rejectsDamagedData_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray jpeg = photoJpeg({320, 240});
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(20240501);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QByteArray noiseAfterMarker = noise;
    noiseAfterMarker[0] = '\xFF';
    noiseAfterMarker[1] = '\xD8';

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2);
    QTest::newRow("header only") << jpeg.left(300);
    QTest::newRow("cut in the middle") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("last bytes missing") << jpeg.left(jpeg.size() - 40);
    QTest::newRow("random bytes") << noise;
    QTest::newRow("random bytes after a start marker") << noiseAfterMarker;
    QTest::newRow("text") << QByteArray("not a picture at all");
}

void PictureDecoderTest::rejectsDamagedData() {
    QFETCH(QByteArray, data);

    QVERIFY(decodePicture(data).isNull());
    QVERIFY(decodePicture(data, QSize(88, 52)).isNull());
}

void PictureDecoderTest::decodesPngThroughQt() {
    QImage source = twoColourImage({30, 20}, kRed, kBlue);
    source.setPixelColor(0, 0, Qt::green);
    const QByteArray png = encode(source, "PNG");
    QVERIFY(!isJpeg(png));

    const QImage image = decodePicture(png, QSize(10, 10));

    QCOMPARE(image.size(), QSize(30, 20));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(image.pixelColor(5, 10), kRed);
    QCOMPARE(image.pixelColor(25, 10), kBlue);
}

void PictureDecoderTest::readsSizeFromHeader_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size");
    QTest::newRow("jpeg") << photoJpeg({123, 45}) << QSize(123, 45);
    QTest::newRow("png") << encode(twoColourImage({17, 9}, kRed, kBlue), "PNG") << QSize(17, 9);
    QTest::newRow("empty") << QByteArray() << QSize();
    QTest::newRow("garbage") << QByteArray("garbage") << QSize();
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << QSize();
}

void PictureDecoderTest::readsSizeFromHeader() {
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);

    QCOMPARE(pictureSize(data), size);
}

void PictureDecoderTest::refusesJpegBeyondTheMemoryBound_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("shownSize");
    // A progressive decode keeps the coefficients of the whole picture (512 MB here),
    // however small it is shown.
    const QByteArray huge = flatProgressiveJpeg(16000, 16000);
    QTest::newRow("progressive 16000x16000 shown at 1280x800") << huge << QSize(1280, 800);
    QTest::newRow("progressive 16000x16000 unscaled") << huge << QSize();
}

void PictureDecoderTest::decodesAFlatProgressiveJpegWithinTheBound() {
    const QImage image = decodeJpeg(flatProgressiveJpeg(4000, 3000), QSize(1280, 800));
    QCOMPARE(image.size(), QSize(1500, 1125));
    QVERIFY(isNear(image.pixelColor(700, 500), QColor(128, 128, 128), 4));
}

void PictureDecoderTest::refusesJpegBeyondTheMemoryBound() {
    QFETCH(QByteArray, data);
    QFETCH(QSize, shownSize);
    QVERIFY(!data.isEmpty());
    QCOMPARE(jpegSize(data), QSize(16000, 16000));

    const long before = peakResidentKiB();
    QVERIFY(decodeJpeg(data, shownSize).isNull());
    const long grownMiB = (peakResidentKiB() - before) / 1024;
    QVERIFY2(grownMiB < 300, qPrintable(QStringLiteral("decode took %1 MiB").arg(grownMiB)));
}

QTEST_MAIN(PictureDecoderTest)
#include "picture_decoder_test.moc"
