/*
 * Gives cRegistry its registry operations through one set of io functions built two ways. On
 * Windows they call the system's ANSI registry routines; elsewhere they keep a tree of keys and
 * values in one JSON file per root under the store folder, loading it for every call and writing
 * it back whole. Values travel between the two layers as Raw, a type number plus bytes, so the
 * public methods convert texts, numbers and byte arrays the same way on both. Each public method
 * clears the last error, works on the object's current class, section and value keys, and records
 * failures through raise.
 */
#include "cregistry.h"

#include "conversions.h"
#include "errorlog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>
#include <cstring>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>
#endif

namespace kz {

namespace {

// A value as the registry keeps it: its type and its bytes (texts with their
// terminating NUL). The value rules work on this form on every platform.
struct Raw {
    // The value's type number as the registry routines take it; in the file store only a few types
    // get readable forms, and the rest keep their bytes.
    quint32 type = 0;
    QByteArray data;
};

// Keeps a key that cannot be opened apart from a value that is missing or not removed, because
// DeleteValue reports the two with different texts.
enum class DeleteValueResult { Ok, KeyNotOpened, NotDeleted };
// NotOpened is not an error for EnumerateSections, which then returns an empty list; only Failed
// raises.
enum class EnumResult { NotOpened, Ok, Failed };

#ifdef Q_OS_WIN

// The system registry through the ANSI routines. Each call opens and closes
// its own handle, so the class keeps no open keys between operations.

QByteArray encodeText(const QString &text) { return text.toLocal8Bit(); }
// Names and texts pass through the local 8-bit code page, as the ANSI routines expect.
QString decodeText(const QByteArray &bytes) { return QString::fromLocal8Bit(bytes); }

HKEY rootHandle(qint32 root)
{
    // The predefined handles are sign-extended 32-bit numbers.
    return reinterpret_cast<HKEY>(static_cast<intptr_t>(root));
}

// Null when the key is missing or cannot be opened with `access`; the caller must close a returned
// handle.
HKEY openKey(qint32 root, const QString &path, REGSAM access)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(rootHandle(root), encodeText(path).constData(), 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Opens the key with full access, creating it and any missing parents; null on failure.
HKEY createKey(qint32 root, const QString &path)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(rootHandle(root), encodeText(path).constData(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// This build ignores the store folder; the key exists when it can be opened for reading.
bool ioKeyExists(const QString &, qint32 root, const QString &path)
{
    HKEY key = openKey(root, path, KEY_READ);
    if (!key)
        return false;
    RegCloseKey(key);
    return true;
}

bool ioCreateKey(const QString &, qint32 root, const QString &path)
{
    HKEY key = createKey(root, path);
    if (!key)
        return false;
    RegCloseKey(key);
    return true;
}

// Creates the key path first, so writing a value under a missing section also creates the section.
bool ioSetValue(const QString &, qint32 root, const QString &path, const QString &name, const Raw &raw)
{
    HKEY key = createKey(root, path);
    if (!key)
        return false;
    const LONG rc = RegSetValueExA(key, encodeText(name).constData(), 0, raw.type,
                                   reinterpret_cast<const BYTE *>(raw.data.constData()),
                                   static_cast<DWORD>(raw.data.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool ioQueryValue(const QString &, qint32 root, const QString &path, const QString &name, Raw &out)
{
    HKEY key = openKey(root, path, KEY_QUERY_VALUE);
    if (!key)
        return false;
    const QByteArray valueName = encodeText(name);
    DWORD type = 0;
    DWORD size = 0;
    // The first call only asks for the type and the size. The buffer is then sized, and when the
    // value has bytes a second call fills it.
    LONG rc = RegQueryValueExA(key, valueName.constData(), nullptr, &type, nullptr, &size);
    QByteArray data(static_cast<qsizetype>(size), '\0');
    if (rc == ERROR_SUCCESS && size > 0)
        rc = RegQueryValueExA(key, valueName.constData(), nullptr, &type,
                              reinterpret_cast<BYTE *>(data.data()), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    // The second call may report fewer bytes than the first; an empty value returns a zero-length
    // buffer with its type.
    data.truncate(static_cast<qsizetype>(size));
    out = {static_cast<quint32>(type), data};
    return true;
}

bool ioDeleteKey(const QString &, qint32 root, const QString &path)
{
    return RegDeleteKeyA(rootHandle(root), encodeText(path).constData()) == ERROR_SUCCESS;
}

DeleteValueResult ioDeleteValue(const QString &, qint32 root, const QString &path, const QString &name)
{
    HKEY key = openKey(root, path, KEY_ALL_ACCESS);
    if (!key)
        return DeleteValueResult::KeyNotOpened;
    const LONG rc = RegDeleteValueA(key, encodeText(name).constData());
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? DeleteValueResult::Ok : DeleteValueResult::NotDeleted;
}

bool ioEnumValues(const QString &, qint32 root, const QString &path, QStringList &names)
{
    HKEY key = openKey(root, path, KEY_QUERY_VALUE);
    if (!key)
        return false;
    char buffer[16384];
    for (DWORD i = 0;; ++i) {
        // The call overwrites `length` with the name's length, so it is reset to the buffer size
        // before each index.
        DWORD length = sizeof buffer;
        // Any failure, including the end of the list, stops the loop; the names read so far are
        // kept and the result is still true.
        if (RegEnumValueA(key, i, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.append(decodeText(QByteArray(buffer, static_cast<qsizetype>(length))));
    }
    RegCloseKey(key);
    return true;
}

QString systemErrorText(LONG code)
{
    char *text = nullptr;
    // The system allocates the text and LocalFree releases it; an unknown code leaves `text` null
    // and gives an empty description.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&text), 0,
                                   nullptr);
    const QString result = text ? QString::fromLocal8Bit(text, static_cast<qsizetype>(n)).trimmed() : QString();
    LocalFree(text);
    return result;
}

EnumResult ioEnumKeys(const QString &, qint32 root, const QString &path, QStringList &names, QString &error)
{
    HKEY key = openKey(root, path, KEY_ENUMERATE_SUB_KEYS);
    if (!key)
        return EnumResult::NotOpened;
    char buffer[255];
    EnumResult result = EnumResult::Ok;
    for (DWORD i = 0;; ++i) {
        // Cleared each time so that the length search below stops at this name's terminator.
        std::memset(buffer, 0, sizeof buffer);
        const LONG rc = RegEnumKeyA(key, i, buffer, sizeof buffer);
        // This is the normal end of the list. Any other failure stores the system's description
        // and ends with Failed, keeping the names already gathered.
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            error = systemErrorText(rc);
            result = EnumResult::Failed;
            break;
        }
        names.append(decodeText(QByteArray(buffer, static_cast<qsizetype>(qstrnlen(buffer, sizeof buffer)))));
    }
    RegCloseKey(key);
    return result;
}

QString expandEnvironment(const QString &text)
{
    const QByteArray source = encodeText(text);
    // The first call returns the size needed, terminator included; 0 means failure, and the text
    // comes back unexpanded.
    const DWORD needed = ExpandEnvironmentStringsA(source.constData(), nullptr, 0);
    if (needed == 0)
        return text;
    QByteArray target(static_cast<qsizetype>(needed), '\0');
    if (ExpandEnvironmentStringsA(source.constData(), target.data(), needed) == 0)
        return text;
    // Building from constData stops at the terminator, so the trailing NUL is dropped.
    return decodeText(QByteArray(target.constData()));
}

#else

// The file-backed store: one JSON file per root key, loaded for each
// operation and written back whole, so instances and programs share it.

QByteArray encodeText(const QString &text) { return text.toUtf8(); }
// This store keeps texts as UTF-8 bytes.
QString decodeText(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

// Longest key name accepted, whether it comes from a path or from a loaded file.
constexpr qsizetype maxKeyNameLength = 255;

// Each known root number gives the base name of its file; any other root gives an empty name, and
// load then fails.
QString rootName(qint32 root)
{
    switch (static_cast<quint32>(root)) {
    case 0x80000000u: return QStringLiteral("HKEY_CLASSES_ROOT");
    case 0x80000001u: return QStringLiteral("HKEY_CURRENT_USER");
    case 0x80000002u: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case 0x80000003u: return QStringLiteral("HKEY_USERS");
    case 0x80000005u: return QStringLiteral("HKEY_CURRENT_CONFIG");
    default: return {};
    }
}

// One value of the tree: its name, its type number and its bytes exactly as the system routines
// would hold them.
struct StoreValue {
    QString name;
    quint32 type = 0;
    QByteArray data;
};

// A key with its values in insertion order and its subkeys kept sorted by registryOrder.
struct StoreKey {
    QString name;
    std::vector<StoreValue> values;
    std::vector<StoreKey> keys;
};

// Names match regardless of case, so "Software" and "SOFTWARE" find the same key or value.
bool sameName(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// Sorts case-insensitively and breaks ties by code units, which gives a total order: "ABC" and
// "abc" compare equal at first, then "ABC" sorts first.
bool registryOrder(const StoreKey &a, const StoreKey &b)
{
    const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
}

// The key names of a backslash-separated path; a trailing backslash is
// allowed, empty or over-long names are not. No value for an invalid path.
std::optional<QStringList> keyPath(const QString &path)
{
    // Example: "Software\X\" gives Software and X; an empty path or a lone backslash gives the
    // empty list, meaning the root itself; "A\\B" has an empty part and gives no value.
    QString p = path;
    if (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    if (p.isEmpty())
        return QStringList();
    const QStringList parts = p.split(QLatin1Char('\\'));
    for (const QString &part : parts)
        if (part.isEmpty() || part.size() > maxKeyNameLength)
            return std::nullopt;
    return parts;
}

// An even count of hex digits, so the text decodes to whole bytes; the empty text also passes.
bool isHex(const QString &s)
{
    if (s.size() % 2 != 0)
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return QStringLiteral("0123456789abcdefABCDEF").contains(c); });
}

// Texts of a multi-string (each string NUL-terminated, then one more NUL),
// when the bytes have that form and survive the text encoding unchanged.
std::optional<QStringList> multiStrings(const QByteArray &data)
{
    // Example: "a NUL b NUL NUL" loses its final NUL, then the terminator of b, and splits into a
    // and b; re-encoding them rebuilds the same bytes. A lone NUL is the empty list.
    if (!data.endsWith('\0'))
        return std::nullopt;
    const QByteArray body = data.chopped(1);
    QStringList texts;
    if (body.isEmpty())
        return texts;
    if (!body.endsWith('\0'))
        return std::nullopt;
    QByteArray rebuilt;
    const QList<QByteArray> parts = body.chopped(1).split('\0');
    for (const QByteArray &part : parts) {
        // An empty string inside would read as the end of the list, so such bytes stay in hex
        // form.
        if (part.isEmpty())
            return std::nullopt;
        texts.append(decodeText(part));
        rebuilt += encodeText(texts.last()) + '\0';
    }
    rebuilt += '\0';
    // Bytes that are not valid UTF-8 decode to different text, fail this comparison and keep their
    // hex form.
    if (rebuilt != data)
        return std::nullopt;
    return texts;
}

// Accepts only the forms valueToJson writes: a name string, a whole type number within 32 bits,
// then either hex bytes or a readable form that matches the type.
std::optional<StoreValue> valueFromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue type = o.value(QLatin1String("type"));
    if (!name.isString() || !type.isDouble())
        return std::nullopt;
    const double t = type.toDouble();
    if (t < 0 || t > 4294967295.0 || t != std::floor(t))
        return std::nullopt;
    StoreValue v{name.toString(), static_cast<quint32>(t), {}};

    // The hex form wins whenever it is present, and it is accepted for any type.
    if (o.contains(QLatin1String("hex"))) {
        const QJsonValue hex = o.value(QLatin1String("hex"));
        if (!hex.isString() || !isHex(hex.toString()))
            return std::nullopt;
        v.data = QByteArray::fromHex(hex.toString().toLatin1());
        return v;
    }
    const QJsonValue data = o.value(QLatin1String("data"));
    switch (v.type) {
    case 1:
    case 2:
        if (!data.isString())
            return std::nullopt;
        // Text types store their terminating NUL, as the system routines do.
        v.data = encodeText(data.toString()) + '\0';
        return v;
    case 7:
        if (!data.isArray())
            return std::nullopt;
        for (const QJsonValue &s : data.toArray()) {
            if (!s.isString() || s.toString().isEmpty())
                return std::nullopt;
            // Each string gets its NUL and the list gets one more. An empty string would end the
            // list early, so it is refused.
            v.data += encodeText(s.toString()) + '\0';
        }
        v.data += '\0';
        return v;
    case 4: {
        if (!data.isDouble())
            return std::nullopt;
        const double n = data.toDouble();
        // Both signed and unsigned 32-bit numbers are taken: -1 and 4294967295 both become the
        // bytes FF FF FF FF, little-endian.
        if (n < -2147483648.0 || n > 4294967295.0 || n != std::floor(n))
            return std::nullopt;
        const quint32 bits = static_cast<quint32>(static_cast<qint64>(n));
        v.data.resize(4);
        qToLittleEndian(bits, v.data.data());
        return v;
    }
    // Types without a readable form must come as hex.
    default:
        return std::nullopt;
    }
}

QJsonObject valueToJson(const StoreValue &v)
{
    QJsonObject o{{QLatin1String("name"), v.name}, {QLatin1String("type"), static_cast<double>(v.type)}};
    // The readable forms where the bytes allow them, the raw bytes otherwise.
    if ((v.type == 1 || v.type == 2) && !v.data.isEmpty() && v.data.indexOf('\0') == v.data.size() - 1) {
        // Text is written in readable form only when its single NUL is the last byte and decoding
        // then re-encoding gives the same bytes.
        const QString text = decodeText(v.data.chopped(1));
        if (encodeText(text) + '\0' == v.data) {
            o.insert(QLatin1String("data"), text);
            return o;
        }
    }
    if (v.type == 7) {
        if (const auto texts = multiStrings(v.data)) {
            o.insert(QLatin1String("data"), QJsonArray::fromStringList(*texts));
            return o;
        }
    }
    if (v.type == 4 && v.data.size() == 4) {
        // A four-byte number is written signed, so the bytes FF FF FF FF appear as -1, which
        // valueFromJson turns back into the same bytes.
        o.insert(QLatin1String("data"), qFromLittleEndian<qint32>(v.data.constData()));
        return o;
    }
    o.insert(QLatin1String("hex"), QString::fromLatin1(v.data.toHex()));
    return o;
}

// A missing "values" or "keys" member is allowed, but other types are not. Duplicate names,
// compared case-folded, reject the whole file, as does a subkey name that is empty, too long or
// contains a backslash.
bool keyFromJson(const QJsonObject &o, StoreKey &key)
{
    const QJsonValue values = o.value(QLatin1String("values"));
    const QJsonValue keys = o.value(QLatin1String("keys"));
    if ((!values.isUndefined() && !values.isArray()) || (!keys.isUndefined() && !keys.isObject()))
        return false;
    QSet<QString> seen;
    for (const QJsonValue &json : values.toArray()) {
        auto v = valueFromJson(json);
        if (!v || seen.contains(v->name.toCaseFolded()))
            return false;
        seen.insert(v->name.toCaseFolded());
        key.values.push_back(std::move(*v));
    }
    seen.clear();
    const QJsonObject children = keys.toObject();
    for (auto it = children.begin(); it != children.end(); ++it) {
        const QString name = it.key();
        if (name.isEmpty() || name.size() > maxKeyNameLength || name.contains(QLatin1Char('\\'))
            || seen.contains(name.toCaseFolded()) || !it.value().isObject())
            return false;
        seen.insert(name.toCaseFolded());
        StoreKey child;
        child.name = name;
        if (!keyFromJson(it.value().toObject(), child))
            return false;
        key.keys.push_back(std::move(child));
    }
    // The JSON object's member order need not match registryOrder, so the subkeys are sorted here
    // to restore it for enumeration and for sorted insertion.
    std::sort(key.keys.begin(), key.keys.end(), registryOrder);
    return true;
}

QJsonObject keyToJson(const StoreKey &key)
{
    // Empty value lists and empty subkey sets are left out, so a bare key is written as an empty
    // object.
    QJsonObject o;
    if (!key.values.empty()) {
        QJsonArray values;
        for (const StoreValue &v : key.values)
            values.append(valueToJson(v));
        o.insert(QLatin1String("values"), values);
    }
    if (!key.keys.empty()) {
        QJsonObject keys;
        for (const StoreKey &child : key.keys)
            keys.insert(child.name, keyToJson(child));
        o.insert(QLatin1String("keys"), keys);
    }
    return o;
}

// Holds one root's tree for the length of one operation: load fills `top`, find or findOrCreate
// reaches a key, and save writes the whole tree back. Nothing is cached between operations, so
// every call sees changes made by other instances.
class RootFile {
public:
    RootFile(const QString &folder, qint32 root) : m_folder(folder), m_name(rootName(root)) {}

    // False for an unknown root or a file that cannot be read or understood;
    // a missing file is an empty root.
    bool load()
    {
        if (m_name.isEmpty() || m_folder.isEmpty())
            return false;
        // A missing file is a root with no keys, so the first write creates the file.
        if (!QFileInfo::exists(path()))
            return true;
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QJsonParseError parsed;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parsed);
        if (parsed.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        // Only the "key" member is read; the "root" name that save writes is not checked.
        const QJsonValue key = doc.object().value(QLatin1String("key"));
        if (!key.isObject())
            return false;
        return keyFromJson(key.toObject(), top);
    }

    bool save() const
    {
        // QSaveFile writes to a temporary file and replaces the old one only on commit, so a
        // failed save leaves the previous file in place.
        if (!QDir().mkpath(m_folder))
            return false;
        const QJsonObject doc{{QLatin1String("root"), m_name}, {QLatin1String("key"), keyToJson(top)}};
        QSaveFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QJsonDocument(doc).toJson(QJsonDocument::Indented));
        return file.commit();
    }

    // Walks one name per level; an empty list returns the root, and any missing name gives null.
    StoreKey *find(const QStringList &names)
    {
        StoreKey *key = &top;
        for (const QString &name : names) {
            key = child(*key, name);
            if (!key)
                return nullptr;
        }
        return key;
    }

    // The key, created with its missing parents; `created` tells whether any was new.
    StoreKey *findOrCreate(const QStringList &names, bool &created)
    {
        created = false;
        StoreKey *key = &top;
        for (const QString &name : names) {
            StoreKey *next = child(*key, name);
            if (!next) {
                StoreKey fresh;
                fresh.name = name;
                // upper_bound keeps the subkeys sorted, so enumeration stays in registryOrder
                // without a re-sort.
                auto at = std::upper_bound(key->keys.begin(), key->keys.end(), fresh, registryOrder);
                // The pointer goes into the parent's vector; it stays valid because later
                // insertions go into the new key's own vector.
                next = &*key->keys.insert(at, std::move(fresh));
                created = true;
            }
            key = next;
        }
        return key;
    }

    static StoreKey *child(StoreKey &key, const QString &name)
    {
        // A linear, case-insensitive search; the sorted order is used only for insertion.
        auto it = std::find_if(key.keys.begin(), key.keys.end(), [&](const StoreKey &k) { return sameName(k.name, name); });
        return it == key.keys.end() ? nullptr : &*it;
    }

    static std::vector<StoreValue>::iterator value(StoreKey &key, const QString &name)
    {
        return std::find_if(key.values.begin(), key.values.end(), [&](const StoreValue &v) { return sameName(v.name, name); });
    }

    StoreKey top;

private:
    // Example: the current-user root in folder F is stored at F/HKEY_CURRENT_USER.json.
    QString path() const { return m_folder + QLatin1Char('/') + m_name + QLatin1String(".json"); }

    QString m_folder;
    QString m_name;
};

// Null for an invalid path, an unknown root, an unreadable or malformed file, or a missing key.
// The tree stays loaded in `root` so the caller can change it and save it.
StoreKey *openKey(RootFile &root, const QString &path)
{
    const auto names = keyPath(path);
    if (!names || !root.load())
        return nullptr;
    return root.find(*names);
}

bool ioKeyExists(const QString &folder, qint32 root, const QString &path)
{
    RootFile file(folder, root);
    return openKey(file, path) != nullptr;
}

bool ioCreateKey(const QString &folder, qint32 root, const QString &path)
{
    RootFile file(folder, root);
    const auto names = keyPath(path);
    if (!names || !file.load())
        return false;
    bool created = false;
    file.findOrCreate(*names, created);
    // Nothing is written when the key already existed; a new key is saved, and the result is
    // whether the save worked.
    return !created || file.save();
}

bool ioSetValue(const QString &folder, qint32 root, const QString &path, const QString &name, const Raw &raw)
{
    RootFile file(folder, root);
    const auto names = keyPath(path);
    if (!names || !file.load())
        return false;
    bool created = false;
    StoreKey *key = file.findOrCreate(*names, created);
    auto it = RootFile::value(*key, name);
    if (it == key->values.end())
        key->values.push_back({name, raw.type, raw.data});
    else
        *it = {it->name, raw.type, raw.data};
    return file.save();
}

bool ioQueryValue(const QString &folder, qint32 root, const QString &path, const QString &name, Raw &out)
{
    RootFile file(folder, root);
    StoreKey *key = openKey(file, path);
    if (!key)
        return false;
    auto it = RootFile::value(*key, name);
    if (it == key->values.end())
        return false;
    out = {it->type, it->data};
    return true;
}

bool ioDeleteKey(const QString &folder, qint32 root, const QString &path)
{
    RootFile file(folder, root);
    auto names = keyPath(path);
    // The empty path names the root itself, which cannot be deleted.
    if (!names || names->isEmpty() || !file.load())
        return false;
    const QString last = names->takeLast();
    StoreKey *parent = file.find(*names);
    if (!parent)
        return false;
    auto it = std::find_if(parent->keys.begin(), parent->keys.end(), [&](const StoreKey &k) { return sameName(k.name, last); });
    // Like the registry, a key that still has subkeys is not deleted.
    if (it == parent->keys.end() || !it->keys.empty())
        return false;
    parent->keys.erase(it);
    return file.save();
}

DeleteValueResult ioDeleteValue(const QString &folder, qint32 root, const QString &path, const QString &name)
{
    RootFile file(folder, root);
    StoreKey *key = openKey(file, path);
    if (!key)
        return DeleteValueResult::KeyNotOpened;
    auto it = RootFile::value(*key, name);
    // A missing value and a failed save both report NotDeleted.
    if (it == key->values.end())
        return DeleteValueResult::NotDeleted;
    key->values.erase(it);
    return file.save() ? DeleteValueResult::Ok : DeleteValueResult::NotDeleted;
}

bool ioEnumValues(const QString &folder, qint32 root, const QString &path, QStringList &names)
{
    RootFile file(folder, root);
    StoreKey *key = openKey(file, path);
    if (!key)
        return false;
    // Names come back in the order in which the values were first stored.
    for (const StoreValue &v : key->values)
        names.append(v.name);
    return true;
}

EnumResult ioEnumKeys(const QString &folder, qint32 root, const QString &path, QStringList &names, QString &error)
{
    RootFile file(folder, root);
    StoreKey *key = openKey(file, path);
    if (!key)
        return EnumResult::NotOpened;
    for (const StoreKey &child : key->keys) {
        // The name and its terminator must fit the 255-character buffer.
        if (child.name.size() >= maxKeyNameLength) {
            error = QStringLiteral("More data is available.");
            return EnumResult::Failed;
        }
        // A name is cut at an embedded NUL, as the system routine's terminated buffer would show
        // it.
        const qsizetype nul = child.name.indexOf(QChar(0));
        names.append(nul < 0 ? child.name : child.name.left(nul));
    }
    return EnumResult::Ok;
}

// %NAME% becomes the variable's value; an unknown or empty name stays as
// written, and a "%" without a partner is kept.
QString expandEnvironment(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('%')) {
            out += text.at(i++);
            continue;
        }
        // Example: "%HOME%/x" with HOME set becomes its value followed by "/x"; "%%" has an empty
        // name and stays as written; in "50% off" the lone % is kept.
        const qsizetype end = text.indexOf(QLatin1Char('%'), i + 1);
        if (end < 0) {
            out += text.mid(i);
            break;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        const QByteArray key = name.toLocal8Bit();
        if (!name.isEmpty() && qEnvironmentVariableIsSet(key.constData()))
            out += qEnvironmentVariable(key.constData());
        else
            out += text.mid(i, end - i + 1);
        // Scanning resumes after the closing %, so a pair left unexpanded is never reused as the
        // start of another pair.
        i = end + 1;
    }
    return out;
}

#endif

// The executable's base name plus ".cRegistry", or just ".cRegistry" when no application object
// exists yet.
QString errorSource()
{
    QString program;
    if (QCoreApplication::instance())
        program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return program + QLatin1String(".cRegistry");
}

// A "%" followed by another "%" at least two characters later.
bool looksExpandable(const QString &text)
{
    // "%a%" qualifies; "%%" does not, because a name of at least one character must sit between
    // the two signs.
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

// The 32-bit pattern of an integer value that fits in 32 bits.
std::optional<quint32> integerBits(const QVariant &value)
{
    // Only integer variant types count; doubles, texts and other types give no value, and setValue
    // then writes nothing.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char: {
        const qint64 n = value.toLongLong();
        // Signed values from -2147483648 upward are kept as their two's-complement bits, so -1
        // becomes 0xFFFFFFFF.
        if (n < -2147483648LL || n > 4294967295LL)
            return std::nullopt;
        return static_cast<quint32>(n);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const quint64 n = value.toULongLong();
        if (n > 4294967295ULL)
            return std::nullopt;
        return static_cast<quint32>(n);
    }
    default:
        return std::nullopt;
    }
}

QString withoutTerminator(const QByteArray &data)
{
    // Drops the last byte, taken to be the terminator; empty data stays empty.
    return decodeText(data.isEmpty() ? data : data.chopped(1));
}

}  // namespace

cRegistry::cRegistry(QString storeFolder) : m_storeFolder(std::move(storeFolder)) {}

// The user's generic data folder plus a fixed subfolder; on Windows the io routines ignore the
// folder.
QString cRegistry::defaultStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QLatin1String("/kavex-zerud/registry");
}

void cRegistry::raise(qint32 number, const QString &description)
{
    // A null description takes the standard text for the number; an empty but non-null description
    // is kept as given.
    m_lastError = {number, errorSource(), description.isNull() ? errorDescription(number) : description};
}

// Reads the value named by the current class, section and value keys. A missing value returns
// m_default and leaves m_valueType alone; otherwise m_valueType becomes the stored type, so a
// following setValue writes the same kind.
QVariant cRegistry::Value()
{
    m_lastError = {};
    Raw raw;
    if (!ioQueryValue(m_storeFolder, m_classKey, m_sectionKey, m_valueKey, raw))
        return m_default;
    QVariant result;
    switch (raw.type) {
    case RegDword:
    case RegDwordBigEndian: {
        // Read into a four-byte number; longer data does not fit.
        if (raw.data.size() > 4)
            return m_default;
        // Shorter data is zero-padded: the bytes 01 02 read as 513, and FF FF FF FF reads as -1
        // because the result is signed.
        char bytes[4] = {};
        std::memcpy(bytes, raw.data.constData(), static_cast<size_t>(raw.data.size()));
        quint32 n = qFromLittleEndian<quint32>(bytes);
        if (raw.type == RegDwordBigEndian)
            n = qbswap(n);
        result = static_cast<int>(static_cast<qint32>(n));
        break;
    }
    case RegSz:
    case RegMultiSz:
        // A multi-string keeps its inner NULs; only the final byte is dropped.
        result = withoutTerminator(raw.data);
        break;
    case RegExpandSz: {
        const QString text = withoutTerminator(raw.data);
        const qsizetype nul = text.indexOf(QChar(0));
        // The text is cut at its first NUL before its %NAME% parts are expanded.
        result = expandEnvironment(nul < 0 ? text : text.left(nul));
        break;
    }
    default:
        // Other types return their raw bytes as a QByteArray.
        result = raw.data;
        break;
    }
    m_valueType = static_cast<qint32>(raw.type);
    return result;
}

void cRegistry::setValue(const QVariant &value)
{
    m_lastError = {};
    const QString text = value.toString();
    const QString failure = QLatin1String("Failed to set registry value Key: '") + QString::number(m_classKey)
                            + QLatin1String("',Section: '") + m_sectionKey + QLatin1String("',Key: '")
                            + m_valueKey + QLatin1String("' to value: '") + text + QLatin1String("'");
    // The section is created first, and a failure there raises the same message without trying the
    // write.
    if (!ioCreateKey(m_storeFolder, m_classKey, m_sectionKey)) {
        raise(ErrRegistry, failure);
        return;
    }
    Raw raw;
    switch (m_valueType) {
    case RegSz:
    case RegExpandSz:
        // The stored type follows the text rather than m_valueType: "%TEMP%\x" is stored as the
        // expandable type and "C:\x" as plain text.
        raw = {static_cast<quint32>(looksExpandable(text) ? RegExpandSz : RegSz), encodeText(text) + '\0'};
        break;
    case RegBinary:
        // Binary values need a QByteArray; any other type raises with the standard description.
        if (value.metaType().id() != QMetaType::QByteArray) {
            raise(ErrRegistry, QString());
            return;
        }
        raw = {RegBinary, value.toByteArray()};
        break;
    case RegDword:
    case RegDwordBigEndian: {
        const auto bits = integerBits(value);
        // A number that does not fit 32 bits, or a non-integer variant, returns without writing or
        // raising.
        if (!bits)
            return;
        // The big-endian type is written as the ordinary little-endian one.
        raw.type = RegDword;
        raw.data.resize(4);
        qToLittleEndian(*bits, raw.data.data());
        break;
    }
    default:
        // Other types write nothing and raise nothing.
        return;
    }
    if (!ioSetValue(m_storeFolder, m_classKey, m_sectionKey, m_valueKey, raw)) {
        raise(ErrRegistry, failure);
        return;
    }
    // Recorded only after a successful write.
    m_lastWritten = value;
}

bool cRegistry::KeyExists()
{
    m_lastError = {};
    return ioKeyExists(m_storeFolder, m_classKey, m_sectionKey);
}

bool cRegistry::CreateKey()
{
    m_lastError = {};
    if (ioCreateKey(m_storeFolder, m_classKey, m_sectionKey))
        return true;
    raise(ErrRegistry, QLatin1String("Failed to create registry Key: '") + m_sectionKey);
    return false;
}

bool cRegistry::DeleteKey()
{
    m_lastError = {};
    if (ioDeleteKey(m_storeFolder, m_classKey, m_sectionKey))
        return true;
    raise(ErrRegistry, QLatin1String("Failed to delete registry Key: '") + QString::number(m_classKey)
                           + QLatin1String("',Section: '") + m_sectionKey);
    return false;
}

bool cRegistry::DeleteValue()
{
    m_lastError = {};
    switch (ioDeleteValue(m_storeFolder, m_classKey, m_sectionKey, m_valueKey)) {
    case DeleteValueResult::Ok:
        return true;
    case DeleteValueResult::KeyNotOpened:
        raise(ErrRegistry, QLatin1String("Failed to open key '") + QString::number(m_classKey)
                               + QLatin1String("',Section: '") + m_sectionKey
                               + QLatin1String("' for delete access"));
        return false;
    case DeleteValueResult::NotDeleted:
        break;
    }
    raise(ErrRegistry, QLatin1String("Failed to delete registry Key: '") + QString::number(m_classKey)
                           + QLatin1String("',Section: '") + m_sectionKey + QLatin1String("',Key: '")
                           + m_valueKey);
    return false;
}

bool cRegistry::EnumerateValues(QStringList &sKeyNames, int &iKeyCount)
{
    m_lastError = {};
    QStringList names;
    // An unopened key gives no names; the method still returns true, with a count of 0.
    ioEnumValues(m_storeFolder, m_classKey, m_sectionKey, names);
    iKeyCount = static_cast<int>(names.size());
    sKeyNames.clear();
    if (!names.isEmpty())
        sKeyNames = QStringList{QString()} + names;
    return true;
}

bool cRegistry::EnumerateSections(QStringList &sSect, int &iSectCount)
{
    m_lastError = {};
    QStringList names;
    QString error;
    // Only Failed raises; a key that cannot be opened gives an empty list and true.
    const EnumResult result = ioEnumKeys(m_storeFolder, m_classKey, m_sectionKey, names, error);
    sSect.clear();
    iSectCount = 0;
    if (result == EnumResult::Failed) {
        raise(ErrEnumerateSections, error);
        return false;
    }
    iSectCount = static_cast<int>(names.size());
    if (!names.isEmpty())
        sSect = QStringList{QString()} + names;
    return true;
}

// Writes `text` as the unnamed default value of `section` under the classes root. It overwrites
// the object's class, section, value name and type, so later calls on the object work on these.
bool cRegistry::writeDefaultString(const QString &section, const QString &text)
{
    m_classKey = HkeyClassesRoot;
    m_sectionKey = section;
    m_valueKey.clear();
    m_valueType = RegSz;
    setValue(text);
    return !m_lastError.isSet();
}

void cRegistry::CreateEXEAssociation(const QString &sExePath, const QString &sClassName,
                                     const QString &sClassDescription, const QString &sAssociation,
                                     const QString &sOpenMenuText, bool bSupportPrint,
                                     const QString &sPrintMenuText, bool bSupportNew,
                                     const QString &sNewMenuText, bool bSupportInstall,
                                     const QString &sInstallMenuText, qint32 lDefaultIconIndex)
{
    m_lastError = {};
    // The path is trimmed and quoted, so a path with blanks stays a single argument in the
    // commands.
    QString exe = vbTrim(sExePath);
    if (!exe.startsWith(QLatin1Char('"')))
        exe.prepend(QLatin1Char('"'));
    if (!exe.endsWith(QLatin1Char('"')))
        exe.append(QLatin1Char('"'));
    const QString shell = sClassName + QLatin1String("\\shell\\");
    auto either = [](const QString &text, const QString &fallback) { return text.isEmpty() ? fallback : text; };

    // The method stops at the first failed write, leaving the error from raise. Example:
    // association kzt makes ".kzt" default to the class name, and the open command becomes the
    // quoted path followed by a quoted %1.
    if (!writeDefaultString(QLatin1Char('.') + sAssociation, sClassName)
        || !writeDefaultString(sClassName, sClassDescription)
        || !writeDefaultString(shell + QLatin1String("open"), either(sOpenMenuText, QStringLiteral("&Open")))
        || !writeDefaultString(shell + QLatin1String("open\\command"), exe + QLatin1String(" \"%1\"")))
        return;
    if (bSupportPrint
        && (!writeDefaultString(shell + QLatin1String("print"), either(sPrintMenuText, QStringLiteral("&Print")))
            || !writeDefaultString(shell + QLatin1String("print\\command"), exe + QLatin1String(" /p \"%1\""))))
        return;
    // The install verb's key is "add"; its default caption names the association, for example
    // "&Install kzt".
    if (bSupportInstall
        && (!writeDefaultString(shell + QLatin1String("add"),
                                either(sInstallMenuText, QLatin1String("&Install ") + sAssociation))
            || !writeDefaultString(shell + QLatin1String("add\\command"), exe + QLatin1String(" /a \"%1\""))))
        return;
    if (bSupportNew
        && (!writeDefaultString(shell + QLatin1String("new"), either(sNewMenuText, QStringLiteral("&New")))
            || !writeDefaultString(shell + QLatin1String("new\\command"), exe + QLatin1String(" /n \"%1\""))))
        return;
    // A negative icon index writes no icon; index 2 gives the quoted path followed by ",2".
    if (lDefaultIconIndex >= 0)
        writeDefaultString(sClassName + QLatin1String("\\DefaultIcon"),
                           exe + QLatin1Char(',') + QString::number(lDefaultIconIndex));
}

void cRegistry::CreateAdditionalEXEAssociations(const QString &sClassName, const QVariantList &vItems)
{
    m_lastError = {};
    // Items come as name, caption and command triples; a count not divisible by 3 writes nothing.
    if (vItems.size() % 3 != 0) {
        raise(ErrBadAssociationList,
              QStringLiteral("Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command"));
        return;
    }
    m_classKey = HkeyClassesRoot;
    m_sectionKey = sClassName;
    // The class key must already exist, as CreateEXEAssociation leaves it.
    if (!KeyExists()) {
        raise(ErrClassNotDefined,
              QStringLiteral("Error - attempt to create additional associations before class defined."));
        return;
    }
    for (qsizetype i = 0; i + 2 < vItems.size(); i += 3) {
        // Example: edit, &Edit, cmd sets class\shell\edit to "&Edit" and class\shell\edit\command
        // to "cmd"; the first failed write ends the loop.
        const QString verbKey = sClassName + QLatin1String("\\shell\\") + vItems.at(i).toString();
        if (!writeDefaultString(verbKey, vItems.at(i + 1).toString())
            || !writeDefaultString(verbKey + QLatin1String("\\command"), vItems.at(i + 2).toString()))
            return;
    }
}

}  // namespace kz
