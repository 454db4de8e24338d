// make_resources OUTPUT_DIR [--preview DIR]
// Writes Rotafor's built-in pictures and win sound under OUTPUT_DIR (wheel/,
// prizes/, icons/ with the hicolor program icons, sound/); with --preview also PNGs of each wheel
// style as the stage shows it.

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include "app_icon.h"
#include "panel_icon.h"
#include "picture_output.h"
#include "prize_card.h"
#include "wav_file.h"
#include "wheel_painter.h"
#include "wheel_palettes.h"
#include "wheel_preview.h"
#include "win_sound.h"

namespace {

using namespace make_resources;

// Creates the parent folders first. A failed open or a short write is reported on stderr with the
// path and gives false.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
        return true;
    }
    QTextStream(stderr) << path << ": " << file.errorString() << '\n';
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);  // fonts need a GUI application
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws Rotafor's built-in pictures and win sound.");
    parser.addHelpOption();
    parser.addPositionalArgument("output", "Directory that receives the resources.");
    const QCommandLineOption previewOption("preview", "Also write wheel previews to <dir>.", "dir");
    parser.addOption(previewOption);
    parser.process(app);
    // showHelp ends the program with exit code 2.
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    const QDir output(parser.positionalArguments().front());

    // Failures are combined with &= so every resource is still written after one fails, and the
    // exit code is 1 at the end.
    bool ok = true;
    // The prize pictures are kept because each wheel preview is composed from them.
    std::vector<QImage> prizes;
    for (const PrizeCard& card : prizeCards()) {
        prizes.push_back(paintPrizeCard(card));
        ok &= writePicture(prizes.back(), output.filePath("prizes/" + card.fileName), "jpeg");
    }
    ok &= writePicture(paintPanelIcon(), output.filePath("icons/panel.jpg"), "jpeg");
    // One PNG per size goes to icons/hicolor/NxN/rotafor.png. paintAppIcon leaves out the rim
    // bulbs below 48 pixels.
    for (const int side : {16, 32, 48, 64, 128, 256, 512}) {
        ok &= writePicture(
            paintAppIcon(side),
            output.filePath(QStringLiteral("icons/hicolor/%1x%1/rotafor.png").arg(side)), "png",
            0);  // 0: smallest file
    }
    ok &= writeFile(output.filePath("sound/win.wav"), wavFileBytes(synthesiseWinSound()));
    for (const WheelPalette& palette : wheelPalettes()) {
        const QImage wheel = paintWheel(palette);
        ok &= writePicture(wheel, output.filePath("wheel/" + palette.fileName), "jpeg");
        if (parser.isSet(previewOption)) {
            // completeBaseName drops only the last suffix, so a palette file "x.jpg" gives
            // "x_preview.png".
            const QString name = QFileInfo(palette.fileName).completeBaseName() + "_preview.png";
            ok &= writePicture(composeWheelPreview(wheel, prizes, QStringLiteral("开始")),
                               QDir(parser.value(previewOption)).filePath(name), "png");
        }
    }
    return ok ? 0 : 1;
}
