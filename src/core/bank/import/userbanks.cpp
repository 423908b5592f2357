/*
 * Keeps banks made from question files, each in its own folder under a root. A folder holds
 * bank.json (the converted bank), import.json (source path, format, SHA-256 of the bytes, copied
 * side files, skipped questions) and the files the conversion produced. open reads the source and
 * reuses the stored bank when both path and hash match. Otherwise it converts through
 * prepareBytes, writes everything into a hidden temporary folder and swaps that in by renames.
 * Folder names come from the file's base name, and product numbers from a stable hash of that
 * name. The file also handles the --bank and screen-saver command lines and keeps a short list of
 * recent banks in the settings.
 */
#include "userbanks.h"

#include "shell/program.h"
#include "shell/settingsstore.h"
#include "shell/wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kz {

namespace {

const QString kBankFile = QStringLiteral("bank.json");
const QString kImportFile = QStringLiteral("import.json");
// This limit caps both the JSON files that readJsonObject reads and the side files that open
// copies. A larger bank.json reads as an empty object, so its bank counts as absent.
constexpr qint64 kMaxBesideFile = 16 * 1024 * 1024;

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// A file's base name as a folder name that is safe everywhere.
QString folderName(const QString &path)
{
    // Anything but letters, digits, ".", "_", "-", "(", ")" and blanks becomes "_": "Net*works
    // 1.gift" gives "Net_works 1".
    QString out;
    for (QChar c : QFileInfo(path).completeBaseName()) {
        const bool plain = c.isLetterOrNumber() || QStringView(u"._-() ").contains(c);
        out += plain ? c : QLatin1Char('_');
    }
    // Leading dots are removed so the name never starts with '.', which bank() rejects and which
    // marks the temporary folders.
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    out = out.left(60).trimmed();
    return out.isEmpty() ? QStringLiteral("bank") : out;
}

QJsonObject readJsonObject(const QString &path)
{
    // A missing, unreadable or malformed file, or one whose top level is not an object, gives an
    // empty object.
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.read(kMaxBesideFile)).object();
}

quint32 fnv1a(const QByteArray &bytes)
{
    // 32-bit FNV-1a gives the same value on every run and every machine, which productNumberFor
    // relies on.
    quint32 h = 2166136261u;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonArray skippedJson(const QList<SkippedQuestion> &skipped)
{
    QJsonArray a;
    for (const SkippedQuestion &s : skipped)
        a.append(QJsonObject{{QStringLiteral("line"), s.line}, {QStringLiteral("name"), s.name}, {QStringLiteral("reason"), s.reason}});
    return a;
}

QList<SkippedQuestion> skippedFrom(const QJsonArray &a)
{
    QList<SkippedQuestion> out;
    for (const QJsonValue &v : a) {
        // Missing fields read as 0 or as an empty string.
        const QJsonObject o = v.toObject();
        out << SkippedQuestion{o.value(QStringLiteral("line")).toInt(), o.value(QStringLiteral("name")).toString(),
                               o.value(QStringLiteral("reason")).toString()};
    }
    return out;
}

bool removeFolder(const QString &path)
{
    return QDir(path).removeRecursively();
}

}  // namespace

QString defaultUserBanksRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kavex-zerud/banks");
}

// An empty root means the default folder under the platform's data location.
UserBankStore::UserBankStore(QString root) : m_root(root.isEmpty() ? defaultUserBanksRoot() : std::move(root)) {}

std::optional<UserBank> UserBankStore::bank(const QString &name) const
{
    // Refusing dot names and slashes keeps a lookup inside the root and away from the ".import-"
    // and ".old-" working folders.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString folder = withSeparator(QDir(m_root).filePath(name));
    const QJsonObject bank = readJsonObject(folder + kBankFile);
    const QJsonObject header = bank.value(QStringLiteral("header")).toObject();
    // A folder counts as a bank only if bank.json has a non-empty "header" object; the source
    // stays empty when import.json is missing.
    if (header.isEmpty())
        return std::nullopt;
    UserBank b;
    b.name = name;
    b.folder = folder;
    b.title = header.value(QStringLiteral("title_name")).toString();
    b.productNumber = header.value(QStringLiteral("product_number")).toString();
    b.questionCount = bank.value(QStringLiteral("question_count")).toInt();
    b.source = readJsonObject(folder + kImportFile).value(QStringLiteral("source")).toString();
    return b;
}

QList<UserBank> UserBankStore::banks() const
{
    QList<UserBank> out;
    // Sorted by folder name; folders that bank() refuses are skipped.
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : names) {
        if (const auto b = bank(n))
            out << *b;
    }
    return out;
}

std::optional<UserBank> UserBankStore::bankWithProductNumber(const QString &number) const
{
    for (const UserBank &b : banks()) {
        // An empty number never matches; among equal numbers, the first by folder name wins.
        if (!number.isEmpty() && b.productNumber == number)
            return b;
    }
    return std::nullopt;
}

QString UserBankStore::nameFor(const QString &path) const
{
    const QString source = QFileInfo(path).absoluteFilePath();
    const QString base = folderName(path);
    // The same file keeps its folder; another file of the same name gets one of its own.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
        const QString folder = QDir(m_root).filePath(name);
        if (!QFileInfo::exists(folder))
            return name;
        if (readJsonObject(withSeparator(folder) + kImportFile).value(QStringLiteral("source")).toString() == source)
            return name;
    }
}

QString UserBankStore::productNumberFor(const QString &name) const
{
    QSet<QString> taken;
    for (const UserBank &b : banks()) {
        // A bank of this name that already has a number keeps it.
        if (b.name == name && !b.productNumber.isEmpty())
            return b.productNumber;
        taken.insert(b.productNumber);
    }
    // Derived from the name, so a bank made again gets its number again; the
    // next free one when another bank already has it.
    const quint32 start = fnv1a(name.toUtf8()) % kUserProductCount;
    // Linear probing from the hashed start, with wrap-around: if first+5 and first+6 are taken,
    // first+7 is returned. When every number is taken, the start itself is returned.
    for (int k = 0; k < kUserProductCount; ++k) {
        const QString n = QString::number(kUserProductFirst + (start + quint32(k)) % kUserProductCount);
        if (!taken.contains(n))
            return n;
    }
    return QString::number(kUserProductFirst + start);
}

// Reads, names and converts without writing anything, so it can be called before open.
PreparedBank UserBankStore::prepareBytes(const QByteArray &bytes, const QString &path) const
{
    PreparedBank p;
    const qfile::ReadResult read = qfile::readQuestionBytes(bytes, path);
    if (!read.file) {
        p.error = read.error;
        return p;
    }
    p.format = read.file->format;
    p.name = nameFor(path);
    p.converted = convertQuestionFile(*read.file, QFileInfo(path).completeBaseName());
    BankData &b = p.converted.bank;
    if (b.questions.isEmpty()) {
        // leftOver > 0 means some questions could be asked but too few for a bank. With 5 skipped
        // and leftOver 3, the message ends "(2 skipped)".
        if (p.converted.leftOver > 0)
            p.error = read.file->fileName
                + QStringLiteral(": holds only %1 question%2 this program can ask; a bank needs at least 4, "
                                 "since it is asked in four equal quizzes")
                      .arg(p.converted.leftOver)
                      .arg(p.converted.leftOver == 1 ? QString() : QStringLiteral("s"));
        else
            p.error = read.file->fileName + QStringLiteral(": holds no question this program can ask");
        if (p.converted.skipped.size() > p.converted.leftOver)
            p.error += QStringLiteral(" (%1 skipped)").arg(p.converted.skipped.size() - p.converted.leftOver);
        return p;
    }
    // Product and test number get the same value.
    b.product_number = b.test_number = productNumberFor(p.name);
    return p;
}

PreparedBank UserBankStore::prepare(const QString &path) const
{
    PreparedBank p;
    const auto bytes = qfile::readSourceBytes(path, &p.error);
    if (!bytes)
        return p;
    return prepareBytes(*bytes, path);
}

OpenedBank UserBankStore::open(const QString &path)
{
    OpenedBank out;
    const auto bytes = qfile::readSourceBytes(path, &out.error);
    if (!bytes)
        return out;
    const QString source = QFileInfo(path).absoluteFilePath();
    const QString hash = sha256(*bytes);
    const QString name = nameFor(path);
    const QString folder = withSeparator(QDir(m_root).filePath(name));

    // Converted before from these very bytes: the stored bank is current.
    const QJsonObject stored = readJsonObject(folder + kImportFile);
    // A bank is reused only when both path and hash match, and only if bank() can still read it;
    // an edited file or a damaged bank.json leads to a fresh conversion.
    if (stored.value(QStringLiteral("source")).toString() == source && stored.value(QStringLiteral("sha256")).toString() == hash) {
        if (const auto b = bank(name)) {
            out.bank = *b;
            out.skipped = skippedFrom(stored.value(QStringLiteral("skipped")).toArray());
            out.reused = true;
            return out;
        }
    }

    PreparedBank p = prepareBytes(*bytes, path);
    if (!p.error.isEmpty()) {
        out.error = p.error;
        // Nothing has been written, so the old folder stays, and the skipped list still goes back
        // to the caller.
        out.skipped = p.converted.skipped;
        return out;
    }

    // Written whole into a fresh folder first, then put in place of the old one.
    auto fail = [&](const QString &why) {
        out.error = QStringLiteral("The bank could not be stored in %1: %2").arg(QDir::toNativeSeparators(m_root), why);
        return out;
    };
    if (!QDir().mkpath(m_root))
        return fail(QStringLiteral("the folder cannot be made"));
    // The working folder lies in the root itself, so the final move is a rename within one folder.
    // Its name starts with '.', so bank() never takes it for a bank, and until
    // setAutoRemove(false) every early return deletes it.
    QTemporaryDir temp(QDir(m_root).filePath(QStringLiteral(".import-XXXXXX")));
    if (!temp.isValid())
        return fail(temp.errorString());
    auto write = [&](const QString &fileName, const QByteArray &data) {
        return replaceWhole(QDir(temp.path()).filePath(fileName), data) == WriteFault::None;
    };
    if (!write(kBankFile, bankToJson(p.converted.bank)))
        return fail(QStringLiteral("writing %1 failed").arg(kBankFile));
    for (const qfile::File &f : p.converted.files) {
        if (!write(f.name, f.data))
            return fail(QStringLiteral("writing %1 failed").arg(f.name));
    }
    // Diagrams and exhibits of a GIFT file lie beside it.
    const QFileInfo sourceInfo(source);
    const QDir filesFolder(giftFilesFolder(source));
    QStringList copied;
    for (const QString &n : p.converted.besideSource) {
        // Names that isSafeSlotValue refuses, and names the conversion has already written, are
        // passed over.
        if (!isSafeSlotValue(n) || QFileInfo::exists(QDir(temp.path()).filePath(n)))
            continue;
        // The GIFT files folder is tried before the source's own folder. A missing or oversized
        // candidate is passed over, but the search stops at the first acceptable one even if
        // reading or writing it fails. Only successes go into "copied", and failures here do not
        // fail the import.
        for (const QString &candidate : {filesFolder.filePath(n), sourceInfo.dir().filePath(n)}) {
            const QFileInfo info(candidate);
            if (!info.isFile() || info.size() > kMaxBesideFile)
                continue;
            QFile f(candidate);
            if (f.open(QIODevice::ReadOnly) && write(n, f.read(kMaxBesideFile)))
                copied << n;
            break;
        }
    }
    const QJsonObject record{{QStringLiteral("source"), source},
                             {QStringLiteral("format"), p.format},
                             {QStringLiteral("sha256"), hash},
                             {QStringLiteral("copied"), QJsonArray::fromStringList(copied)},
                             {QStringLiteral("skipped"), skippedJson(p.converted.skipped)}};
    // import.json is written last, so its hash is present only in a folder that was written in
    // full.
    if (!write(kImportFile, QJsonDocument(record).toJson(QJsonDocument::Indented)))
        return fail(QStringLiteral("writing %1 failed").arg(kImportFile));

    const QString target = QDir(m_root).filePath(name);
    QString old;
    if (QFileInfo::exists(target)) {
        // The old folder is first moved aside under a dot name; if moving the new one in fails, it
        // is moved back.
        old = QDir(m_root).filePath(QStringLiteral(".old-") + QFileInfo(temp.path()).fileName());
        if (!QDir().rename(target, old))
            return fail(QStringLiteral("the earlier copy of %1 cannot be replaced").arg(name));
    }
    if (!QDir().rename(temp.path(), target)) {
        if (!old.isEmpty())
            QDir().rename(old, target);
        return fail(QStringLiteral("the folder %1 cannot be made").arg(name));
    }
    // The temporary path has just become the bank, so it must not be removed on destruction.
    temp.setAutoRemove(false);
    if (!old.isEmpty())
        removeFolder(old);

    out.bank = bank(name).value_or(UserBank{});
    out.skipped = p.converted.skipped;
    // Even then the new folder stays in place; only the reported bank is empty.
    if (out.bank.folder.isEmpty())
        return fail(QStringLiteral("%1 cannot be read back").arg(kBankFile));
    return out;
}

QStringList describeSkipped(const QList<SkippedQuestion> &skipped)
{
    QStringList out;
    for (const SkippedQuestion &s : skipped) {
        QString where = s.line > 0 ? QStringLiteral("line %1").arg(s.line) : QStringLiteral("question");
        if (!s.name.isEmpty())
            where += QStringLiteral(" (\"%1\")").arg(s.name);
        out << where + QStringLiteral(": ") + s.reason;
    }
    return out;
}

void useUserBank(Program &p, const UserBank &bank)
{
    p.install.user_bank_folder = bank.folder;
    // The bank may have been converted again since it was last read.
    p.banks.forget(bank.folder + kBankFile);
}

void useBuiltInBank(Program &p)
{
    p.install.user_bank_folder.clear();
}

void providePageFiles(const QString &installFolder, const QString &bankFolder)
{
    // Each file is copied from the install folder only where the bank lacks it, so files already
    // there are kept. Both folders must end in a separator, since the names are appended directly.
    for (const char *name : {"blank.htm", "Question.gif", "Question_active.gif"}) {
        const QString target = bankFolder + QLatin1String(name);
        if (!QFileInfo::exists(target))
            QFile::copy(installFolder + QLatin1String(name), target);
    }
}

QString openCommandLineBank(Program &p, const QStringList &arguments, UserBankStore &store, QStringList *rest,
                            OpenedBank *opened)
{
    QString file;
    bool wanted = false;
    QStringList others;
    // "--bank file" and "--bank=file" are both accepted, and the last one wins. A trailing
    // "--bank" leaves the file empty, which gives the usage message. All other arguments go into
    // rest in their order.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--bank")) {
            wanted = true;
            if (i + 1 < arguments.size())
                file = arguments[++i];
        } else if (a.startsWith(QLatin1String("--bank="))) {
            wanted = true;
            file = a.mid(7);
        } else {
            others << a;
        }
    }
    if (rest)
        *rest = others;
    if (wanted) {
        if (file.isEmpty())
            return QStringLiteral("--bank needs the question file to open, as in: --bank questions.gift");
        OpenedBank o = store.open(file);
        // The result reaches the caller even when opening failed, so its skipped list can be
        // shown.
        if (opened)
            *opened = o;
        if (!o.error.isEmpty())
            return o.error;
        useUserBank(p, o.bank);
        return {};
    }
    // The screen saver is started with "aaaa" and the product number of the bank it shows.
    const QString line = others.join(QLatin1Char(' '));
    // The text after "aaaa" is trimmed and taken as the number; when no bank has it, nothing
    // changes and no error is returned.
    if (line.startsWith(QLatin1String("aaaa"))) {
        if (const auto b = store.bankWithProductNumber(line.mid(4).trimmed()))
            useUserBank(p, *b);
    }
    return {};
}

namespace {
const SettingKey kRecentBanks{apps::options, QStringLiteral("banks"), QStringLiteral("recent"), QString()};
constexpr int kRecentCount = 6;
}  // namespace

QStringList recentBanks(const SettingsStore &store)
{
    // One '|'-joined string; empty parts are dropped and at most six names are kept.
    QStringList names = readSetting(store, kRecentBanks).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return names.mid(0, kRecentCount);
}

void rememberRecentBank(SettingsStore &store, const QString &name)
{
    // The name moves to the front without duplicates: [a, b, c] with b becomes [b, a, c].
    QStringList names = recentBanks(store);
    names.removeAll(name);
    names.prepend(name);
    writeSetting(store, kRecentBanks, names.mid(0, kRecentCount).join(QLatin1Char('|')));
}

}  // namespace kz
