#include "coredoubles.h"
#include "shell/cregistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kz;

namespace {

const qint32 HKCR = cRegistry::HkeyClassesRoot;
const qint32 HKCU = cRegistry::HkeyCurrentUser;
const qint32 HKLM = cRegistry::HkeyLocalMachine;

enum class Op { CreateKey, DeleteKey, DeleteValue, SetValue, EnumerateSections, AdditionalAssociations };

}  // namespace

Q_DECLARE_METATYPE(Op)

class TestCRegistry : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    QString storeFolder() const { return m_dir->filePath(QStringLiteral("registry")); }
    QString rootFile(const QString &root) const { return storeFolder() + QLatin1Char('/') + root + QLatin1String(".json"); }

    cRegistry at(qint32 root, const QString &section, const QString &valueKey = QString(), qint32 type = cRegistry::RegSz)
    {
        cRegistry reg(storeFolder());
        reg.setClassKey(root);
        reg.setSectionKey(section);
        reg.setValueKey(valueKey);
        reg.setValueType(type);
        return reg;
    }

    void writeRootFile(const QString &root, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(storeFolder()));
        QFile f(rootFile(root));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A store holding one key "K" under the current user with one value "v".
    void seedValue(const QJsonObject &value)
    {
        QJsonObject v = value;
        v.insert(QStringLiteral("name"), QStringLiteral("v"));
        const QJsonObject key{{QStringLiteral("values"), QJsonArray{v}}};
        const QJsonObject top{{QStringLiteral("keys"), QJsonObject{{QStringLiteral("K"), key}}}};
        writeRootFile(QStringLiteral("HKEY_CURRENT_USER"), QJsonDocument(QJsonObject{{QStringLiteral("key"), top}}).toJson());
    }

    QString defaultOf(const QString &section)
    {
        cRegistry reg = at(HKCR, section);
        reg.setDefault(QStringLiteral("<missing>"));
        return reg.Value().toString();
    }

    QStringList sections(qint32 root, const QString &section)
    {
        cRegistry reg = at(root, section);
        QStringList names{QStringLiteral("stale")};
        int count = -1;
        reg.EnumerateSections(names, count);
        return names.mid(1);
    }

private slots:
    void initTestCase()
    {
        qputenv("KZ_REG_DIR", "/opt/kz");
        qputenv("KZ_REG_NAME", "kavex");
        qunsetenv("KZ_REG_UNSET");
    }

    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void constants_areTheHandleNumbers()
    {
        QCOMPARE(quint32(cRegistry::HkeyClassesRoot), 0x80000000u);
        QCOMPARE(quint32(cRegistry::HkeyCurrentUser), 0x80000001u);
        QCOMPARE(quint32(cRegistry::HkeyLocalMachine), 0x80000002u);
        QCOMPARE(quint32(cRegistry::HkeyUsers), 0x80000003u);
        QCOMPARE(quint32(cRegistry::HkeyCurrentConfig), 0x80000005u);
        QCOMPARE(cRegistry::ErrEnumerateSections, -2147194454);
        QCOMPARE(cRegistry::ErrBadAssociationList, -2147194452);
        QCOMPARE(cRegistry::ErrClassNotDefined, -2147194451);
        QVERIFY(cRegistry::defaultStoreFolder().endsWith(QLatin1String("/kavex-zerud/registry")));
        QCOMPARE(cRegistry().storeFolder(), cRegistry::defaultStoreFolder());
    }

    void roundTrip_data()
    {
        QTest::addColumn<qint32>("writeType");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<qint32>("storedType");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("string") << 1 << QVariant(QStringLiteral("hello")) << 1 << QVariant(QStringLiteral("hello"));
        QTest::newRow("empty string") << 1 << QVariant(QString()) << 1 << QVariant(QString());
        QTest::newRow("non-ASCII") << 1 << QVariant(QStringLiteral("Grüße ✓")) << 1 << QVariant(QStringLiteral("Grüße ✓"));
        QTest::newRow("percent pair") << 1 << QVariant(QStringLiteral("%KZ_REG_DIR%\\x")) << 2
                                      << QVariant(QStringLiteral("/opt/kz\\x"));
        QTest::newRow("100%") << 1 << QVariant(QStringLiteral("100%")) << 1 << QVariant(QStringLiteral("100%"));
        QTest::newRow("adjacent percents") << 1 << QVariant(QStringLiteral("a%%b")) << 1 << QVariant(QStringLiteral("a%%b"));
        QTest::newRow("one between") << 1 << QVariant(QStringLiteral("%a%")) << 2 << QVariant(QStringLiteral("%a%"));
        QTest::newRow("expandable without pair") << 2 << QVariant(QStringLiteral("plain")) << 1 << QVariant(QStringLiteral("plain"));
        QTest::newRow("expandable unknown name") << 2 << QVariant(QStringLiteral("%KZ_REG_UNSET%/y")) << 2
                                                 << QVariant(QStringLiteral("%KZ_REG_UNSET%/y"));
        QTest::newRow("number as text") << 1 << QVariant(42) << 1 << QVariant(QStringLiteral("42"));
        QTest::newRow("binary") << 3 << QVariant(QByteArray("\x00\x01\xff", 3)) << 3 << QVariant(QByteArray("\x00\x01\xff", 3));
        QTest::newRow("empty binary") << 3 << QVariant(QByteArray()) << 3 << QVariant(QByteArray());
        QTest::newRow("dword") << 4 << QVariant(42) << 4 << QVariant(42);
        QTest::newRow("negative dword") << 4 << QVariant(-5) << 4 << QVariant(-5);
        QTest::newRow("dword from 64-bit") << 4 << QVariant(qlonglong(7)) << 4 << QVariant(7);
        QTest::newRow("dword all bits") << 4 << QVariant(0xFFFFFFFFu) << 4 << QVariant(-1);
        QTest::newRow("big-endian written as dword") << 5 << QVariant(258) << 4 << QVariant(258);
    }
    void roundTrip()
    {
        QFETCH(qint32, writeType);
        QFETCH(QVariant, written);
        QFETCH(qint32, storedType);
        QFETCH(QVariant, read);
        cRegistry writer = at(HKCU, QStringLiteral("Software\\Kavex"), QStringLiteral("v"), writeType);
        writer.setValue(written);
        QVERIFY2(!writer.lastError().isSet(), qPrintable(writer.lastError().description));
        QCOMPARE(writer.lastWrittenValue(), written);
        QCOMPARE(writer.ValueType(), writeType);  // a write leaves ValueType alone

        cRegistry reader = at(HKCU, QStringLiteral("Software\\Kavex"), QStringLiteral("v"), 0);
        const QVariant got = reader.Value();
        QCOMPARE(reader.ValueType(), storedType);
        QCOMPARE(got.metaType(), read.metaType());
        QCOMPARE(got, read);
    }

    void storedForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint32>("type");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("big-endian reversed") << QByteArray(R"({"type":5,"hex":"00000102"})") << 5 << QVariant(258);
        QTest::newRow("dword short data") << QByteArray(R"({"type":4,"hex":"0201"})") << 4 << QVariant(258);
        QTest::newRow("dword number") << QByteArray(R"({"type":4,"data":4294967294})") << 4 << QVariant(-2);
        QTest::newRow("multi-string") << QByteArray(R"({"type":7,"data":["a","bc"]})") << 7
                                      << QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("bc") + QChar(0));
        QTest::newRow("empty multi-string") << QByteArray(R"({"type":7,"data":[]})") << 7 << QVariant(QString());
        QTest::newRow("string as bytes") << QByteArray(R"({"type":1,"hex":"616200"})") << 1 << QVariant(QStringLiteral("ab"));
        QTest::newRow("expand two names") << QByteArray(R"({"type":2,"data":"%KZ_REG_DIR%/%KZ_REG_NAME%.exe"})") << 2
                                          << QVariant(QStringLiteral("/opt/kz/kavex.exe"));
        QTest::newRow("expand leaves lone percent") << QByteArray(R"({"type":2,"data":"50% of %KZ_REG_NAME"})") << 2
                                                    << QVariant(QStringLiteral("50% of %KZ_REG_NAME"));
        QTest::newRow("expand empty name") << QByteArray(R"({"type":2,"data":"%%KZ_REG_NAME%"})") << 2
                                           << QVariant(QStringLiteral("%%KZ_REG_NAME%"));
        QTest::newRow("other type as bytes") << QByteArray(R"({"type":11,"hex":"0102030405060708"})") << 11
                                             << QVariant(QByteArray::fromHex("0102030405060708"));
    }
    void storedForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint32, type);
        QFETCH(QVariant, read);
        seedValue(QJsonDocument::fromJson(json).object());
        cRegistry reg = at(HKCU, QStringLiteral("k"), QStringLiteral("V"), 0);
        QCOMPARE(reg.Value(), read);
        QCOMPARE(reg.ValueType(), type);
    }

    void storedForms_surviveARewrite()
    {
        seedValue(QJsonDocument::fromJson(R"({"type":7,"data":["a","bc"]})").object());
        cRegistry other = at(HKCU, QStringLiteral("Other"), QStringLiteral("x"));
        other.setValue(QStringLiteral("y"));
        QVERIFY(!other.lastError().isSet());
        cRegistry reg = at(HKCU, QStringLiteral("K"), QStringLiteral("v"), 0);
        QCOMPARE(reg.Value(), QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("bc") + QChar(0)));
        QCOMPARE(reg.ValueType(), cRegistry::RegMultiSz);
    }

    void missingOrUnreadable_givesDefault_data()
    {
        QTest::addColumn<qint32>("root");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("valueKey");
        QTest::newRow("missing value") << HKCU << "Software\\Kavex" << "nope";
        QTest::newRow("missing default value") << HKCU << "Software\\Kavex" << "";
        QTest::newRow("missing key") << HKCU << "Software\\Other" << "v";
        QTest::newRow("missing root file") << HKLM << "Software\\Kavex" << "v";
        QTest::newRow("unknown root") << qint32(0x80000004u) << "Software\\Kavex" << "v";
        QTest::newRow("bad path") << HKCU << "Software\\\\Kavex" << "v";
    }
    void missingOrUnreadable_givesDefault()
    {
        QFETCH(qint32, root);
        QFETCH(QString, section);
        QFETCH(QString, valueKey);
        cRegistry writer = at(HKCU, QStringLiteral("Software\\Kavex"), QStringLiteral("v"));
        writer.setValue(QStringLiteral("present"));
        cRegistry reg = at(root, section, valueKey, cRegistry::RegBinary);
        reg.setDefault(QStringLiteral("dflt"));
        QCOMPARE(reg.Value(), QVariant(QStringLiteral("dflt")));
        QCOMPARE(reg.ValueType(), cRegistry::RegBinary);
        QVERIFY(!reg.lastError().isSet());
    }

    void oversizedDword_isUnreadable()
    {
        seedValue(QJsonDocument::fromJson(R"({"type":4,"hex":"0102030405"})").object());
        cRegistry reg = at(HKCU, QStringLiteral("K"), QStringLiteral("v"), cRegistry::RegSz);
        reg.setDefault(-1);
        QCOMPARE(reg.Value(), QVariant(-1));
        QCOMPARE(reg.ValueType(), cRegistry::RegSz);
    }

    void valuesThatAreNotWritten_data()
    {
        QTest::addColumn<qint32>("type");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("dword from text") << 4 << QVariant(QStringLiteral("12"));
        QTest::newRow("dword from double") << 4 << QVariant(1.5);
        QTest::newRow("dword too wide") << 5 << QVariant(qlonglong(1) << 40);
        QTest::newRow("dword from bool") << 4 << QVariant(true);
        QTest::newRow("multi-string") << 7 << QVariant(QStringLiteral("x"));
        QTest::newRow("no type") << 0 << QVariant(QStringLiteral("x"));
    }
    void valuesThatAreNotWritten()
    {
        QFETCH(qint32, type);
        QFETCH(QVariant, value);
        cRegistry reg = at(HKCU, QStringLiteral("Software\\Kavex"), QStringLiteral("v"), type);
        reg.setValue(QStringLiteral("kept"));  // ignored for these types too, except that the key is made
        reg.setValue(value);
        QVERIFY(!reg.lastError().isSet());
        QVERIFY(!reg.lastWrittenValue().isValid());
        QVERIFY(reg.KeyExists());
        reg.setDefault(QStringLiteral("none"));
        QCOMPARE(reg.Value(), QVariant(QStringLiteral("none")));
    }

    void lastWrittenValue_isTheLastSuccessfulWrite()
    {
        cRegistry reg = at(HKCU, QStringLiteral("S"), QStringLiteral("v"), cRegistry::RegDword);
        reg.setValue(5);
        reg.setValue(QStringLiteral("not a number"));
        QCOMPARE(reg.lastWrittenValue(), QVariant(5));
        reg.setValueType(cRegistry::RegBinary);
        reg.setValue(QStringLiteral("not bytes"));
        QCOMPARE(reg.lastWrittenValue(), QVariant(5));
        reg.setValueType(cRegistry::RegSz);
        reg.setValue(QStringLiteral("text"));
        QCOMPARE(reg.lastWrittenValue(), QVariant(QStringLiteral("text")));
    }

    void names_matchWithoutRegardToCase()
    {
        cRegistry writer = at(HKCU, QStringLiteral("Software\\Kavex"), QStringLiteral("Name"));
        writer.setValue(QStringLiteral("one"));
        cRegistry other = at(HKCU, QStringLiteral("SOFTWARE\\kavex\\"), QStringLiteral("NAME"));
        QCOMPARE(other.Value(), QVariant(QStringLiteral("one")));
        other.setValue(QStringLiteral("two"));
        QCOMPARE(writer.Value(), QVariant(QStringLiteral("two")));
        QStringList names;
        int count = 0;
        QVERIFY(other.EnumerateValues(names, count));
        QCOMPARE(count, 1);
        QCOMPARE(names, QStringList({QString(), QStringLiteral("Name")}));
        QCOMPARE(sections(HKCU, QString()), QStringList{QStringLiteral("Software")});
    }

    void keys_createTestDelete()
    {
        cRegistry reg = at(HKLM, QStringLiteral("A\\B\\C"));
        QVERIFY(!reg.KeyExists());
        QVERIFY(reg.CreateKey());
        QVERIFY(reg.CreateKey());  // opening an existing key succeeds too
        QVERIFY(reg.KeyExists());
        QVERIFY(at(HKLM, QStringLiteral("A\\B")).KeyExists());
        QVERIFY(!at(HKCU, QStringLiteral("A")).KeyExists());

        cRegistry parent = at(HKLM, QStringLiteral("a\\b"));
        QVERIFY(!parent.DeleteKey());  // still has "C"
        QVERIFY(reg.DeleteKey());
        QVERIFY(!reg.KeyExists());
        QVERIFY(parent.DeleteKey());
        QVERIFY(!parent.lastError().isSet());
        QVERIFY(!parent.KeyExists());
        QVERIFY(at(HKLM, QStringLiteral("A")).KeyExists());
    }

    void deleteValue_removesNamedAndDefault()
    {
        cRegistry named = at(HKCU, QStringLiteral("K"), QStringLiteral("v"));
        named.setValue(QStringLiteral("x"));
        cRegistry dflt = at(HKCU, QStringLiteral("K"), QString());
        dflt.setValue(QStringLiteral("y"));
        QVERIFY(named.DeleteValue());
        QVERIFY(!named.Value().isValid());
        QCOMPARE(dflt.Value(), QVariant(QStringLiteral("y")));
        QVERIFY(dflt.DeleteValue());
        QVERIFY(!dflt.Value().isValid());
        QVERIFY(dflt.KeyExists());
    }

    void errors_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<qint32>("root");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("valueKey");
        QTest::addColumn<QStringList>("existing");  // keys made first under the current user
        QTest::addColumn<qint32>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("description");
        const QStringList none;
        QTest::newRow("CreateKey on unknown root")
            << Op::CreateKey << 0 << "A\\B" << "" << none << 1 << QVariant() << 26001 << "Failed to create registry Key: 'A\\B";
        QTest::newRow("CreateKey with empty name")
            << Op::CreateKey << HKCU << "A\\\\B" << "" << none << 1 << QVariant() << 26001 << "Failed to create registry Key: 'A\\\\B";
        QTest::newRow("CreateKey with over-long name")
            << Op::CreateKey << HKCU << QString(256, QLatin1Char('n')) << "" << none << 1 << QVariant() << 26001
            << QStringLiteral("Failed to create registry Key: '") + QString(256, QLatin1Char('n'));
        QTest::newRow("DeleteKey missing")
            << Op::DeleteKey << HKLM << "Nope" << "" << none << 1 << QVariant() << 26001
            << "Failed to delete registry Key: '-2147483646',Section: 'Nope";
        QTest::newRow("DeleteKey with subkeys")
            << Op::DeleteKey << HKCU << "Parent" << "" << QStringList{"Parent\\Child"} << 1 << QVariant() << 26001
            << "Failed to delete registry Key: '-2147483647',Section: 'Parent";
        QTest::newRow("DeleteKey of the root")
            << Op::DeleteKey << HKCU << "" << "" << QStringList{"X"} << 1 << QVariant() << 26001
            << "Failed to delete registry Key: '-2147483647',Section: '";
        QTest::newRow("DeleteValue key missing")
            << Op::DeleteValue << HKCU << "Nope" << "v" << none << 1 << QVariant() << 26001
            << "Failed to open key '-2147483647',Section: 'Nope' for delete access";
        QTest::newRow("DeleteValue value missing")
            << Op::DeleteValue << HKCU << "Here" << "Gone" << QStringList{"Here"} << 1 << QVariant() << 26001
            << "Failed to delete registry Key: '-2147483647',Section: 'Here',Key: 'Gone";
        QTest::newRow("set on unknown root")
            << Op::SetValue << 0 << "S" << "V" << none << 1 << QVariant(QStringLiteral("hello")) << 26001
            << "Failed to set registry value Key: '0',Section: 'S',Key: 'V' to value: 'hello'";
        QTest::newRow("set number on bad path")
            << Op::SetValue << HKCR << "\\S" << "V" << none << 4 << QVariant(12) << 26001
            << "Failed to set registry value Key: '-2147483648',Section: '\\S',Key: 'V' to value: '12'";
        QTest::newRow("set binary from text")
            << Op::SetValue << HKCU << "S" << "V" << none << 3 << QVariant(QStringLiteral("abc")) << 26001
            << "Application-defined or object-defined error";
        QTest::newRow("EnumerateSections name too long")
            << Op::EnumerateSections << HKCU << "P" << "" << QStringList{"P\\a", "P\\" + QString(255, QLatin1Char('z'))}
            << 1 << QVariant() << cRegistry::ErrEnumerateSections << "More data is available.";
        QTest::newRow("additional associations bad list")
            << Op::AdditionalAssociations << HKCR << "kzfile" << "" << none << 1
            << QVariant(QVariantList{"edit", "&Edit", "cmd", "view"}) << cRegistry::ErrBadAssociationList
            << "Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command";
        QTest::newRow("additional associations before class")
            << Op::AdditionalAssociations << HKCR << "kzfile" << "" << none << 1
            << QVariant(QVariantList{"edit", "&Edit", "cmd"}) << cRegistry::ErrClassNotDefined
            << "Error - attempt to create additional associations before class defined.";
    }
    void errors()
    {
        QFETCH(Op, op);
        QFETCH(qint32, root);
        QFETCH(QString, section);
        QFETCH(QString, valueKey);
        QFETCH(QStringList, existing);
        QFETCH(qint32, type);
        QFETCH(QVariant, value);
        QFETCH(qint32, number);
        QFETCH(QString, description);
        for (const QString &key : existing) {
            cRegistry maker = at(HKCU, key);
            QVERIFY2(maker.CreateKey(), qPrintable(key));
        }
        cRegistry reg = at(root, section, valueKey, type);
        bool result = true;
        switch (op) {
        case Op::CreateKey: result = reg.CreateKey(); break;
        case Op::DeleteKey: result = reg.DeleteKey(); break;
        case Op::DeleteValue: result = reg.DeleteValue(); break;
        case Op::SetValue: reg.setValue(value); result = false; break;
        case Op::EnumerateSections: {
            QStringList names;
            int count = -1;
            result = reg.EnumerateSections(names, count);
            QCOMPARE(count, 0);
            QVERIFY(names.isEmpty());
            break;
        }
        case Op::AdditionalAssociations:
            reg.CreateAdditionalEXEAssociations(section, value.toList());
            result = false;
            QVERIFY(!at(HKCR, section).KeyExists());
            break;
        }
        QVERIFY(!result);
        QCOMPARE(reg.lastError().number, number);
        QCOMPARE(reg.lastError().description, description);
        QCOMPARE(reg.lastError().source, QStringLiteral("tst_cregistry.cRegistry"));
        for (const QString &key : existing)
            QVERIFY(at(HKCU, key).KeyExists());

        // The next operation that succeeds clears the error.
        cRegistry fine = at(HKCU, QStringLiteral("Fine"));
        reg.setClassKey(HKCU);
        reg.setSectionKey(QStringLiteral("Fine"));
        QVERIFY(reg.CreateKey());
        QVERIFY(!reg.lastError().isSet());
        QVERIFY(fine.KeyExists());
    }

    void enumerateValues_inWriteOrder()
    {
        for (const char *name : {"b", "A", "", "c"}) {
            cRegistry reg = at(HKCU, QStringLiteral("Vals"), QString::fromLatin1(name));
            reg.setValue(QStringLiteral("x"));
        }
        cRegistry reg = at(HKCU, QStringLiteral("Vals"), QStringLiteral("a"));
        reg.setValue(QStringLiteral("rewritten"));  // keeps its place
        QStringList names;
        int count = 0;
        QVERIFY(reg.EnumerateValues(names, count));
        QCOMPARE(count, 4);
        QCOMPARE(names, QStringList({"", "b", "A", "", "c"}));

        QVERIFY(at(HKCU, QStringLiteral("Vals"), QStringLiteral("b")).DeleteValue());
        cRegistry again(storeFolder());  // a second instance sees the same store
        again.setClassKey(HKCU);
        again.setSectionKey(QStringLiteral("vals"));
        QVERIFY(again.EnumerateValues(names, count));
        QCOMPARE(count, 3);
        QCOMPARE(names, QStringList({"", "A", "", "c"}));
    }

    void enumerate_emptyOrMissingKey_data()
    {
        QTest::addColumn<qint32>("root");
        QTest::addColumn<QString>("section");
        QTest::newRow("empty key") << HKCU << "Empty";
        QTest::newRow("missing key") << HKCU << "Missing";
        QTest::newRow("unknown root") << 7 << "Empty";
    }
    void enumerate_emptyOrMissingKey()
    {
        QFETCH(qint32, root);
        QFETCH(QString, section);
        QVERIFY(at(HKCU, QStringLiteral("Empty")).CreateKey());
        cRegistry reg = at(root, section);
        QStringList names{QStringLiteral("stale")};
        int count = -1;
        QVERIFY(reg.EnumerateValues(names, count));
        QCOMPARE(count, 0);
        QVERIFY(names.isEmpty());
        names = QStringList{QStringLiteral("stale")};
        count = -1;
        QVERIFY(reg.EnumerateSections(names, count));
        QCOMPARE(count, 0);
        QVERIFY(names.isEmpty());
        QVERIFY(!reg.lastError().isSet());
    }

    void enumerateSections_immediateChildrenInNameOrder()
    {
        const QString longest(254, QLatin1Char('y'));
        for (const QString &key : {QStringLiteral("Root\\beta\\deep"), QStringLiteral("Root\\gamma"),
                                   QStringLiteral("Root\\Alpha"), QStringLiteral("Root\\") + longest})
            QVERIFY(at(HKCU, key).CreateKey());
        cRegistry reg = at(HKCU, QStringLiteral("ROOT"));
        QStringList names;
        int count = 0;
        QVERIFY(reg.EnumerateSections(names, count));
        QCOMPARE(count, 4);
        QCOMPARE(names, QStringList({"", "Alpha", "beta", "gamma", longest}));
        QCOMPARE(sections(HKCU, QStringLiteral("root\\BETA")), QStringList{QStringLiteral("deep")});
    }

    void enumerateSections_cutsNamesAtNul()
    {
        writeRootFile(QStringLiteral("HKEY_USERS"), QByteArray(R"({"key":{"keys":{"ab\u0000cd":{}, "e":{}}}})"));
        QCOMPARE(sections(cRegistry::HkeyUsers, QString()), QStringList({"ab", "e"}));
    }

    void store_isReadableJsonPerRoot()
    {
        cRegistry text = at(HKCU, QStringLiteral("Software\\Kavex"), QStringLiteral("Name"));
        text.setValue(QStringLiteral("STUDENT"));
        cRegistry number = at(HKCU, QStringLiteral("Software\\Kavex"), QStringLiteral("Count"), cRegistry::RegDword);
        number.setValue(3);
        QVERIFY(!QFile::exists(rootFile(QStringLiteral("HKEY_LOCAL_MACHINE"))));
        QFile f(rootFile(QStringLiteral("HKEY_CURRENT_USER")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(doc.value(QStringLiteral("root")).toString(), QStringLiteral("HKEY_CURRENT_USER"));
        const QJsonObject kavex = doc[QStringLiteral("key")][QStringLiteral("keys")][QStringLiteral("Software")]
                                     [QStringLiteral("keys")][QStringLiteral("Kavex")].toObject();
        const QJsonArray values = kavex.value(QStringLiteral("values")).toArray();
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).toObject(), QJsonObject({{"name", "Name"}, {"type", 1}, {"data", "STUDENT"}}));
        QCOMPARE(values.at(1).toObject(), QJsonObject({{"name", "Count"}, {"type", 4}, {"data", 3}}));
    }

    void badStore_givesErrorsAndIsKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");  // a folder in the file's place: cannot be read
        QTest::newRow("not JSON") << QByteArray("{\"key\": {\"keys\": ") << false;
        QTest::newRow("binary junk") << QByteArray("\x00\xff\x13\x37", 4) << false;
        QTest::newRow("no key object") << QByteArray(R"({"key": []})") << false;
        QTest::newRow("keys not an object") << QByteArray(R"({"key": {"keys": ["A"]}})") << false;
        QTest::newRow("dword not a number") << QByteArray(R"({"key": {"values": [{"name": "v", "type": 4, "data": "abc"}]}})") << false;
        QTest::newRow("bad hex") << QByteArray(R"({"key": {"values": [{"name": "v", "type": 3, "hex": "0g"}]}})") << false;
        QTest::newRow("names differ only in case") << QByteArray(R"({"key": {"keys": {"A": {}, "a": {}}}})") << false;
        QTest::newRow("unreadable") << QByteArray() << true;
    }
    void badStore_givesErrorsAndIsKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        if (folder)
            QVERIFY(QDir().mkpath(rootFile(QStringLiteral("HKEY_CURRENT_USER"))));
        else
            writeRootFile(QStringLiteral("HKEY_CURRENT_USER"), content);

        cRegistry reg = at(HKCU, QStringLiteral("A"), QStringLiteral("v"));
        reg.setDefault(QStringLiteral("dflt"));
        QVERIFY(!reg.KeyExists());
        QVERIFY(!at(HKCU, QString()).KeyExists());
        QCOMPARE(reg.Value(), QVariant(QStringLiteral("dflt")));
        QStringList names;
        int count = -1;
        QVERIFY(reg.EnumerateValues(names, count));
        QCOMPARE(count, 0);
        QVERIFY(reg.EnumerateSections(names, count));
        QCOMPARE(count, 0);

        QVERIFY(!reg.CreateKey());
        QCOMPARE(reg.lastError().number, 26001);
        QCOMPARE(reg.lastError().description, QStringLiteral("Failed to create registry Key: 'A"));
        reg.setValue(QStringLiteral("new"));
        QCOMPARE(reg.lastError().description,
                 QStringLiteral("Failed to set registry value Key: '-2147483647',Section: 'A',Key: 'v' to value: 'new'"));
        QVERIFY(!reg.DeleteKey());
        QCOMPARE(reg.lastError().number, 26001);
        QVERIFY(!reg.DeleteValue());
        QCOMPARE(reg.lastError().description,
                 QStringLiteral("Failed to open key '-2147483647',Section: 'A' for delete access"));

        // Never overwritten, and the other roots still work.
        if (folder) {
            QVERIFY(QFileInfo(rootFile(QStringLiteral("HKEY_CURRENT_USER"))).isDir());
        } else {
            QFile f(rootFile(QStringLiteral("HKEY_CURRENT_USER")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        cRegistry other = at(HKLM, QStringLiteral("A"), QStringLiteral("v"));
        other.setValue(QStringLiteral("fine"));
        QVERIFY(!other.lastError().isSet());
        QCOMPARE(other.Value(), QVariant(QStringLiteral("fine")));
    }

    void unwritableStoreFolder_givesErrors()
    {
        // A file where the store folder should be: nothing can be saved.
        QFile blocker(storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        cRegistry reg = at(HKCU, QStringLiteral("A"), QStringLiteral("v"), cRegistry::RegDword);
        QVERIFY(!reg.CreateKey());
        QCOMPARE(reg.lastError().description, QStringLiteral("Failed to create registry Key: 'A"));
        reg.setValue(9);
        QCOMPARE(reg.lastError().description,
                 QStringLiteral("Failed to set registry value Key: '-2147483647',Section: 'A',Key: 'v' to value: '9'"));
        QVERIFY(!reg.lastWrittenValue().isValid());
        QVERIFY(!reg.KeyExists());
    }

    void association_quotesThePath_data()
    {
        QTest::addColumn<QString>("exePath");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("bare, with blanks around") << "  /opt/kz/kavex  " << "\"/opt/kz/kavex\"";
        QTest::newRow("quoted") << "\"C:\\Program Files\\kavex.exe\"" << "\"C:\\Program Files\\kavex.exe\"";
        QTest::newRow("opening quote only") << "\"C:\\kz\\kavex.exe" << "\"C:\\kz\\kavex.exe\"";
        QTest::newRow("closing quote only") << "C:\\kz\\kavex.exe\"" << "\"C:\\kz\\kavex.exe\"";
    }
    void association_quotesThePath()
    {
        QFETCH(QString, exePath);
        QFETCH(QString, quoted);
        cRegistry reg(storeFolder());
        reg.CreateEXEAssociation(exePath, QStringLiteral("KavexQuiz"), QStringLiteral("Kavex quiz file"),
                                 QStringLiteral("kzq"));
        QVERIFY(!reg.lastError().isSet());
        QCOMPARE(defaultOf(QStringLiteral(".kzq")), QStringLiteral("KavexQuiz"));
        QCOMPARE(defaultOf(QStringLiteral("KavexQuiz")), QStringLiteral("Kavex quiz file"));
        QCOMPARE(defaultOf(QStringLiteral("KavexQuiz\\shell\\open")), QStringLiteral("&Open"));
        QCOMPARE(defaultOf(QStringLiteral("KavexQuiz\\shell\\open\\command")), quoted + QStringLiteral(" \"%1\""));
        QCOMPARE(sections(HKCR, QStringLiteral("KavexQuiz\\shell")), QStringList{QStringLiteral("open")});
        QCOMPARE(sections(HKCR, QStringLiteral("KavexQuiz")), QStringList{QStringLiteral("shell")});
        QCOMPARE(reg.ClassKey(), HKCR);
        QCOMPARE(reg.ValueType(), cRegistry::RegSz);
        cRegistry command = at(HKCR, QStringLiteral("KavexQuiz\\shell\\open\\command"), QString(), 0);
        command.Value();
        QCOMPARE(command.ValueType(), cRegistry::RegSz);
    }

    void association_everyVerb_data()
    {
        QTest::addColumn<QStringList>("texts");  // open, print, new, install
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("default texts") << QStringList{"", "", "", ""} << QStringList{"&Open", "&Print", "&New", "&Install abc"};
        QTest::newRow("own texts") << QStringList{"Take", "Print it", "Make", "Add it"}
                                   << QStringList{"Take", "Print it", "Make", "Add it"};
    }
    void association_everyVerb()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, shown);
        cRegistry reg(storeFolder());
        reg.CreateEXEAssociation(QStringLiteral("/opt/kz/kavex"), QStringLiteral("kz.abc"), QStringLiteral("ABC file"),
                                 QStringLiteral("abc"), texts[0], true, texts[1], true, texts[2], true, texts[3], 3);
        QVERIFY(!reg.lastError().isSet());
        const QString exe = QStringLiteral("\"/opt/kz/kavex\"");
        QCOMPARE(sections(HKCR, QStringLiteral("kz.abc\\shell")), QStringList({"add", "new", "open", "print"}));
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\shell\\open")), shown[0]);
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\shell\\print")), shown[1]);
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\shell\\new")), shown[2]);
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\shell\\add")), shown[3]);
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\shell\\print\\command")), exe + QStringLiteral(" /p \"%1\""));
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\shell\\new\\command")), exe + QStringLiteral(" /n \"%1\""));
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\shell\\add\\command")), exe + QStringLiteral(" /a \"%1\""));
        QCOMPARE(defaultOf(QStringLiteral("kz.abc\\DefaultIcon")), exe + QStringLiteral(",3"));
    }

    void association_iconIndexZeroIsWrittenNegativeIsNot()
    {
        cRegistry reg(storeFolder());
        reg.CreateEXEAssociation(QStringLiteral("k"), QStringLiteral("Zero"), QString(), QStringLiteral("z0"),
                                 QString(), false, QString(), false, QString(), false, QString(), 0);
        QCOMPARE(defaultOf(QStringLiteral("Zero\\DefaultIcon")), QStringLiteral("\"k\",0"));
        reg.CreateEXEAssociation(QStringLiteral("k"), QStringLiteral("None"), QString(), QStringLiteral("n1"),
                                 QString(), false, QString(), false, QString(), false, QString(), -1);
        QVERIFY(!at(HKCR, QStringLiteral("None\\DefaultIcon")).KeyExists());
        QCOMPARE(defaultOf(QStringLiteral("None")), QString());
    }

    void additionalAssociations_addVerbs()
    {
        cRegistry reg(storeFolder());
        reg.CreateEXEAssociation(QStringLiteral("/opt/kz/kavex"), QStringLiteral("KavexQuiz"), QStringLiteral("Quiz"),
                                 QStringLiteral("kzq"));
        reg.CreateAdditionalEXEAssociations(QStringLiteral("kavexquiz"), QVariantList{});
        QVERIFY(!reg.lastError().isSet());
        reg.CreateAdditionalEXEAssociations(QStringLiteral("KavexQuiz"),
                                            QVariantList{"edit", "&Edit", "\"/opt/kz/kavex\" /e \"%1\"",
                                                         "view", "&View", "viewer %1 %2"});
        QVERIFY(!reg.lastError().isSet());
        QCOMPARE(sections(HKCR, QStringLiteral("KavexQuiz\\shell")), QStringList({"edit", "open", "view"}));
        QCOMPARE(defaultOf(QStringLiteral("KavexQuiz\\shell\\edit")), QStringLiteral("&Edit"));
        QCOMPARE(defaultOf(QStringLiteral("KavexQuiz\\shell\\edit\\command")),
                 QStringLiteral("\"/opt/kz/kavex\" /e \"%1\""));
        QCOMPARE(defaultOf(QStringLiteral("KavexQuiz\\shell\\view")), QStringLiteral("&View"));
        // Like any text write, a command with a "%...%" pair is kept as an expandable string.
        cRegistry view = at(HKCR, QStringLiteral("KavexQuiz\\shell\\view\\command"), QString(), 0);
        QCOMPARE(view.Value(), QVariant(QStringLiteral("viewer %1 %2")));
        QCOMPARE(view.ValueType(), cRegistry::RegExpandSz);
    }
};

QTEST_GUILESS_MAIN(TestCRegistry)
#include "tst_cregistry.moc"
