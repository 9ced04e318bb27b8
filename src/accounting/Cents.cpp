#include "accounting/Cents.h"

#include "platform/Format.h"

#include <cmath>

namespace corvella {

qint64 Cents(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    // The mask's own rounding, read back digit by digit: "-1234.57" is -123457 cents.
    QString text = Format(amount, QStringLiteral("-0.00"));
    const bool negative = text.startsWith(u'-');
    text.remove(u'-');
    text.remove(u'.');
    const qint64 cents = text.toLongLong();
    return negative ? -cents : cents;
}

} // namespace corvella
