#pragma once

#include "wav_file.h"

namespace make_resources {

// The win chime: a rising C6-E6-G6-C7 arpeggio of bell tones, 1.6 s of 44.1 kHz stereo.
PcmSound synthesiseWinSound();

}  // namespace make_resources
