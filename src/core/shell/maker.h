#pragma once

#include <QString>

// The maker's addresses. Paths and query keys are fixed by the program's
// files and pages; the hosts and mailboxes are ours to choose and live here only.

namespace kz::maker {

inline const QString programTitle = QStringLiteral("Kavex Zerud");
inline const QString mailDomain = QStringLiteral("kavexzerud.example");
inline const QString supportAddress = QStringLiteral("support@kavexzerud.example");
inline const QString webHost = QStringLiteral("https://www.kavexzerud.example");
inline const QString secureHost = QStringLiteral("https://secure.kavexzerud.example");

inline const QString feedbackHost = QStringLiteral("www.kavexzerud.example");
inline const QString tutorSite = QStringLiteral("http://tutor.kavexzerud.example");
inline QString playerDownloadPage() { return webHost + QStringLiteral("/player.htm"); }

inline QString guaranteePage() { return webHost + QStringLiteral("/legal/money_back_guaran.htm"); }
inline QString surveyPage() { return secureHost + QStringLiteral("/survey/survey.asp"); }
inline QString licencePage() { return webHost + QStringLiteral("/eula.htm"); }

}  // namespace kz::maker
