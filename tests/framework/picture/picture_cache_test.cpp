/*
 * Tests PictureCache, which returns decoded pictures stored by the bytes' content and the
 * requested size. When two calls return images with equal cacheKey() values, the second call
 * reused the stored decode instead of decoding again. The cases cover content identity across
 * separate buffers, exact stretching to the requested size, one entry per size,
 * least-recently-used eviction at a set capacity, null results on failed or empty input, and an
 * asynchronous decode started by pictureWhenReady that finishes after a synchronous decode of the
 * same data.
 */
#include "framework/picture/picture_cache.h"

#include <QSignalSpy>
#include <QTest>

#include "test_pictures.h"

using namespace rotafor;
using namespace rotafor::test;

namespace {

// A 160 x 120 JPEG, one colour on the left and the other on the right, so a stretched result can
// be checked by sampling near each side.
QByteArray jpegOf(const QColor& left, const QColor& right) {
    return encode(twoColourImage({160, 120}, left, right), "JPG");
}

// A copy with its own storage, as when a file is read again.
QByteArray freshCopy(const QByteArray& data) {
    return QByteArray(data.constData(), data.size());
}

}  // namespace

// QImage::cacheKey() stays the same for copies of one decoded image and changes with every
// new decode, which shows whether the cache decoded again.
class PictureCacheTest : public QObject {
    Q_OBJECT

private slots:
    void reusesDecodeForSameContent();
    void stretchesToExactSize_data();
    void stretchesToExactSize();
    void keepsSizesApart();
    void evictsLeastRecentlyUsed();
    void failureGivesNullAndKeepsOthers();
    void emptyDataGivesNullImage();
    void aSmallerDecodeFinishingLateKeepsTheLargerOne();
};

void PictureCacheTest::reusesDecodeForSameContent() {
    PictureCache cache;
    const QByteArray data = jpegOf(Qt::red, Qt::blue);

    const QImage first = cache.picture(data, QSize(88, 52));
    const QByteArray copy = freshCopy(data);
    // The two buffers must be different, so the match below can come only from keying on the
    // content and not on the buffer.
    QVERIFY(copy.constData() != data.constData());
    const QImage again = cache.picture(copy, QSize(88, 52));

    QVERIFY(!first.isNull());
    QCOMPARE(again.cacheKey(), first.cacheKey());
}

void PictureCacheTest::stretchesToExactSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");
    // An invalid QSize asks for the picture's own 160 x 120. Every other size is met exactly, even
    // when the aspect ratio changes or the picture is enlarged.
    QTest::newRow("own size") << QSize() << QSize(160, 120);
    QTest::newRow("smaller, other aspect") << QSize(88, 52) << QSize(88, 52);
    QTest::newRow("larger") << QSize(400, 400) << QSize(400, 400);
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(1, 1);
}

void PictureCacheTest::stretchesToExactSize() {
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    PictureCache cache;

    const QImage image = cache.picture(jpegOf(Qt::red, Qt::blue), size);

    QCOMPARE(image.size(), expected);
    // Samples one pixel in from each edge on the middle row to check that stretching kept red on
    // the left and blue on the right. Widths of 4 or less, as in the one-pixel row, are skipped.
    if (expected.width() > 4) {
        const int y = expected.height() / 2;
        QVERIFY(isNear(image.pixelColor(1, y), Qt::red, 40));
        QVERIFY(isNear(image.pixelColor(expected.width() - 2, y), Qt::blue, 40));
    }
}

void PictureCacheTest::keepsSizesApart() {
    PictureCache cache;
    const QByteArray data = jpegOf(Qt::red, Qt::blue);

    // One content at two sizes makes two entries. Asking for the larger size later does not
    // replace the smaller one, and each later request returns its own stored image.
    const QImage slot = cache.picture(data, QSize(88, 52));
    const QImage winner = cache.picture(data, QSize(200, 160));

    QCOMPARE(slot.size(), QSize(88, 52));
    QCOMPARE(winner.size(), QSize(200, 160));
    QCOMPARE(cache.picture(data, QSize(88, 52)).cacheKey(), slot.cacheKey());
    QCOMPARE(cache.picture(data, QSize(200, 160)).cacheKey(), winner.cacheKey());
}

void PictureCacheTest::evictsLeastRecentlyUsed() {
    // Capacity 2: after a, b and a again, b is the least recently used, so storing c evicts b.
    PictureCache cache(2);
    const QSize size(40, 30);
    const QByteArray a = jpegOf(Qt::red, Qt::blue);
    const QByteArray b = jpegOf(Qt::green, Qt::blue);
    const QByteArray c = jpegOf(Qt::yellow, Qt::blue);

    const qint64 keyA = cache.picture(a, size).cacheKey();
    const qint64 keyB = cache.picture(b, size).cacheKey();
    QCOMPARE(cache.picture(a, size).cacheKey(), keyA);  // a is now the most recent
    cache.picture(c, size);                             // pushes b out

    QCOMPARE(cache.picture(a, size).cacheKey(), keyA);
    // b was evicted, so its next request decodes again and gives a new key.
    QVERIFY(cache.picture(b, size).cacheKey() != keyB);
}

void PictureCacheTest::failureGivesNullAndKeepsOthers() {
    PictureCache cache(2);
    // The first 200 bytes of a JPEG, which do not decode.
    const QByteArray truncated = jpegOf(Qt::red, Qt::blue).left(200);
    const QByteArray good = jpegOf(Qt::green, Qt::blue);

    QVERIFY(cache.picture(truncated, QSize(88, 52)).isNull());
    const qint64 goodKey = cache.picture(good, QSize(88, 52)).cacheKey();
    // A fresh copy of the failed data still gives null. Neither failure pushes out the good entry,
    // whose key stays the same below.
    QVERIFY(cache.picture(freshCopy(truncated), QSize(88, 52)).isNull());
    QCOMPARE(cache.picture(good, QSize(88, 52)).cacheKey(), goodKey);
}

void PictureCacheTest::emptyDataGivesNullImage() {
    PictureCache cache;

    QVERIFY(cache.picture(QByteArray()).isNull());
    QVERIFY(cache.picture(QByteArray(), QSize(10, 10)).isNull());
    // A zero size gives null as well, unlike the invalid QSize(), which means the picture's own
    // size.
    QVERIFY(cache.picture(jpegOf(Qt::red, Qt::blue), QSize(0, 0)).isNull());
}

void PictureCacheTest::aSmallerDecodeFinishingLateKeepsTheLargerOne() {
    PictureCache cache;
    const QByteArray data = jpegOf(Qt::red, Qt::blue);  // 160 x 120
    // pictureWhenReady has no image yet for the 40 x 30 request, so it starts that decode. The 150
    // x 110 request below decodes synchronously before the small decode finishes.
    QVERIFY(!cache.pictureWhenReady(data, QSize(40, 30)).has_value());
    const QImage large = cache.picture(data, QSize(150, 110));  // decoded here, at once
    QSignalSpy ready(&cache, &PictureCache::pictureReady);
    QVERIFY(ready.wait(5000));  // the small decode is stored now

    const QImage again = cache.picture(data, QSize(150, 110));
    QCOMPARE(again.cacheKey(), large.cacheKey());
    // Two decodes in all, one per size. Storing the late 40 x 30 result left the 150 x 110 entry
    // untouched.
    QCOMPARE(cache.decodeCount(), 2);
}

QTEST_MAIN(PictureCacheTest)
#include "picture_cache_test.moc"
