// Prize photos during a spin: each tick takes the picture from the slot's file, yet an
// unchanged file is neither read nor decoded again.
#include <QCheckBox>
#include <QFile>
#include <QtTest>

#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/picture/picture_cache.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "support/data_folder.h"
#include "test_pictures.h"

using namespace rotafor;
using namespace rotafor::test;

namespace {

// Colour for slot n is at index n - 1; every photo is a single colour, so the centre pixel tells
// which file is shown.
const QColor kSlotColours[] = {Qt::red,  Qt::green,   Qt::blue,    Qt::yellow,
                               Qt::cyan, Qt::magenta, Qt::darkRed, Qt::darkGreen};

// Every photo is padded to one length, so that a rewrite leaves the file's size alone.
constexpr qsizetype kPhotoBytes = 64 * 1024;

// Encodes a 640x480 JPEG in one colour and pads it with zero bytes to exactly kPhotoBytes. The
// size check is a Q_ASSERT and so only runs in debug builds.
QByteArray photo(const QColor& colour) {
    QByteArray bytes = encode(twoColourImage({640, 480}, colour, colour), "JPG");
    Q_ASSERT(bytes.size() <= kPhotoBytes);
    bytes.resize(kPhotoBytes, '\0');
    return bytes;
}

// Grabs the widget as rendered and samples its centre pixel.
QColor centreOf(QWidget* widget) {
    const QImage shot = widget->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

}  // namespace

class SpinPicturesTest : public QObject {
    Q_OBJECT

private:
    // Held in optionals so each test gets a fresh folder and hook in init; cleanup destroys the
    // stage before the hook and the folder it uses.
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::unique_ptr<StageWindow> m_stage;

    // Slot numbers are 1-based; prizeSlots is 0-based.
    PictureBox* slot(int number) const {
        return m_stage->components().prizeSlots[static_cast<size_t>(number - 1)];
    }
    DrawControl& control() const { return m_stage->drawControl(); }
    QString slotFile(int number) const {
        return m_data->filePath(QStringLiteral("奖品图片/%1.jpg").arg(number));
    }
    // One tick, then what a screen would show of it.
    void tick() {
        control().spinTick();
        QCoreApplication::processEvents();
    }
    // At most eight ticks, one full lap. If the slot is not reached, QCOMPARE fails the test,
    // though it returns only from this helper.
    void spinTo(int number) {
        for (int i = 0; i < 8 && control().currentSlot() != number; ++i) {
            tick();
        }
        QCOMPARE(control().currentSlot(), number);
    }

private slots:
    void init() {
        m_data.emplace();
        m_messages.emplace();
        // Only the settings and the eight photos are written; every slot starts with its own
        // colour.
        m_data->writeSettings(QStringLiteral("[zbt]\r\nlx=真\r\n背景音乐=假\r\n"));
        for (int number = 1; number <= 8; ++number) {
            m_data->writeFile(QStringLiteral("奖品图片/%1.jpg").arg(number),
                              photo(kSlotColours[number - 1]));
        }
        // The stage is shown and exposed before the draw starts, so grabs render real pixels.
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->components().panel.disableEffects->setChecked(true);
        m_stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stage.get()));
        control().startRequest();
        // With the stage's timer stopped, only tick() moves the highlight.
        m_stage->components().spinTimer->stop();  // the test ticks by itself
    }
    void cleanup() {
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
    }

    void replacedFileShowsWhenTheHighlightNextPasses_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("new file renamed over it") << false;
        QTest::newRow("rewritten in place, same size") << true;
    }
    void replacedFileShowsWhenTheHighlightNextPasses() {
        QFETCH(bool, inPlace);
        spinTo(3);  // slot 2 was just restored from its file
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(slot(2)), Qt::green), 5000);

        // Black and white both differ from slot 2's green, and each row gets its own colour.
        const QByteArray replacement = photo(inPlace ? Qt::black : Qt::white);
        if (inPlace) {
            // Same inode and length, other pixels: only the file's times tell the change.
            QFile file(slotFile(2));
            // ReadWrite does not truncate, so writing the same-length bytes overwrites the file in
            // place and keeps its inode and size.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(replacement), replacement.size());
        } else {
            const QString staged = slotFile(2) + QStringLiteral(".new");
            QFile file(staged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(replacement);
            file.close();
            // rename swaps a new inode in under the old name in one step, so the slot file is
            // never missing.
            QVERIFY(::rename(QFile::encodeName(staged).constData(),
                             QFile::encodeName(slotFile(2)).constData()) == 0);
        }

        spinTo(2);
        spinTo(3);  // the highlight has passed slot 2 again
        // The slot's picture must already equal the new bytes after one more pass, with no further
        // ticks.
        QCOMPARE(slot(2)->picture(), replacement);
        const QColor shown = inPlace ? QColor(Qt::black) : QColor(Qt::white);
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(slot(2)), shown), 5000);
    }

    void unchangedFilesAreNotReadOrDecodedAgain() {
        // A first lap decodes each photo once, for the ring and the winner box both.
        spinTo(8);
        spinTo(1);
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(slot(8)), kSlotColours[7]), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(m_stage->components().winner), Qt::red), 5000);

        // A file is read only to be decoded: no decode, no read.
        const int decodes = PictureCache::shared().decodeCount();
        QList<PictureSource> sources;
        for (int number = 2; number <= 8; ++number) {
            sources << slot(number)->pictureSource();
        }
        // Sixteen ticks make two full laps of eight and end on slot 1 again, which is checked
        // below.
        for (int i = 0; i < 16; ++i) {
            tick();
        }
        for (int number = 2; number <= 8; ++number) {
            // Each slot must keep the same picture source across both laps, showing that nothing
            // was reloaded.
            QVERIFY(slot(number)->pictureSource() == sources[number - 2]);
        }
        QCOMPARE(control().currentSlot(), 1);
        QVERIFY(isNear(centreOf(m_stage->components().winner), Qt::red));
        QCOMPARE(PictureCache::shared().decodeCount(), decodes);
    }

    void theStageHoldsNoPictureFileBytes() {
        spinTo(8);
        spinTo(1);
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(slot(8)), kSlotColours[7]), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(m_stage->components().winner), Qt::red), 5000);
        const StageComponents& c = m_stage->components();
        // Checks the winner box, the wheel background and all eight prize slots.
        QList<PictureBox*> boxes = {c.winner, c.wheelBackground};
        for (PictureBox* box : c.prizeSlots) {
            boxes << box;
        }
        for (PictureBox* box : boxes) {
            QVERIFY2(!box->pictureSource().holdsBytes(), qPrintable(box->objectName()));
        }
        QVERIFY(slot(2)->pictureSource().isFile());
        // The shared cache must hold no raw file bytes either, only decoded pictures.
        QCOMPARE(PictureCache::shared().heldBytes(), 0);
    }

    void aDrawStoppedBeforeThePhotosAreDecodedShowsTheWinnersPhoto_data() {
        QTest::addColumn<int>("ticksBeforeTheStop");
        QTest::newRow("at once") << 0;
        QTest::newRow("after three ticks") << 3;
    }
    void aDrawStoppedBeforeThePhotosAreDecodedShowsTheWinnersPhoto() {
        QFETCH(int, ticksBeforeTheStop);
        // A new stage with an emptied cache, started without waiting for exposure, so the stop can
        // come before any photo is decoded.
        m_stage.reset();
        PictureCache::shared().clear();
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->components().panel.disableEffects->setChecked(true);
        m_stage->show();
        control().startRequest();
        m_stage->components().spinTimer->stop();
        for (int i = 0; i < ticksBeforeTheStop; ++i) {
            control().spinTick();
        }
        control().stopRequest();
        // One tick after stopRequest lands the winner; currentSlot then names it.
        control().spinTick();  // the winner lands
        const int winner = control().currentSlot();
        QVERIFY(winner >= 1 && winner <= 8);
        const QColor expected = kSlotColours[winner - 1];
        // The winner box and the winning slot must both show that slot's photo once decoding
        // catches up.
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(m_stage->components().winner), expected), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(slot(winner)), expected), 5000);
    }

    void aStoredWinnerSizeIsDecodedAheadWithTheRing() {
        // A winner box larger than the photos' first decode for the ring would need every
        // photo decoded again while the highlight runs.
        for (int number = 2; number <= 8; ++number) {
            // Waits until the first stage has shown every slot, so none of its decodes is still
            // running when it is destroyed.
            QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(slot(number)), kSlotColours[number - 1]),
                                     5000);  // no decode of the first stage is left running
        }
        m_stage.reset();
        PictureCache::shared().clear();
        // The stored winner size of 600x450 must be read at construction and applied to the winner
        // box.
        m_data->writeSettings(QStringLiteral(
            "[zbt]\r\nlx=真\r\n背景音乐=假\r\n奖品图片宽=600\r\n奖品图片高=450\r\n"));
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->components().panel.disableEffects->setChecked(true);
        m_stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stage.get()));
        for (int number = 1; number <= 8; ++number) {
            QTRY_VERIFY_WITH_TIMEOUT(isNear(centreOf(slot(number)), kSlotColours[number - 1]),
                                     5000);
        }
        // Baseline taken after all eight slots show their photos on the new stage.
        const int decodes = PictureCache::shared().decodeCount();

        control().startRequest();
        m_stage->components().spinTimer->stop();
        PictureBox* winner = m_stage->components().winner;
        QCOMPARE(winner->size(), QSize(600, 450));
        // From the start, tick n highlights slot n, and the winner box must show that slot's
        // colour at once, with no wait.
        for (int number = 1; number <= 8; ++number) {
            tick();
            QVERIFY2(isNear(centreOf(winner), kSlotColours[number - 1]),
                     qPrintable(describe(centreOf(winner))));
        }
        // No photo was decoded during the lap, so the earlier decodes already covered the winner
        // box's size.
        QCOMPARE(PictureCache::shared().decodeCount(), decodes);
    }
};

QTEST_MAIN(SpinPicturesTest)
#include "spin_pictures_test.moc"
