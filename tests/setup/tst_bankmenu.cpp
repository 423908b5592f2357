// The setup window's File menu for the user's own questions, in the real
// window: opening a question file as the bank, the recent banks, going back
// to the built-in bank, and exporting the loaded bank as Moodle XML or GIFT.

#include "bank/bankfill.h"
#include "bank/import/bankconvert.h"
#include "bank/import/userbanks.h"
#include "doubles.h"
#include "guitools.h"
#include "saver/saverlogic.h"
#include "saver/security.h"
#include "setup/bankmenu.h"
#include "setup/pick_a_quiz.h"
#include "shell/welcome.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <functional>

using namespace kz;
using kz::test::TestProgram;
using kz::test::openSetupWindow;

namespace {
// Drives the setup window's File-menu bank entries from end to end. Each case builds a Setup,
// which points the data home at a temporary folder and copies the installation's two resource
// folders beside the program. The case then opens the real window and triggers menu actions, while
// the scripted dialogs hand out the queued file names and record every question and message.
// Checks read the loaded Program's header, plan and install paths, the window's counts and
// category list, the stored recent-bank list and, for exports, the written file read back through
// UserBankStore. One case starts the built program as a separate process instead.
const QString kFixtures = QStringLiteral(KZ_SOURCE_DIR "/tests/bank/fixtures/questionfiles/");
// The built-in banks' installed resource files, copied afresh for each Setup so no case touches
// the source tree's copies.
const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");

// The setup window of a program with the installation's resource folders
// (page files, diagrams and exhibits) and a data folder of its own.
struct Setup : kz::test::SetupFixture {
    // The prepare callback runs after the folders are in place but before any case calls open(),
    // so a case can change the start bank or install data that the window's load step then reads.
    explicit Setup(const std::function<void(Setup &)> &prepare = {})
    {
        // With the data home inside the temporary folder, opened user banks are stored under its
        // data folder; open_loadsTheFileAsTheBank and the command-line case check those paths.
        qputenv("XDG_DATA_HOME", t.dir.filePath(QStringLiteral("data")).toUtf8());
        // Both resource folders are copied because ccnaFrameFollowsTheBank starts from the second
        // built-in bank, whose pictures live in the other folder.
        for (const char *folder : {"juniper", "ccna"}) {
            const QString to = t.dir.filePath(QStringLiteral("program/") + QLatin1String(folder));
            QDir().mkpath(to);
            const QDir from(kInstall + QLatin1String(folder));
            // Only plain files at the top of each folder are copied; the target folders are new
            // for every Setup, so QFile::copy never meets an existing file.
            for (const QString &f : from.entryList(QDir::Files))
                QFile::copy(from.filePath(f), QDir(to).filePath(f));
        }
        if (prepare)
            prepare(*this);
    }
    // Looks the action up by object name among all the window's children, so menu entries are
    // reached without opening a menu; a name that is not there gives null, which the callers
    // dereference at once.
    QAction *action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    // Only message boxes count: entries marked as file dialogs (the open and export pickers) are
    // left out, so a successful open yields exactly its one summary message.
    QStringList messages() const
    {
        QStringList l;
        for (const auto &a : t.dialogs->asked) {
            if (!a.file)
                l << a.text;
        }
        return l;
    }
    // Reads Categories to Ask from top to bottom, the order in which the window filled it.
    QStringList categories() const
    {
        QStringList n;
        for (int i = 0; i < w->lst_cats_to_ask->count(); ++i)
            n << w->lst_cats_to_ask->item(i)->text();
        return n;
    }
    // Opens a question file through the menu, as the candidate picks it in the file dialog.
    void openThroughMenu(const QString &file)
    {
        // The name is queued before the trigger because the scripted picker answers from this list
        // when the menu asks; with nothing queued the open is dropped, as
        // open_cancelledDoesNothing shows.
        t.dialogs->files << file;
        action("mnu_openbank")->trigger();
    }
    // Finds the menu by its caption, mnemonic ampersand included, so a changed caption shows up as
    // a failed QVERIFY(file) rather than a crash.
    QMenu *fileMenu() const
    {
        for (QAction *a : w->menuBar()->actions()) {
            if (a->text() == QLatin1String("&File"))
                return a->menu();
        }
        return nullptr;
    }
};
}  // namespace

class TestBankMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Maps the window's classic font name to free fonts of the same metrics, so captions
        // measure the same on machines that lack the original font.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    }

    void fileMenu_holdsTheBankEntries()
    {
        Setup s;
        s.open();
        QMenu *file = s.fileMenu();
        QVERIFY(file);
        QStringList captions;
        for (QAction *a : file->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Separators show as "-": the two bank entries and the two export entries each form their
        // own block before Save Settings and Exit.
        QCOMPARE(captions, (QStringList{"Open Question Bank…", "Recent Question Banks", "-", "Export Bank as Moodle XML",
                                        "Export Bank as GIFT", "-", "Save Settings", "E&xit Program"}));
        // The bank entries belong to a BankMenu object that lives as a child of the window.
        QVERIFY(s.w->findChild<BankMenu *>());
    }

    void open_loadsTheFileAsTheBank()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        // The built-in bank holds 228 questions before the open, so the count shown afterwards
        // proves the swap.
        QCOMPARE(w->howmany->text(), QStringLiteral("228"));
        s.openThroughMenu(kFixtures + QStringLiteral("features.gift"));

        const Program &p = *s.t;
        QCOMPARE(s.t.dialogs->asked.first().title, QStringLiteral("Open Question Bank"));
        QVERIFY(s.t.dialogs->asked.first().file);
        QCOMPARE(p.header.title_name, QStringLiteral("features"));
        // User banks get product numbers from kUserProductFirst up, so their history and flags
        // files cannot share names with a built-in bank's; test_number follows the product number.
        QVERIFY(p.header.product_number.toInt() >= kUserProductFirst);
        QCOMPARE(p.header.test_number, p.header.product_number);
        // A user bank's resources live in a folder of their own under the data home, named after
        // the file's base name.
        QCOMPARE(p.install.resource_folder, s.t.dir.filePath(QStringLiteral("data/kavex-zerud/banks/features/")));
        // howmany shows the bank's 12 kept questions; howmanyq shows Quiz A's share, a quarter of
        // 12, which is 3.
        QCOMPARE(w->howmany->text(), QStringLiteral("12"));
        QCOMPARE(w->howmanyq->text(), QStringLiteral("3"));
        // Categories appear in the order they are first met in the file, and the nested path
        // Networking/Routing/BGP is a category of its own.
        QCOMPARE(s.categories(), (QStringList{"Networking/Routing", "Networking/Switching", "Networking/Routing/BGP"}));
        // Tab 2 is the category chooser, which stays available for a user bank.
        QVERIFY(w->SSTab1->isTabVisible(2));
        // Exactly one message is shown: a summary with the bank name and counts, then one line per
        // skipped question giving its line and title.
        const QStringList m = s.messages();
        QCOMPARE(m.size(), 1);
        QVERIFY2(m[0].startsWith(QStringLiteral("features: 12 questions in 3 categories.\n\n5 questions could not be taken into the bank:\n"
                                                 "line 66 (\"Match\"): matching questions cannot be held by a record\n")),
                 qPrintable(m[0]));
        // The recent list stores bank names, taken from the file's base name, not file paths.
        QCOMPARE(recentBanks(s.t.settings()), QStringList{"features"});
    }

    // Quiz A of the user bank is asked from its records, under its own product number.
    void open_thenQuizA()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        s.openThroughMenu(kFixtures + QStringLiteral("features.gift"));
        w->Command1->click();
        const Program &p = *s.t;
        QVERIFY(s.windows.window(WindowId::quest) && s.windows.window(WindowId::quest)->isVisible());
        // Quiz A takes every fourth record from 1; of 12 records that is 1, 5 and 9, so N is 3 and
        // the third question asked is record 9.
        QCOMPARE(int(p.plan.N), 3);
        QCOMPARE(p.plan.recordOf(1), 1);
        QCOMPARE(p.plan.recordOf(3), 9);
        QCOMPARE(p.run.current_record, qint16(1));
        QCOMPARE(p.questions[1].question, QStringLiteral("Which IP protocol number carries OSPF?"));
    }

    // A test of the user bank ends in its own history and flags files, lists a
    // long question by its name, and its retake asks the user bank again.
    void open_thenResultsHistoryAndRetake()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        s.openThroughMenu(kFixtures + QStringLiteral("features.gift"));
        // Kept so the history file names and the retake can be checked against the user bank's own
        // number.
        const QString product = s.t->header.product_number;
        // Quiz C asks records 3, 7 and 11 of the 12.
        w->which_quiz[3]->click();
        w->Command1->click();
        QWidget *test = s.windows.window(WindowId::quest);
        QVERIFY(test);
        // As judged: the first two wrong, the third right.
        s.t->questions[3].status = 2;
        s.t->questions[7].status = 2;
        s.t->questions[11].status = 1;
        // end_the_test is called by name through the meta-object system, so it has to stay
        // invokable; it opens the results window with the statuses set above.
        QVERIFY(QMetaObject::invokeMethod(test, "end_the_test"));
        QWidget *results = s.windows.window(WindowId::finalscore);
        QVERIFY(results && results->isVisible());
        auto *list = results->findChild<QListWidget *>(QStringLiteral("List1"));
        QCOMPARE(list->count(), 3);
        // Result lines read " n.) [record]  text", and record 11 appears under its short name
        // rather than its full question text.
        QCOMPARE(list->item(2)->text(), QStringLiteral(" 3.) [11]  BGP attribute"));
        // Both the history and the flags file go to the current folder, named with the user bank's
        // product number and the default student name.
        QVERIFY(QFileInfo::exists(QDir::current().filePath(QStringLiteral("history.%1.STUDENT.htm").arg(product))));
        QVERIFY(QFileInfo::exists(QDir::current().filePath(QStringLiteral("%1.STUDENT.results").arg(product))));
        // Nothing is written under the built-in bank's product number.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("history.70042.STUDENT.htm"))));

        results->findChild<QPushButton *>(QStringLiteral("cmd_retake"))->click();
        // The retake deletes the results window with deleteLater; flushing the deferred deletes
        // lets that happen before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.t->header.product_number, product);
        QVERIFY(s.windows.window(WindowId::quest) && s.windows.window(WindowId::quest)->isVisible());
        // Only records 3 and 7 were answered wrong, so the retake asks those two in their original
        // order.
        QCOMPARE(s.t->plan.selection_mode, QStringLiteral("IMMEDIATE_WRONG"));
        QCOMPARE(int(s.t->plan.N), 2);
        QCOMPARE(s.t->plan.recordOf(1), 3);
        QCOMPARE(s.t->plan.recordOf(2), 7);
        QCOMPARE(s.t->questions[7].question, QStringLiteral("Which statements about VLANs are true?"));
    }

    // The category chooser asks only the user bank's chosen category.
    void open_thenCategoryTest()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        s.openThroughMenu(kFixtures + QStringLiteral("features.gift"));
        // Empties Categories to Ask and then moves only Networking/Switching back from the other
        // list.
        w->remove_all_cats();
        w->lst_cats_not_to_ask->findItems(QStringLiteral("Networking/Switching"), Qt::MatchExactly).first()->setSelected(true);
        w->add_the_cats();
        QCOMPARE(s.categories(), QStringList{"Networking/Switching"});
        w->startCategoryQuiz();
        const Program &p = *s.t;
        QVERIFY(s.windows.window(WindowId::quest) && s.windows.window(WindowId::quest)->isVisible());
        // Networking/Switching is the second category met in the file, so its questions carry
        // category 2; four of the twelve belong to it.
        QCOMPARE(int(p.plan.N), 4);
        for (int e = 1; e <= p.plan.N; ++e)
            QCOMPARE(p.questions[p.plan.recordOf(e)].category, qint16(2));
    }

    void open_thenFlashCards()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        // basic.txt gives a four-question bank, and shownIsOurs checks those four one by one.
        s.openThroughMenu(kFixtures + QStringLiteral("basic.txt"));
        w->flashCards();
        auto *saver = qobject_cast<Security *>(s.windows.window(WindowId::Security));
        QVERIFY(saver);
        // The saver shows one card at a time, so the check passes if the shown text holds any of
        // the bank's four questions.
        const auto shownIsOurs = [&] {
            for (int n = 1; n <= 4; ++n) {
                // Question text is stored as markup with CRLF line ends; it is turned into plain
                // text with LF ends, the form QPlainTextEdit returns.
                if (saver->Text1->toPlainText().contains(markupToText(s.t->questions[n].question).replace(QLatin1String("\r\n"), QLatin1String("\n"))))
                    return true;
            }
            return false;
        };
        QVERIFY2(shownIsOurs(), qPrintable(saver->Text1->toPlainText()));
    }

    void open_refusedFileLeavesTheBank()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        const QString bad = s.t.dir.filePath(QStringLiteral("bad.gift"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The answer list opened at column 12 is never closed, which the parser refuses.
        f.write("::Q:: Text {=a ~b\n");
        f.close();
        s.openThroughMenu(bad);
        // The message names the file, the line and the column of the failure, and the built-in
        // bank stays loaded.
        QCOMPARE(s.messages(), QStringList{"The question file could not be opened as a bank.\n\n"
                                           "bad.gift: line 1, column 12: expected \"}\" to close the answers that start here"});
        QCOMPARE(s.t->header.product_number, QStringLiteral("70042"));
        QCOMPARE(w->howmany->text(), QStringLiteral("228"));
        // A refused file is not added to the recent list.
        QVERIFY(recentBanks(s.t.settings()).isEmpty());
    }

    void open_cancelledDoesNothing()
    {
        Setup s;
        s.open();
        // No file name is queued, so the picker returns nothing.
        s.action("mnu_openbank")->trigger();
        // Only the picker was shown: a cancelled open gives no message and keeps the built-in
        // bank's product number.
        QCOMPARE(s.t.dialogs->asked.size(), 1);
        QCOMPARE(s.t->header.product_number, QStringLiteral("70042"));
    }

    void recentBanks_andBackToTheBuiltInBank()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        // Two opens in a row make features the older recent bank and basic the newer one.
        s.openThroughMenu(kFixtures + QStringLiteral("features.xml"));
        s.openThroughMenu(kFixtures + QStringLiteral("basic.txt"));
        QCOMPARE(s.t->header.title_name, QStringLiteral("basic"));
        QMenu *recent = s.w->findChild<QMenu *>(QStringLiteral("mnu_recentbanks"));
        QVERIFY(recent);
        // The submenu is filled when it is about to show, so the signal is emitted by hand. Its
        // entries are newest first with their question counts, then a separator and the built-in
        // bank; features.xml holds 8 questions, unlike the GIFT fixture.
        emit recent->aboutToShow();
        QStringList captions;
        for (QAction *a : recent->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, (QStringList{"basic (4 questions)", "features (8 questions)", "-", "Juniper JNCIS Test #1 (built in)"}));

        // mnu_recentbank_2 is the second entry, features; opening it moves features to the top of
        // the stored list.
        recent->findChild<QAction *>(QStringLiteral("mnu_recentbank_2"))->trigger();
        QCOMPARE(s.t->header.title_name, QStringLiteral("features"));
        QCOMPARE(w->howmany->text(), QStringLiteral("8"));
        QCOMPARE(recentBanks(s.t.settings()), (QStringList{"features", "basic"}));

        emit recent->aboutToShow();
        // The submenu is rebuilt first because the open above changed the list it shows.
        recent->findChild<QAction *>(QStringLiteral("mnu_builtinbank"))->trigger();
        QCOMPARE(s.t->header.product_number, QStringLiteral("70042"));
        // The built-in bank's resources are found again in the copied folder beside the program,
        // and all ten of its categories return.
        QCOMPARE(s.t->install.resource_folder, s.t->install.program_folder + QStringLiteral("juniper/"));
        QCOMPARE(w->howmany->text(), QStringLiteral("228"));
        QCOMPARE(s.categories().size(), 10);
    }

    // The exam-option frame belongs to the CCNA banks only.
    void ccnaFrameFollowsTheBank()
    {
        // The start bank is changed in prepare so that the window's first load already uses the
        // second built-in bank.
        Setup s([](Setup &s) {
            s.t->install.start_bank = banks::ccnaIntro;
            s.t->install.start_data_file = QStringLiteral("ccna.dat");
        });
        pick_a_quiz *w = s.open();
        QVERIFY(w->frmCCNASelect->isVisible());
        s.openThroughMenu(kFixtures + QStringLiteral("basic.txt"));
        // For a user bank the frame and its back button are both hidden.
        QVERIFY(!w->frmCCNASelect->isVisible());
        QVERIFY(!w->cmdbackccna->isVisible());
        QMenu *recent = s.w->findChild<QMenu *>(QStringLiteral("mnu_recentbanks"));
        emit recent->aboutToShow();
        recent->findChild<QAction *>(QStringLiteral("mnu_builtinbank"))->trigger();
        QVERIFY(w->frmCCNASelect->isVisible());
        // Going back to the built-in bank reloads the bank the installation started with, not the
        // first built-in one.
        QCOMPARE(s.t->header.product_number, QStringLiteral("50011"));
    }

    void exportThroughTheMenu_data()
    {
        QTest::addColumn<bool>("gift");
        QTest::newRow("Moodle XML") << false;
        QTest::newRow("GIFT") << true;
    }
    // The loaded bank written through the menu reads back as the same bank.
    void exportThroughTheMenu()
    {
        QFETCH(bool, gift);
        Setup s;
        s.open();
        // The output goes into an "out" folder created first, since exporting to a missing folder
        // fails (see export_failureIsSaid).
        const QString path = s.t.dir.filePath(gift ? QStringLiteral("out/juniper.gift") : QStringLiteral("out/juniper.xml"));
        QDir().mkpath(QFileInfo(path).path());
        s.t.dialogs->files << path;
        s.action(gift ? "mnu_exportbankgift" : "mnu_exportbankxml")->trigger();
        const auto &asked = s.t.dialogs->asked;
        QCOMPARE(asked.first().title, gift ? QStringLiteral("Export Bank as GIFT") : QStringLiteral("Export Bank as Moodle XML"));
        // The picker proposes a file in the current folder, named after the loaded bank's resource
        // folder, with the format's extension.
        QCOMPARE(asked.first().proposed, QDir::current().filePath(gift ? QStringLiteral("juniper.gift") : QStringLiteral("juniper.xml")));
        QString expected = QStringLiteral("228 questions of \"Juniper JNCIS Test #1\" were written to %1.").arg(path);
        // GIFT output keeps the pictures in a <name>_files folder beside the file, and the message
        // says so; the XML message has no such sentence.
        if (gift)
            expected += QStringLiteral("\n\nTheir diagrams and exhibits are in %1; keep that folder beside the file.")
                            .arg(s.t.dir.filePath(QStringLiteral("out/juniper_files")));
        QCOMPARE(s.messages(), QStringList{expected});
        // For XML the file itself is checked; for GIFT the pictures folder must hold one of the
        // bank's diagrams.
        QVERIFY(QFileInfo(gift ? s.t.dir.filePath(QStringLiteral("out/juniper_files/bgp_01.gif")) : path).isFile());

        // Reading the written file back as a user bank must give the same 228 questions and title
        // with nothing skipped, and the picture must arrive in the new bank's folder.
        const OpenedBank back = UserBankStore().open(path);
        QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
        QCOMPARE(back.bank.questionCount, 228);
        QCOMPARE(back.bank.title, QStringLiteral("Juniper JNCIS Test #1"));
        QVERIFY(back.skipped.isEmpty());
        QVERIFY(QFileInfo(back.bank.folder + QStringLiteral("bgp_01.gif")).isFile());
    }

    // The program itself started with "--bank FILE" greets with the file's bank.
    void commandLine_opensTheBank()
    {
        // The child process gets its own data and config homes inside a temporary folder, so it
        // never reads or writes the user's real ones.
        QTemporaryDir dir;
        QProcess kavex;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        // This variable makes the program quit once start-up is done, and the offscreen platform
        // lets it run without a display.
        env.insert(QStringLiteral("KAVEX_EXIT_AFTER_START"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        kavex.setProcessEnvironment(env);
        kavex.setWorkingDirectory(dir.path());
        kavex.start(QStringLiteral(KZ_BIN_DIR "/kavex"), {QStringLiteral("--bank"), kFixtures + QStringLiteral("basic.txt")});
        // Allows up to 120 seconds for a full start-up of the program.
        QVERIFY(kavex.waitForFinished(120000));
        QCOMPARE(kavex.exitCode(), 0);
        // Standard output carries a line naming the greeting window and the bank title it shows.
        QVERIFY2(kavex.readAllStandardOutput().contains("welcome window:  Practice Test for: basic"), "the welcome window names the bank");
        const QByteArray err = kavex.readAllStandardError();
        // The bank still loads while one question with 7 answers is skipped, because a record
        // holds at most 6; the reason goes to standard error.
        QVERIFY2(err.contains("kavex: question skipped at line 19: 7 answers; at most 6 fit"), err.constData());
        // The opened bank is stored as bank.json in its own folder under the data home.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("data/kavex-zerud/banks/basic/bank.json"))).isFile());
    }

    void export_failureIsSaid()
    {
        Setup s;
        s.open();
        // The target folder does not exist, so the write has to fail.
        s.t.dialogs->files << s.t.dir.filePath(QStringLiteral("no/such/folder/out.xml"));
        s.action("mnu_exportbankxml")->trigger();
        const QStringList m = s.messages();
        QCOMPARE(m.size(), 1);
        // The fixed opening is followed by the failure's reason, which depends on the platform, so
        // only the opening is compared.
        QVERIFY2(m[0].startsWith(QStringLiteral("The bank was not exported: ")), qPrintable(m[0]));
    }
};

KZ_TEST_MAIN(TestBankMenu)
#include "tst_bankmenu.moc"
