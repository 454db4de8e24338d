/*
 * Tests decodePicture and its helpers on pictures generated in the test. JPEG data goes through a
 * path that scales by eighths to the smallest size covering the shown size, turns the result
 * upright by its EXIF orientation after scaling, and refuses progressive pictures beyond a memory
 * bound; PNG goes through Qt at its own size. Damaged data is shown as far as it decodes, or comes
 * back null with a fault reported to the listener set by setPictureFaultListener. pictureSize and
 * jpegSize read sizes from the header alone.
 */
#include "framework/picture/picture_decoder.h"

#include <QRandomGenerator>
#include <QTest>

#include <sys/resource.h>

#include "framework/picture/jpeg_decoder.h"
#include "framework/picture/picture_fault.h"
#include "test_pictures.h"

using namespace rotafor;
using namespace rotafor::test;

namespace {

// Colours are compared with isNear because JPEG is lossy; only the PNG test compares exactly.
const QColor kRed(220, 30, 30);
const QColor kBlue(30, 40, 210);

// An encoded JPEG of the given size, kRed on the left half and kBlue on the right.
QByteArray photoJpeg(QSize size, EncodeOptions options = {}) {
    return encode(twoColourImage(size, kRed, kBlue), "JPG", options);
}

// The peak resident set of the process, which getrusage on Linux reports in kilobytes. A peak only
// rises, so the difference across a call shows how far that call raised the high-water mark.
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
    void showsPicturesAsAViewerDoes_data();
    void showsPicturesAsAViewerDoes();
    void turnsPicturesUpright_data();
    void turnsPicturesUpright();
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
    // A one-channel source checks that greyscale JPEGs also come out as Format_RGB32.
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
    // Each row must take the JPEG path, not Qt's.
    QVERIFY(isJpeg(data));

    const QImage image = decodePicture(data);

    QCOMPARE(image.size(), QSize(64, 48));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // Samples at x 8 and 56 on the middle row, well inside each half of the 64-wide picture.
    QVERIFY2(isNear(image.pixelColor(8, 24), left), qPrintable(describe(image.pixelColor(8, 24))));
    QVERIFY2(isNear(image.pixelColor(56, 24), right),
             qPrintable(describe(image.pixelColor(56, 24))));
}

void PictureDecoderTest::scalesJpegToCoverShownSize_data() {
    QTest::addColumn<QSize>("shownSize");
    QTest::addColumn<QSize>("decodedSize");
    // The source is 800 x 600; libjpeg-turbo scales by n/8 (and 1/8 .. 1 in between).
    QTest::newRow("own size when none is given") << QSize() << QSize(800, 600);
    // 800 / 8 = 100 >= 88 and 600 / 8 = 75 >= 52, so the smallest eighth already covers the slot.
    QTest::newRow("prize slot 88x52 -> 1/8") << QSize(88, 52) << QSize(100, 75);
    QTest::newRow("exactly 1/2") << QSize(400, 300) << QSize(400, 300);
    // 401 is more than 4/8 of 800 gives, so the next step, 5/8, gives 500 x 375.
    QTest::newRow("just above 1/2 -> 5/8") << QSize(401, 300) << QSize(500, 375);
    // Width 200 needs only 2/8 (200), but height 160 needs more than 2/8 of 600 (150), so 3/8
    // gives 300 x 225.
    QTest::newRow("height decides -> 3/8") << QSize(200, 160) << QSize(300, 225);
    QTest::newRow("full size") << QSize(800, 600) << QSize(800, 600);
    // The scale never goes above 1/1, so larger shown sizes give the source size.
    QTest::newRow("never enlarged") << QSize(1600, 1200) << QSize(800, 600);
    QTest::newRow("empty size decodes in full") << QSize(0, 0) << QSize(800, 600);
}

void PictureDecoderTest::scalesJpegToCoverShownSize() {
    QFETCH(QSize, shownSize);
    QFETCH(QSize, decodedSize);
    // Encoded once and shared by every row.
    static const QByteArray data = photoJpeg({800, 600});

    QCOMPARE(decodePicture(data, shownSize).size(), decodedSize);
}

void PictureDecoderTest::scaledJpegKeepsItsColours() {
    // Scaled by 1/8 to 100 x 75. The samples at x 10 and 90 on row 37 lie inside each colour.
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
    // 4096 bytes of noise from a fixed seed, so each run sees the same bytes. fillRange writes
    // 1024 quint32 values, exactly filling the buffer.
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(20240501);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // A copy whose first two bytes are the JPEG start marker, so the data reaches the JPEG decoder
    // instead of being turned away at once.
    QByteArray noiseAfterMarker = noise;
    noiseAfterMarker[0] = '\xFF';
    noiseAfterMarker[1] = '\xD8';

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2);
    QTest::newRow("header only") << jpeg.left(300);
    QTest::newRow("cut after the scan header") << cutAfterScanHeader(jpeg);
    QTest::newRow("random bytes") << noise;
    QTest::newRow("random bytes after a start marker") << noiseAfterMarker;
    QTest::newRow("text") << QByteArray("not a picture at all");
}

void PictureDecoderTest::rejectsDamagedData() {
    QFETCH(QByteArray, data);

    // Both the unscaled and the scaled decode must give null.
    QVERIFY(decodePicture(data).isNull());
    QVERIFY(decodePicture(data, QSize(88, 52)).isNull());
}

// The picture table: damage that leaves an image is shown as a picture viewer shows it;
// data without any image shows nothing and the fault is told, once per decode.
void PictureDecoderTest::showsPicturesAsAViewerDoes_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("fault");
    const QByteArray jpeg = photoJpeg({320, 240});
    const QByteArray progressive = photoJpeg({320, 240}, {.quality = 90, .progressive = true});
    // Faults travel through the int column and are cast back to PictureFault in the test.
    const auto none = static_cast<int>(PictureFault::None);
    const auto noImage = static_cast<int>(PictureFault::NoImageData);

    QTest::newRow("whole") << jpeg << true << none;
    // Per the row names, two stray bytes sit just before the marker with the given code. The
    // decoder still shows the whole picture and reports no fault.
    QTest::newRow("two stray bytes before the end marker")
        << withStrayBytesBefore(jpeg, 0xD9) << true << none;
    QTest::newRow("two stray bytes before a Huffman table")
        << withStrayBytesBefore(jpeg, 0xC4) << true << none;
    QTest::newRow("two stray bytes before the scan")
        << withStrayBytesBefore(jpeg, 0xDA) << true << none;
    // Splices two zero bytes in front of the last scan marker of a progressive file; the earlier
    // scans are left whole.
    QTest::newRow("progressive with stray bytes before its last scan")
        << progressive.left(progressive.lastIndexOf(QByteArray("\xFF\xDA", 2))) +
               QByteArray("\x00\x00", 2) +
               progressive.mid(progressive.lastIndexOf(QByteArray("\xFF\xDA", 2)))
        << true << none;
    // Data cut after some of the image data still shows a picture without a fault. Only data with
    // no image data at all reports NoImageData.
    QTest::newRow("last bytes missing") << jpeg.left(jpeg.size() - 40) << true << none;
    QTest::newRow("cut in the middle") << jpeg.left(jpeg.size() / 2) << true << none;
    QTest::newRow("cut after the scan header") << cutAfterScanHeader(jpeg) << false << noImage;
    QTest::newRow("header only") << jpeg.left(300) << false << noImage;
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << false << noImage;
    // Text is a different fault, NotAPicture, not NoImageData.
    QTest::newRow("text") << QByteArray("not a picture at all") << false
                          << static_cast<int>(PictureFault::NotAPicture);
    // The memory bound shows as TooLarge, the same 16000 x 16000 data refused below.
    QTest::newRow("huge progressive")
        << flatProgressiveJpeg(16000, 16000) << false << static_cast<int>(PictureFault::TooLarge);
    QTest::newRow("empty: no picture, no fault") << QByteArray() << false << none;
}

void PictureDecoderTest::showsPicturesAsAViewerDoes() {
    QFETCH(QByteArray, data);
    QFETCH(bool, shown);
    QFETCH(int, fault);
    QList<PictureFault> told;
    // Collects every fault reported during the decode. It is cleared right after, so no later
    // decode calls this lambda once told is gone.
    setPictureFaultListener([&told](const QByteArray&, PictureFault why) { told << why; });

    const QImage image = decodePicture(data, QSize(160, 120));
    setPictureFaultListener({});

    QCOMPARE(!image.isNull(), shown);
    // Failing rows must report exactly one fault, and the others none.
    QCOMPARE(told, fault == static_cast<int>(PictureFault::None)
                       ? QList<PictureFault>()
                       : QList<PictureFault>{static_cast<PictureFault>(fault)});
    if (shown) {
        // The top rows at least hold the picture (a cut-off end is grey, as in a viewer).
        QCOMPARE(pictureSize(data), QSize(320, 240));
        // A shown size of 160 x 120 is exactly 4/8 of 320 x 240.
        QCOMPARE(image.size(), QSize(160, 120));
        // Row 4 is at the top, which is decoded even in cut data.
        QVERIFY2(isNear(image.pixelColor(20, 4), kRed),
                 qPrintable(describe(image.pixelColor(20, 4))));
        QVERIFY2(isNear(image.pixelColor(140, 4), kBlue),
                 qPrintable(describe(image.pixelColor(140, 4))));
    }
}

// A photo taken with the phone turned is stored sideways with an EXIF orientation; it is
// shown upright, and its size is the upright one.
void PictureDecoderTest::turnsPicturesUpright_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("shownSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("left");
    // The stored picture is 64 x 48, red on the left and blue on the right.
    QTest::newRow("1 upright") << 1 << QSize() << QSize(64, 48) << QColor() << kRed;
    QTest::newRow("3 upside down") << 3 << QSize() << QSize(64, 48) << QColor() << kBlue;
    QTest::newRow("6 turned clockwise") << 6 << QSize() << QSize(48, 64) << kRed << QColor();
    QTest::newRow("8 turned anticlockwise") << 8 << QSize() << QSize(48, 64) << kBlue << QColor();
    QTest::newRow("6 shown small: scaled, then turned")
        << 6 << QSize(12, 16) << QSize(12, 16) << kRed << QColor();
}

void PictureDecoderTest::turnsPicturesUpright() {
    QFETCH(int, orientation);
    QFETCH(QSize, shownSize);
    QFETCH(QSize, size);
    QFETCH(QColor, top);
    QFETCH(QColor, left);
    // The small picture serves the unscaled rows. The 512 x 384 one gives the scaled row room to
    // shrink by eighths.
    const QByteArray data = withExifOrientation(photoJpeg({64, 48}), orientation);
    const QByteArray large = withExifOrientation(photoJpeg({512, 384}), orientation);

    // Orientations 5 to 8 swap width and height, so the header size reported is the upright one.
    QCOMPARE(pictureSize(data), orientation >= 5 ? QSize(48, 64) : QSize(64, 48));
    const QImage image =
        shownSize.isValid() ? decodePicture(large, shownSize) : decodePicture(data);

    if (shownSize.isValid()) {
        QCOMPARE(pictureSize(large), QSize(384, 512));
        // Worked: 12 x 16 upright is 16 x 12 stored. 1/8 of 512 x 384 is 64 x 48, which already
        // covers it, and turning gives 48 x 64. That result is at least 12 x 16, and 48 * 4 = 64 *
        // 3.
        QVERIFY(image.width() >= size.width() && image.height() >= size.height());
        QCOMPARE(image.width() * 4, image.height() * 3);
    } else {
        QCOMPARE(image.size(), size);
    }
    const int w = image.width();
    const int h = image.height();
    // A valid top colour must be near the top-centre sample and must not be at 7/8 of the height.
    // An invalid QColor skips the check on the axis where the colours do not separate.
    if (top.isValid()) {
        QVERIFY2(isNear(image.pixelColor(w / 2, h / 8), top),
                 qPrintable(describe(image.pixelColor(w / 2, h / 8))));
        QVERIFY(!isNear(image.pixelColor(w / 2, h * 7 / 8), top));
    }
    if (left.isValid()) {
        QVERIFY2(isNear(image.pixelColor(w / 8, h / 2), left),
                 qPrintable(describe(image.pixelColor(w / 8, h / 2))));
        QVERIFY(!isNear(image.pixelColor(w * 7 / 8, h / 2), left));
    }
}

void PictureDecoderTest::decodesPngThroughQt() {
    // A green corner pixel, compared exactly, shows the lossless PNG came back unscaled and
    // unsmoothed.
    QImage source = twoColourImage({30, 20}, kRed, kBlue);
    source.setPixelColor(0, 0, Qt::green);
    const QByteArray png = encode(source, "PNG");
    QVERIFY(!isJpeg(png));

    const QImage image = decodePicture(png, QSize(10, 10));

    // The shown size is not applied to PNG; it comes back at its own 30 x 20.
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
    // Data without a readable header gives an invalid QSize.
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
    // Both rows are refused: the progressive coefficient memory does not shrink with the shown
    // size.
    QTest::newRow("progressive 16000x16000 shown at 1280x800") << huge << QSize(1280, 800);
    QTest::newRow("progressive 16000x16000 unscaled") << huge << QSize();
}

void PictureDecoderTest::decodesAFlatProgressiveJpegWithinTheBound() {
    // 3/8 of 4000 x 3000 is 1500 x 1125, the first eighth covering 1280 x 800; 2/8 would give 1000
    // x 750. This size stays within the bound and decodes to flat grey.
    const QImage image = decodeJpeg(flatProgressiveJpeg(4000, 3000), QSize(1280, 800));
    QCOMPARE(image.size(), QSize(1500, 1125));
    QVERIFY(isNear(image.pixelColor(700, 500), QColor(128, 128, 128), 4));
}

void PictureDecoderTest::refusesJpegBeyondTheMemoryBound() {
    QFETCH(QByteArray, data);
    QFETCH(QSize, shownSize);
    QVERIFY(!data.isEmpty());
    // jpegSize reads the size from the header without decoding.
    QCOMPARE(jpegSize(data), QSize(16000, 16000));

    // The refusal must come before the large allocation: the peak may grow by less than 300 MiB,
    // well under the 512 MB the coefficients would take.
    const long before = peakResidentKiB();
    QVERIFY(decodeJpeg(data, shownSize).isNull());
    const long grownMiB = (peakResidentKiB() - before) / 1024;
    QVERIFY2(grownMiB < 300, qPrintable(QStringLiteral("decode took %1 MiB").arg(grownMiB)));
}

QTEST_MAIN(PictureDecoderTest)
#include "picture_decoder_test.moc"
