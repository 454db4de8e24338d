#pragma once

#include <functional>

#include <QByteArray>

namespace rotafor {

// Why picture data shows nothing.
enum class PictureFault {
    None,
    NotAPicture,   // no image format that can be read
    NoImageData,   // damaged before any of the image could be read
    TooLarge,      // refused: its decode would need more memory than a picture may take
    TooManyScans,  // refused: a progressive JPEG with more scans than any encoder writes
};

// Hears of every picture that decodes to nothing, with its data and the fault. Called on
// the decoding thread (a worker thread for background decodes); the listener must be safe
// to call from any thread. An empty function removes it.
using PictureFaultListener = std::function<void(const QByteArray& data, PictureFault fault)>;
void setPictureFaultListener(PictureFaultListener listener);
void reportPictureFault(const QByteArray& data, PictureFault fault);

}  // namespace rotafor
