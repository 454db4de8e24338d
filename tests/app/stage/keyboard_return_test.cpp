// The stage takes the keyboard back when one of the program's windows closes.
#include "app/stage/keyboard_return.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

using namespace rotafor;

namespace {

// A slow window manager: the first `refusals` times the stage gets the keyboard, the manager
// puts it on a window of its own, which then goes, leaving the keyboard with no window of the
// program (as openbox does with a window it has not yet taken on after a move to another
// screen).
class SlowWindowManager : public QObject {
public:
    SlowWindowManager(QWidget& stage, int refusals) : m_stage(stage), m_refusals(refusals) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now != nullptr && now == m_own) {
                QTimer::singleShot(0, this, [this] { delete m_own.data(); });
            } else if (now != nullptr && now == m_stage.windowHandle() && m_refusals > 0) {
                --m_refusals;
                QTimer::singleShot(0, this, [this] { takeTheKeyboard(); });
            }
        });
    }
    ~SlowWindowManager() override { delete m_own.data(); }
    // Takes the keyboard to a window of its own, which then goes.
    void takeTheKeyboard() {
        m_own = new QWindow;
        m_own->setObjectName(QStringLiteral("window manager"));
        m_own->show();
        m_own->requestActivate();
    }
    int refusalsLeft() const { return m_refusals; }

private:
    QWidget& m_stage;
    int m_refusals;
    QPointer<QWindow> m_own;
};

}  // namespace

class KeyboardReturnTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_stage;
    QPushButton* m_drawButton = nullptr;

    // Shows `window` and waits until it has the keyboard.
    static bool activate(QWidget& window) {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    bool stageHasKeyboard() const {
        return QGuiApplication::focusWindow() == m_stage->windowHandle() &&
               QApplication::focusWidget() == m_drawButton;
    }

private slots:
    void init() {
        m_stage = std::make_unique<QWidget>();
        m_stage->setObjectName(QStringLiteral("stage"));
        auto* layout = new QVBoxLayout(m_stage.get());
        layout->addWidget(new QPushButton(QStringLiteral("other"), m_stage.get()));
        m_drawButton = new QPushButton(QStringLiteral("开始"), m_stage.get());
        layout->addWidget(m_drawButton);
        new KeyboardReturn(m_stage.get(), m_drawButton);
        QVERIFY(activate(*m_stage));
    }
    void cleanup() { m_stage.reset(); }

    void comesBackWhenAWindowCloses_data() {
        QTest::addColumn<bool>("destroyed");
        QTest::addColumn<bool>("modal");
        // A message box ends its exec and is destroyed while it has the focus: the focus
        // goes with it, and no focusWindowChanged tells of it.
        QTest::newRow("modal box destroyed while focused") << true << true;
        QTest::newRow("modal window hidden") << false << true;
        QTest::newRow("window destroyed while focused") << true << false;
        QTest::newRow("window hidden") << false << false;
    }
    void comesBackWhenAWindowCloses() {
        QFETCH(bool, destroyed);
        QFETCH(bool, modal);
        auto* dialog = new QDialog;
        dialog->setModal(modal);
        QVERIFY(activate(*dialog));
        QVERIFY(!stageHasKeyboard());
        if (destroyed) {
            delete dialog;
        } else {
            dialog->hide();
        }
        QTRY_VERIFY_WITH_TIMEOUT(stageHasKeyboard(), 3000);
        if (!destroyed) {
            delete dialog;
        }
    }

    // Moved to another screen, the stage is mapped again; a window manager that refuses the
    // first requests for the keyboard gets asked again until the stage has it.
    void comesBackAfterAMoveWhenTheFirstRequestsAreRefused() {
        m_stage->hide();
        SlowWindowManager manager(*m_stage, 0);
        manager.takeTheKeyboard();
        QTRY_VERIFY(QGuiApplication::focusWindow() == nullptr);
        // The stage's own activation when it is shown, then two requests of the program.
        SlowWindowManager slow(*m_stage, 3);
        m_stage->show();
        QTRY_VERIFY_WITH_TIMEOUT(stageHasKeyboard(), 3000);
        QCOMPARE(slow.refusalsLeft(), 0);
    }

    // Another window of the program that stays open keeps the keyboard it was given.
    void anOpenWindowKeepsTheKeyboard() {
        QWidget other;
        QVERIFY(activate(other));
        QDialog closing;
        QVERIFY(activate(closing));
        closing.hide();
        QVERIFY(activate(other));
        QTest::qWait(400);
        QCOMPARE(QGuiApplication::focusWindow(), other.windowHandle());
    }

    // While a modal window is still open (a settings window behind its message box) the
    // keyboard stays with the program's windows.
    void notWhileAModalWindowIsOpen() {
        QDialog behind;
        behind.setModal(true);
        QVERIFY(activate(behind));
        QDialog box;
        QVERIFY(activate(box));
        box.hide();
        QTest::qWait(400);
        QVERIFY(QGuiApplication::focusWindow() != m_stage->windowHandle());
        behind.hide();
        QTRY_VERIFY_WITH_TIMEOUT(stageHasKeyboard(), 3000);
    }
};

QTEST_MAIN(KeyboardReturnTest)
#include "keyboard_return_test.moc"
