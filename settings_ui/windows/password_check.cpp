/*
 * Compares an entry with the decoded stored password, after converting both from UTF-8 to GBK
 * bytes.
 */
#include "settings_ui/windows/password_check.h"

#include "framework/text/gbk.h"
#include "settings_ui/password.h"

namespace rotafor {

bool isStoredPassword(const settings::SettingsStore& store, const QString& entry) {
    return text::utf8ToGbk(password::fromStored(store.storedPassword())) ==
           text::utf8ToGbk(entry.toStdString());
}

}  // namespace rotafor
