#include "coredoubles.h"
#include "shell/conversions.h"

using namespace kz;

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void str_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("seven") << 7.0 << " 7";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("negative") << -2.0 << "-2";
        QTest::newRow("time left") << 12.5 << " 12.5";
        QTest::newRow("percent") << 66.7 << " 66.7";
        QTest::newRow("hundred") << 100.0 << " 100";
        QTest::newRow("fraction") << 0.5 << " 0.5";
    }
    void str()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(vbStr(value), text);
        if (value == std::trunc(value))
            QCOMPARE(vbStr(qint64(value)), text);
    }

    void trim_onlyBlanks()
    {
        QCOMPARE(vbTrim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
        QCOMPARE(vbTrim(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
        QCOMPARE(vbLTrim(QStringLiteral("  x ")), QStringLiteral("x "));
        QCOMPARE(vbRTrim(QStringLiteral("  x ")), QStringLiteral("  x"));
    }

    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("blank in front") << " 30" << 30.0;
        QTest::newRow("num_times") << " 7" << 7.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("decimal") << "2.5 min" << 2.5;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("huge exponent") << "1e999" << 0.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(vbVal(text), value);
    }

    void strict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << true << 12;
        QTest::newRow("blanks around") << " 1 " << true << 1;
        QTest::newRow("negative") << "-3" << true << -3;
        QTest::newRow("half to even down") << "2.5" << true << 2;
        QTest::newRow("half to even up") << "3.5" << true << 4;
        QTest::newRow("letter") << "x" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("trailing text") << "12pt" << false << 0;
        QTest::newRow("max") << "32767" << true << 32767;
        QTest::newRow("overflow") << "32768" << false << 0;
        QTest::newRow("underflow") << "-32769" << false << 0;
    }
    void strict()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const auto v = strictInt16(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(int(*v), value);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("rounded");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
        QTest::newRow("29.4") << 29.4 << 29.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, x);
        QFETCH(double, rounded);
        QCOMPARE(kz::roundHalfEven(x), rounded);
    }

    void percentages_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("oneDecimal");
        QTest::addColumn<int>("truncated");
        QTest::newRow("3 of 4") << 3 << 4 << " 75" << 75;
        QTest::newRow("2 of 3") << 2 << 3 << " 66.7" << 66;
        QTest::newRow("17 of 20") << 17 << 20 << " 85" << 85;
        QTest::newRow("1 of 3") << 1 << 3 << " 33.3" << 33;
        QTest::newRow("29 of 100") << 29 << 100 << " 29" << 29;
        QTest::newRow("57 of 100") << 57 << 100 << " 57" << 57;
        QTest::newRow("all") << 5 << 5 << " 100" << 100;
        QTest::newRow("none") << 0 << 5 << " 0" << 0;
    }
    void percentages()
    {
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(QString, oneDecimal);
        QFETCH(int, truncated);
        QCOMPARE(vbStr(*percentOneDecimal(right, total)), oneDecimal);
        QCOMPARE(*percentTruncated(right, total), truncated);
    }

    void percentages_ofNothingHaveNoValue()
    {
        QVERIFY(!percentOneDecimal(0, 0));
        QVERIFY(!percentTruncated(3, 0));
    }

    void generalDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("weekday");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("morning") << us << QDateTime(QDate(2004, 3, 4), QTime(9, 15, 2)) << "3/4/2004 9:15:02 AM" << "Thursday";
        QTest::newRow("afternoon") << us << QDateTime(QDate(2003, 12, 11), QTime(15, 45, 12)) << "12/11/2003 3:45:12 PM" << "Thursday";
        QTest::newRow("C locale reads as US") << QLocale::c() << QDateTime(QDate(2004, 3, 4), QTime(9, 15, 2)) << "3/4/2004 9:15:02 AM" << "Thursday";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QDateTime(QDate(2004, 3, 4), QTime(9, 15, 2)) << "04.03.2004 09:15:02" << "Donnerstag";
    }
    void generalDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QFETCH(QString, weekday);
        QCOMPARE(generalDateTime(when, locale), text);
        QCOMPARE(weekdayName(when.date(), locale), weekday);
    }
};

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
