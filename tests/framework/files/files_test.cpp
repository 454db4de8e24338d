/*
 * Checks the file helpers in services against a fresh temporary run directory. init points
 * setRunDirectory at it and seeds a five-byte file, an empty file and a nested folder, and cleanup
 * resets the run directory. Sizes, reads, writes, copies, deletes and directory creation are each
 * tried with missing, empty-path and directory inputs. They are also tried with backslash
 * separators, which the helpers must read as slashes. dataPath and runDirectory are checked for
 * how they join and normalise paths.
 */
#include "framework/files/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace services = rotafor::services;

namespace {

// Writes fixtures straight through QFile, so a fault in services::writeFile cannot spoil the
// setup. A failing QVERIFY here returns only from this helper, not from the calling test.
void put(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The marker is not the content of any fixture, so a file that cannot be opened never compares
// equal to expected empty content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class FilesTest : public QObject {
    Q_OBJECT

private slots:
    // m_dir lives as long as the test object, so init runs before each test function and rewrites
    // fixtures that earlier tests changed or deleted, such as five.txt after deleteFile.
    void init() {
        QVERIFY(m_dir.isValid());
        services::setRunDirectory(m_dir.path());
        put(m_dir.filePath("five.txt"), "12345");
        put(m_dir.filePath("empty.txt"), "");
        QVERIFY(QDir(m_dir.path()).mkpath("sub/奖品图片"));
        put(m_dir.filePath("sub/奖品图片/1.jpg"), "JPEG");
    }

    // An empty run directory sends runDirectory back to the executable's folder, as the last
    // runDirectory row shows, so later tests do not keep this temporary one.
    void cleanup() { services::setRunDirectory({}); }

    void fileSize_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<qint64>("size");
        QTest::newRow("missing") << "nothing.txt" << qint64{-1};
        QTest::newRow("empty") << "empty.txt" << qint64{0};
        QTest::newRow("five bytes") << "five.txt" << qint64{5};
        // A directory counts as missing and gets -1, just like a path that does not exist.
        QTest::newRow("directory") << "sub" << qint64{-1};
        // After the "/" join the path mixes separators and starts with a backslash, yet it must
        // still reach sub/奖品图片/1.jpg and its 4 bytes.
        QTest::newRow("backslashes") << "\\sub\\奖品图片\\1.jpg" << qint64{4};
    }
    void fileSize() {
        QFETCH(QString, relative);
        QFETCH(qint64, size);
        QCOMPARE(services::fileSize(services::runDirectory() + "/" + relative), size);
    }

    void fileSizeOfEmptyPathIsMissing() { QCOMPARE(services::fileSize(QString()), qint64{-1}); }

    void readFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("whole file") << m_dir.filePath("five.txt") << QByteArray("12345");
        QTest::newRow("empty file") << m_dir.filePath("empty.txt") << QByteArray();
        // Missing, directory and empty-path reads all give an empty QByteArray, so the result
        // alone cannot tell them from an empty file.
        QTest::newRow("missing") << m_dir.filePath("nothing.txt") << QByteArray();
        QTest::newRow("directory") << m_dir.filePath("sub") << QByteArray();
        QTest::newRow("empty path") << QString() << QByteArray();
        QTest::newRow("backslashes")
            << m_dir.path() + "\\sub\\奖品图片\\1.jpg" << QByteArray("JPEG");
    }
    void readFile() {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QCOMPARE(services::readFile(path), content);
    }

    void writeFileJoinsPartsAndTruncates() {
        const QString path = m_dir.filePath("five.txt");
        // The explicit length 4 keeps the embedded zero byte, where the char-pointer constructor
        // would stop. The written file must then be 2 + 4 = 6 bytes.
        const QByteArray withZero("cd\0e", 4);
        // The empty middle part adds nothing, and none of the old five bytes of five.txt may
        // survive past the new content.
        QVERIFY(services::writeFile(path, {"ab", "", withZero}));
        QCOMPARE(contentOf(path), QByteArray("ab") + withZero);
    }

    void writeFileWithoutPartsLeavesAnEmptyFile() {
        const QString path = m_dir.filePath("new.txt");
        QVERIFY(services::writeFile(path, {}));
        QCOMPARE(contentOf(path), QByteArray());
    }

    void writeFileFailures_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty path") << QString();
        // Each failing write returns false. The check below also shows that writeFile never
        // creates a missing parent folder such as "none".
        QTest::newRow("missing directory") << m_dir.filePath("none/a.txt");
        QTest::newRow("a directory") << m_dir.filePath("sub");
    }
    void writeFileFailures() {
        QFETCH(QString, path);
        QVERIFY(!services::writeFile(path, {"x"}));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("none")));
    }

    void writeFileAcceptsBackslashes() {
        QVERIFY(services::writeFile(m_dir.path() + "\\sub\\奖品图片\\2.jpg", {"two"}));
        QCOMPARE(contentOf(m_dir.filePath("sub/奖品图片/2.jpg")), QByteArray("two"));
    }

    void copyFileOverwrites() {
        const QString destination = m_dir.filePath("copy.txt");
        // The destination starts longer than the source, so a copy that did not truncate would
        // leave old bytes after "12345".
        put(destination, "a much longer old content");
        QVERIFY(services::copyFile(m_dir.filePath("five.txt"), destination));
        QCOMPARE(contentOf(destination), QByteArray("12345"));
    }

    void copyFileOfMissingSourceKeepsDestination() {
        const QString destination = m_dir.filePath("five.txt");
        // A failed copy must leave the existing destination untouched rather than empty it.
        QVERIFY(!services::copyFile(m_dir.filePath("nothing.txt"), destination));
        QCOMPARE(contentOf(destination), QByteArray("12345"));
    }

    void copyFileIntoMissingDirectoryFails() {
        QVERIFY(!services::copyFile(m_dir.filePath("five.txt"), m_dir.filePath("none/x.txt")));
    }

    void copyFileAcceptsBackslashes() {
        QVERIFY(services::copyFile(m_dir.path() + "\\sub\\奖品图片\\1.jpg",
                                   m_dir.path() + "\\底图.jpg"));
        QCOMPARE(contentOf(m_dir.filePath("底图.jpg")), QByteArray("JPEG"));
    }

    void deleteFile() {
        const QString path = m_dir.filePath("five.txt");
        QVERIFY(services::deleteFile(path));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!services::deleteFile(path));
        QVERIFY(!services::deleteFile(QString()));
    }

    void createDirectoryMakesOneLevelOnce() {
        // dataPath turns the leading backslash into a slash under the run directory, giving
        // m_dir/wav.
        const QString path = services::dataPath("\\wav");
        QVERIFY(services::createDirectory(path));
        QVERIFY(QFileInfo(m_dir.filePath("wav")).isDir());
        // A second call on an existing folder reports false. A path two levels deep fails without
        // creating its first level "a".
        QVERIFY(!services::createDirectory(path));
        QVERIFY(!services::createDirectory(m_dir.filePath("a/b")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("a")));
        QVERIFY(!services::createDirectory(QString()));
    }

    void dataPath_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("inRunDirectory");
        // Each form of relative path, with or without a leading separator and with either
        // separator, comes out with exactly one slash after the run directory.
        QTest::newRow("backslashes") << "\\奖品图片\\1.jpg"
                                     << "/奖品图片/1.jpg";
        QTest::newRow("slash") << "/config.a"
                               << "/config.a";
        QTest::newRow("no separator") << "wav/bjyy.mp3"
                                      << "/wav/bjyy.mp3";
        QTest::newRow("mixed") << "\\wav/bjyy.mp3"
                               << "/wav/bjyy.mp3";
    }
    void dataPath() {
        QFETCH(QString, relative);
        QFETCH(QString, inRunDirectory);
        QCOMPARE(services::dataPath(relative), m_dir.path() + inRunDirectory);
    }

    void runDirectory_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // setRunDirectory drops a trailing separator and converts backslashes. A bare "/" becomes
        // the empty string.
        QTest::newRow("trailing separator") << m_dir.path() + "/" << m_dir.path();
        QTest::newRow("backslashes") << m_dir.path() + "\\sub\\" << m_dir.path() + "/sub";
        QTest::newRow("root") << "/"
                              << "";
        QTest::newRow("back to the executable's")
            << QString() << QCoreApplication::applicationDirPath();
    }
    void runDirectory() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        services::setRunDirectory(given);
        QCOMPARE(services::runDirectory(), expected);
    }

    // The expected name has no folder and no extension, only the executable's base name.
    void executableName() { QCOMPARE(services::executableName(), QStringLiteral("files_test")); }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
