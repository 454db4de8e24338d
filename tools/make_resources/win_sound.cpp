/*
 * Synthesises the win jingle as 1.6 s of 44.1 kHz stereo PCM. Four bell notes start 0.1 s apart;
 * each is panned and summed into left and right buffers. The last 0.3 s then fades out, and the
 * result is scaled so its loudest sample reaches 85% of full scale.
 */
#include "win_sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace make_resources {

namespace {

constexpr int kSampleRate = 44100;
constexpr double kDurationSeconds = 1.6;
constexpr double kFadeSeconds = 0.3;
constexpr double kAttackSeconds = 0.004;
constexpr double kPeakLevel = 0.85;  // of full scale, leaving headroom

struct BellNote {
    double frequency;
    double onsetSeconds;
    double pan;  // -1 left … +1 right
    double gain;
};

constexpr std::array<BellNote, 4> kArpeggio{{
    {1046.50, 0.00, -0.35, 0.80},
    {1318.51, 0.10, -0.12, 0.80},
    {1567.98, 0.20, 0.12, 0.85},
    {2093.00, 0.30, 0.35, 1.00},
}};

// Bell partials: slightly stretched overtones, the higher ones dying away sooner.
struct Partial {
    double ratio;
    double amplitude;
    double decaySeconds;
};

constexpr std::array<Partial, 5> kBellPartials{{
    {1.0, 1.00, 0.70},
    {2.0, 0.45, 0.40},
    {3.01, 0.22, 0.25},
    {4.17, 0.12, 0.16},
    {5.43, 0.06, 0.10},
}};

// Each partial is a sine at frequency × ratio with its own exponential decay. The sum is ramped up
// linearly over the first 4 ms (about 176 samples) so the note does not start with a click.
double bellTone(double frequency, double time) {
    const double attack = std::min(1.0, time / kAttackSeconds);
    double value = 0.0;
    for (const Partial& partial : kBellPartials) {
        value += partial.amplitude * std::exp(-time / partial.decaySeconds) *
                 std::sin(2.0 * std::numbers::pi * frequency * partial.ratio * time);
    }
    return attack * value;
}

}  // namespace

PcmSound synthesiseWinSound() {
    const auto frames = static_cast<std::size_t>(kSampleRate * kDurationSeconds);
    std::vector<double> left(frames, 0.0);
    std::vector<double> right(frames, 0.0);
    for (const BellNote& note : kArpeggio) {
        // Equal-power panning.
        const double angle = (note.pan + 1.0) * std::numbers::pi / 4.0;
        const double leftGain = note.gain * std::cos(angle);
        const double rightGain = note.gain * std::sin(angle);
        // Onsets of 0, 0.1, 0.2 and 0.3 s start at frames 0, 4410, 8820 and 13230; each note then
        // rings to the end of the 70560 frames.
        const auto onset = static_cast<std::size_t>(note.onsetSeconds * kSampleRate);
        for (std::size_t frame = onset; frame < frames; ++frame) {
            const double tone =
                bellTone(note.frequency, static_cast<double>(frame - onset) / kSampleRate);
            left[frame] += leftGain * tone;
            right[frame] += rightGain * tone;
        }
    }

    const auto fadeFrames = static_cast<std::size_t>(kFadeSeconds * kSampleRate);
    // The fade covers the last 13230 frames. remaining goes from 1 to 0, and the raised cosine
    // takes the gain from 1 down to exactly 0 on the final frame.
    for (std::size_t frame = frames - fadeFrames; frame < frames; ++frame) {
        const double remaining = static_cast<double>(frames - 1 - frame) / (fadeFrames - 1);
        const double fade = 0.5 - 0.5 * std::cos(std::numbers::pi * remaining);
        left[frame] *= fade;
        right[frame] *= fade;
    }

    double peak = 0.0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        peak = std::max({peak, std::abs(left[frame]), std::abs(right[frame])});
    }
    // The loudest sample in either channel maps to 0.85 × 32767 ≈ 27852.
    const double scale = kPeakLevel * 32767.0 / peak;

    PcmSound sound;
    sound.sampleRate = kSampleRate;
    sound.channels = 2;
    sound.samples.reserve(frames * 2);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Left and right are pushed in turn, giving the interleaved order PcmSound holds.
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(left[frame] * scale)));
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(right[frame] * scale)));
    }
    return sound;
}

}  // namespace make_resources
