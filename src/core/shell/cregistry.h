#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// cRegistry reads and writes single registry values, tests, creates and
// deletes keys, lists a key's subkeys and value names, and registers a file
// type for an executable. One instance addresses one location through its
// properties (ClassKey, SectionKey, ValueKey); every operation works there.
//
// On Windows it works on the system registry. Elsewhere it works on a store
// of the same shape kept in files: one JSON file per root key in
// storeFolder(), written whole or not at all. A root file that is missing is
// an empty root; one that is unreadable or corrupt cannot be opened, and is
// never overwritten. Key names are matched without regard to case and may be
// at most 255 characters long; subkeys enumerate in case-insensitive name
// order, values in the order they were first written. The file layout:
//   {"root": "HKEY_CURRENT_USER",
//    "key": {"values": [{"name": "", "type": 1, "data": "text"}, ...],
//            "keys": {"Software": {"values": [...], "keys": {...}}}}}
// "data" is a text for types 1 and 2, an array of texts for type 7 and a
// number for type 4; any other value is kept as its raw bytes in "hex"
// (type 5 as its four big-endian bytes, "00000102" for 258).
//
// Errors: an operation that fails does not throw. It records the error in
// lastError() (number, source = program name + ".cRegistry", description)
// and, where it returns a Boolean, returns false. Every operation starts by
// clearing lastError(), so after a call lastError().isSet() tells whether
// that call raised an error.

namespace kz {

struct RegistryError {
    qint32 number = 0;
    QString source;
    QString description;

    bool isSet() const { return number != 0; }
};

class cRegistry {
public:
    // Root key handles (ClassKey).
    static constexpr qint32 HkeyClassesRoot = static_cast<qint32>(0x80000000u);
    static constexpr qint32 HkeyCurrentUser = static_cast<qint32>(0x80000001u);
    static constexpr qint32 HkeyLocalMachine = static_cast<qint32>(0x80000002u);
    static constexpr qint32 HkeyUsers = static_cast<qint32>(0x80000003u);
    static constexpr qint32 HkeyCurrentConfig = static_cast<qint32>(0x80000005u);

    // Value types (ValueType).
    static constexpr qint32 RegSz = 1;
    static constexpr qint32 RegExpandSz = 2;
    static constexpr qint32 RegBinary = 3;
    static constexpr qint32 RegDword = 4;
    static constexpr qint32 RegDwordBigEndian = 5;
    static constexpr qint32 RegMultiSz = 7;

    // Error numbers; the last three are the object-error base 0x80040000 + 1048 + 26002..26005.
    static constexpr qint32 ErrRegistry = 26001;
    static constexpr qint32 ErrEnumerateSections = static_cast<qint32>(0x800469AAu);
    static constexpr qint32 ErrBadAssociationList = static_cast<qint32>(0x800469ACu);
    static constexpr qint32 ErrClassNotDefined = static_cast<qint32>(0x800469ADu);

    // storeFolder is used only where there is no system registry; tests point
    // it at a temporary folder.
    explicit cRegistry(QString storeFolder = defaultStoreFolder());

    // The user's data location + "/kavex-zerud/registry".
    static QString defaultStoreFolder();
    QString storeFolder() const { return m_storeFolder; }

    // The location. ClassKey starts at 0 (no root: every operation fails until
    // it is set), ValueType at 1 (string), Default empty.
    qint32 ClassKey() const { return m_classKey; }
    void setClassKey(qint32 classKey) { m_classKey = classKey; }
    QString SectionKey() const { return m_sectionKey; }
    void setSectionKey(const QString &sectionKey) { m_sectionKey = sectionKey; }
    QString ValueKey() const { return m_valueKey; }
    void setValueKey(const QString &valueKey) { m_valueKey = valueKey; }
    qint32 ValueType() const { return m_valueType; }
    void setValueType(qint32 valueType) { m_valueType = valueType; }
    QVariant Default() const { return m_default; }
    void setDefault(const QVariant &value) { m_default = value; }

    // The stored value, or Default when it is missing or unreadable (ValueType
    // then unchanged). Otherwise ValueType becomes the stored type and the
    // result is an int for types 4 and 5 (type 5 read big-endian), the text
    // without its final terminator for types 1 and 7 (type 7 keeps the NUL
    // after each string), the expanded text for type 2, else a QByteArray.
    QVariant Value();
    // Writes by ValueType: types 1 and 2 as text (expandable when a "%" is
    // followed by another "%" at least two characters later), type 3 only from
    // a QByteArray, types 4 and 5 only from an integer (stored as type 4).
    // ValueType itself is not changed. Other values or types write nothing.
    void setValue(const QVariant &value);
    // The last value setValue wrote.
    QVariant lastWrittenValue() const { return m_lastWritten; }

    bool KeyExists();
    bool CreateKey();
    // Refused for a key that still has subkeys.
    bool DeleteKey();
    bool DeleteValue();

    // Names in slots 1..count (slot 0 unused, as the program's other
    // 1-based tables); an empty list and count 0 when there are none or the
    // key cannot be opened. Always true.
    bool EnumerateValues(QStringList &sKeyNames, int &iKeyCount);
    // Subkey names in slots 1..count, each read into a 255-character buffer
    // and cut at its first NUL. A name that does not fit raises
    // ErrEnumerateSections; the list is then empty and the result false.
    bool EnumerateSections(QStringList &sSect, int &iSectCount);

    // Registers a file type under the classes root. Leaves the location at the
    // last key written; stops at the first failed write (see lastError()).
    void CreateEXEAssociation(const QString &sExePath, const QString &sClassName,
                              const QString &sClassDescription, const QString &sAssociation,
                              const QString &sOpenMenuText = QString(), bool bSupportPrint = false,
                              const QString &sPrintMenuText = QString(), bool bSupportNew = false,
                              const QString &sNewMenuText = QString(), bool bSupportInstall = false,
                              const QString &sInstallMenuText = QString(),
                              qint32 lDefaultIconIndex = -1);
    // vItems holds triples (verb, menu text, command) for the registered class.
    void CreateAdditionalEXEAssociations(const QString &sClassName, const QVariantList &vItems);

    const RegistryError &lastError() const { return m_lastError; }

private:
    void raise(qint32 number, const QString &description);
    bool writeDefaultString(const QString &section, const QString &text);

    QString m_storeFolder;
    qint32 m_classKey = 0;
    QString m_sectionKey;
    QString m_valueKey;
    qint32 m_valueType = RegSz;
    QVariant m_default;
    QVariant m_lastWritten;
    RegistryError m_lastError;
};

}  // namespace kz
