#pragma once
// Text that must stay on one line and in one field: a list heading, a cell of tab-separated
// text. Tabs and line breaks would split it, so each becomes one space.
#include <QString>

namespace corvella {

// The text with every tab and every line break (CR LF counted once, CR, LF, vertical tab,
// form feed, and the Unicode next-line, line and paragraph separators) as one space.
inline QString OneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += u' ';
            break;
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case 0x0085:
        case 0x2028:
        case 0x2029:
            out += u' ';
            break;
        default:
            out += text.at(i);
        }
    }
    return out;
}

} // namespace corvella
