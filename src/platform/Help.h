#pragma once
// Addresses of the product's web site: the help pages and the home page.
#include <QString>

namespace corvella {

// The help site; every help page lives under it at "corvella/docs/" + page name.
inline const QString kHelpSite = QStringLiteral("https://help.corvella.app/");
// The product's home page, opened from the About window.
inline const QString kProductHomePage = QStringLiteral("https://corvella.app/corvella");

// The address of one help page ("revenue", "settings#postmates-historical-totals").
inline QString HelpPageUrl(const QString& page)
{
    return kHelpSite + QStringLiteral("corvella/docs/") + page;
}

} // namespace corvella
