/*
 * Tests how PluginSoundPlayer finds, loads and forwards to a sound plug-in, mostly through a
 * recording plug-in in RECORDING_PLUGIN_FOLDER whose player's object name lists the calls it
 * received. initTestCase builds two scratch folders once, one empty and one holding a non-library
 * file under the plug-in's name, and the data rows pair them with the recording folder to steer
 * the search. The checks cover when the plug-in loads, the order in which folders are searched,
 * the one-time soundUnavailable message, and the plug-in actually built for the program: its
 * player's class and its refusal of a FIFO music file.
 */
#include "framework/audio/plugin_sound_player.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "framework/files/files.h"
#include "framework/io/regular_file.h"

using rotafor::services::PluginSoundPlayer;

namespace {

QString callsOf(const PluginSoundPlayer& sound) {
    const auto* player = dynamic_cast<const QObject*>(sound.loadedPlayer());
    return player == nullptr ? QStringLiteral("(not loaded)") : player->objectName();
}

}  // namespace

class PluginSoundPlayerTest : public QObject {
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_scratch;
    // A folder without the plug-in and one with a file of its name that is no library.
    QString emptyFolder() const { return m_scratch.filePath(QStringLiteral("empty")); }
    QString brokenFolder() const { return m_scratch.filePath(QStringLiteral("broken")); }

private slots:
    void initTestCase() {
        QVERIFY(m_scratch.isValid());
        QVERIFY(QDir().mkpath(emptyFolder()));
        QVERIFY(QDir().mkpath(brokenFolder()));
        // The plug-in file name is joined to "/" by literal concatenation; the file holds plain
        // text, so loading it fails.
        QFile broken(brokenFolder() + QStringLiteral("/" ROTAFOR_PLUGIN_FILE));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a library\n");
    }

    // The plug-in is loaded by the first sound or by connectToOutput(), never by the stage's
    // construction, and every call reaches its player unchanged.
    void callsReachThePluginPlayer_data() {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("reached");
        QTest::newRow("nothing asked") << ""
                                       << "(not loaded)";
        // A stop alone does not load the plug-in, and so it is not recorded.
        QTest::newRow("stop before any sound") << "stop"
                                               << "(not loaded)";
        QTest::newRow("connect") << "connect"
                                 << "connect";
        QTest::newRow("music") << "music,stop"
                               << "music /data/wav/bjyy.mp3 -1;stop";
        QTest::newRow("win") << "win,win"
                             << "win;win";
        QTest::newRow("connect then music") << "connect,music,win"
                                            << "connect;music /data/wav/bjyy.mp3 -1;win";
    }

    void callsReachThePluginPlayer() {
        QFETCH(QString, calls);
        QFETCH(QString, reached);
        // The empty folder comes first, so the recording plug-in is found only in the second
        // folder.
        PluginSoundPlayer sound({emptyFolder(), QStringLiteral(RECORDING_PLUGIN_FOLDER)}, nullptr);
        // SkipEmptyParts turns the empty "nothing asked" row into no calls at all.
        for (const QString& call : calls.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (call == QLatin1String("connect")) {
                sound.connectToOutput();
            } else if (call == QLatin1String("music")) {
                sound.playMusic(QStringLiteral("/data/wav/bjyy.mp3"), -1);
            } else if (call == QLatin1String("win")) {
                sound.playWinSound();
            } else if (call == QLatin1String("stop")) {
                sound.stopAll();
            }
        }
        QCOMPARE(callsOf(sound), reached);
    }

    // The first folder that holds a loadable plug-in wins; where none does, nothing plays and
    // nothing fails.
    void pluginIsLookedForInTheFoldersInOrder_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("loaded");
        const QString recording = QStringLiteral(RECORDING_PLUGIN_FOLDER);
        QTest::newRow("missing, then there") << QStringList{emptyFolder(), recording} << true;
        QTest::newRow("broken, then there") << QStringList{brokenFolder(), recording} << true;
        QTest::newRow("missing only") << QStringList{emptyFolder()} << false;
        QTest::newRow("broken only") << QStringList{brokenFolder()} << false;
        QTest::newRow("no folder") << QStringList{} << false;
    }

    void pluginIsLookedForInTheFoldersInOrder() {
        QFETCH(QStringList, folders);
        QFETCH(bool, loaded);
        PluginSoundPlayer sound(folders, nullptr);
        // The win sound comes first and triggers the load, so the whole call list is recorded only
        // when loading succeeds.
        sound.playWinSound();
        sound.playMusic(QStringLiteral("/data/wav/bjyy.mp3"), 2);
        sound.stopAll();
        QCOMPARE(callsOf(sound), loaded ? QStringLiteral("win;music /data/wav/bjyy.mp3 2;stop")
                                        : QStringLiteral("(not loaded)"));
    }

    // Where no sound can be heard, the first sound asked for says so, once, in Chinese; loading
    // or connecting alone says nothing (the stage connects before any draw).
    void noSoundIsToldOnceAtTheFirstSound_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("withoutOutput");
        QTest::addColumn<QString>("told");  // empty: nothing
        const QString recording = QStringLiteral(RECORDING_PLUGIN_FOLDER);
        const QString rest = QStringLiteral("。背景音乐和中奖音效都不会播放，抽奖照常进行。");
        QTest::newRow("no plug-in")
            << QStringList{emptyFolder()} << false
            << QStringLiteral("没有声音：找不到声音插件 " ROTAFOR_PLUGIN_FILE
                              "（请重新安装 Rotafor）") +
                   rest;
        QTest::newRow("a broken plug-in")
            << QStringList{brokenFolder()} << false
            << QStringLiteral("没有声音：声音插件 " ROTAFOR_PLUGIN_FILE
                              " 无法加载（请重新安装 Rotafor）") +
                   rest;
        QTest::newRow("no sound output")
            << QStringList{recording} << true
            << QStringLiteral(
                   "没有声音：这台电脑没有可用的声音输出（没有声卡或扬声器，"
                   "或者声音服务没有运行）") +
                   rest;
        QTest::newRow("sound heard") << QStringList{recording} << false << QString();
    }

    void noSoundIsToldOnceAtTheFirstSound() {
        QFETCH(QStringList, folders);
        QFETCH(bool, withoutOutput);
        QFETCH(QString, told);
        PluginSoundPlayer sound(folders, nullptr);
        // A dynamic property on the player; only the "no sound output" row sets it true, and that
        // row expects the no-output message.
        sound.setProperty("recordingWithoutOutput", withoutOutput);
        QStringList heard;
        connect(&sound, &PluginSoundPlayer::soundUnavailable,
                [&heard](const QString& reason) { heard << reason; });
        // Connecting and stopping alone must produce no message, even when the plug-in is missing
        // or broken.
        sound.connectToOutput();
        sound.stopAll();
        QCOMPARE(heard, QStringList{});
        // Three sound requests in a row; at most one message may follow, and it comes at the first
        // one.
        sound.playMusic(QStringLiteral("/data/wav/bjyy.mp3"), -1);
        sound.playWinSound();
        sound.playMusic(QStringLiteral("/data/wav/bjyy.mp3"), -1);
        QCOMPARE(heard, told.isEmpty() ? QStringList{} : QStringList{told});
    }

    // The program's own plug-in, as built: its player connects to the sound system.
    void builtPluginMakesTheMultimediaPlayer() {
        // The program's own folder list, not the test folders.
        PluginSoundPlayer sound(PluginSoundPlayer::pluginFolders(), nullptr);
        sound.connectToOutput();
        const auto* player = dynamic_cast<const QObject*>(sound.loadedPlayer());
        QVERIFY(player != nullptr);
        // The loaded player is a child of the PluginSoundPlayer and is destroyed with it.
        QCOMPARE(player->parent(), &sound);
        QCOMPARE(QByteArray(player->metaObject()->className()),
                 QByteArray("rotafor::services::MultimediaSoundPlayer"));
        // Counts QMediaDevices children; exactly one must exist after connectToOutput.
        int connections = 0;
        for (const QObject* child : player->children()) {
            connections += QByteArray(child->metaObject()->className()) == "QMediaDevices";
        }
        QCOMPARE(connections, 1);
    }

    // A music file that is no regular file (a FIFO that would block the decoder) is refused
    // inside the plug-in and told to the program, which tells the operator.
    void builtPluginTellsTheProgramOfAFileItWillNotPlay() {
        const QString fifo = m_scratch.filePath(QStringLiteral("bjyy.mp3"));
        // A named pipe created with owner-only read and write; opening it for reading would block
        // until a writer appears.
        QCOMPARE(::mkfifo(rotafor::services::nativePath(fifo).constData(), 0600), 0);
        QStringList heard;
        // Collects the paths the file layer ignores. It is cleared with an empty function right
        // after the call, before any failed check could skip the reset.
        rotafor::io::setIgnoredFileListener([&heard](const std::string& path, std::error_code) {
            heard << QString::fromStdString(path);
        });
        PluginSoundPlayer sound(PluginSoundPlayer::pluginFolders(), nullptr);
        sound.playMusic(fifo, -1);
        rotafor::io::setIgnoredFileListener({});
        // The plug-in is loaded even though the file was refused; only the file is turned away.
        QVERIFY(sound.loadedPlayer() != nullptr);
        QCOMPARE(heard, QStringList{fifo});
    }
};

QTEST_MAIN(PluginSoundPlayerTest)
#include "plugin_sound_player_test.moc"
