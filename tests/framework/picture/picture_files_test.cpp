// Pictures taken from files: decoded from the file when shown, kept without their bytes, right
// at every box size, and sane when the file changes, goes or is damaged; decoded pictures kept
// on disk between runs stand only for the file and size they were made from.
#include <memory>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "framework/picture/picture_cache.h"
#include "framework/picture/picture_disk_cache.h"
#include "framework/picture/picture_source.h"
#include "test_pictures.h"

using namespace rotafor;
using namespace rotafor::test;

namespace {

// Smooth light across the frame and a few hard edges, so that a picture scaled from the wrong
// place, turned or cut shows in the comparison.
QImage photoLike(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y,
                           qRgb(255 * x / size.width(), 255 * y / size.height(),
                                128 + 100 * ((x / 97 + y / 61) % 2) - 50));
        }
    }
    QPainter painter(&image);
    painter.fillRect(
        QRect(size.width() / 8, size.height() / 6, size.width() / 5, size.height() / 4), Qt::black);
    return image;
}

// Why the picture shown for `file` is not `expected` to within `limit`, the mean difference per
// channel (0 to 255); empty when it is. A picture that could not be read, or came out at another
// size, is told with both sizes and the file instead of being compared.
QString unlike(const QImage& shown, const QImage& expected, const QString& file, double limit) {
    const auto sizeOf = [](const QImage& image) {
        return image.isNull() ? QStringLiteral("no picture (it could not be read)")
                              : QStringLiteral("%1 x %2").arg(image.width()).arg(image.height());
    };
    if (shown.isNull() || shown.size() != expected.size()) {
        return QStringLiteral("%1: shown %2, expected %3")
            .arg(file, sizeOf(shown), sizeOf(expected));
    }
    const QImage left = shown.convertToFormat(QImage::Format_RGB32);
    const QImage right = expected.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    const double difference = sum / (3.0 * left.width() * left.height());
    if (difference < limit) {
        return {};
    }
    return QStringLiteral("%1 shown at %2: a mean difference of %3 per channel, %4 allowed")
        .arg(file, sizeOf(shown))
        .arg(difference)
        .arg(limit);
}

QColor centreOf(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QByteArray flatJpeg(const QColor& colour, QSize size = {640, 480}) {
    return encode(twoColourImage(size, colour, colour), "JPG");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Rewrites the file in place with bytes of the same length: only its times tell the change.
bool rewriteInPlace(const QString& path, QByteArray bytes, qsizetype length) {
    bytes.resize(length, '\0');
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == length;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

}  // namespace

class PictureFilesTest : public QObject {
    Q_OBJECT

private:
    std::optional<QTemporaryDir> m_data;
    std::optional<QTemporaryDir> m_cacheFolder;
    QString photoPath() const { return m_data->filePath(QStringLiteral("1.jpg")); }

private slots:
    void init() {
        m_data.emplace();
        m_cacheFolder.emplace();
        QVERIFY(m_data->isValid() && m_cacheFolder->isValid());
    }

    void aFilePictureIsShownRightAtEverySize_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("box");
        QTest::newRow("ring slot") << QSize(1600, 1200) << QSize(88, 52);
        QTest::newRow("winner") << QSize(1600, 1200) << QSize(200, 160);
        QTest::newRow("wheel, square") << QSize(914, 914) << QSize(400, 400);
        QTest::newRow("tall box") << QSize(1600, 1200) << QSize(37, 91);
        QTest::newRow("larger than the photo") << QSize(320, 240) << QSize(500, 420);
        QTest::newRow("odd photo size") << QSize(1003, 757) << QSize(250, 190);
    }
    void aFilePictureIsShownRightAtEverySize() {
        QFETCH(QSize, photo);
        QFETCH(QSize, box);
        const QImage original = photoLike(photo);
        QVERIFY(writeFile(photoPath(), encode(original, "JPG", {.quality = 95})));
        const QImage expected =
            original.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        PictureCache decoding;
        decoding.keepDecodedOnDisk(m_cacheFolder->path());
        const QImage decoded = decoding.picture(PictureSource::file(photoPath()), box);
        const QString why = unlike(decoded, expected, photoPath(), 4.0);
        QVERIFY2(why.isEmpty(), qPrintable(why));

        // The next run takes the picture from the disk: the same pixels, no decode.
        PictureCache nextRun;
        nextRun.keepDecodedOnDisk(m_cacheFolder->path());
        const QImage kept = nextRun.picture(PictureSource::file(photoPath()), box);
        QCOMPARE(nextRun.decodeCount(), 0);
        QCOMPARE(nextRun.diskLoadCount(), 1);
        QCOMPARE(kept, decoded);
        QCOMPARE(filesIn(m_data->path()), QStringList{QStringLiteral("1.jpg")});
    }

    void startsOnTwoScreenSizesKeepTheirOwnDecodes() {
        QVERIFY(writeFile(photoPath(), encode(photoLike({1600, 1200}), "JPG")));
        const auto start = [this](QSize screen) {
            auto run = std::make_unique<PictureCache>();
            run->keepDecodedOnDisk(m_cacheFolder->path());
            run->keepLargeEnoughFor(screen);
            const QImage shown = run->picture(PictureSource::file(photoPath()), {88, 52});
            return std::pair(std::move(run), shown);
        };
        for (const QSize screen : {QSize(480, 270), QSize(960, 540)}) {
            QCOMPARE(start(screen).first->decodeCount(), 1);
        }
        for (const QSize screen : {QSize(480, 270), QSize(960, 540)}) {
            const auto [again, shown] = start(screen);
            QCOMPARE(again->decodeCount(), 0);
            QCOMPARE(again->diskLoadCount(), 1);
            QCOMPARE(shown.size(), QSize(88, 52));
        }
    }

    // A later start shows a picture at a size it was shown at before without decoding or
    // scaling it again: the shown size is kept too, and only the size a resize settled at.
    void aShownSizeIsKeptOnceItHasSettled_data() {
        QTest::addColumn<QSize>("keepAtLeast");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QList<QSize>>("passing");
        QTest::addColumn<bool>("decodedWhole");
        // Decoded for the winner's box, shown in the ring.
        QTest::newRow("smaller than the decode")
            << QSize(700, 700) << QSize(420, 420) << QList<QSize>{{300, 300}, {360, 360}} << false;
        // The decoder's scales give the whole picture, which is then scaled to the box.
        QTest::newRow("decoded for the shown size")
            << QSize() << QSize(854, 854) << QList<QSize>{{880, 880}} << true;
    }
    void aShownSizeIsKeptOnceItHasSettled() {
        QFETCH(QSize, keepAtLeast);
        QFETCH(QSize, shown);
        QFETCH(QList<QSize>, passing);
        QFETCH(bool, decodedWhole);
        QVERIFY(writeFile(photoPath(), encode(photoLike({914, 914}), "JPG")));
        const PictureSource source = PictureSource::file(photoPath());
        const QSize need = shown.expandedTo(keepAtLeast.isValid() ? keepAtLeast : QSize(0, 0));
        const QSize keptFor = decodedWhole ? QSize() : need;
        QImage shownFirst;
        {
            PictureCache firstRun;
            firstRun.keepDecodedOnDisk(m_cacheFolder->path());
            firstRun.keepLargeEnoughFor(keepAtLeast);
            for (const QSize size : passing) {
                firstRun.picture(source, size);
            }
            shownFirst = firstRun.picture(source, shown);
            QTRY_VERIFY(QFile::exists(
                m_cacheFolder->filePath(PictureDiskCache::fileFor(source, keptFor, shown))));
            QTest::qWait(200);  // the background write has renamed its file into place
        }
        for (const QSize size : passing) {
            QVERIFY(!QFile::exists(
                m_cacheFolder->filePath(PictureDiskCache::fileFor(source, keptFor, size))));
        }
        // Without the decode on the disk, only the shown size can serve the next start.
        QFile::remove(m_cacheFolder->filePath(PictureDiskCache::fileFor(source, need)));

        PictureCache nextRun;
        nextRun.keepDecodedOnDisk(m_cacheFolder->path());
        nextRun.keepLargeEnoughFor(keepAtLeast);
        QCOMPARE(nextRun.picture(source, shown), shownFirst);
        QCOMPARE(nextRun.decodeCount(), 0);
        QCOMPARE(nextRun.diskLoadCount(), 1);

        // Any other size is scaled from a decode, as on a first start.
        PictureCache coldRun;
        coldRun.keepLargeEnoughFor(keepAtLeast);
        const QSize larger = need + QSize(16, 16);
        QCOMPARE(nextRun.picture(source, larger), coldRun.picture(source, larger));
        QCOMPARE(nextRun.decodeCount(), 1);
        QCOMPARE(nextRun.picture(source, {200, 200}), coldRun.picture(source, {200, 200}));
    }

    void aFilePictureHoldsNoBytes() {
        const QByteArray bytes = flatJpeg(Qt::blue);
        QVERIFY(writeFile(photoPath(), bytes));
        const PictureSource source = PictureSource::file(photoPath());
        QVERIFY(!source.isEmpty());
        QVERIFY(!source.holdsBytes());

        PictureCache cache;
        QVERIFY(isNear(centreOf(cache.picture(source, {88, 52})), Qt::blue));
        bool ready = false;
        connect(&cache, &PictureCache::pictureReady, this, [&ready] { ready = true; });
        QVERIFY(!cache.pictureWhenReady(source, {200, 160}).has_value());
        QTRY_VERIFY(ready);
        QVERIFY(isNear(centreOf(*cache.pictureWhenReady(source, {200, 160})), Qt::blue));
        QCOMPARE(cache.heldBytes(), 0);
        // Asked for, the bytes are read from the file.
        QCOMPARE(source.bytes(), bytes);

        // Bytes given as bytes are held, and counted.
        cache.picture(bytes, {88, 52});
        QCOMPARE(cache.heldBytes(), bytes.size());
    }

    void aChangedFileIsAnotherPicture_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QColor>("shownAfter");  // invalid: nothing shown
        QTest::newRow("rewritten in place, same size") << "in place" << QColor(Qt::green);
        QTest::newRow("replaced by a rename") << "rename" << QColor(Qt::green);
        QTest::newRow("deleted") << "delete" << QColor();
        QTest::newRow("damaged: no picture in it") << "garbage" << QColor();
    }
    void aChangedFileIsAnotherPicture() {
        QFETCH(QString, change);
        QFETCH(QColor, shownAfter);
        constexpr qsizetype kLength = 32 * 1024;
        QByteArray red = flatJpeg(Qt::red);
        QVERIFY(red.size() < kLength);
        red.resize(kLength, '\0');
        QVERIFY(writeFile(photoPath(), red));
        PictureCache cache;
        cache.keepDecodedOnDisk(m_cacheFolder->path());
        const PictureSource before = PictureSource::file(photoPath());
        QVERIFY(isNear(centreOf(cache.picture(before, {88, 52})), Qt::red));

        QTest::qSleep(10);  // a later modification time, also on coarse file systems
        if (change == QLatin1String("in place")) {
            QVERIFY(rewriteInPlace(photoPath(), flatJpeg(Qt::green), kLength));
        } else if (change == QLatin1String("rename")) {
            const QString staged = photoPath() + QStringLiteral(".new");
            QVERIFY(writeFile(staged, flatJpeg(Qt::green)));
            QVERIFY(QFile::remove(photoPath()) && QFile::rename(staged, photoPath()));
        } else if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(photoPath()));
        } else {
            QVERIFY(rewriteInPlace(photoPath(), QByteArray(kLength, 'x'), kLength));
        }

        const PictureSource after = PictureSource::file(photoPath());
        QVERIFY(!(after == before));
        const QImage shown = cache.picture(after, {88, 52});
        if (shownAfter.isValid()) {
            QVERIFY(isNear(centreOf(shown), shownAfter));
        } else {
            QVERIFY(shown.isNull());
        }
        // The picture taken before the change stays what it was.
        QVERIFY(isNear(centreOf(cache.picture(before, {88, 52})), Qt::red));

        // The next run does not take the old picture from the disk for the changed file.
        PictureCache nextRun;
        nextRun.keepDecodedOnDisk(m_cacheFolder->path());
        const QImage again = nextRun.picture(PictureSource::file(photoPath()), {88, 52});
        if (shownAfter.isValid()) {
            QVERIFY(isNear(centreOf(again), shownAfter));
        } else {
            QVERIFY(again.isNull());
        }
    }

    void aBuiltInPictureIsKnownByTheProgramFile() {
        // A built-in picture changes only with the program, so it may be kept on disk too.
        const PictureSource builtIn = PictureSource::file(QStringLiteral(":/some/picture.jpg"));
        QVERIFY(builtIn.isFile());
        QVERIFY(builtIn.identity().has_value());
        QVERIFY(builtIn.identity() ==
                services::FileIdentity::of(QCoreApplication::applicationFilePath()));
        QVERIFY(builtIn == PictureSource::file(QStringLiteral(":/some/picture.jpg")));
        QVERIFY(!(builtIn == PictureSource::file(QStringLiteral(":/other/picture.jpg"))));
    }

    void aFileChangedBeforeItsDecodeShowsWhatItHoldsThen() {
        QVERIFY(writeFile(photoPath(), flatJpeg(Qt::red)));
        const PictureSource source = PictureSource::file(photoPath());
        QVERIFY(writeFile(photoPath(), flatJpeg(Qt::yellow, {320, 240})));
        PictureCache cache;
        QVERIFY(isNear(centreOf(cache.picture(source, {88, 52})), Qt::yellow));
    }

    void aKeptPictureIsUsedOnlyWhereItFits_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("decodes");
        QTest::newRow("nothing changed") << "" << QSize(88, 52) << 0;
        QTest::newRow("another box size") << "" << QSize(120, 70) << 1;
        QTest::newRow("kept file cut short") << "truncate" << QSize(88, 52) << 1;
        QTest::newRow("kept file overwritten with noise") << "noise" << QSize(88, 52) << 1;
        QTest::newRow("kept file emptied") << "empty" << QSize(88, 52) << 1;
        QTest::newRow("kept file is a folder") << "folder" << QSize(88, 52) << 1;
    }
    void aKeptPictureIsUsedOnlyWhereItFits() {
        QFETCH(QString, meanwhile);
        QFETCH(QSize, box);
        QFETCH(int, decodes);
        QVERIFY(writeFile(photoPath(), flatJpeg(Qt::magenta)));
        const PictureSource source = PictureSource::file(photoPath());
        {
            PictureCache firstRun;
            firstRun.keepDecodedOnDisk(m_cacheFolder->path());
            QVERIFY(!firstRun.picture(source, {88, 52}).isNull());
        }
        const QString kept =
            m_cacheFolder->filePath(PictureDiskCache::fileFor(source, QSize(88, 52)));
        QVERIFY(QFile::exists(kept));
        if (meanwhile == QLatin1String("truncate")) {
            QVERIFY(QFile::resize(kept, QFileInfo(kept).size() - 7));
        } else if (meanwhile == QLatin1String("noise")) {
            QVERIFY(rewriteInPlace(kept, QByteArray(200, '\x5a'), QFileInfo(kept).size()));
        } else if (meanwhile == QLatin1String("empty")) {
            QVERIFY(QFile::resize(kept, 0));
        } else if (meanwhile == QLatin1String("folder")) {
            QVERIFY(QFile::remove(kept) && QDir().mkdir(kept));
        }

        PictureCache nextRun;
        nextRun.keepDecodedOnDisk(m_cacheFolder->path());
        const QImage shown = nextRun.picture(source, box);
        QCOMPARE(nextRun.decodeCount(), decodes);
        QCOMPARE(nextRun.diskLoadCount(), 1 - decodes);
        QCOMPARE(shown.size(), box);
        QVERIFY(isNear(centreOf(shown), Qt::magenta));
    }
};

QTEST_MAIN(PictureFilesTest)
#include "picture_files_test.moc"
