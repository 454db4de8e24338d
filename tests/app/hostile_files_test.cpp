// Files from anywhere in the data folder: the stage starts, a draw runs, nothing is lost.
#include <fcntl.h>
#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/ignored_files.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/files/files.h"
#include "framework/io/regular_file.h"
#include "framework/picture/picture_cache.h"
#include "framework/text/gbk.h"
#include "support/data_folder.h"
#include "test_pictures.h"

using namespace rotafor;

namespace {

// The kinds of file that are not a readable regular file of sane size, made in place of one file
// of the data folder.
enum class Hostility { Fifo, LinkToDevZero, Directory, HugeOneLine, HugeProgressiveJpeg };
}  // namespace
// Registering the enum lets QTest data columns carry it.
Q_DECLARE_METATYPE(Hostility)
namespace {

// The settings file is written in GBK, so every key and value put into it is converted first.
QByteArray gbk(const QString& text) {
    return QByteArray::fromStdString(text::utf8ToGbk(text.toStdString()));
}

// Every prize well stocked; the draw stops on one of them.
const QString kSettings = QStringLiteral(
    "[zbt]\r\n一=1000\r\n二=1000\r\n三=1000\r\n四=1000\r\n五=1000\r\n六=1000\r\n七=1000\r\n"
    "八=1000\r\n");
// Every slot starts at 5 wins, so after two wins the counts sum to 42.
const QByteArray kResults =
    "[zjjg]\r\nj1=5\r\nj2=5\r\nj3=5\r\nj4=5\r\nj5=5\r\nj6=5\r\nj7=5\r\nj8=5\r\n";

// Any existing file is removed first, because mkfifo, symlink and mkdir fail on an existing path.
// mkpath makes folders such as 奖品图片. A failed QCOMPARE returns only from this helper.
void makeHostile(const QString& path, Hostility hostility) {
    const QByteArray native = services::nativePath(path);
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    switch (hostility) {
        case Hostility::Fifo:
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
            break;
        case Hostility::LinkToDevZero:
            QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
            break;
        case Hostility::Directory:
            QVERIFY(QDir().mkdir(path));
            break;
        // Valid settings followed by one key whose value is 50 blocks of 1 MiB of 'x' (52,428,800
        // bytes) with no line end.
        case Hostility::HugeOneLine: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(gbk(kSettings));
            file.write("主标题=");
            const QByteArray block(1 << 20, 'x');
            for (int i = 0; i < 50; ++i) {
                file.write(block);
            }
            break;
        }
        case Hostility::HugeProgressiveJpeg: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(test::flatProgressiveJpeg(16000, 16000));
            break;
        }
    }
}

// lstat's view of a file, used to prove the hostile file was neither replaced nor changed. A
// failed lstat gives all zeros.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const QString& path) {
    struct stat info {};
    // lstat does not follow the link, so the link itself is compared, not /dev/zero.
    if (::lstat(services::nativePath(path).constData(), &info) != 0) {
        return {};
    }
    return {info.st_dev, info.st_ino, info.st_mode, info.st_size};
}

// The test's own look at a file; only a regular file is read, and nobody is told.
QByteArray contentOf(const QString& path) {
    struct stat info {};
    // A FIFO is never opened, because opening it for reading would block the test.
    if (::lstat(services::nativePath(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True when every line of `before` still stands in `after` (the stage may add keys).
bool keepsEveryLine(const QByteArray& before, const QByteArray& after) {
    // Splitting on '\n' leaves each line its '\r'. contains() is a substring test, so each line
    // only has to appear somewhere in `after`.
    const QList<QByteArray> lines = before.split('\n');
    return std::all_of(lines.begin(), lines.end(),
                       [&](const QByteArray& line) { return after.contains(line); });
}

// One draw as the operator runs it: start, a few steps, stop. The prize drawn, 0 for none.
int runOneDraw(StageWindow& stage) {
    const StageComponents& c = stage.components();
    c.panel.disableEffects->setChecked(true);
    DrawControl& control = stage.drawControl();
    QSignalSpy finished(&control, &DrawControl::drawFinished);
    control.startRequest();
    if (c.drawButton->text() != QStringLiteral("停止")) {
        return 0;  // nothing to draw
    }
    for (int i = 0; i < 5; ++i) {
        control.spinTick();
    }
    control.stopRequest();
    // The guard caps the wait at 10 ticks. -1 means the draw did not settle back to "开始" or
    // finished a number of times other than exactly once.
    for (int guard = 0; guard < 10 && control.ticksLeft() > 0; ++guard) {
        control.spinTick();
    }
    if (c.drawButton->text() != QStringLiteral("开始") || finished.size() != 1) {
        return -1;
    }
    control.endShow();  // Esc: the next draw need not wait out the win's quiet second
    return finished[0][0].toInt();
}

// The system's English error text never reaches the operator.
void checkMessagesAreChinese(const services::ScopedMessageBoxHook& messages) {
    // Two Latin words separated by a blank are taken as a sign of the system's English text.
    static const QRegularExpression englishWords(QStringLiteral("[A-Za-z]+ [A-Za-z]+"));
    for (const auto& message : messages.requests()) {
        QVERIFY2(!englishWords.match(message.text).hasMatch(), qPrintable(message.text));
    }
}

// Each bool adds 0 or 1, so the result is how many 文件未被读取 notices name the file.
int noticesAbout(const services::ScopedMessageBoxHook& messages, const QString& file) {
    int count = 0;
    for (const auto& message : messages.requests()) {
        count +=
            message.text.startsWith(QStringLiteral("文件未被读取")) && message.text.contains(file);
    }
    return count;
}

QString pictureNoticeAbout(const services::ScopedMessageBoxHook& messages, const QString& file) {
    for (const auto& message : messages.requests()) {
        // The relative name is matched as the tail after a '/', so a path such as 奖品图片/3.jpg
        // matches only that file.
        if (message.text.startsWith(QStringLiteral("图片无法显示")) &&
            message.text.endsWith(QStringLiteral("/") + file)) {
            return message.text;
        }
    }
    return {};
}

int pictureNoticesAbout(const services::ScopedMessageBoxHook& messages, const QString& file) {
    int count = 0;
    for (const auto& message : messages.requests()) {
        count += message.text.startsWith(QStringLiteral("图片无法显示")) &&
                 message.text.endsWith(QStringLiteral("/") + file);
    }
    return count;
}

}  // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { services::tellOperatorOfIgnoredFiles(); }
    // Told files are forgotten before each test, so every row can hear its own notice once.
    void init() {
        services::forgetToldIgnoredFiles();
        PictureCache::shared().clear();  // a picture is told when it is decoded
    }

    void hostileFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Hostility>("hostility");
        // The huge progressive JPEG rows expect no "not read" notice: those files are read, and
        // refused only later, when shown.
        QTest::addColumn<bool>("told");  // the operator hears which file was ignored

        const QString config = QStringLiteral("config.a");
        const QString results = QStringLiteral("jieguo.a");
        const QString prize = QStringLiteral("奖品图片/3.jpg");
        const QString background = QStringLiteral("底图.jpg");
        const QString music = QStringLiteral("wav/bjyy.mp3");
        QTest::newRow("config.a FIFO") << config << Hostility::Fifo << true;
        QTest::newRow("config.a -> /dev/zero") << config << Hostility::LinkToDevZero << true;
        QTest::newRow("config.a folder") << config << Hostility::Directory << true;
        QTest::newRow("config.a 50 MB one line") << config << Hostility::HugeOneLine << true;
        QTest::newRow("jieguo.a FIFO") << results << Hostility::Fifo << true;
        QTest::newRow("jieguo.a -> /dev/zero") << results << Hostility::LinkToDevZero << true;
        QTest::newRow("jieguo.a folder") << results << Hostility::Directory << true;
        QTest::newRow("prize picture FIFO") << prize << Hostility::Fifo << true;
        QTest::newRow("prize picture -> /dev/zero") << prize << Hostility::LinkToDevZero << true;
        QTest::newRow("prize picture huge progressive")
            << prize << Hostility::HugeProgressiveJpeg << false;
        QTest::newRow("background FIFO") << background << Hostility::Fifo << true;
        QTest::newRow("background -> /dev/zero") << background << Hostility::LinkToDevZero << true;
        QTest::newRow("background huge progressive")
            << background << Hostility::HugeProgressiveJpeg << false;
        QTest::newRow("music FIFO") << music << Hostility::Fifo << true;
        QTest::newRow("music -> /dev/zero") << music << Hostility::LinkToDevZero << true;
    }
    // Every slot gets a prize picture that is not a picture, then one file is made hostile. Its
    // identity and the settings are captured before the stage starts, so afterwards the test can
    // check that nothing was lost.
    void hostileFile() {
        QFETCH(QString, file);
        QFETCH(Hostility, hostility);
        QFETCH(bool, told);
        testing::DataFolder data;
        data.writeSettings(kSettings);
        data.writeFile(QStringLiteral("jieguo.a"), kResults);
        for (int slot = 1; slot <= 8; ++slot) {
            data.writeFile(QStringLiteral("奖品图片/%1.jpg").arg(slot), "not a picture");
        }
        const QString path = data.filePath(file);
        makeHostile(path, hostility);
        const FileIdentity hostile = identityOf(path);
        const QByteArray settingsBefore = contentOf(data.filePath(QStringLiteral("config.a")));
        services::ScopedMessageBoxHook messages;

        StageWindow stage(data.path());
        const int winner = runOneDraw(stage);
        QCoreApplication::processEvents();
        // A second read that repeated the notice would make the count below 2 instead of 1.
        runOneDraw(stage);  // reads every file again
        QCoreApplication::processEvents();

        QVERIFY2(winner >= 0, "the draw did not come to an end");
        QVERIFY2(identityOf(path) == hostile, "the hostile file was replaced or changed");
        QVERIFY(
            keepsEveryLine(settingsBefore, contentOf(data.filePath(QStringLiteral("config.a")))));
        QCOMPARE(noticesAbout(messages, file), told ? 1 : 0);
        if (hostility == Hostility::HugeProgressiveJpeg) {
            // Read, but refused by the decoder when shown: told once as a picture that
            // cannot be shown.
            stage.show();
            // The picture is decoded only once the stage is shown, hence the wait. The events are
            // then drained and the count checked again to rule out a second notice.
            QTRY_COMPARE(pictureNoticesAbout(messages, file), 1);
            QCoreApplication::processEvents();
            QCOMPARE(pictureNoticesAbout(messages, file), 1);
            QVERIFY(pictureNoticeAbout(messages, file).contains(QStringLiteral("图片太大")));
        }
        checkMessagesAreChinese(messages);
        if (file == QStringLiteral("config.a")) {
            return;  // no stock is known: there may be nothing to draw
        }
        QVERIFY2(winner > 0, "nothing was drawn");
        if (file == QStringLiteral("jieguo.a")) {
            int failures = 0;
            for (const auto& message : messages.requests()) {
                failures += message.text.contains(QStringLiteral("未能记入中奖结果"));
            }
            // With the results file unusable, neither win can be recorded, and each win reports
            // this.
            QCOMPARE(failures, 2);  // both wins said so
            return;
        }
        const QByteArray results = contentOf(data.filePath(QStringLiteral("jieguo.a")));
        int total = 0;
        for (int slot = 1; slot <= 8; ++slot) {
            const QRegularExpression line(QStringLiteral("j%1=(\\d+)").arg(slot));
            const auto match = line.match(QString::fromLatin1(results));
            QVERIFY(match.hasMatch());
            total += match.captured(1).toInt();
        }
        // 8 slots × 5 starting wins + 2 draws = 42.
        QCOMPARE(total, 8 * 5 + 2);
    }

    void absurdValue_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");

        // Each key gets one row per value: out-of-range numbers, infinity, NaN, text, a 10 KB
        // number and bytes that are not valid GBK.
        const std::vector<QByteArray> values = {
            "99999999999999999999999999999",
            "-2147483649",
            "1e400",
            "-1e400",
            "NaN",
            gbk(QStringLiteral("文字abc")),
            QByteArray(10 * 1024, '9'),
            "\x81\x20\xFF\xFE\x80\xA1",
        };
        const char* valueNames[] = {"huge", "negative", "1e400", "-1e400",
                                    "NaN",  "text",     "10 KB", "invalid GBK"};
        auto addKey = [&](const QString& fileName, const settings::Key& key) {
            for (size_t i = 0; i < values.size(); ++i) {
                // The key goes into the GBK file, so its name is converted to GBK.
                const QByteArray name = gbk(
                    QString::fromUtf8(key.name.data(), static_cast<qsizetype>(key.name.size())));
                QTest::addRow("%s %s", key.name.data(), valueNames[i])
                    << fileName << name << values[i];
            }
        };
        namespace keys = settings::keys;
        for (const settings::Key& key :
             {keys::kWheelLeft,     keys::kWheelTop,          keys::kMainTitleLeft,
              keys::kMainTitleTop,  keys::kSubtitleLeft,      keys::kSubtitleTop,
              keys::kWinnerLeft,    keys::kWinnerTop,         keys::kEffectsDisabled,
              keys::kWinnerWidth,   keys::kWinnerHeight,      keys::kSizeMode,
              keys::kMusic,         keys::kAutoStop,          keys::kSpeed,
              keys::kStyle,         keys::kMainTitle,         keys::kSubtitle,
              keys::kDrawMode,      keys::kSizeSteps,         keys::kPassword,
              keys::kMainTitleFont, keys::kMainTitleFontSize, keys::kMainTitleColour,
              keys::kSubtitleFont,  keys::kSubtitleFontSize,  keys::kSubtitleColour}) {
            addKey(QStringLiteral("config.a"), key);
        }
        for (const settings::Key& key : keys::kPrizeNumbers) {
            addKey(QStringLiteral("config.a"), key);
        }
        for (const settings::Key& key : keys::kWinCounts) {
            addKey(QStringLiteral("jieguo.a"), key);
        }
    }
    void absurdValue() {
        QFETCH(QString, file);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        testing::DataFolder data;
        const QByteArray hostileLine = key + "=" + value + "\r\n";
        // The absurd line comes first in its section, so it is the one that counts.
        QByteArray settings = gbk(kSettings);
        QByteArray results = kResults;
        QByteArray& target = file == QStringLiteral("config.a") ? settings : results;
        // The line goes right after the first CRLF, which ends the section header. For example, in
        // kResults that header line is 6 bytes long, so index 6 + 2 = 8 puts it before j1=5.
        target.insert(target.indexOf("\r\n") + 2, hostileLine);
        data.writeFile(QStringLiteral("config.a"), settings);
        data.writeFile(QStringLiteral("jieguo.a"), results);
        services::ScopedMessageBoxHook messages;

        StageWindow stage(data.path());
        const int winner = runOneDraw(stage);
        QCoreApplication::processEvents();

        QVERIFY2(winner >= 0, "the draw did not come to an end");
        checkMessagesAreChinese(messages);
        // The stage writes its size mode when it starts; every other line stays.
        if (key !=
            gbk(QString::fromUtf8(settings::keys::kSizeMode.name.data(),
                                  static_cast<qsizetype>(settings::keys::kSizeMode.name.size())))) {
            QVERIFY(keepsEveryLine(settings, contentOf(data.filePath(QStringLiteral("config.a")))));
        }
        const QByteArray resultsAfter = contentOf(data.filePath(QStringLiteral("jieguo.a")));
        // Every count but the winner's stays; the winner's sane count grows by one.
        for (int slot = 1; slot <= 8; ++slot) {
            const QByteArray slotKey = "j" + QByteArray::number(slot);
            // A hostile count either won, and was replaced by a sane count, or was left exactly as
            // written.
            if (key == slotKey) {
                QVERIFY(slot == winner || resultsAfter.contains(hostileLine));
                continue;
            }
            // The surrounding CRLFs make this match a whole line, not a prefix of another value.
            const QByteArray expected =
                "\r\n" + slotKey + "=" + (slot == winner ? "6" : "5") + "\r\n";
            QVERIFY2(resultsAfter.contains(expected),
                     qPrintable(QStringLiteral("%1 in\n%2")
                                    .arg(QString::fromLatin1(slotKey))
                                    .arg(QString::fromLatin1(resultsAfter.left(400)))));
        }
    }

    // A folder copied from another system, named in GBK: every file is found by its bytes.
    void gbkNamedFolderHoldsEverything() {
        testing::DataFolder parent;
        // The folder name is given as raw bytes, and the round trip through pathFromNative must
        // give back the same bytes.
        const QByteArray folder = services::nativePath(parent.path()) + "/\xB3\xE9\xBD\xB1";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QString path = services::pathFromNative(folder);
        QCOMPARE(services::nativePath(path), folder);
        services::setRunDirectory(path);
        const settings::SettingsStore store(folder.toStdString());
        // Index 5 is slot 6; write returns an error, so false means the write succeeded. Only this
        // prize is given stock here, so the draw must stop on 6.
        QVERIFY(!store.write(settings::keys::kPrizeNumbers[5], "3"));
        QVERIFY(services::createDirectory(services::dataPath(QStringLiteral("奖品图片"))));
        const QByteArray six =
            test::encode(test::twoColourImage({16, 16}, Qt::red, Qt::blue), "JPG");
        QVERIFY(services::writeFile(services::prizePicturePath(6), QList<QByteArray>{six}));
        services::ScopedMessageBoxHook messages;

        StageWindow stage(path);
        QCOMPARE(stage.prizePictures()[5], six);
        QCOMPARE(runOneDraw(stage), 6);

        std::string results;
        QVERIFY(!io::readRegularFile(std::string(folder.constData()) + "/jieguo.a",
                                     io::kProfileFileLimit, results));
        QVERIFY2(results.find("j6=1") != std::string::npos, results.c_str());
        // A folder found purely by its bytes must raise no notice at all.
        QVERIFY(messages.requests().isEmpty());
        QVERIFY(services::displayPath(folder.toStdString()).endsWith(QStringLiteral("/抽奖")));
    }

    void refusedFileIsToldOncePerRun() {
        testing::DataFolder data;
        makeHostile(data.filePath(QStringLiteral("config.a")), Hostility::Fifo);
        services::ScopedMessageBoxHook messages;
        const settings::SettingsStore store = data.store();
        // Each read of the FIFO falls back to the default.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(store.read(settings::keys::kSpeed, "30"), std::string("30"));
        }
        // The write to the FIFO is expected to return an error.
        QVERIFY(store.write(settings::keys::kSpeed, "10"));
        // Notices of the draws before (no sound on this machine) may still come; they are
        // not about this file.
        const QString file = data.filePath(QStringLiteral("config.a"));
        // Three reads and one write of the same refused file give exactly one notice.
        QTRY_COMPARE(noticesAbout(messages, file), 1);
        QCoreApplication::processEvents();
        QCOMPARE(noticesAbout(messages, file), 1);
        for (const auto& message : messages.requests()) {
            // Every message naming the file says it is not a regular file.
            if (message.text.contains(file)) {
                QVERIFY2(message.text.contains(QStringLiteral("不是普通文件")),
                         qPrintable(message.text));
            }
        }
    }
};

QTEST_MAIN(HostileFilesTest)
#include "hostile_files_test.moc"
