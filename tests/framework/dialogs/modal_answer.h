#pragma once

#include <functional>

#include <QApplication>
#include <QWidget>

namespace rotafor::testing {

// Calls `act` from inside the exec() of the next modal widget that `matches`, as soon as
// it is shown (checked every few milliseconds), once.
void whenModalShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act);

// The same for the next modal widget of type T.
template <typename T>
void whenModalShown(std::function<void(T*)> act) {
    whenModalShown([](QWidget* widget) { return qobject_cast<T*>(widget) != nullptr; },
                   [act = std::move(act)](QWidget* widget) { act(qobject_cast<T*>(widget)); });
}

}  // namespace rotafor::testing
