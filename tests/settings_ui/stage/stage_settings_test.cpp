// The settings that live on the stage: the other-settings panel, titles, fonts, background,
// music and the prize picture pickers.
#include <csignal>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <sys/resource.h>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/scoped_hooks.h"
#include "framework/files/files.h"
#include "framework/widgets/interval_timer.h"
#include "framework/widgets/picture_box.h"
#include "framework/widgets/shape_box.h"
#include "framework/widgets/transparent_label.h"
#include "support/data_folder.h"
#include "support/window_checks.h"

using namespace rotafor;

// Each test runs against a fresh data folder and a StageWindow built on it, with message boxes,
// input boxes and common dialogs routed to hooks. A test sets m_inputAnswer or m_dialogAnswer,
// triggers a menu item or clicks, then inspects the recorded requests, the widgets and the
// settings file.
class StageSettingsTest : public QObject {
    Q_OBJECT

private:
    // Emplaced in init and reset in cleanup, so every test starts from the one key written in init
    // unless it rewrites the file and calls restart.
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    std::optional<services::ScopedInputBoxHook> m_inputs;
    std::optional<services::ScopedCommonDialogHook> m_dialogs;
    // What each input box returns; an empty optional stands for a cancelled box, which is the
    // default after init.
    std::optional<QString> m_inputAnswer;
    // Receives each common dialog, may read or change its fields such as the file name, and
    // returns whether it was confirmed; init makes it cancel.
    std::function<bool(services::CommonDialog&)> m_dialogAnswer;
    // Held by pointer so restart can replace the window on the same folder, which shows what the
    // stored settings bring back.
    std::unique_ptr<StageWindow> m_stage;

    const StageComponents& components() const { return m_stage->components(); }
    const SettingsPanel& panel() const { return components().panel; }
    // Tests treat an empty result as a key that was never written.
    QString stored(const settings::Key& key) const {
        return QString::fromStdString(m_stage->settings().read(key));
    }
    void trigger(const char* caption) {
        m_stage->menu().item(QString::fromUtf8(caption))->trigger();
    }
    // The new window is built before the assignment deletes the old one.
    void restart() { m_stage = std::make_unique<StageWindow>(m_data->path()); }
    const QList<services::MessageBoxRequest>& messages() const { return m_messages->requests(); }
    const QList<services::InputBoxRequest>& inputs() const { return m_inputs->requests(); }

private slots:
    // The hooks are installed before restart builds the window, so boxes raised from then on go to
    // them.
    void init() {
        m_data.emplace();
        // The wheel's designed place, stored: the stage keeps its designed layout, where a first
        // start would lay it out for the screen.
        m_data->writeSettings(QStringLiteral("[zbt]\r\n外形框1顶边=160\r\n"));
        // Both answers are reset here so none leaks from one test into the next.
        m_inputAnswer.reset();
        m_dialogAnswer = [](services::CommonDialog&) {
            return false;
        };
        m_messages.emplace();
        // The lambdas read the members when called, so a test can change the answer after init
        // without replacing the hook.
        m_inputs.emplace([this](const services::InputBoxRequest&) { return m_inputAnswer; });
        m_dialogs.emplace(
            [this](services::CommonDialog& dialog) { return m_dialogAnswer(dialog); });
        restart();
    }
    // The window goes first, while the hooks and data folder it was built with still exist; the
    // rest follow in reverse order of init.
    void cleanup() {
        m_stage.reset();
        m_dialogs.reset();
        m_inputs.reset();
        m_messages.reset();
        m_data.reset();
    }

    void panelStopsTheFocusKeeperWhileShown() {
        // The focus keeper's period drops to 0 while the other-settings panel is up and returns to
        // 200 once the panel hides.
        QCOMPARE(components().focusKeeper->period(), 200);
        trigger("其它设置");
        QVERIFY(panel().frame->isVisibleTo(m_stage.get()));
        QCOMPARE(components().focusKeeper->period(), 0);
        panel().speed->setText(QStringLiteral("55"));
        // Closing with the mark hides the panel but keeps the unsaved text in the field for the
        // next opening.
        QTest::mouseClick(panel().closeMark, Qt::LeftButton);
        QVERIFY(panel().frame->isHidden());
        QCOMPARE(components().focusKeeper->period(), 200);
        QCOMPARE(stored(settings::keys::kSpeed), QString());  // closing saves nothing
        QCOMPARE(panel().speed->text(), QStringLiteral("55"));
    }

    void saveWritesInOrderAndAppliesTheSizes() {
        trigger("其它设置");
        panel().winnerWidth->setText(QStringLiteral("320"));
        panel().winnerHeight->setText(QStringLiteral("240"));
        panel().speed->setText(QStringLiteral("25"));
        panel().disableEffects->setChecked(true);
        panel().autoStop->setText(QStringLiteral("4"));
        panel().wheelSize->setText(QStringLiteral("3"));
        panel().showWinnerName->setChecked(true);
        panel().save->click();
        // The file gets every panel key in a fixed order, not the order typed (height comes before
        // width here). Keys left untouched, such as 禁用指定结果, are written too. Checkboxes are
        // written as 真 or 假, and the key from init stays first.
        QCOMPARE(
            m_data->settingsText(),
            QStringLiteral(
                "[zbt]\r\n外形框1顶边=160\r\n界面大小=全屏\r\n奖品图片高=240\r\n奖品图片宽=320\r\n"
                "滚动速度=25\r\n禁用特效=真\r\n自动停止=4\r\n计次=3\r\n显示中奖名称="
                "真\r\n禁用指定结果=假\r\n"));
        QCOMPARE(components().winner->size(), QSize(320, 240));
        QVERIFY(panel().frame->isHidden());
        QCOMPARE(components().focusKeeper->period(), 200);
        QCOMPARE(components().wheel->size(), QSize(532, 532));
        QCOMPARE(components().startLabel->geometry(), QRect(201, 194, 126, 148));
        QVERIFY(messages().isEmpty());

        // A later save with 2 gives two steps from the reset layout, not five.
        components().startLabel->move(0, 0);
        trigger("转盘放大");
        panel().wheelSize->setText(QStringLiteral("2"));
        panel().save->click();
        // The wheel comes out at 484, smaller than the 532 it had at size 3, so the steps were not
        // added to the layout left by the first save.
        QCOMPARE(components().wheel->size(), QSize(484, 484));
        QCOMPARE(components().prizeSlots[0]->geometry(), QRect(125, 66, 105, 62));
        QCOMPARE(components().startLabel->geometry(), QRect(183, 177, 115, 135));
        QCOMPARE(components().startLabel->font().pointSize(), 33);
        // The wheel's mask keeps the corner point out of its shape at this size too.
        QVERIFY(!components().wheel->mask().contains(QPoint(3, 3)));
    }

    // Beside the speed the panel says that 0 or less keeps the wheel still; a speed slower
    // than a step a second is refused with the reason, nothing saved and the panel kept open.
    void speedSlowerThanAStepASecondIsRefused_data() {
        // taken says whether save accepts the text; the limit is 1000, so 1000 passes and 1001 is
        // refused.
        QTest::addColumn<QString>("speed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the slowest taken") << "1000" << true;
        QTest::newRow("design") << "30" << true;
        QTest::newRow("0 keeps the wheel still") << "0" << true;
        QTest::newRow("negative") << "-5" << true;
        QTest::newRow("just slower") << "1001" << false;
        QTest::newRow("a minute a step") << "60000" << false;
        // 1e400 is beyond a double's range and is expected to be refused like any other too-slow
        // speed.
        QTest::newRow("huge") << "1e400" << false;
    }
    void speedSlowerThanAStepASecondIsRefused() {
        QFETCH(QString, speed);
        QFETCH(bool, taken);
        // The hint is looked up by object name. It must mention 0 and 不转, and once the panel
        // shows, its bottom-right corner must fall inside the panel frame.
        auto* hint = m_stage->findChild<QLabel*>(QStringLiteral("标签_滚动速度说明"));
        QVERIFY(hint != nullptr);
        QVERIFY(hint->text().contains(QStringLiteral("0")));
        QVERIFY(hint->text().contains(QStringLiteral("不转")));
        trigger("其它设置");
        QVERIFY(panel().frame->geometry().contains(
            hint->mapTo(m_stage.get(), hint->rect().bottomRight())));
        const QString before = m_data->settingsText();
        panel().speed->setText(speed);
        panel().save->click();
        // An accepted speed is stored exactly as typed, 0 and -5 included, and the panel closes.
        if (taken) {
            QVERIFY(messages().isEmpty());
            QCOMPARE(stored(settings::keys::kSpeed), speed);
            QVERIFY(panel().frame->isHidden());
            return;
        }
        // A refusal gives one message naming the limit and the typed text. It leaves the file
        // unchanged byte for byte and keeps the panel open with the text for mending.
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].text.contains(QStringLiteral("1000")));
        QVERIFY(messages()[0].text.contains(speed));
        QCOMPARE(m_data->settingsText(), before);
        QVERIFY(panel().frame->isVisibleTo(m_stage.get()));
        QCOMPARE(panel().speed->text(), speed);
    }

    // Save is clicked without opening the panel. The applied sizes are clamped: width -50 becomes
    // 0, height 99999999 becomes the primary screen's height, and a wheel size of 1e9 leaves the
    // wheel within 2160 wide. The stored text keeps 99999999 as typed.
    void saveKeepsAbsurdValuesFromBreakingTheStage() {
        panel().winnerWidth->setText(QStringLiteral("-50"));
        panel().winnerHeight->setText(QStringLiteral("99999999"));
        panel().wheelSize->setText(QStringLiteral("1e9"));
        panel().save->click();
        QCOMPARE(components().winner->width(), 0);
        QCOMPARE(components().winner->height(), QGuiApplication::primaryScreen()->size().height());
        QVERIFY(components().wheel->width() <= 2160);
        QCOMPARE(stored(settings::keys::kWinnerHeight), QStringLiteral("99999999"));
    }

    void failedSaveIsReported() {
        QVERIFY(QDir(m_data->path()).removeRecursively());  // the data folder is gone
        panel().save->click();
        QCOMPARE(messages().size(), 1);
        // The helper returns an empty text when the message carries the expected heading and
        // reason; otherwise its text explains the mismatch and is printed.
        const QString problem = testing::writeFailureProblem(
            messages()[0], QStringLiteral("设置未能保存！"), QStringLiteral("数据文件夹不存在"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // On a nearly full disk a save changes no key: the file is replaced once or not at all.
    void saveThatDoesNotFitChangesNoKey() {
        const QString path = QString::fromStdString(m_stage->settings().settingsPath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        panel().winnerHeight->setText(QStringLiteral("240"));
        panel().winnerWidth->setText(QStringLiteral("320"));
        panel().speed->setText(QStringLiteral("25"));

        // RLIMIT_FSIZE caps the size any file written by this process may reach. Writing past it
        // raises SIGXFSZ.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the
        // test process; the old handler is kept for restoring.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nearlyFull = saved;
        // A save writes every panel key, far more than these 8 bytes hold, so the limit is hit
        // partway through.
        nearlyFull.rlim_cur = static_cast<rlim_t>(before.size()) + 8;  // room for one key
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &nearlyFull), 0);
        panel().save->click();
        // Limit and handler are restored right after the click and before any QCOMPARE. A failing
        // comparison returns from the test and would leave them in force for the tests after it.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].text.startsWith(QStringLiteral("设置未能保存！")));
    }

    void emptyTitleIsStoredAsTheMarkerAndComesBackEmpty() {
        // An empty string, not an empty optional, so the box counts as confirmed with nothing in
        // it.
        m_inputAnswer = QString();
        trigger("主标题");
        QCOMPARE(inputs().size(), 1);
        QCOMPARE(inputs()[0].prompt, QStringLiteral("请输入主标题"));
        QCOMPARE(inputs()[0].caption, QStringLiteral("请输入主标题"));
        QCOMPARE(inputs()[0].initialText, QStringLiteral("某大卖场周年店庆购物有奖活动"));
        QCOMPARE(components().mainTitle->text(), QString());
        // Emptied titles are stored as U+3000, the ideographic space, because a missing key brings
        // back the designed title, as the never-set rows of the next test show.
        QCOMPARE(stored(settings::keys::kMainTitle), QStringLiteral("\u3000"));
        // After restart the marker is read back as an empty title, and the next box starts empty.
        restart();
        QCOMPARE(components().mainTitle->text(), QString());
        trigger("主标题");
        QCOMPARE(inputs().last().initialText, QString());
    }

    // The box starts at the title on show, so that 确定 (or a stray Return) keeps it on show.
    void titleBoxStartsAtTheTitleOnShow_data() {
        QTest::addColumn<bool>("mainTitle");
        QTest::addColumn<QString>("storedTitle");  // empty: the key is missing
        QTest::addColumn<QString>("shown");
        QTest::newRow("main, never set") << true << QString() << "某大卖场周年店庆购物有奖活动";
        QTest::newRow("main, set") << true << "新春 抽奖 大会"
                                   << "新春 抽奖 大会";
        QTest::newRow("main, emptied") << true << "\u3000"
                                       << "";
        QTest::newRow("subtitle, never set") << false << QString() << "--- 现场抽奖仪式 ---";
        QTest::newRow("subtitle, emptied") << false << "\u3000"
                                           << "";
    }
    void titleBoxStartsAtTheTitleOnShow() {
        QFETCH(bool, mainTitle);
        QFETCH(QString, storedTitle);
        QFETCH(QString, shown);
        const QString key = mainTitle ? QStringLiteral("主标题") : QStringLiteral("副标题");
        // A null storedTitle keeps init's file, where the title key is missing; otherwise the file
        // is rewritten with the key and the window rebuilt to read it.
        if (!storedTitle.isEmpty()) {
            m_data->writeSettings(
                QStringLiteral("[zbt]\r\n外形框1顶边=160\r\n%1=%2\r\n").arg(key, storedTitle));
            restart();
        }
        TransparentLabel* label = mainTitle ? components().mainTitle : components().subtitle;
        QCOMPARE(label->text(), shown);
        // 确定 on the box as it opened.
        m_inputs.emplace([](const services::InputBoxRequest& box) { return box.initialText; });
        trigger(mainTitle ? "主标题" : "副标题");
        QCOMPARE(inputs().size(), 1);
        QCOMPARE(inputs()[0].initialText, shown);
        // The label and, after restart, the stored value must both still show what was on show, so
        // an emptied title stays empty and a missing one keeps the design.
        QCOMPARE(label->text(), shown);
        restart();
        QCOMPARE((mainTitle ? components().mainTitle : components().subtitle)->text(), shown);
    }

    void cancelledTitleChangesNothing() {
        // init's input hook cancels: the box opened at the designed subtitle, and no key is
        // written.
        trigger("副标题");
        QCOMPARE(inputs().size(), 1);
        QCOMPARE(inputs()[0].initialText, QStringLiteral("--- 现场抽奖仪式 ---"));
        QCOMPARE(components().subtitle->text(), QStringLiteral("--- 现场抽奖仪式 ---"));
        QCOMPARE(stored(settings::keys::kSubtitle), QString());
    }

    // The settings file holds GBK: a title with other characters is refused, naming them, and
    // asked again with what was typed; cancelling then keeps the title as it was.
    void aTitleOutsideGbkIsRefusedAndAskedAgain_data() {
        QTest::addColumn<bool>("mended");  // else the second box is cancelled
        QTest::newRow("mended") << true;
        QTest::newRow("cancelled") << false;
    }
    void aTitleOutsideGbkIsRefusedAndAskedAgain() {
        QFETCH(bool, mended);
        const std::optional<QString> second =
            mended ? std::optional<QString>(QStringLiteral("年会 抽奖")) : std::nullopt;
        // Two characters that cannot be saved, one outside the Basic Multilingual Plane and
        // U+2603, amid text that can be saved; the message must name both in the order typed.
        const QString typed = QStringLiteral("年会 \U0001F389 抽奖\u2603");
        QList<std::optional<QString>> answers = {typed, second};
        // Answers are handed out in turn, the typed title first and then the second answer; any
        // further box would be cancelled.
        m_inputs.emplace([&answers](const services::InputBoxRequest&) {
            return answers.isEmpty() ? std::optional<QString>() : answers.takeFirst();
        });
        const QString shown = components().mainTitle->text();

        trigger("主标题");

        // The title is asked again exactly once, starting from what was typed, not from the title
        // on show.
        QCOMPARE(inputs().size(), 2);
        QCOMPARE(inputs()[1].initialText, typed);
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages()[0].text.startsWith(
                     QStringLiteral("主标题里有无法保存的字符：“\U0001F389”、“\u2603”。")),
                 qPrintable(messages()[0].text));
        // When mended, the label and the stored key take the new title; when cancelled, the label
        // keeps what it showed and no key is written.
        QCOMPARE(components().mainTitle->text(), second.value_or(shown));
        QCOMPARE(stored(settings::keys::kMainTitle), second.value_or(QString()));
    }

    void cancelledFontDialogStillStoresTheFontAndResizesTheLabel() {
        // init's dialog answer cancels, yet the current name, size and colour are all written and
        // the label is resized.
        trigger("主标题字体");
        QCOMPARE(stored(settings::keys::kMainTitleFont), QStringLiteral("宋体"));
        QCOMPARE(stored(settings::keys::kMainTitleFontSize), QStringLiteral("50"));
        QCOMPARE(stored(settings::keys::kMainTitleColour), QStringLiteral("65535"));
        QCOMPARE(components().mainTitle->height(), 90);
    }

    // 确定 without a change keeps the title as it is, first for one title, then the other.
    void fontDialogStartsAtTheTitlesFontTheFirstTime() {
        QString nameAtOpening;
        int sizeAtOpening = 0;
        // Captures the font as the dialog opens and confirms it unchanged.
        m_dialogAnswer = [&](services::CommonDialog& dialog) {
            nameAtOpening = dialog.fontName();
            sizeAtOpening = dialog.fontSize();
            return true;
        };
        const QFont before = components().mainTitle->font();
        trigger("主标题字体");
        QCOMPARE(nameAtOpening, before.family());
        QCOMPARE(sizeAtOpening, 50);
        QCOMPARE(components().mainTitle->font().pointSize(), 50);
        QCOMPARE(stored(settings::keys::kMainTitleFontSize), QStringLiteral("50"));
        QCOMPARE(components().mainTitle->height(), 90);
    }

    // On a large stage 适应屏幕 chooses more than the four designed steps; the panel's hint
    // names them.
    void wheelSizeHintCoversWhatFittingChooses() {
        // The stage is resized before the panel opens, so the hint and 适应屏幕 both go by 1920 by
        // 1080.
        m_stage->resize(1920, 1080);
        trigger("其它设置");
        const QString hint = components().panel.wheelSizeLabel->text();
        // The hint's range is "0-N"; N must equal the count 适应屏幕 puts into the wheel size field,
        // and that count must exceed 4.
        const QRegularExpressionMatch most =
            QRegularExpression(QStringLiteral("0-(\\d+)")).match(hint);
        QVERIFY2(most.hasMatch(), qPrintable(hint));
        trigger("适应屏幕");
        const int fitted = components().panel.wheelSize->text().toInt();
        QVERIFY(fitted > 4);
        QCOMPARE(most.captured(1).toInt(), fitted);
    }

    void confirmedFontIsAppliedAndOnlyNameSizeColourSurvive() {
        // Bold off, italic on and colour 255 are applied at once. After restart only name, size
        // and colour come back; bold and italic return to the design.
        m_dialogAnswer = [](services::CommonDialog& dialog) {
            dialog.setFontName(QStringLiteral("隶书"));
            dialog.setFontSize(36);
            dialog.setBold(false);
            dialog.setItalic(true);
            dialog.setColour(255);
            return true;
        };
        trigger("副标题字体");
        TransparentLabel* title = components().subtitle;
        QCOMPARE(title->font().family(), QStringLiteral("隶书"));
        QCOMPARE(title->font().pointSize(), 36);
        QVERIFY(title->font().italic());
        QVERIFY(!title->font().bold());
        // Colour numbers keep red in the lowest byte, so 255 is pure red.
        QCOMPARE(title->textColor(), QColor(255, 0, 0));
        QCOMPARE(title->height(), 64);
        QCOMPARE(stored(settings::keys::kSubtitleColour), QStringLiteral("255"));
        restart();
        QCOMPARE(components().subtitle->font().family(), QStringLiteral("隶书"));
        QCOMPARE(components().subtitle->font().pointSize(), 36);
        QVERIFY(components().subtitle->font().bold());  // as designed
        QVERIFY(!components().subtitle->font().italic());
    }

    // Confirming the font and then the colour dialog unchanged keeps the title's colour: the
    // colour dialog starts at it, not at black.
    void colourDialogStartsAtTheTitlesColour_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("mainTitle");
        QTest::newRow("main title") << QStringLiteral("主标题字体") << true;
        QTest::newRow("subtitle") << QStringLiteral("副标题字体") << false;
    }
    void colourDialogStartsAtTheTitlesColour() {
        QFETCH(QString, caption);
        QFETCH(bool, mainTitle);
        TransparentLabel* title = mainTitle ? components().mainTitle : components().subtitle;
        // Packed with red lowest: red 0x12, green 0x34 and blue 0x56 give 0x563412, the number
        // expected both at opening and in the stored key.
        title->setTextColor(QColor(0x12, 0x34, 0x56));
        int colourAtOpening = -1;
        m_dialogAnswer = [&](services::CommonDialog& dialog) {
            colourAtOpening = dialog.colour();
            // Changing only the font name confirms the dialog while leaving the colour as it
            // opened.
            dialog.setFontName(QStringLiteral("隶书"));
            return true;
        };
        m_stage->menu().item(caption)->trigger();
        QCOMPARE(colourAtOpening, 0x563412);
        QCOMPARE(title->textColor(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(
            stored(mainTitle ? settings::keys::kMainTitleColour : settings::keys::kSubtitleColour),
            QString::number(0x563412));
    }

    // The stage's one file dialog serves three purposes; each has its own filter and opens
    // in the folder it last chose from, with no file of another purpose pre-selected.
    void eachFileDialogKeepsItsFilterAndFolder() {
        QDir(m_data->path()).mkpath(QStringLiteral("pictures"));
        QDir(m_data->path()).mkpath(QStringLiteral("music"));
        QDir(m_data->path()).mkpath(QStringLiteral("prizes"));
        const QString picture = m_data->filePath("pictures/back.jpg");
        const QString song = m_data->filePath("music/song.mp3");
        const QString prize = m_data->filePath("prizes/cup.jpg");
        m_data->writeFile(QStringLiteral("pictures/back.jpg"), "\xFF\xD8 back");
        m_data->writeFile(QStringLiteral("music/song.mp3"), "ID3 song");
        m_data->writeFile(QStringLiteral("prizes/cup.jpg"), "\xFF\xD8 cup");
        struct Opening {
            QString filter;
            QString folder;
            QString preselected;
        };
        QList<Opening> openings;
        QString answer;
        // Records each opening's filter, starting folder and preselected name, then confirms with
        // answer.
        m_dialogAnswer = [&](services::CommonDialog& dialog) {
            openings.append({dialog.filter(), dialog.initialDirectory(), dialog.fileName()});
            dialog.setFileName(answer);
            return true;
        };
        // Sets the file to answer with, opens the dialog one way and returns that opening's
        // record.
        auto pick = [&](const QString& chosen, const std::function<void()>& how) {
            answer = chosen;
            how();
            return openings.constLast();
        };
        auto background = [this] {
            trigger("更换背景图");
        };
        auto music = [this] {
            trigger("更换背景音乐");
        };
        // A double click on the first prize slot opens the prize picture picker.
        auto prizeSlot = [this] {
            QTest::mouseDClick(components().prizeSlots[0], Qt::LeftButton);
        };
        const QString jpeg = QStringLiteral("图形文件(*.jpg)|*.jpg");
        const QString mp3 = QStringLiteral("音乐文件(*.mp3)|*.mp3");

        // First round: a purpose that has not chosen yet opens with no folder and no name, even
        // right after another purpose chose a file.
        Opening first = pick(picture, background);
        QCOMPARE(first.filter, jpeg);
        Opening second = pick(song, music);
        QCOMPARE(second.filter, mp3);
        QCOMPARE(second.preselected, QString());  // not the picture just chosen
        QVERIFY(second.folder.isEmpty());
        Opening third = pick(prize, prizeSlot);
        QCOMPARE(third.filter, jpeg);
        QCOMPARE(third.preselected, QString());
        QVERIFY(third.folder.isEmpty());

        // Second round: each purpose opens in the folder of its own last choice.
        QCOMPARE(pick(picture, background).folder, m_data->filePath("pictures"));
        const Opening musicAgain = pick(song, music);
        QCOMPARE(musicAgain.folder, m_data->filePath("music"));
        QCOMPARE(musicAgain.filter, mp3);
        QCOMPARE(musicAgain.preselected, QString());
        QCOMPARE(pick(prize, prizeSlot).folder, m_data->filePath("prizes"));
        // The chosen song is copied to wav/bjyy.mp3 in the data folder.
        QCOMPARE(services::readFile(m_data->filePath("wav/bjyy.mp3")), QByteArray("ID3 song"));
    }

    void backgroundPictureIsCopiedShownAndRemoved() {
        const QString source = m_data->filePath("chosen.jpg");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // QImage::save returns false when it cannot write the file, so the test stops here rather
        // than at later, less telling checks.
        QVERIFY(picture.save(source, "JPG"));
        // Confirms only the picture dialog; any other dialog is cancelled.
        m_dialogAnswer = [source](services::CommonDialog& dialog) {
            if (dialog.filter() != QStringLiteral("图形文件(*.jpg)|*.jpg")) {
                return false;
            }
            dialog.setFileName(source);
            return true;
        };
        components().winner->show();
        trigger("更换背景图");
        // The chosen picture is copied as 底图.jpg, the stage holds its bytes, and the winner
        // picture is hidden.
        QVERIFY(QFile::exists(m_data->filePath(QStringLiteral("底图.jpg"))));
        QCOMPARE(m_stage->backgroundPicture(), services::readFile(source));
        QVERIFY(components().winner->isHidden());

        // 取消背景图 deletes the copy and clears the picture.
        trigger("取消背景图");
        QVERIFY(!QFile::exists(m_data->filePath(QStringLiteral("底图.jpg"))));
        QVERIFY(m_stage->backgroundPicture().isEmpty());
    }

    void musicFileIsCopiedAndTheSwitchIsStored() {
        const QString source = m_data->filePath("song.mp3");
        m_data->writeFile(QStringLiteral("song.mp3"), "ID3 not really music");
        // The name is set either way, but only the dialog with the mp3 filter is confirmed.
        m_dialogAnswer = [source](services::CommonDialog& dialog) {
            dialog.setFileName(source);
            return dialog.filter() == QStringLiteral("音乐文件(*.mp3)|*.mp3");
        };
        trigger("更换背景音乐");
        QCOMPARE(services::readFile(m_data->filePath("wav/bjyy.mp3")),
                 QByteArray("ID3 not really music"));

        // The two items work as a checked pair: each stores 真 or 假 under the music key, checks
        // itself and unchecks the other.
        trigger("禁用背景音乐");
        QCOMPARE(stored(settings::keys::kMusic), QStringLiteral("假"));
        QVERIFY(!m_stage->menu().item(QStringLiteral("启用背景音乐"))->isChecked());
        QVERIFY(m_stage->menu().item(QStringLiteral("禁用背景音乐"))->isChecked());
        trigger("启用背景音乐");
        QCOMPARE(stored(settings::keys::kMusic), QStringLiteral("真"));
        QVERIFY(m_stage->menu().item(QStringLiteral("启用背景音乐"))->isChecked());
        QVERIFY(!m_stage->menu().item(QStringLiteral("禁用背景音乐"))->isChecked());
    }

    void cancelledBackgroundDialogStillHidesTheWinner() {
        // init's answer cancels the one dialog, yet the winner is hidden anyway, and no picture is
        // copied or shown.
        components().winner->show();
        trigger("更换背景图");
        QCOMPARE(m_dialogs->openings().size(), 1);
        QVERIFY(components().winner->isHidden());
        QVERIFY(!QFile::exists(m_data->filePath(QStringLiteral("底图.jpg"))));
        QVERIFY(m_stage->backgroundPicture().isEmpty());
    }

    // After a draw the winner's slot shows the picture held for it; a picker opened and
    // cancelled forgets that picture all the same, so the next start leaves the slot blank.
    void cancelledPickerStillForgetsTheHeldPicture() {
        // The settings are replaced whole: lx is set, and the wheel's stored place from init is
        // gone. The picture for slot 3 waits in 奖品图片/3.jpg.
        m_data->writeSettings("[zbt]\r\nlx=真\r\n");
        m_data->writeFile(QStringLiteral("奖品图片/3.jpg"), "picture of slot 3");
        restart();
        panel().disableEffects->setChecked(true);
        // Only the third table entry is set, and the draw is expected at slot 3, shown by
        // prizeSlots[2]: slots count from 1, indexes from 0.
        m_stage->prizeDraw().setTable({0, 0, 1, 0, 0, 0, 0, 0});
        DrawControl& control = m_stage->drawControl();
        control.startRequest();
        control.stopRequest();
        control.spinTick();
        QCOMPARE(control.currentSlot(), 3);
        QCOMPARE(components().prizeSlots[2]->picture(), QByteArray("picture of slot 3"));

        // A picker on another slot is opened and cancelled; that alone drops the held picture.
        QTest::mouseDClick(components().prizeSlots[5], Qt::LeftButton);
        QCOMPARE(m_dialogs->openings().size(), 1);
        control.endShow();  // Esc: the win's quiet second is over
        // At this start, slot 3 would show the held picture again if it were still held.
        control.startRequest();
        QCOMPARE(components().prizeSlots[2]->picture(), QByteArray());
    }

    void doubleClickReplacesThePrizePicture() {
        const QString source = m_data->filePath("prize.jpg");
        m_data->writeFile(QStringLiteral("prize.jpg"), "\xFF\xD8 a prize");
        int dialogs = 0;
        m_dialogAnswer = [&](services::CommonDialog& dialog) {
            ++dialogs;
            dialog.setFileName(source);
            return dialogs == 1;  // the second time the operator cancels
        };
        // prizeSlots[3] is slot 4, so the copy goes to 奖品图片/4.jpg and the slot shows its bytes at
        // once.
        QTest::mouseDClick(components().prizeSlots[3], Qt::LeftButton);
        QCOMPARE(dialogs, 1);
        QCOMPARE(services::readFile(m_data->filePath(QStringLiteral("奖品图片/4.jpg"))),
                 QByteArray("\xFF\xD8 a prize"));
        QCOMPARE(components().prizeSlots[3]->picture(), QByteArray("\xFF\xD8 a prize"));

        // Cancelled on prizeSlots[6], slot 7: no 7.jpg is written.
        QTest::mouseDClick(components().prizeSlots[6], Qt::LeftButton);
        QCOMPARE(dialogs, 2);
        QVERIFY(!QFile::exists(m_data->filePath(QStringLiteral("奖品图片/7.jpg"))));
    }
};

QTEST_MAIN(StageSettingsTest)
#include "stage_settings_test.moc"
