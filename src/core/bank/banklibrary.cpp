/*
 * Loads bank files on first request and keeps each result, good or failed, in a hash keyed by the
 * name it was asked for. load prefers a compiled .cbor file derived from the name and falls back
 * to parsing the .json file. A bank that lists parts has each part loaded one level down, and the
 * parts are joined with combineBanks before the joined size is checked.
 */
#include "banklibrary.h"
#include "records.h"

#include <QDir>
#include <QFile>

namespace kz {

QStringList banks::all()
{
    return {juniper, ccnaIntro, ccnaIcnd, ccnaCombined};
}

BankLibrary::BankLibrary(QString folder) : m_folder(std::move(folder)) {}

const BankData *BankLibrary::bank(const QString &name, QString *error)
{
    auto it = m_cache.find(name);
    // A failed load is cached too, so later requests return the same error without reading the
    // file again until forget removes the entry.
    if (it == m_cache.end())
        it = m_cache.insert(name, load(name, 0));
    if (!it->ok) {
        if (error)
            *error = it->error;
        return nullptr;
    }
    return &it->data;
}

BankLibrary::Entry BankLibrary::load(const QString &name, int depth)
{
    Entry e;
    // Example: "ccna_intro" becomes "ccna_intro.json", and the compiled file looked for is
    // "ccna_intro.cbor".
    const QString fileName = name.endsWith(QLatin1String(".json")) ? name : name + QStringLiteral(".json");
    std::optional<BankData> parsed;
    // The compiled form beside the JSON file (the built-in banks carry only
    // that) is read without parsing; a folder of JSON files is parsed and checked.
    QFile compiled(QDir(m_folder).filePath(fileName.chopped(5) + QStringLiteral(".cbor")));
    if (compiled.open(QIODevice::ReadOnly)) {
        // A resource stored uncompressed is read in place, without a copy.
        const uchar *mapped = compiled.map(0, compiled.size());
        parsed = readCompiledBank(mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(compiled.size()))
                                         : compiled.readAll(),
                                  fileName, &e.error);
    } else {
        QFile f(QDir(m_folder).filePath(fileName));
        if (!f.open(QIODevice::ReadOnly)) {
            e.error = fileName + QStringLiteral(": bank data missing");
            return e;
        }
        parsed = parseBank(f.readAll(), fileName, &e.error);
    }
    if (!parsed)
        return e;
    if (parsed->combine.isEmpty()) {
        e.data = *parsed;
        e.ok = true;
        return e;
    }
    // depth is 0 for the requested bank and 1 for its parts, so a part that itself lists parts
    // fails here.
    if (depth > 0) {
        e.error = fileName + QStringLiteral(": a combined bank cannot be built from another combined bank");
        return e;
    }
    QList<BankData> parts;
    for (const auto &p : parsed->combine) {
        Entry part = load(p, depth + 1);
        // The first failing part's message is returned as it is, naming that part's file rather
        // than the combined one.
        if (!part.ok) {
            e.error = part.error;
            return e;
        }
        parts << part.data;
    }
    e.data = combineBanks(*parsed, parts);
    // Each part fits the category table on its own; together they may not.
    if (e.data.categories.size() > kMaxCategories) {
        e.error = fileName + QStringLiteral(": its parts hold %1 categories, at most %2 fit")
                                 .arg(e.data.categories.size()).arg(kMaxCategories);
        e.data = {};
        return e;
    }
    // The combined header's question_count caps the number of records the parts may bring
    // together.
    if (e.data.questions.size() > e.data.question_count) {
        e.error = fileName + QStringLiteral(": its parts hold %1 records, more than the question count %2")
                                 .arg(e.data.questions.size()).arg(e.data.question_count);
        return e;
    }
    e.ok = true;
    return e;
}

}  // namespace kz
