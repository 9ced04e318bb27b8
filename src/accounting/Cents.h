#pragma once
// Money added up in whole cents. Each amount counts as the cents its two-decimal text
// shows (rounded half away from zero, as the number masks round), so a total equals the
// sum of the amounts as listed and never picks up binary noise: 0.10 + 0.20 - 0.30 is
// exactly zero, and a zero total shows the zero section of its mask.
#include <QtGlobal>

namespace corvella {

// The amount in cents, rounded as Format rounds to two decimals; 0 for a value that is
// not a finite number.
qint64 Cents(double amount);
// A sum of cents back as an amount.
inline double FromCents(qint64 cents) { return double(cents) / 100.0; }

// A running total kept in cents.
class CentSum {
public:
    void add(double amount) { m_cents += Cents(amount); }
    void addCents(qint64 cents) { m_cents += cents; }
    qint64 cents() const { return m_cents; }
    double value() const { return FromCents(m_cents); }

private:
    qint64 m_cents = 0;
};

} // namespace corvella
