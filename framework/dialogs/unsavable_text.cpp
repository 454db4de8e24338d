/*
 * Checks a text against GBK before it reaches the settings file, and if any characters fall
 * outside it, warns the operator in one box listing each of them in quotes, joined with "、", after
 * what it belongs to.
 */
#include "framework/dialogs/unsavable_text.h"

#include <QStringList>

#include "framework/dialogs/message_box.h"
#include "framework/text/gbk.h"

namespace rotafor::services {

bool refuseTextOutsideGbk(const QString& text, const QString& what) {
    // The text goes in as UTF-8 bytes and the characters that GBK cannot hold come back one string
    // each.
    const auto outside = text::charactersOutsideGbk(text.toStdString());
    if (outside.empty()) {
        return false;
    }
    QStringList quoted;
    for (const std::string& character : outside) {
        quoted << QStringLiteral("“%1”").arg(QString::fromStdString(character));
    }
    messageBox(what + QStringLiteral("里有无法保存的字符：") + quoted.join(QStringLiteral("、")) +
                   QStringLiteral("。\r\n设置文件只能保存汉字、字母、数字和常用符号，"
                                  "这些字符会变成“?”。请改掉它们后再保存。"),
               MessageBoxStyle::Ok | MessageBoxStyle::IconExclamation);
    // True tells the caller to leave the value unsaved.
    return true;
}

}  // namespace rotafor::services
