// Why a file could not be used, as the operator reads it: one row per system error number.
#include "framework/files/failure_reason.h"

#include <cerrno>
#include <future>
#include <system_error>

#include <QTest>

#include "framework/io/regular_file.h"

using rotafor::services::failureReason;
namespace io = rotafor::io;

Q_DECLARE_METATYPE(std::error_code)

class FailureReasonTest : public QObject {
    Q_OBJECT

private slots:
    void reasonOfEachError_data() {
        QTest::addColumn<std::error_code>("error");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, int number, const char* reason) {
            QTest::newRow(name) << std::error_code(number, std::generic_category())
                                << QString::fromUtf8(reason);
        };
        row("ENOENT", ENOENT, "文件不存在");
        row("ENOTDIR", ENOTDIR, "文件所在的文件夹不存在");
        row("EACCES", EACCES, "权限不足");
        row("EPERM", EPERM, "权限不足");
        row("EROFS", EROFS, "磁盘是只读的");
        row("EISDIR", EISDIR, "是一个文件夹");
        row("ENOSPC", ENOSPC, "磁盘已满");
        row("ENAMETOOLONG", ENAMETOOLONG, "文件名太长");
        row("ELOOP", ELOOP, "符号链接层数太多");
        row("EMFILE", EMFILE, "打开的文件太多");
        row("ENFILE", ENFILE, "打开的文件太多");
        row("ENOMEM", ENOMEM, "内存不足");
        row("EIO", EIO, "读写磁盘出错");
        row("EFBIG", EFBIG, "文件过大");
        row("ETXTBSY", ETXTBSY, "文件正被使用");
        row("EBUSY", EBUSY, "文件正被使用");
        row("EINVAL", EINVAL, "文件名无效");
        row("ENODEV", ENODEV, "设备不存在");
        row("ENXIO", ENXIO, "设备不存在");
        // An error without words of its own still gives its number, never English text.
        QTest::newRow("EDOM") << std::error_code(EDOM, std::generic_category())
                              << QStringLiteral("系统错误（错误号 %1）").arg(EDOM);
        // The system category (what std::system_error carries) means the same numbers.
        QTest::newRow("ENOSPC from the system category")
            << std::error_code(ENOSPC, std::system_category()) << QStringLiteral("磁盘已满");
        QTest::newRow("EACCES from the system category")
            << std::error_code(EACCES, std::system_category()) << QStringLiteral("权限不足");
        QTest::newRow("not a regular file") << std::error_code(io::FileRefusal::NotRegularFile)
                                            << QStringLiteral("不是普通文件（可能是管道或设备）");
        QTest::newRow("over the size bound")
            << std::error_code(io::FileRefusal::TooLarge) << QStringLiteral("文件过大");
        QTest::newRow("an error of another kind")
            << std::make_error_code(std::future_errc::broken_promise)
            << QStringLiteral("未知错误（%1）").arg(int(std::future_errc::broken_promise));
    }
    void reasonOfEachError() {
        QFETCH(std::error_code, error);
        QFETCH(QString, reason);
        QCOMPARE(failureReason(error), reason);
    }
};

QTEST_GUILESS_MAIN(FailureReasonTest)
#include "failure_reason_test.moc"
