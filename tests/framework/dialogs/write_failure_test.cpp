// A write that did not happen, as the operator is told it: the reason for each system error
// number and the box that names what was lost, why, and the file.
#include "framework/dialogs/write_failure.h"

#include <cerrno>
#include <system_error>

#include <QTest>

#include "framework/dialogs/scoped_hooks.h"

namespace services = rotafor::services;
using services::MessageBoxStyle;

// Registers std::error_code with Qt's metatype system so it can be a QTest data column.
Q_DECLARE_METATYPE(std::error_code)

class WriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    void reasonOfEachError_data() {
        QTest::addColumn<std::error_code>("error");
        QTest::addColumn<QString>("reason");
        // Each row pairs a generic-category error number with the reason text expected for it.
        const auto row = [](const char* name, int number, const char* reason) {
            QTest::newRow(name) << std::error_code(number, std::generic_category())
                                << QString::fromUtf8(reason);
        };
        // ENOENT and ENOTDIR share one reason, as do EACCES and EPERM.
        row("ENOENT", ENOENT, "数据文件夹不存在");
        row("ENOTDIR", ENOTDIR, "数据文件夹不存在");
        row("EACCES", EACCES, "没有写入权限");
        row("EPERM", EPERM, "没有写入权限");
        row("EROFS", EROFS, "磁盘是只读的");
        row("EISDIR", EISDIR, "文件的位置上是一个同名文件夹");
        row("ENOSPC", ENOSPC, "磁盘空间不足");
        // The rest as for any file.
        row("EIO", EIO, "读写磁盘出错");
        row("EFBIG", EFBIG, "文件过大");
        row("ENAMETOOLONG", ENAMETOOLONG, "文件名太长");
        row("EMFILE", EMFILE, "打开的文件太多");
        // The same number in the system category must give the same reason as its generic-category
        // counterpart.
        QTest::newRow("ENOSPC from the system category")
            << std::error_code(ENOSPC, std::system_category()) << QStringLiteral("磁盘空间不足");
    }
    void reasonOfEachError() {
        QFETCH(std::error_code, error);
        QFETCH(QString, reason);
        QCOMPARE(rotafor::writeFailureReason(error), reason);
    }

    void boxNamesWhatWasLostWhyAndTheFile() {
        // A default-built hook records each box instead of showing it.
        services::ScopedMessageBoxHook boxes;
        rotafor::reportWriteFailure(QStringLiteral("中奖结果未能保存"),
                                    std::error_code(ENOSPC, std::generic_category()),
                                    QStringLiteral("/媒体/U盘/jieguo.a"));
        QCOMPARE(boxes.requests().size(), 1);
        // The text joins three lines with CRLF: what was lost followed by a full-width exclamation
        // mark, the reason for ENOSPC, and the file path exactly as given.
        QCOMPARE(
            boxes.requests()[0].text,
            QStringLiteral("中奖结果未能保存！\r\n原因：磁盘空间不足\r\n文件：/媒体/U盘/jieguo.a"));
        // A write failure is shown with the OK button alone and the exclamation icon.
        QCOMPARE(boxes.requests()[0].flags, MessageBoxStyle::Ok | MessageBoxStyle::IconExclamation);
    }

    void settingsNotSavedIsToldOnlyOnAFailure() {
        services::ScopedMessageBoxHook boxes;
        // An empty error code means the save succeeded, so false is returned and no box is
        // recorded.
        QVERIFY(!rotafor::reportSettingsNotSaved({}, "/data/config.a"));
        QCOMPARE(boxes.requests().size(), 0);

        // A real error returns true and shows one box, with the settings heading and the reason
        // for EROFS.
        QVERIFY(rotafor::reportSettingsNotSaved(std::error_code(EROFS, std::generic_category()),
                                                "/data/config.a"));
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests()[0].text,
                 QStringLiteral("设置未能保存！\r\n原因：磁盘是只读的\r\n文件：/data/config.a"));
    }
};

QTEST_MAIN(WriteFailureTest)
#include "write_failure_test.moc"
