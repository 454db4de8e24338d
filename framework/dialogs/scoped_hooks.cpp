/*
 * Test hooks that answer message boxes, input boxes and common dialogs in place of a person. Each
 * constructor installs a hook that first appends what was asked to the object's own list and then
 * returns the given answer. The destructor clears the hook with an empty function. The
 * fixed-answer constructors wrap the value in a function and hand it to the function constructors.
 */
#include "framework/dialogs/scoped_hooks.h"

namespace rotafor::services {

ScopedMessageBoxHook::ScopedMessageBoxHook(int button)
    : ScopedMessageBoxHook([button](const MessageBoxRequest&) { return button; }) {}

ScopedMessageBoxHook::ScopedMessageBoxHook(std::function<int(const MessageBoxRequest&)> answer) {
    // The hook captures this, so the object must not move while installed; copying and moving are
    // disabled for that reason.
    setMessageBoxHook([this, answer = std::move(answer)](const MessageBoxRequest& request) {
        m_requests.append(request);
        return answer(request);
    });
}

ScopedMessageBoxHook::~ScopedMessageBoxHook() {
    setMessageBoxHook({});
}

ScopedInputBoxHook::ScopedInputBoxHook(std::optional<QString> answer)
    : ScopedInputBoxHook([answer](const InputBoxRequest&) { return answer; }) {}

ScopedInputBoxHook::ScopedInputBoxHook(
    std::function<std::optional<QString>(const InputBoxRequest&)> answer) {
    setInputBoxHook([this, answer = std::move(answer)](const InputBoxRequest& request) {
        m_requests.append(request);
        return answer(request);
    });
}

ScopedInputBoxHook::~ScopedInputBoxHook() {
    setInputBoxHook({});
}

ScopedCommonDialogHook::ScopedCommonDialogHook(std::function<bool(CommonDialog&)> answer) {
    setCommonDialogHook([this, answer = std::move(answer)](CommonDialog& dialog) {
        // Name, kind and filter are recorded before answer runs, so an opening shows what the
        // dialog held when opened, not what answer changed.
        m_openings.append(CommonDialogOpening{dialog.objectName(), dialog.kind(), dialog.filter()});
        return answer(dialog);
    });
}

ScopedCommonDialogHook::~ScopedCommonDialogHook() {
    setCommonDialogHook({});
}

}  // namespace rotafor::services
