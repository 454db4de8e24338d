// A stand-in for the sound plug-in: its player writes every call it gets into its object name.
#include <QObject>
#include <QVariant>
#include <QtGlobal>

#include "framework/audio/sound_plugin.h"

namespace {

class RecordingPlayer : public QObject, public rotafor::services::SoundPlayer {
public:
    explicit RecordingPlayer(QObject* parent) : QObject(parent) {}

    void playMusic(const QString& path, int repeatCount) override {
        note(QStringLiteral("music %1 %2").arg(path).arg(repeatCount));
    }
    void playWinSound() override { note(QStringLiteral("win")); }
    void stopAll() override { note(QStringLiteral("stop")); }
    void connectToOutput() override { note(QStringLiteral("connect")); }
    // As a machine without a sound output when the test says so on the player's parent.
    bool lacksOutput() const override {
        return parent() != nullptr && parent()->property("recordingWithoutOutput").toBool();
    }

private:
    void note(const QString& call) {
        setObjectName(objectName().isEmpty() ? call : objectName() + QLatin1Char(';') + call);
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT rotafor::services::SoundPlayer* rotaforMakeSoundPlayer(
    QObject* parent, rotafor::services::ReportIgnoredFile /*report*/) {
    return new RecordingPlayer(parent);
}
