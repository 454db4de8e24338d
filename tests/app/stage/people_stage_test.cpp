// The stage's second mode: rounds of people from the roster, started and stopped by the
// remote's keys, the winners the records drew standing on the board, an absent winner's seat
// drawn again alone, and a board of fifty names that fits the smallest and the largest stage.
#include "app/stage/people/people_stage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/stage/people/people_board.h"
#include "app/stage/people/people_controls.h"
#include "app/stage/people/people_page.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/draw_generator.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "records/roster/people_night.h"
#include "support/data_folder.h"
#include "support/recording_sound_player.h"

using namespace rotafor;

namespace {

// The people stage reads time only from this clock, so a test advances value by hand. Adding 120
// ms then counts as a bounced press, and adding 2000 ms counts as a real stop, whatever the
// machine's speed.
class ManualClock final : public draw::MillisecondClock {
public:
    std::uint32_t now() override { return value; }
    std::uint32_t value = 1000;
};

// Thirty people, UTF-8 with its byte order mark, as the import keeps them.
QByteArray rosterFile(int people) {
    QByteArray text = "\xEF\xBB\xBF姓名,工号,部门\r\n";
    // Each row is name, id and department. For example, i = 7 gives 员工7, E1007 and 部门4, since 7 %
    // 4 + 1 = 4.
    for (int i = 1; i <= people; ++i) {
        text +=
            QStringLiteral("员工%1,E%2,部门%3\r\n").arg(i).arg(1000 + i).arg(i % 4 + 1).toUtf8();
    }
    return text;
}

// Names mode with effects off. Slot 1 (三等奖) has 10 in stock and draws 5 people a round; slot 3
// (一等奖) has 4; every other slot has 0. A slot 3 round shows one card, as a later test relies on.
const QString kPeopleNight = QStringLiteral(
    "[zbt]\r\n抽奖方式=名单\r\n禁用特效=真\r\n奖品名称1=三等奖\r\n奖品名称3=一等奖\r\n"
    "一=10\r\n二=0\r\n三=4\r\n四=0\r\n五=0\r\n六=0\r\n七=0\r\n八=0\r\n每轮人数1=5\r\n");

// Both overloads reduce a list to names in order, so the board's cards can be compared with the
// seats the records hold.
QStringList names(const std::vector<NameCard>& cards) {
    QStringList list;
    for (const NameCard& card : cards) {
        list << card.name;
    }
    return list;
}

QStringList names(const std::vector<roster::Seat>& seats) {
    QStringList list;
    for (const roster::Seat& seat : seats) {
        list << QString::fromStdString(seat.person.name);
    }
    return list;
}

}  // namespace

class PeopleStageTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    // The emplace in init() installs a fresh hook for each test, so requests() counts only that
    // test's boxes.
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::unique_ptr<StageWindow> m_stage;
    ManualClock m_clock;
    // The recording sound player appends the name of each sound played here; start() clears it
    // first.
    QStringList m_sounds;

    // The roster is written next to the settings before the stage is built, so the stage reads
    // both at construction. The manual clock is handed over before the stage is shown. 1024×768 is
    // the smallest stage that the fit test also checks.
    StageWindow& start(const QString& settings = kPeopleNight, int people = 30) {
        m_data->writeSettings(settings);
        m_data->writeFile(QStringLiteral("名单.csv"), rosterFile(people));
        m_sounds.clear();
        m_stage = std::make_unique<StageWindow>(
            m_data->path(), std::make_unique<testing::RecordingSoundPlayer>(m_sounds));
        m_stage->people().setClock(m_clock);
        m_stage->resize(1024, 768);
        m_stage->show();
        return *m_stage;
    }
    void startAt(QSize size) {
        start();
        m_stage->resize(size);
        // QTRY is used because a resize of a shown window may land only after events are
        // processed.
        QTRY_COMPARE(m_stage->size(), size);
    }
    PeopleStage& people() const { return m_stage->people(); }
    PeopleBoard& board() const { return *people().board(); }
    QPushButton* drawButton() const { return m_stage->components().drawButton; }
    void press(Qt::Key key) { QTest::keyClick(drawButton(), key); }
    // The records as the next start reads them.
    roster::PeopleStage recorded() const {
        draw::SteadyMillisecondClock clock;
        roster::PeopleNight night(m_stage->drawRecords(), clock);
        night.load();
        return night.stage();
    }
    void waitForRest() const {
        QTRY_VERIFY_WITH_TIMEOUT(people().state() == PeopleStage::State::Rest, 5000);
    }
    // A round of the current prize, started and stopped by the remote.
    void round() {
        press(Qt::Key_Return);
        QVERIFY(board().isRolling());
        // Advancing 2000 ms makes the Space a stop rather than a bounce of the start's Return.
        m_clock.value += 2000;
        press(Qt::Key_Space);
        QVERIFY(!board().isRolling());
        waitForRest();
    }

private slots:
    void initTestCase() {
        // The face the program maps the stage's 宋体 to at its start: the fit is measured in
        // the font the audience sees.
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
        // Without the CJK face the fit would be measured in a fallback font of other widths and
        // heights.
        QVERIFY(QFontInfo(QFont(QStringLiteral("宋体"))).family().contains(QStringLiteral("CJK")));
    }
    void init() {
        m_data.emplace();
        // By default every message box answers Ok, so absent-winner clicks are confirmed unless a
        // test installs another answer.
        m_messages.emplace(services::MessageBoxButton::Ok);
    }
    void cleanup() {
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
    }

    void switchingModeShowsTheStageAndKeepsIt() {
        StageWindow& stage = start(QStringLiteral("[zbt]\r\n一=3\r\n"));
        const StageComponents& c = stage.components();
        QVERIFY(c.wheel->isVisible());
        QVERIFY(!people().page()->isVisible());
        QVERIFY(stage.menu().item(QStringLiteral("转盘抽奖"))->isChecked());

        stage.menu().item(QStringLiteral("名单抽奖"))->trigger();
        QVERIFY(people().page()->isVisible());
        QVERIFY(!c.wheel->isVisible());
        QVERIFY(!c.subtitle->isVisible());
        QVERIFY(c.mainTitle->isVisible());
        QVERIFY(stage.menu().item(QStringLiteral("名单抽奖"))->isChecked());
        QVERIFY(!stage.menu().item(QStringLiteral("转盘抽奖"))->isChecked());
        QVERIFY(m_data->settingsText().contains(QStringLiteral("抽奖方式=名单")));

        // The next start opens on the people stage.
        m_stage.reset();
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_stage->show();
        QVERIFY(people().page()->isVisible());
        QVERIFY(!m_stage->components().wheel->isVisible());
        QVERIFY(m_stage->menu().item(QStringLiteral("名单抽奖"))->isChecked());

        const QRect wheelTitle = m_stage->components().mainTitle->geometry();
        m_stage->menu().item(QStringLiteral("转盘抽奖"))->trigger();
        QVERIFY(m_stage->components().wheel->isVisible());
        QVERIFY(m_stage->components().subtitle->isVisible());
        QVERIFY(!people().page()->isVisible());
        QVERIFY(m_data->settingsText().contains(QStringLiteral("抽奖方式=转盘")));
        // The main title moves when the mode changes, so its place in wheel mode differs from its
        // place after the switch from names mode.
        QVERIFY(m_stage->components().mainTitle->geometry() != wheelTitle);
    }

    // The wheel's draw does not run when the people stage takes the button's presses.
    void aRoundThroughTheKeysShowsTheRecordsWinners() {
        start();
        QCOMPARE(people().currentSlot(), 1);
        // Slot 1 starts with 10; after a round of 5 the label shows 10 − 5 = 5.
        QCOMPARE(people().page()->left()->text(), QStringLiteral("剩余 10 名"));
        press(Qt::Key_Return);
        QVERIFY(board().isRolling());
        QCOMPARE(board().cards().size(), size_t{5});
        QVERIFY(!m_stage->drawControl().isRunning());
        QCOMPARE(drawButton()->text(), QStringLiteral("停止"));
        m_clock.value += 2000;
        press(Qt::Key_Space);

        // The round is already in the records right after the stop, before the stage returns to
        // rest.
        const roster::PeopleStage records = recorded();
        QCOMPARE(records.lastRoundSlot, 1);
        QCOMPARE(records.lastWinners.size(), size_t{5});
        QCOMPARE(names(board().cards()), names(records.lastWinners));
        QCOMPARE(board().cards()[0].id, QString::fromStdString(records.lastWinners[0].person.id));
        QVERIFY(m_sounds.contains(QStringLiteral("win")));
        QCOMPARE(people().page()->left()->text(), QStringLiteral("剩余 5 名"));
        waitForRest();
        // The winners stay on the board at rest.
        QCOMPARE(names(board().cards()), names(records.lastWinners));
    }

    void fastPressesDoNotScrambleTheWinners() {
        start();
        press(Qt::Key_Return);
        // The start's press bouncing: no stop.
        m_clock.value += 120;
        // Only 120 ms after the start, this press is ignored: the board keeps rolling, and
        // lastRound stays 0 because no round has been stored.
        press(Qt::Key_Return);
        QVERIFY(board().isRolling());
        QCOMPARE(recorded().lastRound, 0);

        m_clock.value += 2000;
        press(Qt::Key_Return);
        const std::vector<NameCard> winners = board().cards();
        const std::int64_t round = recorded().lastRound;
        // The stop's press bouncing, and a second press while the winners are on show.
        press(Qt::Key_Return);
        m_clock.value += 50;
        press(Qt::Key_Space);
        QVERIFY(!board().isRolling());
        QCOMPARE(board().cards(), winners);
        QCOMPARE(recorded().lastRound, round);
        QCOMPARE(recorded().stockLeft[0], 5);
    }

    void pagingKeysChangeThePrizeAtRest() {
        start();
        QCOMPARE(people().currentSlot(), 1);
        // Right skips slot 2, which has no stock. PageDown then wraps from 3 back to 1, since
        // slots 4 to 8 are empty too, and Left wraps from 1 back to 3.
        press(Qt::Key_Right);
        QCOMPARE(people().currentSlot(), 3);  // the second prize has none left
        QCOMPARE(people().page()->prizeName()->text(), QStringLiteral("一等奖"));
        QCOMPARE(people().page()->left()->text(), QStringLiteral("剩余 4 名"));
        press(Qt::Key_PageDown);
        QCOMPARE(people().currentSlot(), 1);
        press(Qt::Key_Left);
        QCOMPARE(people().currentSlot(), 3);
        press(Qt::Key_PageUp);
        QCOMPARE(people().currentSlot(), 1);
        QVERIFY(!board().isRolling());

        // While names roll, a paging key stops the round, of the prize it started with.
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QVERIFY(board().isRolling());
        m_clock.value += 2000;
        // A paging key while names roll ends the round as a stop would. The records keep slot 3,
        // the slot the round started on.
        press(Qt::Key_Right);
        QVERIFY(!board().isRolling());
        QCOMPARE(recorded().lastRoundSlot, 3);
        QCOMPARE(people().currentSlot(), 3);
    }

    // The winners of a prize given out stand under it until the next round, which draws the
    // first prize with stock left.
    void aGivenOutPrizeStaysWithItsWinnersUntilTheNextRound() {
        // With slot 1 at 5, a single round empties it. The board keeps 三等奖 and 剩余 0 名 until the
        // next Return, which moves to slot 3 and rolls one card.
        start(QString(kPeopleNight).replace(QStringLiteral("一=10"), QStringLiteral("一=5")));
        round();
        QCOMPARE(board().cards().size(), size_t{5});
        QCOMPARE(people().page()->prizeName()->text(), QStringLiteral("三等奖"));
        QCOMPARE(people().page()->left()->text(), QStringLiteral("剩余 0 名"));
        press(Qt::Key_Return);
        QVERIFY(board().isRolling());
        QCOMPARE(people().currentSlot(), 3);
        QCOMPARE(people().page()->prizeName()->text(), QStringLiteral("一等奖"));
        QCOMPARE(board().cards().size(), size_t{1});
    }

    void clickingAnAbsentWinnerRedrawsOnlyThatSeat() {
        start();
        round();
        const std::vector<NameCard> before = board().cards();
        QCOMPARE(before.size(), size_t{5});
        // Clicking the third card at rest asks one confirmation, which names the person shown on
        // that card.
        QTest::mouseClick(&board(), Qt::LeftButton, {}, board().cardRect(2).center());
        QCOMPARE(m_messages->requests().size(), 1);
        QVERIFY(m_messages->requests()[0].text.contains(before[2].name));

        const std::vector<NameCard> after = board().cards();
        QCOMPARE(after.size(), before.size());
        for (size_t seat = 0; seat < after.size(); ++seat) {
            if (seat == 2) {
                QVERIFY(after[seat] != before[seat]);
                // The replacement is none of the five earlier winners, so a redraw never brings
                // back someone already on the board.
                QVERIFY(!names(before).contains(after[seat].name));
            } else {
                QCOMPARE(after[seat], before[seat]);
            }
        }
        QCOMPARE(names(after), names(recorded().lastWinners));
        // The count stays at 5 because the new winner takes the absent one's seat rather than
        // using more stock.
        QCOMPARE(people().page()->left()->text(), QStringLiteral("剩余 5 名"));
    }

    // The control window's part: the winners listed, 弃奖补抽 on the one chosen.
    void theControlsRedrawTheChosenSeat() {
        start();
        round();
        // The controls work on the same people stage as the board, so a redraw made there shows on
        // the board and in the list.
        PeopleControls controls(people(), nullptr);
        QListWidget* list = controls.findChild<QListWidget*>(QStringLiteral("控制_名单中奖者"));
        QCOMPARE(list->count(), 5);
        QVERIFY(list->item(3)->text().contains(board().cards()[3].name));
        const std::vector<NameCard> before = board().cards();
        list->setCurrentRow(3);
        controls.findChild<QPushButton*>(QStringLiteral("控制_弃奖"))->click();
        QCOMPARE(m_messages->requests().size(), 1);
        const std::vector<NameCard> after = board().cards();
        for (size_t seat = 0; seat < after.size(); ++seat) {
            // Only the chosen seat 3 may change; every other seat must stay equal.
            QCOMPARE(after[seat] == before[seat], seat != 3);
        }
        QVERIFY(list->item(3)->text().contains(after[3].name));
        // Choosing another prize there shows it on the stage.
        auto* prizes = controls.findChild<QComboBox*>(QStringLiteral("控制_名单奖项"));
        QCOMPARE(prizes->itemData(prizes->currentIndex()).toInt(), 1);
        // activated is emitted directly, with the index that holds slot 3, as a user's pick in the
        // combo box would emit it.
        prizes->activated(prizes->findData(3));
        QCOMPARE(people().currentSlot(), 3);
        QCOMPARE(people().page()->prizeName()->text(), QStringLiteral("一等奖"));
    }

    void anAbsentClickThatIsNotConfirmedChangesNothing() {
        start();
        round();
        const std::vector<NameCard> before = board().cards();
        // emplace destroys the Ok hook before installing the Cancel one, so requests() holds only
        // this click's box.
        m_messages.emplace(services::MessageBoxButton::Cancel);
        QTest::mouseClick(&board(), Qt::LeftButton, {}, board().cardRect(0).center());
        QCOMPARE(m_messages->requests().size(), 1);
        QCOMPARE(board().cards(), before);
        QCOMPARE(names(recorded().lastWinners), names(before));
    }

    void aRoundThatCannotBeFilledSaysSo() {
        start(kPeopleNight, 3);
        press(Qt::Key_Return);
        // With only 3 people in the roster, a round of 5 fills 3 seats, and the note says so after
        // the stop.
        QCOMPARE(board().cards().size(), size_t{3});
        m_clock.value += 2000;
        press(Qt::Key_Return);
        QCOMPARE(board().cards().size(), size_t{3});
        QVERIFY(people().page()->note()->isVisible());
        QVERIFY(people().page()->note()->text().contains(QStringLiteral("只有 3 人可抽")));
    }

    void fiftyNamesFitTheStage_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("3840x2160") << QSize(3840, 2160);
    }
    void fiftyNamesFitTheStage() {
        QFETCH(QSize, size);
        startAt(size);
        std::vector<NameCard> cards;
        for (int i = 0; i < 50; ++i) {
            // Four characters, the longest common name, and a long department.
            cards.push_back({QStringLiteral("欧阳娜娜"), QStringLiteral("E%1").arg(100000 + i),
                             QStringLiteral("华东区市场营销中心第二事业部")});
        }
        board().showWinners(cards);
        const QRect stage = m_stage->rect();
        const QRect area = QRect(board().mapTo(m_stage.get(), QPoint(0, 0)), board().size());
        QVERIFY(stage.contains(area));
        QVERIFY(!area.intersects(m_stage->components().mainTitle->geometry()));
        // The count label's rectangle is mapped from the page into stage coordinates before the
        // overlap test.
        QVERIFY(!area.intersects(QRect(people().page()->mapTo(m_stage.get(), QPoint(0, 0)),
                                       people().page()->left()->geometry().size())
                                     .translated(people().page()->left()->pos())));
        // Legible from the back of a hall: a name at least 3 % of the stage's height.
        QVERIFY2(board().grid().namePixels * 100 >= size.height() * 3,
                 qPrintable(QString::number(board().grid().namePixels)));
        const QFontMetrics detail(board().detailFont());
        for (int seat = 0; seat < 50; ++seat) {
            const QRect card = board().cardRect(seat);
            QVERIFY(board().rect().contains(card));
            // The nested loop tests each of the 1225 pairs of cards once for overlap.
            for (int other = seat + 1; other < 50; ++other) {
                QVERIFY(!card.intersects(board().cardRect(other)));
            }
            const QFontMetrics name(board().nameFont(cards[seat].name, card.width()));
            // A name's font must have the same height as the font for an empty name in a wide
            // card, so every name stands on one line height.
            QCOMPARE(name.height(), QFontMetrics(board().nameFont(QString(), 1000)).height());
            QVERIFY(name.horizontalAdvance(cards[seat].name) <= card.width());
            QVERIFY2(name.height() + detail.height() <= card.height(),
                     qPrintable(QStringLiteral("%1 + %2 > %3")
                                    .arg(name.height())
                                    .arg(detail.height())
                                    .arg(card.height())));
        }
    }

    void namesRollAtLeastTwentyFiveASecond_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("seats");
        QTest::newRow("one seat, 1024x768") << QSize(1024, 768) << 1;
        QTest::newRow("fifty seats, 1920x1080") << QSize(1920, 1080) << 50;
        QTest::newRow("fifty seats, 3840x2160") << QSize(3840, 2160) << 50;
    }
    // Every seat takes a new name on each painted frame: at least 25 names a second are
    // shown, on a single seat too. (The frames printed are the figure to watch on a quiet
    // machine: 33 a second is every frame on time.)
    void namesRollAtLeastTwentyFiveASecond() {
        QFETCH(QSize, size);
        QFETCH(int, seats);
        startAt(size);
        std::vector<NameCard> pool;
        for (int i = 0; i < 100; ++i) {
            pool.push_back({QStringLiteral("员工%1").arg(i), QStringLiteral("E%1").arg(i),
                            QStringLiteral("研发部")});
        }
        board().roll(pool, seats);
        // The first 200 ms are skipped so that the count starts once the rolling is under way.
        QTest::qWait(200);
        const std::int64_t before = board().namesShown();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        // For example, 1650 more names in 1000 ms gives 1650 a second, which with 50 seats is 33
        // frames.
        const double perSecond = static_cast<double>(board().namesShown() - before) * 1000.0 /
                                 static_cast<double>(clock.elapsed());
        qInfo("%d seats at %dx%d: %.0f names a second, %.1f frames", seats, size.width(),
              size.height(), perSecond, perSecond / seats);
        // The threshold counts names, not frames, so a single seat must reach 25 frames a second.
        QVERIFY2(perSecond >= 25, qPrintable(QString::number(perSecond)));
    }
};

QTEST_MAIN(PeopleStageTest)
#include "people_stage_test.moc"
