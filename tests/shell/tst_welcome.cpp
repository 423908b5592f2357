// The welcome window, the About box and the start-up files, in real windows.

#include <QUrlQuery>
#include "accesscheck.h"
#include "doubles.h"
#include "shell/about1.h"
#include "shell/maker.h"
#include "shell/settingsstore.h"
#include "shell/shelltarget.h"
#include "shell/startupfiles.h"
#include "shell/welcome.h"
#include "ui/accessibility.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QMouseEvent>
#include <QUrlQuery>
#include <sys/stat.h>
#include <unistd.h>

using namespace kz;
using kz::test::TestProgram;
using namespace kz::test;

namespace {
const QString kTitle = QStringLiteral("Juniper JNCIS Test #1");

// A program started in its own current directory with its own program folder.
struct Started {
    TestProgram t;
    QString oldDir = QDir::currentPath();
    QString cwd;
    WindowRegistry windows{*t};

    explicit Started(const std::function<void(Started &)> &prepare = {})
    {
        cwd = t.dir.filePath(QStringLiteral("cwd"));
        QDir().mkpath(cwd);
        QDir().mkpath(t.dir.filePath(QStringLiteral("program")));
        QDir::setCurrent(cwd);
        t->install.executable_folder = t.dir.filePath(QStringLiteral("program"));
        registerWindows(*t, windows);
        if (prepare)
            prepare(*this);
    }
    ~Started() { QDir::setCurrent(oldDir); }

    Welcome *load()
    {
        windows.load(WindowId::Welcome);
        return static_cast<Welcome *>(windows.show(WindowId::Welcome));
    }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList logLines() const
    {
        QFile f(QDir(cwd).filePath(QStringLiteral("error.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }
};


QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}


void mouseMove(QWidget *w)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

class TestWelcome : public QObject {
    Q_OBJECT
private slots:
    void load_fillsTheWindowAndLogsTheMissingSplashOnce()
    {
        Started s;
        Welcome *w = s.load();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral(" Practice Test for: ") + kTitle);
        QCOMPARE(w->Label6->text(), QStringLiteral(" Practice Test for:"));
        QCOMPARE(w->test_name->text(), kTitle);
        QCOMPARE(w->txtTestDescription->text(), s.t->header.description);
        QCOMPARE(w->lRelease->text(), QStringLiteral("5.12"));
        QCOMPARE(w->author_name2->text(), s.t->header.feedback_address);
        QCOMPARE(w->lblLabels_2->text(), QStringLiteral("Written by"));
        QVERIFY(!w->lblFeedback->isVisible());
        QVERIFY(!w->Image2->isVisible());
        QVERIFY(!w->lblOEMGreeting->isVisible());
        QCOMPARE(w->size(), QSize(611, 493));
        QCOMPARE(w->cmd_start_real->geometry(), QRect(256, 400, 121, 49));
        QCOMPARE(w->Command1->geometry(), QRect(536, 424, 65, 25));
        for (auto *b : w->pictureButtons())
            QVERIFY(b->isVisible());

        QCOMPARE(s.windows.loadedWindows(), QStringList{"Welcome"});  // the please-wait window is gone
        const QStringList log = s.logLines();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].endsWith(QStringLiteral(" - Welcome form load() - Welcome53 - File not found - ")), qPrintable(log[0]));

        QFile probe(QDir(s.cwd).filePath(QStringLiteral("file.wrt")));
        QVERIFY(probe.open(QIODevice::ReadOnly));
        QCOMPARE(probe.readAll(), QByteArray("TEST\r\n"));
        QVERIFY(s.t.dialogs->asked.isEmpty());

        const Program &p = *s.t;
        QCOMPARE(p.install.program_folder, s.t.dir.filePath(QStringLiteral("program")) + QDir::separator());
        QCOMPARE(p.install.resource_folder, p.install.program_folder + QStringLiteral("juniper") + QDir::separator());
        QCOMPARE(p.install.data_base_name, QStringLiteral("juniper"));
        QCOMPARE(p.edition.qc_address, QStringLiteral("qc_juniper@") + maker::mailDomain);
        QCOMPARE(p.header.test_number, QStringLiteral("70042"));
        QCOMPARE(p.questions[900].qid, qint16(900));
        QCOMPARE(p.plan.quiz_size, qint16(p.header.question_count / 4));
        QCOMPARE(p.install.screen_saver_mode, qint16(0));
    }

    void load_withSplashPictureLogsNothing()
    {
        Started s([](Started &st) {
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(QDir(st.cwd).filePath(QStringLiteral("oemsplash.jpg"))));
        });
        Welcome *w = s.load();
        QCOMPARE(w->Image1->pixmap().width(), 40);
        QVERIFY(s.logLines().isEmpty());
    }

    void edition_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<int>("logLines");
        const QString plain = QStringLiteral(" Practice Test for: ") + kTitle;
        const QString corvala = QStringLiteral("Corvala Practice Test for: ") + kTitle;
        QTest::newRow("no edition file") << false << QByteArray() << plain << false << maker::supportAddress << 1;
        QTest::newRow("maker word with blanks") << true << QByteArray("ACME\r\n kavex \r\n") << plain << false << maker::supportAddress << 1;
        QTest::newRow("blank second line") << true << QByteArray("ACME\r\n\r\n") << plain << true << maker::supportAddress << 1;
        QTest::newRow("partner edition") << true << QByteArray("ZODIRODO\r\nhelp@reseller.example\r\n") << corvala << true << "help@reseller.example" << 1;
        QTest::newRow("edition code any case") << true << QByteArray("zodirodo\r\nhelp@reseller.example") << corvala << true << "help@reseller.example" << 1;
        QTest::newRow("maker's own edition") << true << QByteArray("ZODIRODO\r\nKAVEX\r\n") << plain << false << maker::supportAddress << 1;
        QTest::newRow("one line") << true << QByteArray("ZODIRODO") << corvala << true << maker::supportAddress << 2;
        QTest::newRow("no lines") << true << QByteArray() << plain << true << maker::supportAddress << 3;
        QTest::newRow("binary bytes") << true << QByteArray("\x00\xff\xfe\x01\r\n\x80\x81", 8) << plain << true << QStringLiteral("%C2%80%C2%81") << 1;
        QTest::newRow("very long lines") << true << QByteArray(200000, 'Z') + "\r\n" + QByteArray(100000, 'k') << plain << true
                                         << QString(100000, QLatin1Char('k')) << 1;
        QTest::newRow("address trying to add fields") << true << QByteArray("ACME\r\nx@y.example?attach=/etc/passwd&\r\n") << plain << true
                                                      << "x@y.example%3Fattach%3D%2Fetc%2Fpasswd%26" << 1;
    }
    void edition()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(QString, caption);
        QFETCH(bool, foreign);
        QFETCH(QString, recipient);
        QFETCH(int, logLines);
        Started s([&](Started &st) {
            if (present)
                st.writeFile(QDir(st.cwd).filePath(QStringLiteral("oem.oem")), content);
        });
        Welcome *w = s.load();
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(s.t->edition.foreign_edition, foreign);
        QCOMPARE(s.logLines().size(), logLines);
        for (int i = 1; i < logLines; ++i)
            QVERIFY(s.logLines()[i].endsWith(QStringLiteral("Welcome62 - Input past end of file - ")));

        w->About->click();
        auto *about = static_cast<About1 *>(s.windows.window(WindowId::About1));
        QVERIFY(about && about->isVisible());
        about->Command3->click();
        QCOMPARE(s.t.shell->calls.size(), 1);
        QVERIFY2(s.t.shell->calls[0].target.startsWith(QStringLiteral("mailto:") + recipient + QStringLiteral("?subject=")),
                 qPrintable(s.t.shell->calls[0].target.left(200)));
    }

    // Start-up files planted by another user in the current folder: a FIFO
    // named like the edition file blocked the start for good, a link led to
    // any file. The start goes on, the name is left alone and the log says why.
    void startupFiles_plantedNamesAreLeftAlone_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");  // 0 FIFO, 1 another user's link, 2 folder, 3 dangling link
        for (const char *file : {"oem.oem", "oemsplash.jpg", "file.wrt"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, FIFO").arg(QLatin1String(file)))) << file << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1, another user's link").arg(QLatin1String(file)))) << file << 1;
            QTest::newRow(qPrintable(QStringLiteral("%1, folder").arg(QLatin1String(file)))) << file << 2;
        }
        QTest::newRow("file.wrt, dangling link") << "file.wrt" << 3;
    }
    void startupFiles_plantedNamesAreLeftAlone()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        if (kind == 1 && ::geteuid() != 0)
            QSKIP("only root can plant a link owned by another user");
        QString victim, planted;
        Started s([&](Started &st) {
            victim = st.t.dir.filePath(QStringLiteral("victim"));
            st.writeFile(victim, "ZODIRODO\r\nKAVEX\r\n");
            planted = QDir(st.cwd).filePath(file);
            const QByteArray name = QFile::encodeName(planted);
            if (kind == 0)
                QCOMPARE(::mkfifo(name.constData(), 0666), 0);
            else if (kind == 1)
                QVERIFY(::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0 && ::lchown(name.constData(), 65534, 65534) == 0);
            else if (kind == 2)
                QVERIFY(QDir().mkpath(planted));
            else
                QVERIFY(QFile::link(st.t.dir.filePath(QStringLiteral("made-through-a-link")), planted));
        });
        ::alarm(60);  // a start blocked on the FIFO ends the suite instead of hanging it
        Welcome *w = s.load();
        ::alarm(0);
        QVERIFY(w->isVisible());
        QVERIFY(!s.t->edition.foreign_edition);
        QCOMPARE(s.t->edition.edition_code, QString());
        QCOMPARE(contentOf(victim), QByteArray("ZODIRODO\r\nKAVEX\r\n"));
        QVERIFY(!QFile::exists(s.t.dir.filePath(QStringLiteral("made-through-a-link"))));
        // One line names the file (as the program named it) and why it was left alone.
        const QRegularExpression reason(QStringLiteral(" - Welcome form load\\(\\) - Welcome75 - \"([^\"]*/)?")
                                        + QRegularExpression::escape(file) + QStringLiteral("\" .*; left alone - $"));
        QVERIFY2(s.logLines().filter(reason).size() == 1, qPrintable(s.logLines().join(QLatin1Char('\n'))));
        // The probe says so when its own name is taken.
        QCOMPARE(s.t.dialogs->asked.size(), file == QLatin1String("file.wrt") ? 1 : 0);
    }

    void partner_data()
    {
        QTest::addColumn<int>("kind");  // 0 none, 1 file, 2 folder
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("found");
        QTest::newRow("no file") << 0 << QByteArray() << false;
        QTest::newRow("fourth line names the partner") << 1 << QByteArray("a\r\nb\r\nc\r\nx_PLW_2003\r\ny_plw\r\n") << true;
        QTest::newRow("no partner line") << 1 << QByteArray("plw\r\n_pl w\r\n") << false;
        QTest::newRow("a folder") << 2 << QByteArray() << false;
    }
    void partner()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, found);
        Started s([&](Started &st) {
            const QString path = st.t.dir.filePath(QStringLiteral("program/juniper.log"));
            if (kind == 1)
                st.writeFile(path, content);
            else if (kind == 2)
                QDir().mkpath(path);
        });
        Welcome *w = s.load();
        QCOMPARE(s.t->edition.partner_found, found);
        QCOMPARE(s.t->edition.partner_code, found ? QStringLiteral("plw") : QString());
        QCOMPARE(w->Image2->isVisible(), found);
        QVERIFY(!w->lblOEMGreeting->isVisible());
        // The missing partner logo is logged like the missing splash picture.
        QCOMPARE(s.logLines().size(), found || kind == 2 ? 2 : 1);
    }

    void feedbackLink_data()
    {
        QTest::addColumn<QString>("numTimes");
        QTest::addColumn<QString>("surveyDone");
        QTest::addColumn<QString>("link");  // empty: hidden
        QTest::newRow("never") << "" << "" << "";
        QTest::newRow("three tests") << "3" << "" << "";
        QTest::newRow("four tests") << "4" << "" << "Submit Feedback";
        QTest::newRow("survey done in capitals") << "4" << "YES" << "Submit Feedback";
        QTest::newRow("survey done") << "4" << "yes" << "Update Feedback";
        QTest::newRow("blank in front") << " 7" << "" << "Submit Feedback";
        QTest::newRow("not a number") << "many" << "yes" << "";
    }
    void feedbackLink()
    {
        QFETCH(QString, numTimes);
        QFETCH(QString, surveyDone);
        QFETCH(QString, link);
        Started s([&](Started &st) {
            if (!numTimes.isEmpty())
                writeSetting(st.t.settings(), keys::num_times(QStringLiteral("70042")), numTimes);
            if (!surveyDone.isEmpty())
                writeSetting(st.t.settings(), keys::survey_done(QStringLiteral("70042")), surveyDone);
        });
        Welcome *w = s.load();
        QCOMPARE(w->lblFeedback->isVisible(), !link.isEmpty());
        if (!link.isEmpty())
            QCOMPARE(w->lblFeedback->text(), link);
    }

    // A stored address or a test name holding "&", "=", "#" or "+" stays one
    // value of the query: it can neither add a field nor cut the query short.
    void survey_valuesAreEncodedWhole_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("testName");
        QTest::addColumn<QString>("query");
        QTest::newRow("plain") << "me@home.example" << "Juniper JNCIS Test #1"
                               << "prodid=70042&email=me@home.example&name=Juniper%20JNCIS%20Test%20%231";
        QTest::newRow("address adding a field") << "me@x.example&prodid=1&redirect=http://evil.example/" << "T"
                                                << "prodid=70042&email=me@x.example%26prodid%3D1%26redirect%3Dhttp%3A%2F%2Fevil.example%2F&name=T";
        QTest::newRow("plus is not a blank") << "me+tag@x.example" << "A+B" << "prodid=70042&email=me%2Btag@x.example&name=A%2BB";
        QTest::newRow("name cutting the query") << "a@b.example" << "N#frag&email=x" << "prodid=70042&email=a@b.example&name=N%23frag%26email%3Dx";
        QTest::newRow("letters beyond ASCII") << QStringLiteral("jos\u00e9@b.example") << QStringLiteral("\u00dcbung")
                                             << "prodid=70042&email=jos%C3%A9@b.example&name=%C3%9Cbung";
    }
    void survey_valuesAreEncodedWhole()
    {
        QFETCH(QString, email);
        QFETCH(QString, testName);
        QFETCH(QString, query);
        Started s;
        Welcome *w = s.load();
        s.t->header.test_name = testName;
        writeSetting(s.t.settings(), keys::email, email);
        s.t.dialogs->answers = {Dialogs::Ok};
        w->lblFeedback_Click();
        QCOMPARE(s.t.shell->calls.size(), 1);
        const QString target = s.t.shell->calls[0].target;
        QCOMPARE(target, maker::surveyPage() + QLatin1Char('?') + query);
        // What the desktop gets back from the address holds exactly the three fields.
        const QUrlQuery fields(shellTargetUrl(target, QDir::currentPath()));
        QCOMPARE(fields.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{"prodid", "70042"}, {"email", email}, {"name", testName}}));
    }

    void survey_asksForTheAddressAndOpensThePageMaximised()
    {
        Started s;
        Welcome *w = s.load();
        s.t.dialogs->answers = {Dialogs::Cancel};
        w->lblFeedback_Click();
        QVERIFY(s.t.shell->calls.isEmpty());
        QCOMPARE(readSetting(s.t.settings(), keys::survey_done(QStringLiteral("70042"))), QStringLiteral("no"));

        s.t.dialogs->answers = {Dialogs::Ok};
        s.t.dialogs->inputs = {QStringLiteral("me@home.example")};
        s.t.dialogs->asked.clear();
        emit w->lblFeedback->clicked();
        QCOMPARE(s.t.dialogs->asked.size(), 2);
        QCOMPARE(s.t.dialogs->asked[0].title, QStringLiteral("Submit Feedback"));
        QCOMPARE(s.t.dialogs->asked[0].text, QStringLiteral("We will now launch a web browser to connect to our site.\r\nYou will need a internet connection to do this."));
        QCOMPARE(s.t.dialogs->asked[0].buttons, int(Dialogs::OkCancel));
        QCOMPARE(s.t.dialogs->asked[1].text, QStringLiteral("Please Enter your Email Address."));
        QCOMPARE(s.t.dialogs->asked[1].title, QStringLiteral("Web Based Mail"));
        QCOMPARE(s.t.shell->calls.size(), 1);
        QCOMPARE(s.t.shell->calls[0].target, maker::surveyPage() + QStringLiteral("?prodid=70042&email=me@home.example&name=Juniper%20JNCIS%20Test%20%231"));
        QCOMPARE(s.t.shell->calls[0].showMode, 3);
        QCOMPARE(readSetting(s.t.settings(), keys::email), QStringLiteral("me@home.example"));
        QCOMPARE(readSetting(s.t.settings(), keys::survey_done(QStringLiteral("70042"))), QStringLiteral("yes"));

        // With the address known, no input box.
        s.t.dialogs->answers = {Dialogs::Ok};
        s.t.dialogs->asked.clear();
        w->lblFeedback_Click();
        QCOMPARE(s.t.dialogs->asked.size(), 1);
        QCOMPARE(s.t.shell->calls.size(), 2);
    }

    void links_openTheirTargets()
    {
        Started s;
        Welcome *w = s.load();
        w->help_command->click();
        emit w->lblEULALink->clicked();
        emit w->Label7->clicked();
        QCOMPARE(s.t.shell->calls.size(), 3);
        // Help opens the user guide beside the program in place of "kavex.chm".
        QCOMPARE(s.t.shell->calls[0].target, documentTarget(QStringLiteral("kavex.chm"), s.t->install.program_folder));
        QVERIFY(s.t.shell->calls[0].target.endsWith(QStringLiteral("/docs/guide/index.html")));
        QCOMPARE(s.t.shell->calls[0].showMode, 1);
        QCOMPARE(s.t.shell->calls[1].target, QStringLiteral("file:///") + s.t->install.program_folder + QStringLiteral("EULA.txt"));
        QCOMPARE(s.t.shell->calls[1].showMode, 3);
        QCOMPARE(s.t.shell->calls[2].target, maker::guaranteePage());
        QVERIFY(s.t.shell->calls[2].target.endsWith(QStringLiteral("/legal/money_back_guaran.htm")));
    }

    // Without a mouse: Start has the focus, Tab walks the buttons and the links
    // with a ring around the one that has the focus, Enter presses it.
    void keyboard_tabWalksTheButtonsWithARingAndEnterPresses()
    {
        Started s;
        Welcome *w = s.load();
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->cmd_start_real));
        auto *ring = w->findChild<FocusRing *>();
        QVERIFY(ring);
        const QList<QWidget *> order{w->help_command, w->About, w->Command1, w->lblEULALink, w->Label7, w->cmd_start_real};
        for (QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
            QTRY_COMPARE(ring->target(), next);
            QVERIFY(ring->isVisible());
            // The ring lies around the control, outside its edges, above it.
            const QRect around(next->mapTo(w, QPoint(0, 0)), next->size());
            QVERIFY(ring->geometry().contains(around));
            QVERIFY(ring->geometry() != around);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Label7));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.t.shell->calls.size(), 1);  // the guarantee page, as a click would open it
        w->help_command->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->help_command, Qt::Key_Enter);
        QCOMPARE(s.t.shell->calls.size(), 2);
        w->cmd_start_real->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->cmd_start_real, Qt::Key_Return);
        QVERIFY(s.windows.window(WindowId::pick_a_quiz) && s.windows.window(WindowId::pick_a_quiz)->isVisible());
        QVERIFY(!w->isVisible());
    }

    // A click gives the focus without a ring: the pointer shows where it is.
    void focusRing_notShownForAClick()
    {
        Started s;
        Welcome *w = s.load();
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        auto *ring = w->findChild<FocusRing *>();
        w->About->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        w->help_command->setFocus(Qt::MouseFocusReason);
        QVERIFY(w->help_command->hasFocus());
        QTRY_VERIFY(!ring->isVisible());
        QCOMPARE(ring->target(), nullptr);
    }

    // A dark desktop keeps dark text on the white window.
    void darkDesktop_keepsTheTextReadable()
    {
        DarkDesktop dark;
        Started s;
        Welcome *w = s.load();
        const QStringList low = lowContrastTexts(w);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(w->Label6->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The check itself finds white on white: a window painted white as
        // ours were, its text left to the desktop's palette, fails it.
        QWidget panel;
        panel.setAutoFillBackground(true);
        QPalette white = panel.palette();
        white.setColor(QPalette::Window, Qt::white);
        panel.setPalette(white);
        QLabel plain(QStringLiteral("plain"), &panel);
        plain.setObjectName(QStringLiteral("plain"));
        QCOMPARE(lowContrastTexts(&panel).size(), 1);
    }

    // What a screen reader finds: every button named and described.
    void accessibilityTree_namesEveryControl()
    {
        Started s;
        Welcome *w = s.load();
        const QStringList unnamed = unnamedControls(w);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(w);
        for (const char *name : {"Start", "Help", "About", "Exit"}) {
            QAccessibleInterface *b = findAccessible(root, QAccessible::PushButton, QLatin1String(name));
            QVERIFY2(b, name);
            QVERIFY2(!b->text(QAccessible::Description).isEmpty(), name);
        }
        QVERIFY(findAccessible(root, QAccessible::StaticText, QStringLiteral("Money-back guarantee")));
        QVERIFY(duplicateMnemonics(w).isEmpty());
    }

    void permissionProbe_failureShowsTheMessageAndGoesOn()
    {
        // A dangling link in the probe's place cannot be created, even by root.
        Started s([](Started &st) {
            QVERIFY(QFile::link(QStringLiteral("/nonexistent-folder/x"), QDir(st.cwd).filePath(QStringLiteral("file.wrt"))));
        });
        Welcome *w = s.load();
        QVERIFY(w->isVisible());
        QCOMPARE(s.t.dialogs->asked.size(), 1);
        QCOMPARE(s.t.dialogs->asked[0].text, QStringLiteral("You do not appear to have file system permissions.  Please log off and log on as administrator."));
        QCOMPARE(s.t.dialogs->asked[0].title, QStringLiteral("File Permissions"));
        QCOMPARE(s.t.dialogs->asked[0].buttons, int(Dialogs::OkOnly));
    }

    void aboutBox_showsTheProductDetails()
    {
        Started s;
        Welcome *w = s.load();
        w->About->click();
        auto *about = static_cast<About1 *>(s.windows.window(WindowId::About1));
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QCOMPARE(about->size(), QSize(334, 325));
        const TestHeader &h = s.t->header;
        QCOMPARE(about->Text1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
                 QStringLiteral("PRODUCT DETAILS:  (scroll down)\r\nPart Number: 70042\r\nProd Name: ") + kTitle
                     + QStringLiteral("\r\nVersion:   5.12\r\nTest Name: ") + kTitle + QStringLiteral("\r\nE-mail:    ")
                     + h.author_email + QStringLiteral("\r\n"));
        QCOMPARE(about->Command1->text(), QStringLiteral("&Close"));
        QVERIFY(about->Command1->isDefault());
        QCOMPARE(about->Command3->text(), QStringLiteral("&E-Mail Support"));
        about->Command3->click();
        // Read back as a mail program does: the "#" of the title stays in the body.
        const QUrl mail(s.t.shell->calls[0].target);
        const QUrlQuery fields(mail);
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), maker::supportAddress);
        QCOMPARE(fields.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Assistance Requested"));
        QCOMPARE(fields.queryItemValue(QStringLiteral("BODY"), QUrl::FullyDecoded),
                 QStringLiteral("Place question or comment here:\r\n\r\n\r\n\r\n\r\n\r\nTest_Name=") + kTitle
                     + QStringLiteral("\r\nVersion:   5.12   Check for new versions regularly.\r\nPart_Number=70042\r\n"));
        QVERIFY(kTitle.contains(QLatin1Char('#')));
        QCOMPARE(s.t.shell->calls[0].showMode, 1);
        about->Command1->click();
        QVERIFY(!s.windows.isLoaded(WindowId::About1));
        QVERIFY(s.t.app->ends.isEmpty());
    }

    void start_opensTheSetupWindowAndHidesThisOne()
    {
        Started s;
        Welcome *w = s.load();
        w->cmd_start_real->click();
        QWidget *setup = s.windows.window(WindowId::pick_a_quiz);
        QVERIFY(setup && setup->isVisible());
        QCOMPARE(setup->windowTitle(), QStringLiteral("Start the QUIZ"));
        QVERIFY(!w->isVisible());
        QVERIFY(s.windows.isLoaded(WindowId::Welcome));
        // Closing the setup window unloads the welcome window, and with it the program ends.
        setup->close();
        QCOMPARE(s.t.app->ends, QList<int>{0});
        QVERIFY(s.windows.loadedWindows().isEmpty());
    }

    void exitButton_unloadsEverythingAndEnds()
    {
        Started s;
        Welcome *w = s.load();
        w->About->click();
        w->Command1->click();
        QCOMPARE(s.t.app->ends, QList<int>{0});
        QVERIFY(s.windows.loadedWindows().isEmpty());
    }

    void closingTheWelcomeWindowEnds()
    {
        Started s;
        s.load()->close();
        QCOMPARE(s.t.app->ends, QList<int>{0});
    }

    void screenSaverPrefix_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("saver");
        QTest::newRow("aaaa and product") << "aaaa70042" << true;
        QTest::newRow("capitals") << "AAAA70042" << false;
        QTest::newRow("none") << "" << false;
        QTest::newRow("short") << "aaa" << false;
    }
    void screenSaverPrefix()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, saver);
        Started s([&](Started &st) { st.t->install.command_line = commandLine; });
        Welcome *w = s.load();
        QCOMPARE(s.t->install.screen_saver_mode, qint16(saver ? 1 : 0));
        QCOMPARE(s.windows.isLoaded(WindowId::Security), saver);
        if (saver)
            QVERIFY(s.windows.window(WindowId::Security)->isVisible());
        QVERIFY(w->isVisible());  // Main still shows the welcome window
    }

    void hover_highlightsAndTheBackgroundRestores()
    {
        Started s;
        Welcome *w = s.load();
        const QImage normal = w->cmd_start_real->picture().toImage();
        mouseMove(w->cmd_start_real);
        mouseMove(w->About);
        QVERIFY(w->cmd_start_real->isHighlighted());
        QVERIFY(w->About->isHighlighted());
        QVERIFY(w->cmd_start_real->picture().toImage() != normal);
        mouseMove(w->Image1);
        for (auto *b : w->pictureButtons())
            QVERIFY(!b->isHighlighted());
        QCOMPARE(w->cmd_start_real->picture().toImage(), normal);
    }

    void reloadingAfterUnloadRunsTheLoadStepAgain()
    {
        Started s;
        s.load();
        s.t->header.title_name = QStringLiteral("changed");
        s.windows.unload(WindowId::Welcome);
        QCOMPARE(s.t.app->ends.size(), 1);
        Welcome *again = s.load();
        QCOMPARE(again->test_name->text(), kTitle);  // the bank was filled anew
        QCOMPARE(s.logLines().size(), 2);
    }
};

KZ_TEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
