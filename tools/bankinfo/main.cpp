// Lists the built-in banks as one JSON document, filling each one in turn
// through the program's own fill routines. Exit status 1 when a bank could
// not be filled or lacks questions.
//
// With --file FILE it shows the bank a GIFT, Aiken or Moodle XML file makes,
// in the same form plus the questions it skips, without storing anything.
// Exit status 0 when the file was read (even with questions skipped), 1 when
// it could not be read at all.

#include "bank/bankfile.h"
#include "bank/bankfill.h"
#include "bank/import/userbanks.h"
#include "bank/records.h"
#include "shell/program.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cstdio>

namespace {

// The header, categories with their counts and the question types of the bank
// filled into `p`, as bankinfo shows every bank.
void describeFilledBank(const kz::Program &p, QJsonObject &o)
{
    const kz::TestHeader &h = p.header;
    o[QStringLiteral("product_number")] = h.product_number;
    o[QStringLiteral("test_number")] = h.test_number;
    o[QStringLiteral("test_name")] = h.test_name;
    o[QStringLiteral("title_name")] = h.title_name;
    o[QStringLiteral("version")] = h.version;
    o[QStringLiteral("description")] = h.description;
    o[QStringLiteral("has_categories")] = p.cats.has_categories;
    o[QStringLiteral("cat_count")] = p.cats.cat_count;

    QList<int> perCategory(p.cats.cat_count + 1, 0);
    QMap<QString, int> perType, perMarker;
    for (int n = 1; n <= h.question_count; ++n) {
        const kz::QuestionRecord &r = p.questions[n];
        if (r.category >= 1 && r.category <= p.cats.cat_count)
            ++perCategory[r.category];
        ++perType[r.qtype];
        const QString marker = kz::simulatorMarker(r);
        if (!marker.isEmpty())
            ++perMarker[marker];
    }
    QJsonArray cats;
    for (int i = 1; i <= p.cats.cat_count; ++i)
        cats.append(QJsonObject{{QStringLiteral("name"), p.cats.cat_names[i]},
                                {QStringLiteral("count"), perCategory[i]}});
    o[QStringLiteral("categories")] = cats;
    o[QStringLiteral("question_count")] = h.question_count;
    QJsonObject types, markers;
    for (auto it = perType.begin(); it != perType.end(); ++it)
        types[it.key()] = it.value();
    for (auto it = perMarker.begin(); it != perMarker.end(); ++it)
        markers[it.key()] = it.value();
    o[QStringLiteral("qtypes")] = types;
    o[QStringLiteral("markers")] = markers;
}

int print(const QJsonArray &list, int status)
{
    const QByteArray json = QJsonDocument(list).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return status;
}

int describeFile(const QString &path)
{
    kz::Program p(QStringLiteral("/nonexistent"));
    const kz::UserBankStore store;
    const kz::PreparedBank prepared = store.prepare(path);
    QJsonObject o;
    o[QStringLiteral("bank")] = prepared.name.isEmpty() ? QFileInfo(path).completeBaseName() : prepared.name;
    o[QStringLiteral("file")] = path;
    if (!prepared.format.isEmpty())
        o[QStringLiteral("format")] = prepared.format;
    if (prepared.error.isEmpty()) {
        kz::fillBank(p, prepared.converted.bank);
        describeFilledBank(p, o);
    } else {
        o[QStringLiteral("error")] = prepared.error;
        std::fprintf(stderr, "bankinfo: %s\n", qPrintable(prepared.error));
    }
    QJsonArray skipped;
    for (const kz::SkippedQuestion &s : prepared.converted.skipped)
        skipped.append(QJsonObject{{QStringLiteral("line"), s.line}, {QStringLiteral("name"), s.name},
                                   {QStringLiteral("reason"), s.reason}});
    o[QStringLiteral("skipped")] = skipped;
    return print(QJsonArray{o}, prepared.error.isEmpty() ? 0 : 1);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("--file")) {
        if (args.size() < 3) {
            std::fprintf(stderr, "bankinfo: --file needs a GIFT, Aiken or Moodle XML file\n");
            return 1;
        }
        return describeFile(args.at(2));
    }
    // An optional folder of bank files replaces the built-in ones (used by tests).
    kz::Program p(args.size() > 1 ? args.at(1) : QStringLiteral(":/banks"));

    QJsonArray list;
    bool allFilled = true;
    for (const QString &name : kz::banks::all()) {
        QJsonObject o;
        o[QStringLiteral("bank")] = name;
        QString error;
        const kz::BankData *data = p.banks.bank(name, &error);
        if (!data) {
            o[QStringLiteral("error")] = error;
            allFilled = false;
            list.append(o);
            continue;
        }
        kz::fillBank(p, *data);
        describeFilledBank(p, o);
        const QString gap = kz::completenessError(*data);
        if (!gap.isEmpty()) {
            o[QStringLiteral("error")] = gap;
            allFilled = false;
        }
        list.append(o);
    }
    return print(list, allFilled ? 0 : 1);
}
