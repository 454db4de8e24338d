#pragma once

#include <QString>

#include "records/settings_store.h"

namespace rotafor {

// Whether `entry` is the password stored in `store`: the two compared as the GBK bytes the
// password is kept in, letter case counting, so a character that GBK cannot hold matches
// what a password typed with it was stored as.
bool isStoredPassword(const settings::SettingsStore& store, const QString& entry);

}  // namespace rotafor
