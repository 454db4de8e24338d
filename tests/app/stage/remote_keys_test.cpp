// The remote's keys reach the draw from the operator's windows that take no text: the control
// window beside a stage on the projector, and 中奖记录.
#include <numeric>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "app/stage/clicker_keys.h"
#include "app/stage/control_window.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "draw/fixed_clock.h"
#include "framework/dialogs/scoped_hooks.h"
#include "settings_ui/windows/draw_log_window.h"
#include "support/data_folder.h"

using namespace rotafor;

class RemoteKeysTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::unique_ptr<StageWindow> m_stage;
    testing::FixedClock m_clock;

    DrawControl& control() const { return m_stage->drawControl(); }
    ControlWindow* controlWindow() const {
        return m_stage->findChild<ControlWindow*>(QStringLiteral("控制窗口"));
    }
    double winsRecorded() const {
        const auto counts = m_stage->settings().winCounts();
        return std::accumulate(counts.begin(), counts.end(), 0.0);
    }
    // Gives `widget`'s window the keyboard and `widget` the focus in it.
    static bool focusOn(QWidget* widget) {
        widget->window()->activateWindow();
        widget->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 3000);
    }
    // A press of the remote a second after the last, to whatever has the keyboard.
    void press(int key) {
        m_clock.value += 1000;
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target != nullptr, "nothing has the keyboard");
        QTest::keyClick(target, Qt::Key(key));
    }
    // The widget named `name` in the window that `where` names.
    QWidget* widgetIn(const QString& where, DrawLogWindow& log) const {
        if (where == QLatin1String("prize table")) {
            return controlWindow()->prizeTable();
        }
        if (where == QLatin1String("log lines")) {
            return controlWindow()->findChild<QPlainTextEdit*>(QStringLiteral("控制_记录"));
        }
        if (where == QLatin1String("control window")) {
            return controlWindow();
        }
        if (where == QLatin1String("中奖记录 table")) {
            return log.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"));
        }
        return log.findChild<QPushButton*>(QStringLiteral("按钮_撤销"));
    }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }
    void init() {
        m_data.emplace();
        m_messages.emplace();
        // The stage stored for the projector: the control window opens on the laptop.
        m_data->writeSettings(QStringLiteral("[zbt]\r\nlx=真\r\n禁用特效=真\r\n显示屏=S2\r\n"));
        m_stage = std::make_unique<StageWindow>(m_data->path());
        m_clock.value = 100000;
        control().setClock(m_clock);
        m_stage->show();
        QTRY_VERIFY(controlWindow() != nullptr && controlWindow()->isVisible());
    }
    void cleanup() {
        m_stage.reset();
        m_messages.reset();
        m_data.reset();
    }

    // The first press of the night goes to the draw with no click anywhere.
    void theStageHasTheKeyboardAtStart() {
        QTRY_COMPARE(QApplication::activeWindow(), m_stage.get());
        QTRY_COMPARE(QApplication::focusWidget(), m_stage->components().drawButton);
        press(Qt::Key_PageDown);
        QVERIFY(control().isRunning());
    }

    void remoteKeysReachTheDrawFromTheOperatorsWindows_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        const QStringList places = {QStringLiteral("prize table"), QStringLiteral("log lines"),
                                    QStringLiteral("control window"),
                                    QStringLiteral("中奖记录 table"),
                                    QStringLiteral("中奖记录 button")};
        const std::pair<const char*, int> keys[] = {
            {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp}, {"Right", Qt::Key_Right},
            {"Left", Qt::Key_Left},         {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},
            {"Space", Qt::Key_Space}};
        for (const QString& place : places) {
            for (const auto& [name, key] : keys) {
                QTest::addRow("%s, %s", qPrintable(place), name) << place << key;
            }
        }
    }
    void remoteKeysReachTheDrawFromTheOperatorsWindows() {
        QFETCH(QString, where);
        QFETCH(int, key);
        DrawLogWindow log(m_stage->drawRecords(), m_stage.get());
        if (where.startsWith(QStringLiteral("中奖记录"))) {
            log.show();
        }
        QWidget* target = widgetIn(where, log);
        QVERIFY(target != nullptr);
        QVERIFY(focusOn(target));

        press(key);
        QVERIFY2(control().isRunning(), "the key did not start the draw");
        press(key);
        QVERIFY(!control().isRunning());
        control().spinTick();
        QCOMPARE(winsRecorded(), 1.0);
        QCOMPARE(QApplication::focusWidget(), target);
        if (where == QLatin1String("中奖记录 button")) {
            // Not taken by the focused 撤销最后一次: no question was asked.
            QVERIFY(m_messages->requests().isEmpty());
        }

        // B blacks the stage out and back from there too.
        press(Qt::Key_B);
        QVERIFY(m_stage->clickerKeys().isBlanked());
        press(Qt::Key_Period);
        QVERIFY(!m_stage->clickerKeys().isBlanked());
    }

    // A text field of those windows keeps its keys: a reason or a name is typed there.
    void aTextFieldKeepsItsKeys() {
        auto* field = new QLineEdit(controlWindow());
        field->show();
        QVERIFY(focusOn(field));
        for (int key :
             {int(Qt::Key_PageDown), int(Qt::Key_B), int(Qt::Key_Space), int(Qt::Key_Return)}) {
            press(key);
        }
        QCOMPARE(field->text(), QStringLiteral("b "));
        QVERIFY(!control().isRunning());
        QVERIFY(!m_stage->clickerKeys().isBlanked());
    }
};

QTEST_MAIN(RemoteKeysTest)
#include "remote_keys_test.moc"
