#include "coredoubles.h"
#include "shell/settingsstore.h"

using namespace kz;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QSettingsStore freshStore()
    {
        static int n = 0;
        return QSettingsStore(m_dir.filePath(QStringLiteral("s%1").arg(++n)));
    }

private slots:
    void defaults_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const struct { const SettingKey *k; const char *v; } rows[] = {
            {&keys::savesettings, ""}, {&keys::answerwhenwrong, ""}, {&keys::answerwhenright, ""},
            {&keys::timedtest, ""}, {&keys::timedminutes, ""}, {&keys::randomanswers1, ""},
            {&keys::randomquestions1, ""}, {&keys::scoregraph1, ""}, {&keys::backb, ""},
            {&keys::showAnswers, ""}, {&keys::radio, "1"}, {&keys::EmbedWM, "0"}, {&keys::putanswer, "top"},
            {&keys::savedfont, "12"}, {&keys::savedfontname, "Times New Roman"}, {&keys::mailtype, "outlook"},
            {&keys::studentname, "STUDENT"}, {&keys::email, ""}, {&keys::aspeed, "3"}, {&keys::cspeed, "6"},
            {&keys::RandQuestions, "0"},
        };
        for (const auto &r : rows)
            QTest::newRow(qPrintable(r.k->key)) << r.k->application << r.k->section << r.k->key << QString::fromLatin1(r.v);
        const SettingKey n = keys::num_times(QStringLiteral("70042")), s = keys::survey_done(QStringLiteral("70042"));
        QTest::newRow("num_times") << n.application << n.section << n.key << "0";
        QTest::newRow("survey_done") << s.application << s.section << s.key << "no";
    }
    void defaults()
    {
        QFETCH(QString, app);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QSettingsStore store = freshStore();
        QCOMPARE(readSetting(store, {app, section, key, value}), value);
        QVERIFY(QStringList({"dedivedez", "kavex", "kavex_study_saver"}).contains(app));
    }

    void write_roundTripsAnyText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("blank in front") << " 1";
        QTest::newRow("minutes") << " 30";
        QTest::newRow("empty") << "";
        QTest::newRow("comma list") << "a, b,c";
        QTest::newRow("ini syntax") << "[stuff]\nx=1 ; comment";
        QTest::newRow("quotes and backslash") << "\"C:\\path\\\" 'x'";
        QTest::newRow("unicode") << QStringLiteral("Zoë Ångström 名前");
        QTest::newRow("percent and slash") << "%41/%2F";
    }
    void write_roundTripsAnyText()
    {
        QFETCH(QString, value);
        QSettingsStore store = freshStore();
        writeSetting(store, keys::showAnswers, value);
        writeSetting(store, keys::email, QStringLiteral("other"));
        QCOMPARE(readSetting(store, keys::showAnswers), value);
        QSettingsStore again(store.fileFor(apps::options).section(QLatin1Char('/'), 0, -2));
        QCOMPARE(readSetting(again, keys::showAnswers), value);
    }

    void write_keepsApplicationsApart()
    {
        QSettingsStore store = freshStore();
        store.write(apps::options, QStringLiteral("70042"), QStringLiteral("num_times"), QStringLiteral("5"));
        QCOMPARE(readSetting(store, keys::num_times(QStringLiteral("70042"))), QStringLiteral("0"));
        writeSetting(store, keys::num_times(QStringLiteral("70042")), QStringLiteral("6"));
        QCOMPARE(readSetting(store, keys::num_times(QStringLiteral("70042"))), QStringLiteral("6"));
        QCOMPARE(readSetting(store, keys::num_times(QStringLiteral("50011"))), QStringLiteral("0"));
        QVERIFY(QFile::exists(store.fileFor(apps::counters)));
        QVERIFY(QFile::exists(store.fileFor(apps::options)));
        QVERIFY(!QFile::exists(store.fileFor(apps::saver)));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("numeric");
        QTest::addColumn<bool>("strictOk");
        QTest::addColumn<int>("strict");
        QTest::newRow("minutes with blank") << " 30" << 30.0 << true << 30;
        QTest::newRow("letters") << "abc" << 0.0 << false << 0;
        QTest::newRow("num_times 7") << " 7" << 7.0 << true << 7;
        QTest::newRow("x") << "x" << 0.0 << false << 0;
        QTest::newRow("negative font") << "-3" << -3.0 << true << -3;
        QTest::newRow("number then text") << "45 min" << 45.0 << false << 0;
    }
    void numbers()
    {
        QFETCH(QString, stored);
        QFETCH(double, numeric);
        QFETCH(bool, strictOk);
        QFETCH(int, strict);
        QSettingsStore store = freshStore();
        writeSetting(store, keys::timedminutes, stored);
        QCOMPARE(readSettingNumber(store, keys::timedminutes), numeric);
        const auto v = readSettingStrict(store, keys::timedminutes);
        QCOMPARE(v.has_value(), strictOk);
        if (strictOk)
            QCOMPARE(int(*v), strict);
    }

    void savedFont_data()
    {
        QTest::addColumn<QString>("stored");  // "-" = never written
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("written");
        QTest::newRow("never written") << "-" << 10 << 12 << "12";
        QTest::newRow("fourteen") << "14" << 10 << 14 << "14";
        QTest::newRow("negative") << "-3" << 10 << -3 << "12";
        QTest::newRow("zero") << "0" << 10 << 0 << "12";
        QTest::newRow("not a number keeps current") << "big" << 16 << 16 << "16";
        QTest::newRow("not a number, current 0") << "big" << 0 << 0 << "12";
    }
    void savedFont()
    {
        QFETCH(QString, stored);
        QFETCH(int, current);
        QFETCH(int, after);
        QFETCH(QString, written);
        QSettingsStore store = freshStore();
        if (stored != QLatin1String("-"))
            writeSetting(store, keys::savedfont, stored);
        qint16 size = qint16(current);
        rewriteSavedFont(store, size);
        QCOMPARE(int(size), after);
        QCOMPARE(readSetting(store, keys::savedfont), written);
    }

    void handEditedFile_readsWithoutHarm()
    {
        QSettingsStore store = freshStore();
        QDir().mkpath(store.fileFor(apps::options).section(QLatin1Char('/'), 0, -2));
        QFile f(store.fileFor(apps::options));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("garbage line without equals\n[stuff\nradio=1, 2\n[stuff]\nbackb=\x01\xff\xfe\nsavedfont=@Invalid()\nsavedfontname=@Variant(\\0\\0\\0\\x7f)\ntimedminutes=@ByteArray(x)\n[order]\nemail=a@b.c, d@e.f\n");
        f.close();
        QCOMPARE(readSetting(store, keys::email), QStringLiteral("a@b.c, d@e.f"));
        // A value QSettings cannot decode reads as never written.
        QCOMPARE(readSetting(store, keys::savedfont), QStringLiteral("12"));
        (void)readSetting(store, keys::savedfontname);
        QCOMPARE(readSettingNumber(store, keys::timedminutes), 0.0);
        (void)readSetting(store, keys::backb);
        (void)readSettingNumber(store, keys::backb);
        writeSetting(store, keys::backb, QStringLiteral(" 1"));
        QCOMPARE(readSetting(store, keys::backb), QStringLiteral(" 1"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
