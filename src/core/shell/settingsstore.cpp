#include "settingsstore.h"

#include "conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>

namespace kz {

QSettingsStore::QSettingsStore(QString folder) : m_folder(std::move(folder))
{
    if (m_folder.isEmpty()) {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/kavex-zerud");
    }
}

QString QSettingsStore::fileFor(const QString &application) const
{
    return QDir(m_folder).filePath(application + QStringLiteral(".ini"));
}

static QString groupKey(const QString &section, const QString &key)
{
    // QSettings treats '/' as a group separator; escape it so a section or key
    // holding one still addresses a single value.
    QString s = section, k = key;
    s.replace(QLatin1Char('/'), QLatin1String("%2F"));
    k.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return s + QLatin1Char('/') + k;
}

QString QSettingsStore::read(const QString &application, const QString &section,
                             const QString &key, const QString &defaultValue) const
{
    QSettings s(fileFor(application), QSettings::IniFormat);
    const QVariant v = s.value(groupKey(section, key));
    if (!v.isValid())
        return defaultValue;
    // A hand-edited file may hold an unquoted list ("a, b"); keep it as the text it was.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

namespace {
// Whether a file of `size` bytes fits in `folder` now; the trial file is removed again.
bool roomFor(const QString &folder, qint64 size)
{
    QTemporaryFile trial(folder + QStringLiteral("/.room-XXXXXX"));
    if (!trial.open())
        return false;
    const QByteArray block(64 * 1024, '\0');
    for (qint64 left = size; left > 0;) {
        const qint64 n = qMin<qint64>(left, block.size());
        if (trial.write(block.constData(), n) != n)
            return false;
        left -= n;
    }
    return trial.flush();
}
}  // namespace

void QSettingsStore::write(const QString &application, const QString &section,
                           const QString &key, const QString &value)
{
    // QSettings rewrites its file through QSaveFile, which renames the new file
    // into place even when the disk filled up before its last block was written:
    // a full disk would cut every later setting off. So QSettings writes a copy
    // under a scratch name, and only a copy known to be whole is renamed over
    // the file. Otherwise the file stays as it was.
    QDir().mkpath(m_folder);
    const QString file = fileFor(application);
    QLockFile lock(file + QStringLiteral(".lock"));  // the lock QSettings takes for this file
    if (!lock.lock())
        return;
    const QFileInfo before(file);
    const bool existed = before.exists();
    const qint64 oldSize = existed ? before.size() : -1;
    const QDateTime oldTime = existed ? before.lastModified() : QDateTime();

    QByteArray old;
    if (existed) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return;
        old = in.readAll();
    }
    QString scratch;
    {
        QTemporaryFile copy(file + QStringLiteral(".XXXXXX"));  // same folder, so the rename replaces atomically
        copy.setAutoRemove(false);
        if (!copy.open())
            return;
        scratch = copy.fileName();
        if (existed)
            copy.setPermissions(before.permissions());
        if (copy.write(old) != old.size() || !copy.flush()) {
            copy.remove();
            return;
        }
    }

    const QString name = groupKey(section, key);
    {
        QSettings s(scratch, QSettings::IniFormat);
        s.setValue(name, value);
        s.sync();
        // A format error only says the old file held lines QSettings skipped.
        if (s.status() == QSettings::AccessError) {
            QFile::remove(scratch);
            return;
        }
    }
    // A write cut short by a full disk (or a file size limit) ends exactly where
    // nothing more fits; the copy counts as whole only when a byte more than it
    // holds still fits beside it, and when it ends a line as QSettings ends every line.
    const qint64 size = QFileInfo(scratch).size();
    bool whole = size > 0 && roomFor(m_folder, size + 1);
    if (whole) {
        QFile f(scratch);
        whole = f.open(QIODevice::ReadOnly) && f.seek(size - 1) && f.read(1) == "\n";
    }
    // Read back under a name QSettings has not seen, or it answers from memory.
    const QString check = scratch + QLatin1Char('~');
    if (!whole || !QFile::rename(scratch, check)) {
        QFile::remove(scratch);
        return;
    }
    whole = QSettings(check, QSettings::IniFormat).value(name) == QVariant(value);
    if (!whole || std::rename(QFile::encodeName(check).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(check);
        return;
    }
    // QSettings parses a file again only when its size or time stamp (in
    // milliseconds) changed; a new file of the old size made within the same
    // millisecond must still look new to it.
    if (existed) {
        const QFileInfo after(file);
        if (after.size() == oldSize && after.lastModified() == oldTime) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                f.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
        }
    }
}

namespace keys {
static SettingKey stuff(const char *key, const char *def)
{
    return {apps::options, QStringLiteral("stuff"), QString::fromLatin1(key), QString::fromLatin1(def)};
}
static SettingKey saverKey(const char *key, const char *def)
{
    return {apps::saver, QStringLiteral("settings"), QString::fromLatin1(key), QString::fromLatin1(def)};
}

const SettingKey savesettings = stuff("savesettings", "");
const SettingKey answerwhenwrong = stuff("answerwhenwrong", "");
const SettingKey answerwhenright = stuff("answerwhenright", "");
const SettingKey timedtest = stuff("timedtest", "");
const SettingKey timedminutes = stuff("timedminutes", "");
const SettingKey randomanswers1 = stuff("randomanswers1", "");
const SettingKey randomquestions1 = stuff("randomquestions1", "");
const SettingKey scoregraph1 = stuff("scoregraph1", "");
const SettingKey backb = stuff("backb", "");
const SettingKey showAnswers = stuff("show#answers", "");
const SettingKey radio = stuff("radio", "1");
const SettingKey EmbedWM = stuff("EmbedWM", "0");
const SettingKey putanswer = stuff("putanswer", "top");
const SettingKey savedfont = stuff("savedfont", "12");
const SettingKey savedfontname = stuff("savedfontname", "Times New Roman");
const SettingKey mailtype = stuff("mailtype", "outlook");
const SettingKey studentname = stuff("studentname", "STUDENT");
const SettingKey email = {apps::options, QStringLiteral("order"), QStringLiteral("email"), QString()};
const SettingKey aspeed = saverKey("aspeed", "3");
const SettingKey cspeed = saverKey("cspeed", "6");
const SettingKey RandQuestions = saverKey("RandQuestions", "0");
const SettingKey which_test = saverKey("which_test", "");
const SettingKey where_test = saverKey("where_test", "");

SettingKey num_times(const QString &productNumber)
{
    return {apps::counters, productNumber, QStringLiteral("num_times"), QStringLiteral("0")};
}
SettingKey survey_done(const QString &productNumber)
{
    return {apps::counters, productNumber, QStringLiteral("survey_done"), QStringLiteral("no")};
}
}  // namespace keys

QString readSetting(const SettingsStore &store, const SettingKey &k)
{
    return store.read(k.application, k.section, k.key, k.defaultValue);
}

void writeSetting(SettingsStore &store, const SettingKey &k, const QString &value)
{
    store.write(k.application, k.section, k.key, value);
}

double readSettingNumber(const SettingsStore &store, const SettingKey &k)
{
    return vbVal(readSetting(store, k));
}

std::optional<qint16> readSettingStrict(const SettingsStore &store, const SettingKey &k)
{
    return strictInt16(readSetting(store, k));
}

void rewriteSavedFont(SettingsStore &store, qint16 &currentSize)
{
    if (const auto v = readSettingStrict(store, keys::savedfont))
        currentSize = *v;
    writeSetting(store, keys::savedfont,
                 currentSize > 0 ? QString::number(currentSize) : QStringLiteral("12"));
}

}  // namespace kz
