#pragma once

#include "bankfile.h"

#include <QHash>
#include <QString>

// The banks built into the program, read once from their resource files and
// kept parsed so every refill is a plain copy.

namespace kz {

namespace banks {
inline const QString juniper = QStringLiteral("juniper");
inline const QString ccnaIntro = QStringLiteral("ccna_intro");
inline const QString ccnaIcnd = QStringLiteral("ccna_icnd");
inline const QString ccnaCombined = QStringLiteral("ccna_combined");
QStringList all();
}  // namespace banks

class BankLibrary {
public:
    // `folder` holds the bank files, "<name>.json", or their compiled form
    // "<name>.cbor"; the built-in banks live in ":/banks", compiled.
    explicit BankLibrary(QString folder = QStringLiteral(":/banks"));

    // The parsed bank, or nullptr with `error` set when its data is missing or faulty.
    const BankData *bank(const QString &name, QString *error = nullptr);
    // Reads the bank again on its next use (a user bank converted anew).
    void forget(const QString &name) { m_cache.remove(name); }
    QString folder() const { return m_folder; }

private:
    struct Entry {
        BankData data;
        QString error;
        bool ok = false;
    };
    Entry load(const QString &name, int depth);

    QString m_folder;
    QHash<QString, Entry> m_cache;
};

}  // namespace kz
