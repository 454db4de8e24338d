/*
 * Checks the built-in resources through their path functions. Every wheel style, design prize
 * picture and the panel icon must be a compiled-in JPEG of a fixed size under 200 KiB. Path
 * functions must return empty outside their ranges, and the wheel styles must differ visibly and
 * have a light centre. The win sound must be 16-bit stereo PCM at 44.1 kHz lasting about 1.6 s,
 * heard on both channels without clipping, and it must fade out at the end.
 */
#include <algorithm>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include "image_difference.h"
#include "resources/builtin_resources.h"
#include "wave_reader.h"

using namespace rotafor::resources;

namespace {

constexpr qint64 kMaxPictureBytes = 200 * 1024;

QImage wheelStyle(int style) {
    return QImage(wheelStylePath(style));
}

// Gives nullopt when the resource cannot be opened; otherwise gives whatever readWave makes of its
// bytes.
std::optional<WaveContents> winSound() {
    QFile file(winSoundPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return readWave(file.readAll());
}

// In interleaved samples, frame f of channel c sits at f·channels + c, so stepping by channels
// visits one channel only: channel 1 of stereo from frame 10 starts at index 21. Widening to int
// lets abs(-32768) give 32768.
int peakOfChannel(const QVector<qint16>& interleaved, int channel, int channels,
                  qsizetype fromFrame = 0) {
    int peak = 0;
    for (qsizetype i = fromFrame * channels + channel; i < interleaved.size(); i += channels) {
        peak = std::max(peak, std::abs(int{interleaved[i]}));
    }
    return peak;
}

}  // namespace

class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void picture_isACompiledInJpegOfItsSize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (int style = 1; style <= kWheelStyleCount; ++style) {
            // Style 5 is 500×500; every other style is 914×914.
            const QSize size = style == 5 ? QSize(500, 500) : QSize(914, 914);
            QTest::addRow("wheel style %d", style) << wheelStylePath(style) << size;
        }
        for (int slot = kFirstDesignPrizeSlot; slot <= kLastDesignPrizeSlot; ++slot) {
            QTest::addRow("prize %d", slot) << designPrizePicturePath(slot) << QSize(176, 104);
        }
        QTest::addRow("panel icon") << panelIconPath() << QSize(16, 16);
    }

    void picture_isACompiledInJpegOfItsSize() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage picture = reader.read();
        QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(picture.size(), size);
        QVERIFY(QFileInfo(path).size() < kMaxPictureBytes);
    }

    void paths_areEmptyOutsideTheirRange_data() {
        QTest::addColumn<QString>("path");
        QTest::addRow("wheel style 0") << wheelStylePath(0);
        QTest::addRow("wheel style 6") << wheelStylePath(6);
        QTest::addRow("prize slot 4") << designPrizePicturePath(4);
        QTest::addRow("prize slot 9") << designPrizePicturePath(9);
    }

    void paths_areEmptyOutsideTheirRange() {
        QFETCH(QString, path);
        QVERIFY(path.isEmpty());
    }

    // Every pair of styles is compared once and must differ by more than 20 levels on average.
    void wheelStyles_areDistinctPictures() {
        for (int first = 1; first <= kWheelStyleCount; ++first) {
            for (int second = first + 1; second <= kWheelStyleCount; ++second) {
                const double difference =
                    meanColourDifference(wheelStyle(first), wheelStyle(second));
                QVERIFY2(difference > 20.0,
                         qPrintable(QStringLiteral("styles %1 and %2 differ by %3")
                                        .arg(first)
                                        .arg(second)
                                        .arg(difference)));
            }
        }
    }

    // The red start/stop label stands on the wheel's centre.
    void wheelStyles_haveALightCentre_data() {
        QTest::addColumn<int>("style");
        for (int style = 1; style <= kWheelStyleCount; ++style) {
            QTest::addRow("style %d", style) << style;
        }
    }

    void wheelStyles_haveALightCentre() {
        QFETCH(int, style);
        const QImage wheel = wheelStyle(style);
        const QRgb centre = wheel.pixel(wheel.width() / 2, wheel.height() / 2);
        // The centre pixel's grey value must be above 200 on the 0…255 scale.
        QVERIFY2(qGray(centre) > 200, qPrintable(QString::number(qGray(centre))));
    }

    void winSound_isStereoPcmOfAboutOnePointSixSeconds() {
        const auto sound = winSound();
        QVERIFY(sound.has_value());
        QCOMPARE(sound->format, quint16(1));
        QCOMPARE(sound->channels, quint16(2));
        QCOMPARE(sound->sampleRate, quint32(44100));
        QCOMPARE(sound->bitsPerSample, quint16(16));
        QCOMPARE(sound->blockAlign, quint16(4));
        QCOMPARE(sound->byteRate, quint32(44100 * 4));
        // Seconds are data bytes divided by bytes per second: 1.6 s would be 282240 bytes at
        // 176400 per second.
        const double seconds = static_cast<double>(sound->data.size()) / sound->byteRate;
        QVERIFY2(seconds >= 1.5 && seconds <= 1.7, qPrintable(QString::number(seconds)));
    }

    void winSound_isHeardOnBothChannelsWithoutClipping() {
        const auto sound = winSound();
        QVERIFY(sound.has_value());
        const QVector<qint16> samples = sound->samples16();
        for (int channel = 0; channel < 2; ++channel) {
            const int peak = peakOfChannel(samples, channel, 2);
            // A peak must exceed a tenth of full scale. A peak of 32767 counts as clipped.
            QVERIFY2(peak > 32767 / 10, qPrintable(QString::number(peak)));
            QVERIFY2(peak < 32767, qPrintable(QString::number(peak)));
        }
    }

    void winSound_fadesToSilenceAtTheEnd() {
        const auto sound = winSound();
        QVERIFY(sound.has_value());
        const QVector<qint16> samples = sound->samples16();
        const qsizetype frames = samples.size() / 2;
        // 441 frames at 44100 Hz make the last 10 ms.
        const qsizetype lastTenMilliseconds = frames - 441;
        for (int channel = 0; channel < 2; ++channel) {
            // Over those last frames, each channel must stay below one hundredth of full scale.
            QVERIFY(peakOfChannel(samples, channel, 2, lastTenMilliseconds) < 32767 / 100);
        }
    }

    void winSoundUrl_namesTheSoundResource() {
        const QUrl url = winSoundUrl();
        QCOMPARE(url.scheme(), QStringLiteral("qrc"));
        // The qrc URL's path, with ":" put in front, must equal the resource path.
        QCOMPARE(QStringLiteral(":") + url.path(), winSoundPath());
    }
};

QTEST_MAIN(ResourcesTest)
#include "resources_test.moc"
