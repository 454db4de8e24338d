/*
 * Runs the resource generator as a child process into temporary directories and checks its output:
 * the exact list of files, identical bytes on a second run, pictures and sound close to the
 * compiled-in copies, and icons equal to the committed ones. It also checks the exit codes for an
 * unwritable target and for missing arguments. initTestCase runs the generator once, and the other
 * tests reuse that first run's directory.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "image_difference.h"
#include "wave_reader.h"

namespace {

// Paths relative to the output directory; each is also expected at ":/" plus the path among the
// compiled-in resources.
const QStringList kResourceFiles{"icons/panel.jpg", "prizes/5.jpg",  "prizes/6.jpg",
                                 "prizes/7.jpg",    "prizes/8.jpg",  "sound/win.wav",
                                 "wheel/zp1.jpg",   "wheel/zp2.jpg", "wheel/zp3.jpg",
                                 "wheel/zp4.jpg",   "wheel/zp5.jpg"};

// The program's icon at each size the desktop asks for; installed, not compiled in.
const QStringList kInstalledIcons{
    "icons/hicolor/128x128/rotafor.png", "icons/hicolor/16x16/rotafor.png",
    "icons/hicolor/256x256/rotafor.png", "icons/hicolor/32x32/rotafor.png",
    "icons/hicolor/48x48/rotafor.png",   "icons/hicolor/512x512/rotafor.png",
    "icons/hicolor/64x64/rotafor.png"};

// Sorted so the list compares equal to the sorted listing from filesUnder, whatever order the
// directory gives.
QStringList everyGeneratedFile() {
    QStringList files = kResourceFiles + kInstalledIcons;
    files.sort();
    return files;
}

// Returns the generator's exit code, or -1 when it does not finish within 120 s or does not exit
// normally, so a hang or a crash never matches an expected code. The offscreen platform lets it
// run without a display.
int runGenerator(const QStringList& arguments) {
    QProcess generator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    generator.setProcessEnvironment(environment);
    generator.start(QStringLiteral(MAKE_RESOURCES_PROGRAM), arguments);
    if (!generator.waitForFinished(120'000) || generator.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return generator.exitCode();
}

// Lists the files below root recursively as relative paths, such as prizes/5.jpg.
QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(root).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // An unreadable or missing file gives an empty array, so comparing two of them still succeeds.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class MakeResourcesTest : public QObject {
    Q_OBJECT

    QTemporaryDir firstRun_;

private slots:
    void initTestCase() {
        QVERIFY(firstRun_.isValid());
        // The generator must exit with 0; the later tests read what it wrote here.
        QCOMPARE(runGenerator({firstRun_.path()}), 0);
    }

    void generator_writesExactlyTheCompiledInFilesAndTheIcons() {
        QCOMPARE(filesUnder(firstRun_.path()), everyGeneratedFile());
        for (const QString& file : kResourceFiles) {
            QVERIFY2(QFile::exists(":/" + file), qPrintable(file));
        }
    }

    // A second run into a fresh directory must give the same file list and byte-identical
    // contents.
    void generator_writesTheSameBytesOnEveryRun() {
        QTemporaryDir secondRun;
        QCOMPARE(runGenerator({secondRun.path()}), 0);
        QCOMPARE(filesUnder(secondRun.path()), everyGeneratedFile());
        for (const QString& file : everyGeneratedFile()) {
            QVERIFY2(contents(firstRun_.filePath(file)) == contents(secondRun.filePath(file)),
                     qPrintable(file));
        }
    }

    // Catches a change to the generator whose output was not committed.
    void generatedPicture_matchesTheCompiledInOne_data() {
        QTest::addColumn<QString>("file");
        for (const QString& file : kResourceFiles.filter(".jpg")) {
            QTest::newRow(qPrintable(file)) << file;
        }
    }

    void generatedPicture_matchesTheCompiledInOne() {
        QFETCH(QString, file);
        const QImage generated(firstRun_.filePath(file));
        const QImage compiledIn(":/" + file);
        QCOMPARE(generated.size(), compiledIn.size());
        // The thumbnails are 128×128 and may differ by less than one level per channel on average.
        QVERIFY(meanColourDifference(generated, compiledIn, 128) < 1.0);
    }

    // PNG output is exact, so a committed icon equals a fresh one byte for byte.
    void generatedIcons_matchTheCommittedOnes() {
        for (const QString& file : kInstalledIcons) {
            QVERIFY2(contents(firstRun_.filePath(file)) ==
                         contents(QStringLiteral(COMMITTED_RESOURCES "/") + file),
                     qPrintable(file));
            const QImage icon(firstRun_.filePath(file));
            // The side is read from the size directory: for icons/hicolor/48x48/rotafor.png,
            // section 2 is 48x48 and the text before the x is 48.
            const int side = file.section('/', 2, 2).section('x', 0, 0).toInt();
            QCOMPARE(icon.size(), QSize(side, side));
            QVERIFY2(icon.hasAlphaChannel(), qPrintable(file));
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);  // transparent corners
            QCOMPARE(qAlpha(icon.pixel(side / 2, side / 2)), 255);
        }
    }

    void generatedSound_matchesTheCompiledInOne() {
        const auto generated = readWave(contents(firstRun_.filePath("sound/win.wav")));
        const auto compiledIn = readWave(contents(":/sound/win.wav"));
        QVERIFY(generated.has_value());
        QVERIFY(compiledIn.has_value());
        const QVector<qint16> a = generated->samples16();
        const QVector<qint16> b = compiledIn->samples16();
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            // Each sample may differ from the compiled-in one by at most 2.
            QVERIFY2(std::abs(a[i] - b[i]) <= 2, qPrintable(QString::number(i)));
        }
    }

    void generator_failsWhenItCannotWrite() {
        QTemporaryDir dir;
        // A plain file stands where the output directory should be, so the generator cannot write
        // and is expected to exit with 1.
        const QString blocker = dir.filePath("not-a-directory");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(runGenerator({blocker}), 1);
    }

    // Run with no arguments, the generator is expected to exit with 2.
    void generator_withoutAnOutputDirectory_printsUsage() { QCOMPARE(runGenerator({}), 2); }
};

QTEST_MAIN(MakeResourcesTest)
#include "make_resources_test.moc"
