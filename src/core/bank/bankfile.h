#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The bank data files: one JSON document per bank, compiled into the program
// as a resource. The reader checks every field, so a faulty bank fails the
// build's tests with the file and record named instead of misbehaving later.

namespace kz {

struct BankQuestion {
    int category = 1;
    QString qtype;
    QString question;
    QStringList answers;  // positions 1..n, n <= 6
    QList<int> correct;   // 1-based positions of the correct answers
    QString explanation;
    QString reference;
    QString clue;
    QStringList diagrams;  // up to 3 slots; slot 1 may hold a simulator marker
    QStringList exhibits;  // up to 3 slots
    QString tutor;
    QString name;  // a question's own name, kept from a question file when its text is long
    bool operator==(const BankQuestion &) const = default;
};

struct BankCategory {
    QString name;
    int count = 0;  // the number of records the bank is meant to hold in it
    bool operator==(const BankCategory &) const = default;
};

struct BankData {
    QString file;
    QString author_email;
    QString feedback_address;
    QString description;
    std::optional<QString> product_number;  // absent: the fill keeps the previous value
    std::optional<QString> test_number;
    QString test_name;
    QString version;
    QString title_name;
    QList<BankCategory> categories;
    int question_count = 0;  // the size the bank is meant to have
    QList<BankQuestion> questions;
    QStringList combine;     // for a bank built from other banks: their file names
    bool operator==(const BankData &) const = default;
};

// Parses one bank file. On failure returns nothing and sets `error` to a
// message naming the file and, where it applies, the record.
std::optional<BankData> parseBank(const QByteArray &json, const QString &fileName, QString *error);

// The compiled form the program carries: a checked bank written as CBOR at
// build time (by bankcompile, from the JSON file), read back without parsing
// or checking any text. The reader still keeps every count within the
// program's tables, so a damaged file cannot overrun them.
QByteArray compileBank(const BankData &bank);
std::optional<BankData> readCompiledBank(const QByteArray &cbor, const QString &fileName, QString *error);

// Builds a bank from its parts: the parts' records one after the other, each
// later part's category indexes raised by the categories that come before it.
BankData combineBanks(const BankData &header, const QList<BankData> &parts);

// The bank as a bank file that parseBank reads back to the same data. Fields
// that hold their empty value are left out.
QByteArray bankToJson(const BankData &bank);

// Empty when the bank holds exactly the records its categories call for;
// otherwise says what is missing or extra.
QString completenessError(const BankData &bank);

}  // namespace kz
