/*
 * Sets Program's start-up defaults and finds the executable's folder.
 */
#include "program.h"

#include "maker.h"

#include <QCoreApplication>
#include <QDir>

namespace kz {

Program::Program(QString bankFolder) : banks(std::move(bankFolder))
{
    // Every QID starts as "0", not wrong last time.
    plan.answer_flags.fill(QStringLiteral("0"));
    edition.version_url = maker::webHost + QStringLiteral("/Version.txt");
}

QString programFolderOfExecutable()
{
    QString f = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    // Adds the native separator only when it is missing.
    if (!f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f;
}

}  // namespace kz
