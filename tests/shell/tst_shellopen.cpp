#include "doubles.h"
#include "shell/shelltarget.h"
#include "ui/realseams.h"

#include <QRegularExpression>
#include <QUrlQuery>

using namespace kz;

class TestShellOpen : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("prog dir"));
        for (const char *f : {"kavex.chm", "prog dir/EULA.txt", "history.70042.JOHN.htm"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(f)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("url");  // empty: nothing is opened
        const QString d = m_dir.path();
        QTest::newRow("web page") << "http://www.example.com/legal/money_back_guaran.htm" << "http://www.example.com/legal/money_back_guaran.htm";
        QTest::newRow("secure page with query") << "https://secure.example.com/survey/survey.asp?prodid=70042&name=Juniper JNCIS Test %231"
                                                << "https://secure.example.com/survey/survey.asp?prodid=70042&name=Juniper%20JNCIS%20Test%20%231";
        QTest::newRow("upper-case scheme") << "HTTP://www.example.com/" << "http://www.example.com/";
        QTest::newRow("mailto with subject") << "mailto:support@example.com?subject=Assistance Requested&BODY=Place question or comment here:%0d%0a"
                                             << "mailto:support@example.com?subject=Assistance%20Requested&BODY=Place%20question%20or%20comment%20here:%0d%0a";
        QTest::newRow("file address of the program folder") << "file:///" + d + "/prog dir/EULA.txt"
                                                            << QUrl::fromLocalFile(d + "/prog dir/EULA.txt").toString();
        QTest::newRow("relative name in the current directory") << "kavex.chm" << QUrl::fromLocalFile(d + "/kavex.chm").toString();
        QTest::newRow("absolute path") << d + "/history.70042.JOHN.htm" << QUrl::fromLocalFile(d + "/history.70042.JOHN.htm").toString();
        QTest::newRow("missing file") << "nothere.chm" << "";
        QTest::newRow("missing file address") << "file:///" + d + "/nothere.txt" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("script address") << "javascript:alert(1)" << "";
        QTest::newRow("other scheme") << "ftp://example.com/x" << "";
    }
    void targets()
    {
        QFETCH(QString, target);
        QFETCH(QString, url);
        const QUrl u = shellTargetUrl(target, m_dir.path());
        if (url.isEmpty())
            QVERIFY2(!u.isValid() || u.isEmpty(), qPrintable(u.toString()));
        else
            QCOMPARE(u.toString(QUrl::FullyEncoded), QUrl(url, QUrl::TolerantMode).toString(QUrl::FullyEncoded));
    }

    // Every header value comes back whole when a mail program parses the target.
    void mailtoTarget_keepsEveryValueWhole_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("value");
        QTest::newRow("hash in a test name") << "qa@example.org" << "70042 Juniper JNCIS Test #1 QuestionID= 7  (v5.12) ";
        QTest::newRow("field separators") << "qa@example.org" << "a&cc=evil@example.org&attach=/etc/passwd?x=1";
        QTest::newRow("line breaks and percent") << "qa@example.org" << "line one\r\n100% sure\r\n";
        QTest::newRow("letters beyond ASCII") << "qa@example.org" << QString::fromUtf8("Pr\xc3\xbc" "fung \xe2\x80\x94 Stra\xc3\x9f" "e");
        QTest::newRow("recipient with a field of its own") << "qa@example.org?attach=/etc/passwd" << "plain";
    }
    void mailtoTarget_keepsEveryValueWhole()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, value);
        const QString target = mailtoTarget(recipient, {{QStringLiteral("subject"), value}, {QStringLiteral("BODY"), value}});
        const QUrl url(target);
        QVERIFY(url.isValid());
        const QUrlQuery query(url);
        QCOMPARE(url.path(QUrl::FullyDecoded), recipient);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), value);
        QCOMPARE(query.queryItemValue(QStringLiteral("BODY"), QUrl::FullyDecoded), value);
        QCOMPARE(shellTargetUrl(target, QString()), url);
    }

    // The help file of the original installation opens the HTML guide beside
    // the program, the way ".exe" names map to our companion programs.
    void documentTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("mapped");
        QTest::newRow("help file") << "kavex.chm" << "/opt/kz/" << "file:////opt/kz/docs/guide/index.html";
        QTest::newRow("any case") << "KAVEX.CHM" << "/opt/kz/" << "file:////opt/kz/docs/guide/index.html";
        QTest::newRow("folder without its separator") << "kavex.chm" << "/opt/kz" << "file:////opt/kz/docs/guide/index.html";
        QTest::newRow("licence text stays") << "file:///opt/kz/EULA.txt" << "/opt/kz/" << "file:///opt/kz/EULA.txt";
        QTest::newRow("web page stays") << "http://www.example.com/help.chm" << "/opt/kz/" << "http://www.example.com/help.chm";
        QTest::newRow("a path to a help file stays") << "/tmp/other.chm" << "/opt/kz/" << "/tmp/other.chm";
        QTest::newRow("history stays") << "history.70042.JOHN.htm" << "/opt/kz/" << "history.70042.JOHN.htm";
    }
    void documentTarget()
    {
        QFETCH(QString, target);
        QFETCH(QString, folder);
        QFETCH(QString, mapped);
        QCOMPARE(kz::documentTarget(target, folder), mapped);
    }

    // The build's program folder holds the guide, and the shell opens it.
    void guide_opensFromTheProgramFolder()
    {
        const QUrl url = shellTargetUrl(kz::documentTarget(QStringLiteral("kavex.chm"), QStringLiteral(KZ_BIN_DIR "/")), m_dir.path());
        QVERIFY2(url.isValid() && url.isLocalFile(), qPrintable(url.toString()));
        QCOMPARE(url.toLocalFile(), QDir(QStringLiteral(KZ_BIN_DIR)).absoluteFilePath(QStringLiteral("docs/guide/index.html")));
    }

    // Every page of the guide is reached from its contents, and every link
    // and picture of it is found, in this tree and beside the program.
    void guide_pagesLinksAndPictures_data()
    {
        QTest::addColumn<QString>("root");
        QTest::newRow("source tree") << QStringLiteral(KZ_SOURCE_DIR);
        QTest::newRow("program folder") << QStringLiteral(KZ_BIN_DIR);
    }
    void guide_pagesLinksAndPictures()
    {
        QFETCH(QString, root);
        const QDir guide(root + QStringLiteral("/docs/guide"));
        const QStringList pages = guide.entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const char *needed : {"index.html", "first-test.html", "options.html", "results.html", "flash-cards.html", "hands-on.html", "keyboard.html"})
            QVERIFY2(pages.contains(QLatin1String(needed)), needed);
        QFile index(guide.filePath(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString contents = QString::fromUtf8(index.readAll());
        static const QRegularExpression ref(QStringLiteral("(?:href|src)=\"([^\"#:]+)(?:#[^\"]*)?\""));
        static const QRegularExpression img(QStringLiteral("<img [^>]*>"));
        for (const QString &page : pages) {
            if (page != QLatin1String("index.html"))
                QVERIFY2(contents.contains(QStringLiteral("href=\"") + page + QLatin1Char('"')), qPrintable(page));
            QFile f(guide.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            for (auto m = ref.globalMatch(html); m.hasNext();) {
                const QString target = m.next().captured(1);
                QVERIFY2(QFileInfo::exists(guide.filePath(target)), qPrintable(page + QStringLiteral(": ") + target));
            }
            // Pictures say what they show.
            for (auto m = img.globalMatch(html); m.hasNext();) {
                const QString tag = m.next().captured(0);
                QVERIFY2(tag.contains(QStringLiteral(" alt=\"")) && !tag.contains(QStringLiteral(" alt=\"\"")), qPrintable(page + QStringLiteral(": ") + tag));
            }
        }
    }

    void realOpen_missingTargetOpensNothing()
    {
        DesktopShellOpen open;
        QVERIFY(!open.open(nullptr, QStringLiteral("surely-missing-file.chm"), 1));
        QVERIFY(!open.open(nullptr, QStringLiteral("javascript:alert(1)"), 3));
    }
};

KZ_TEST_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
