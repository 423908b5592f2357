#pragma once

#include "bankconvert.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Banks made from the user's own question files. Each is converted once into
// our bank format, in a folder of its own under the user's data folder
// ($XDG_DATA_HOME/kavex-zerud/banks/<name>/) with its pictures and exhibits,
// and gets a product number of its own, so its score history and answer
// flags never meet another bank's.

namespace kz {

class Program;
class SettingsStore;

// Product numbers of user banks: six digits, where the built-in banks use five.
constexpr int kUserProductFirst = 900000;
constexpr int kUserProductCount = 100000;

QString defaultUserBanksRoot();

struct UserBank {
    QString name;    // the folder's name
    QString folder;  // absolute, ending with a separator
    QString title;
    QString productNumber;
    QString source;  // the question file it was made from
    int questionCount = 0;
};

// A question file made ready to become a bank: read, converted, numbered.
struct PreparedBank {
    QString error;  // why the file cannot become a bank; empty when it can
    QString name;
    QString format;
    ConvertedBank converted;
};

struct OpenedBank {
    QString error;
    UserBank bank;
    QList<SkippedQuestion> skipped;
    bool reused = false;  // the stored bank was current: the file was not read again
};

class UserBankStore {
public:
    // An empty root is the user's data folder.
    explicit UserBankStore(QString root = {});
    QString root() const { return m_root; }

    QList<UserBank> banks() const;
    std::optional<UserBank> bank(const QString &name) const;
    std::optional<UserBank> bankWithProductNumber(const QString &number) const;

    // Reads and converts without storing anything (what bankinfo shows).
    PreparedBank prepare(const QString &path) const;
    // The bank of a question file: stored already and current, or converted now.
    OpenedBank open(const QString &path);

    // The folder name and product number a question file's bank has or would get.
    QString nameFor(const QString &path) const;
    QString productNumberFor(const QString &name) const;

private:
    PreparedBank prepareBytes(const QByteArray &bytes, const QString &path) const;
    QString m_root;
};

// The skipped questions as lines for people: "line 12 (Q4): matching questions ...".
QStringList describeSkipped(const QList<SkippedQuestion> &skipped);

// The next fills read this user bank (its pictures and exhibits from its folder).
void useUserBank(Program &p, const UserBank &bank);
// The next fills read the built-in start bank again.
void useBuiltInBank(Program &p);
// A user bank's folder lacks the page files every question page shows
// (blank.htm and the tab pictures); they are copied from `installFolder`.
void providePageFiles(const QString &installFolder, const QString &bankFolder);

// The command line: "--bank FILE" opens a question file as the bank; the
// screen saver's "aaaa<product number>" picks the user bank of that number.
// Returns an error message, empty when all went well; `rest` gets the other
// arguments, `opened` what opening the file gave.
QString openCommandLineBank(Program &p, const QStringList &arguments, UserBankStore &store, QStringList *rest,
                            OpenedBank *opened = nullptr);

// The recently opened user banks, newest first, as kept in the settings store.
QStringList recentBanks(const SettingsStore &store);
void rememberRecentBank(SettingsStore &store, const QString &name);

}  // namespace kz
