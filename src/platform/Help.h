#pragma once
// The help site: every window's help page lies under it, at "corvella/docs/" plus the
// page name. The Help buttons and the Help menu open the same addresses.
#include <QString>

namespace corvella {

inline const QString kHelpSite = QStringLiteral("https://help.corvella.app/");

// The address of a help page ("apps" gives ".../corvella/docs/apps").
inline QString helpUrl(const QString& page)
{
    return kHelpSite + QStringLiteral("corvella/docs/") + page;
}

} // namespace corvella
