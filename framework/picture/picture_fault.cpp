/*
 * Holds one process-wide listener behind a mutex; reportPictureFault copies it under the lock and
 * calls the copy outside the lock, so a listener may replace itself without deadlock, and faults
 * of kind None are dropped.
 */
#include "framework/picture/picture_fault.h"

#include <mutex>

namespace rotafor {
namespace {

std::mutex& listenerMutex() {
    static std::mutex mutex;
    return mutex;
}

PictureFaultListener& listener() {
    static PictureFaultListener current;
    return current;
}

}  // namespace

void setPictureFaultListener(PictureFaultListener newListener) {
    const std::lock_guard lock(listenerMutex());
    listener() = std::move(newListener);
}

void reportPictureFault(const QByteArray& data, PictureFault fault) {
    PictureFaultListener current;
    {
        const std::lock_guard lock(listenerMutex());
        current = listener();
    }
    if (current && fault != PictureFault::None) {
        current(data, fault);
    }
}

}  // namespace rotafor
