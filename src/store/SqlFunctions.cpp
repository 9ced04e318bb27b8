#include "store/SqlFunctions.h"

#include "platform/Format.h"

#include <sqlite3.h>
#include <QString>
#include <algorithm>

namespace corvella {

// Two texts compare as their case-folded forms do, code unit by code unit. While both are
// ASCII, each byte is one code unit and only A-Z fold, so the bytes decide without building
// either text; the first byte outside ASCII hands the whole comparison to the folded texts.
int compareIgnoringCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const int common = std::min(lengthA, lengthB);
    int i = 0;
    for (; i < common; ++i) {
        unsigned ca = pa[i], cb = pb[i];
        if ((ca | cb) >= 0x80)
            break;
        if (ca - 'A' < 26u)
            ca += 'a' - 'A';
        if (cb - 'A' < 26u)
            cb += 'a' - 'A';
        if (ca != cb)
            return int(ca) - int(cb);
    }
    // One text is the other's beginning: whatever bytes the longer has left give it at
    // least one more code unit.
    if (i == common)
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    const QString ta = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString tb = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    return QString::compare(ta.toCaseFolded(), tb.toCaseFolded());
}

// realday(x): 1 when x is a text naming a real calendar day as "YYYY-MM-DD" (years 0000 to
// 9999, leap years by the Gregorian rule), else 0; the same days for which
// x = date(x, '+0 days') holds, checked on the bytes without building a date per row.
void isRealDay(sqlite3_context* context, int, sqlite3_value** argv)
{
    int result = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_bytes(argv[0]) == 10) {
        const unsigned char* t = sqlite3_value_text(argv[0]);
        auto digits = [&](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                if (t[i] < '0' || t[i] > '9')
                    return -1;
                n = n * 10 + (t[i] - '0');
            }
            return n;
        };
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (t[4] == '-' && t[7] == '-' && year >= 0 && month >= 1 && month <= 12 && day >= 1) {
            static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            result = day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0) ? 1 : 0;
        }
    }
    sqlite3_result_int(context, result);
}

namespace {

// decimalsum(x): the sum of the amounts as the decimals they are written as (DecimalSum):
// NULLs are left out, and a sum of none is NULL, as sum() gives it; the money totals take it
// so that a total is the exact sum of the stored amounts, rounded once when it is shown.
// The aggregate's state lives in memory that SQLite hands over zeroed: an empty sum.
struct DecimalState {
    DecimalSum sum;
    bool any;
};

} // namespace

void addDecimal(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    if (auto* state = static_cast<DecimalState*>(sqlite3_aggregate_context(context, sizeof(DecimalState)))) {
        state->sum.add(sqlite3_value_double(argv[0]));
        state->any = true;
    } else {
        sqlite3_result_error_nomem(context);
    }
}

void endDecimal(sqlite3_context* context)
{
    auto* state = static_cast<DecimalState*>(sqlite3_aggregate_context(context, 0));
    if (state && state->any)
        sqlite3_result_double(context, state->sum.value());
    else
        sqlite3_result_null(context);
}

} // namespace corvella
