#pragma once
// Failures never travel: a method with a catch-all runs its body under Try, which shows
// the method's own message and gives the empty value of the result; a handler without
// one runs under Guard, which only stops the failure from going further.
#include "platform/Ui.h"

#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>

namespace corvella {

template <class F>
auto Try(const QString& message, F&& body) -> decltype(body())
{
    using R = decltype(body());
    try {
        return body();
    } catch (...) {
        Ui::MsgBox(message);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
}

template <class F>
void Guard(F&& body)
{
    try {
        body();
    } catch (...) {
    }
}

// Clears a window's DoneLoading while it fills its controls and sets it again however the
// fill ends, so that a failure halfway never leaves the change handlers dead for good.
// A window whose connection failed passes restore = false: its filters stay quiet after a
// failed opening, since every reload could only fail again.
class LoadingScope {
public:
    explicit LoadingScope(bool& doneLoading, bool restore = true) : m_flag(doneLoading), m_restore(restore)
    {
        m_flag = false;
    }
    ~LoadingScope()
    {
        if (m_restore)
            m_flag = true;
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& m_flag;
    bool m_restore;
};

// Connects a signal to a handler that runs under Guard, so no exception leaves a slot.
template <class Sender, class Signal, class F>
QMetaObject::Connection on(Sender* sender, Signal signal, QObject* context, F handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&... args) mutable {
        Guard([&] { handler(std::forward<decltype(args)>(args)...); });
    });
}

} // namespace corvella
