#include "records/log_check.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace rotafor::drawlog {

std::string checkValue(std::string_view previous, std::string_view lineText) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(previous.data(), static_cast<qsizetype>(previous.size())));
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(QByteArrayView(lineText.data(), static_cast<qsizetype>(lineText.size())));
    return hash.result().left(8).toHex().toStdString();
}

bool isCheckValue(std::string_view text) {
    if (text.size() != kChainStart.size()) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace rotafor::drawlog
