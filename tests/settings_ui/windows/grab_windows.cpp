// Writes a picture of each settings window, as the program shows it, for a look by eye:
//   grab_settings_windows OUTPUT_FOLDER   (with QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>

#include "settings_ui/windows/password_window.h"
#include "settings_ui/windows/prize_settings_window.h"
#include "settings_ui/windows/results_window.h"
#include "window_test_support.h"

using namespace rotafor;

namespace {

// Showing the dialog before grabbing it lays it out, so the picture matches what appears on
// screen; the result is false when the PNG cannot be written to that path.
bool save(QDialog& window, const QString& path) {
    window.show();
    return window.grab().save(path);
}

}  // namespace

int main(int argc, char** argv) {
    // Requests for these two family names fall back to the named installed families; both
    // substitutions are set before the application and any window exist.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("隶书"), QStringLiteral("AR PL UKai CN"));
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    // A missing output folder gives exit code 2, which keeps it apart from 1, meaning a picture
    // failed to save.
    if (argc < 2) {
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    testing::DataFolder folder;
    // The windows read from the store, so the settings and results fixtures are copied in before
    // any window is built.
    folder.copyFixture(QStringLiteral("config.a"));
    folder.copyFixture(QStringLiteral("jieguo.a"));
    const auto pictures = testing::samplePictures();

    PrizeSettingsWindow prize(folder.store(), pictures, nullptr);
    ResultsWindow results(folder.store(), pictures);
    PasswordWindow password(folder.store(), pictures, nullptr);
    // Filling the password field means the password window's picture shows a typed entry.
    password.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(testing::kFixturePassword);
    // The && chain stops at the first failed save, so no later picture is written after one fails.
    const bool saved = save(prize, out.filePath(QStringLiteral("prize_settings_window.png"))) &&
                       save(results, out.filePath(QStringLiteral("results_window.png"))) &&
                       save(password, out.filePath(QStringLiteral("password_window.png")));
    return saved ? 0 : 1;
}
