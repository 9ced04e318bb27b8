#pragma once
// Failures never travel: a method with a catch-all runs its body under Try, which shows
// the method's own message (with the cause of a database failure) and gives the empty
// value of the result; a handler without one runs under Guard, which only stops the
// failure from going further.
#include "platform/Ui.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>

namespace corvella {

// A message followed by its cause: "The deposit could not be saved" or "Something went
// wrong in Apps.LoadApps()." with "the database is read-only" gives "...: the database is
// read-only."
inline QString WithCause(QString message, const QString& cause)
{
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message + QStringLiteral(": ") + cause + QLatin1Char('.');
}

// The failures a lower layer (the database) reports on this thread: each one counts, and the
// last one says how a catch-all tells it, given the catch-all's message (the message with
// its cause, another text, or nothing when it has been told already).
struct FailureNote {
    quint64 count = 0;
    std::function<QString(const QString&)> tell;
};
inline thread_local FailureNote lastFailure;

inline void NoteFailure(std::function<QString(const QString&)> tell)
{
    ++lastFailure.count;
    lastFailure.tell = std::move(tell);
}

// Tells the last failure once: a later catch-all (an outer one, or one whose failure has
// another cause) does not tell it again.
inline QString TellLastFailure(const QString& message)
{
    const auto tell = std::move(lastFailure.tell);
    lastFailure.tell = nullptr;
    return tell ? tell(message) : message;
}

// Ends a method on a failure that has been told already, or is told by what the lower layer
// noted of it: its catch-all tells only that note (see Try), and nothing when there is none
// (a connection that failed, told when it failed).
struct ToldFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A catch-all's message names the cause of a failure that the body met (a read the
// database refused), as the refusal of a write does.
template <class F>
auto Try(const QString& message, F&& body) -> decltype(body())
{
    using R = decltype(body());
    const quint64 before = lastFailure.count;
    try {
        return body();
    } catch (const ToldFailure&) {
        if (lastFailure.count != before && lastFailure.tell)
            Ui::MsgBox(TellLastFailure(message));
        if constexpr (!std::is_void_v<R>)
            return R{};
    } catch (...) {
        QString text = message;
        if (lastFailure.count != before && lastFailure.tell)
            text = TellLastFailure(message);
        Ui::MsgBox(text);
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
