// The study record seen from the windows, in real windows with the real
// browser: answers recorded as the test window judges them, a due review and
// a weakest-category test started from the setup window's History menu and
// taken in the ordinary test window, flash-card decks and self-ratings, the
// study progress window, and a test that goes on over a corrupt record.

#include "runfixture.h"
#include "results/studentfiles.h"
#include "saver/security.h"
#include "setup/pick_a_quiz.h"
#include "shell/settingsstore.h"
#include "study/flashstudy.h"
#include "study/studymenu.h"
#include "study/studyprogress.h"
#include "study/studysession.h"

#include <QChartView>
#include <QLineSeries>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace kz;
using namespace kz::study;
using kz::test::RunFixture;

namespace {
const BankKey kJohn{QStringLiteral("JOHN"), QStringLiteral("90002"), QStringLiteral("90002")};

void chooseRadio(quest *q, int index)
{
    q->WebBrowser1->evaluate(QStringLiteral("document.forms['frm'].elements['radio1'][%1].checked = true").arg(index));
}

// A program with its study record in the fixture's folder.
struct Study : RunFixture {
    QString file;
    Study()
    {
        file = t.dir.filePath(QStringLiteral("data/kavex-zerud/study.sqlite"));
        t->study_session = std::make_shared<StudySession>(file);
    }

    int record(int qid)
    {
        for (int r = 1; r <= t->header.question_count; ++r) {
            if (t->questions[r].qid == qid)
                return r;
        }
        return 0;
    }
    // The QID of the question on screen.
    int qidOn() { return t->questions[t->run.current_record].qid; }

    // Earlier answers of JOHN, each in a test of its own, `daysAgo` before the fixture's clock.
    void answered(int qid, bool right, double daysAgo, const QString &category = {})
    {
        StudyRecord record(file);
        AnswerRow a;
        a.student = kJohn.student;
        a.product = kJohn.product;
        a.testNumber = kJohn.testNumber;
        a.qid = qid;
        a.right = right;
        a.category = category.isEmpty() ? t->cats.cat_names[t->questions[this->record(qid)].category] : category;
        a.seconds = 10 + qid;
        a.when = t.clock->now().addSecs(qint64(-daysAgo * 86400)).toUTC();
        a.testId = ++m_tests + 1000;
        QVERIFY(record.addAnswer(a));
    }

    pick_a_quiz *setupFor(const QString &name)
    {
        auto *w = qobject_cast<pick_a_quiz *>(windows.show(WindowId::pick_a_quiz));
        if (!w)
            return nullptr;
        w->txtstudentname->setText(name);
        for (QCheckBox *box : {w->answer_when_wrong, w->answer_when_right, w->random_answers})
            box->setChecked(false);
        return w;
    }
    StudyMenu *menu(pick_a_quiz *w) const { return w->findChild<StudyMenu *>(QStringLiteral("study_menu")); }
    QMenu *historyMenu(pick_a_quiz *w) const { return qobject_cast<QMenu *>(w->mnu_viewtestscorehistory->parent()); }

    // Opens the History menu from the keyboard (Alt+Y), as a candidate would, and closes it again.
    void openHistoryMenu(pick_a_quiz *w)
    {
        QMenu *history = historyMenu(w);
        QVERIFY(history);
        w->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == w);
        QTest::keyClick(w, Qt::Key_Y, Qt::AltModifier);
        QTRY_VERIFY(history->isVisible());
        QTest::keyClick(history, Qt::Key_Escape);
        QTRY_VERIFY(!history->isVisible());
    }

    quest *test() const { return qobject_cast<quest *>(windows.window(WindowId::quest)); }

private:
    int m_tests = 0;
};
}  // namespace

class TestStudyWindows : public QObject {
    Q_OBJECT
private slots:
    void testWindow_recordsEachAnswerWhenJudged()
    {
        Study f;
        QVERIFY(f.ready);
        quest *q = f.start({1, 4, 9});
        QVERIFY(q);
        chooseRadio(q, 1);  // right
        f.t.clock->advanceSeconds(7);
        q->cmd_buttons[0]->click();
        {
            // The answer is in the record before the next question is even answered.
            StudyRecord peek(f.file);
            QCOMPARE(peek.answers(kJohn).size(), 1);
        }
        chooseRadio(q, 1);  // "no": wrong
        f.t.clock->advanceSeconds(3);
        q->cmd_buttons[0]->click();
        q->cmd_buttons[1]->click();  // Back to the fourth record
        QCOMPARE(f.p().run.current_record, qint16(4));
        chooseRadio(q, 0);  // "yes": right this time
        f.t.clock->advanceSeconds(2);
        q->cmd_buttons[0]->click();
        chooseRadio(q, 2);
        f.t.clock->advanceSeconds(20);
        q->cmd_buttons[0]->click();
        QTRY_VERIFY(f.results());

        StudyRecord record(f.file);
        const QList<AnswerRow> rows = record.answers(kJohn);
        QCOMPARE(rows.size(), 4);
        const int qid4 = f.t->questions[4].qid;
        QCOMPARE(rows[0].qid, f.t->questions[1].qid);
        QCOMPARE(rows[0].right, true);
        QCOMPARE(rows[0].answer, QStringLiteral("B"));
        QCOMPARE(rows[0].seconds, 7.0);
        QCOMPARE(rows[0].category, QStringLiteral("Routing"));
        QCOMPARE(rows[1].qid, qid4);
        QCOMPARE(rows[1].right, false);
        QCOMPARE(rows[1].seconds, 3.0);
        QCOMPARE(rows[2].qid, qid4);
        QCOMPARE(rows[2].right, true);
        QCOMPARE(rows[2].seconds, 2.0);
        QCOMPARE(rows[3].seconds, 20.0);
        const QList<TestRow> tests = record.tests(kJohn);
        QCOMPARE(tests.size(), 1);
        QCOMPARE(tests[0].id, rows[3].testId);
        QCOMPARE(tests[0].asked, 3);
        QCOMPARE(tests[0].right, 3);
        QCOMPARE(tests[0].score, 100);  // the latest answer to the fourth record counts
        QVERIFY(f.t.dialogs->asked.isEmpty());
    }

    void reviewDueQuestions_startsATestOfTheDueOnesMostOverdueFirst()
    {
        Study f;
        QVERIFY(f.ready);
        f.answered(11, true, 10);   // good: due 3 days later, 7 days ago
        f.answered(9, false, 5);    // again: due the day after, 4 days ago
        f.answered(10, false, 3);   // again: due 2 days ago
        f.answered(12, true, 1);    // good: due in 2 days
        pick_a_quiz *w = f.setupFor(QStringLiteral("John"));
        QVERIFY(w);
        StudyMenu *menu = f.menu(w);
        QVERIFY(menu);
        f.openHistoryMenu(w);
        QCOMPARE(menu->mnu_reviewdue->text(), QStringLiteral("Review Due Questions (3)"));
        QVERIFY(menu->mnu_reviewdue->isEnabled());

        // The whole bank, the count box down to 2, questions shuffled: the review keeps its order.
        QTest::mouseClick(w->which_quiz[5], Qt::LeftButton, Qt::NoModifier, QPoint(6, w->which_quiz[5]->height() / 2));
        QCOMPARE(w->howmanyq->text(), QStringLiteral("12"));
        for (int i = 0; i < 10; ++i)
            w->VScroll2->setValue(w->VScroll2->value() + 1);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("2"));
        w->random_questions->setChecked(true);
        menu->mnu_reviewdue->trigger();

        quest *q = f.test();
        QVERIFY(q);
        QTRY_VERIFY(q->isVisible());
        QCOMPARE(f.p().plan.N, qint16(2));
        QCOMPARE(f.p().plan.selection_mode, QStringLiteral("REVIEW"));
        QVERIFY(q->windowTitle().endsWith(QLatin1String("Question  1 of 2")));
        QCOMPARE(f.qidOn(), 11);
        QCOMPARE(q->qid->text(), QStringLiteral(" 11"));
        chooseRadio(q, 1);  // right
        q->cmd_buttons[0]->click();
        QCOMPARE(f.qidOn(), 9);
        chooseRadio(q, 0);  // wrong
        q->cmd_buttons[0]->click();
        QTRY_VERIFY(f.results());

        // Like any other test: the score history gained its record, the study record its test.
        const QString history = QDir(f.cwd).filePath(historyFileName(QStringLiteral("90002"), QStringLiteral("JOHN")));
        QVERIFY(QFileInfo::exists(history));
        QVERIFY(RunFixture::readFile(history).contains("50%&nbsp;&nbsp;(1/2)"));
        StudyRecord record(f.file);
        const QList<TestRow> tests = record.tests(kJohn);
        QCOMPARE(tests.size(), 1);
        QCOMPARE(tests[0].selection, QStringLiteral("REVIEW"));
        QCOMPARE(tests[0].asked, 2);
        QCOMPARE(tests[0].right, 1);
        QCOMPARE(tests[0].score, 50);
        // Nothing waits for the next start.
        QVERIFY(!f.p().study_session->pendingReview);
    }

    void reviewDueQuestions_nothingDue()
    {
        Study f;
        QVERIFY(f.ready);
        f.answered(12, true, 1);
        pick_a_quiz *w = f.setupFor(QStringLiteral("John"));
        QVERIFY(w);
        StudyMenu *menu = f.menu(w);
        menu->refresh();
        QCOMPARE(menu->mnu_reviewdue->text(), QStringLiteral("Review Due Questions (0)"));
        QVERIFY(!menu->mnu_reviewdue->isEnabled());
        menu->reviewDueQuestions();
        QVERIFY(!f.test());
        QCOMPARE(f.t.dialogs->asked.last().text, QStringLiteral("No questions are due for review."));
        // Another name has its own record.
        w->txtstudentname->setText(QStringLiteral("Mary"));
        f.answered(5, false, 3);
        menu->refresh();
        QCOMPARE(menu->mnu_reviewdue->text(), QStringLiteral("Review Due Questions (0)"));
    }

    void studyWeakestCategory_startsACategoryTestOfIt()
    {
        Study f;
        QVERIFY(f.ready);
        // Routing: 2 of 6 right; Switching: 5 of 6.
        const int routing[] = {1, 3, 5, 7, 9, 11};
        const int switching[] = {2, 4, 6, 8, 10, 12};
        for (int i = 0; i < 6; ++i) {
            f.answered(routing[i], i < 2, 2);
            f.answered(switching[i], i < 5, 2);
        }
        pick_a_quiz *w = f.setupFor(QStringLiteral("John"));
        QVERIFY(w);
        StudyMenu *menu = f.menu(w);
        f.openHistoryMenu(w);
        QCOMPARE(menu->mnu_studyweakest->text(), QStringLiteral("Study Weakest Category: Routing (33 % of 6 recent answers)"));
        menu->mnu_studyweakest->trigger();

        quest *q = f.test();
        QVERIFY(q);
        QTRY_VERIFY(q->isVisible());
        QCOMPARE(f.p().cats.cat_test, qint16(-1));
        QCOMPARE(f.p().plan.N, qint16(6));
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(f.p().questions[f.p().plan.recordOf(i)].category, qint16(1));
        QCOMPARE(w->lst_cats_to_ask->count(), 1);
        QCOMPARE(w->lst_cats_to_ask->item(0)->text(), QStringLiteral("Routing"));
    }

    void flashCards_deckChoiceAndSelfRating()
    {
        Study f;
        QVERIFY(f.ready);
        f.answered(2, false, 1);     // missed, due today
        f.answered(4, true, 5);      // due two days ago
        f.answered(6, false, 0.01);  // missed, due tomorrow
        f.answered(8, true, 1);      // due in two days
        pick_a_quiz *w = f.setupFor(QStringLiteral("John"));
        QVERIFY(w);
        w->flashCards();
        auto *cards = qobject_cast<Security *>(f.windows.window(WindowId::Security));
        QVERIFY(cards);
        auto *study = cards->findChild<FlashCardStudy *>(QStringLiteral("flash_card_study"));
        QVERIFY(study);
        QStringList items;
        for (int i = 0; i < study->cboDeck->count(); ++i)
            items << study->cboDeck->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("All cards (12)"), QStringLiteral("Missed last time (2)"), QStringLiteral("Due now (2)"),
                                     QStringLiteral("Routing (6)"), QStringLiteral("Switching (6)")}));
        QCOMPARE(study->lblDeck->buddy(), study->cboDeck);

        // The keyboard picks "Due now": most overdue first.
        study->cboDeck->setFocus();
        QTest::keyClick(study->cboDeck, Qt::Key_Down);
        QTest::keyClick(study->cboDeck, Qt::Key_Down);
        QCOMPARE(study->currentChoice(), 2);
        QCOMPARE(cards->deckSize(), 2);
        QCOMPARE(f.t->questions[cards->cardRecord()].qid, 4);
        QVERIFY(cards->showingQuestion());
        QVERIFY(!study->cmdRate[3]->isVisible());
        // Keys go through the window, where the shortcuts live.
        cards->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == cards);
        QTest::keyClick(cards->windowHandle(), Qt::Key_3);  // no rating before the answer shows
        QVERIFY(cards->showingQuestion());

        f.t.clock->advanceSeconds(9);
        cards->cmd_main->click();
        QVERIFY(!cards->showingQuestion());
        QVERIFY(study->cmdRate[3]->isVisible());
        QTest::keyClick(cards->windowHandle(), Qt::Key_3);
        QVERIFY(cards->showingQuestion());
        QCOMPARE(f.t->questions[cards->cardRecord()].qid, 2);
        cards->cmd_main->click();
        study->cmdRate[1]->click();  // the last card: the cards end and the setup window comes back
        QVERIFY(!f.windows.isLoaded(WindowId::Security));
        QCOMPARE(f.t.dialogs->asked.last().text, QStringLiteral("All flash cards completed"));

        StudyRecord record(f.file);
        const QList<CardRating> ratings = record.cardRatings(kJohn);
        QCOMPARE(ratings.size(), 2);
        QCOMPARE(ratings[0].qid, 4);
        QCOMPARE(ratings[0].rating, 3);
        QCOMPARE(ratings[0].seconds, 9.0);
        QCOMPARE(ratings[1].qid, 2);
        QCOMPARE(ratings[1].rating, 1);
        // Rated "again", the second card stays missed; the first is no longer due.
        const auto due = dueItems(f.p(), record, kJohn, f.t.clock->now());
        QCOMPARE(due.size(), 0);
        QCOMPARE(deckRecords(f.p(), &record, kJohn, Deck::Missed, 0, f.t.clock->now()), (QList<int>{f.record(2), f.record(6)}));
    }

    void flashCards_emptyDeckIsRefused()
    {
        Study f;
        QVERIFY(f.ready);
        pick_a_quiz *w = f.setupFor(QStringLiteral("John"));
        QVERIFY(w);
        w->flashCards();
        auto *cards = qobject_cast<Security *>(f.windows.window(WindowId::Security));
        QVERIFY(cards);
        auto *study = cards->findChild<FlashCardStudy *>();
        QVERIFY(study);
        const int before = cards->cardRecord();
        QVERIFY(!study->chooseDeck(1));
        QCOMPARE(f.t.dialogs->asked.last().text, QStringLiteral("There are no cards in this deck."));
        QCOMPARE(study->cboDeck->currentIndex(), 0);
        QCOMPARE(cards->cardRecord(), before);
        QCOMPARE(cards->deckSize(), 12);
        // One category: its six cards only.
        QVERIFY(study->chooseDeck(4));
        QCOMPARE(cards->deckSize(), 6);
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(f.t->questions[cards->order()[i]].category, qint16(2));
    }

    void studyProgress_chartsTablesPassLineAndCsv()
    {
        Study f;
        QVERIFY(f.ready);
        {
            StudyRecord record(f.file);
            const int scores[] = {40, 75, 90};
            for (int i = 0; i < 3; ++i) {
                TestRow t;
                t.student = kJohn.student;
                t.product = kJohn.product;
                t.testNumber = kJohn.testNumber;
                t.quizOption = i + 1;
                t.selection = QStringLiteral("ALL");
                t.started = f.t.clock->now().addDays(i - 3).toUTC();
                const qint64 id = record.startTest(t);
                for (int k = 0; k < 4; ++k) {
                    AnswerRow a;
                    a.student = kJohn.student;
                    a.product = kJohn.product;
                    a.testNumber = kJohn.testNumber;
                    a.qid = 1 + k + i;
                    a.category = k % 2 ? QStringLiteral("Switching") : QStringLiteral("Routing");
                    a.right = k < i + 1;
                    a.answer = k == 0 ? QStringLiteral("A, C") : QStringLiteral("B");
                    a.seconds = 10 * (i + 1);
                    a.when = t.started.addSecs(60 * (k + 1));
                    a.testId = id;
                    QVERIFY(record.addAnswer(a));
                }
                QVERIFY(record.endTest(id, t.started.addSecs(600), 4, i + 1, scores[i]));
            }
        }
        pick_a_quiz *w = f.setupFor(QStringLiteral("John"));
        QVERIFY(w);
        StudyMenu *menu = f.menu(w);
        f.openHistoryMenu(w);
        QVERIFY(menu->mnu_studyprogress->isEnabled());
        QCOMPARE(menu->mnu_studyprogress->text(), QStringLiteral("Study Pro&gress"));
        menu->mnu_studyprogress->trigger();
        auto *progress = w->findChild<StudyProgress *>(QStringLiteral("StudyProgress"));
        QVERIFY(progress);
        QTRY_VERIFY(progress->isVisible());

        auto *scores = progress->findChild<QTableWidget *>(QStringLiteral("scoreTable"));
        QVERIFY(scores);
        QCOMPARE(scores->rowCount(), 3);
        auto column = [](QTableWidget *t, int c) {
            QStringList cells;
            for (int r = 0; r < t->rowCount(); ++r)
                cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
            return cells;
        };
        QCOMPARE(column(scores, 4), (QStringList{QStringLiteral("40 %"), QStringLiteral("75 %"), QStringLiteral("90 %")}));
        QCOMPARE(column(scores, 5), (QStringList{QStringLiteral("no"), QStringLiteral("yes"), QStringLiteral("yes")}));
        QCOMPARE(column(scores, 1), (QStringList{QStringLiteral("Quiz A"), QStringLiteral("Quiz B"), QStringLiteral("Quiz C")}));

        // The pass line, from the keyboard: Alt+P then 80.
        auto *pass = progress->findChild<QSpinBox *>(QStringLiteral("passLine"));
        progress->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == progress);
        QTest::keyClick(progress, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), pass);
        pass->selectAll();
        QTest::keyClicks(pass, QStringLiteral("80"));
        QCOMPARE(pass->value(), 80);
        QCOMPARE(column(scores, 5), (QStringList{QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("yes")}));
        QCOMPARE(f.t.settings().read(apps::options, QStringLiteral("study"), QStringLiteral("passline")), QStringLiteral("80"));
        QVERIFY(progress->findChild<QLabel *>(QStringLiteral("summary"))->text().contains(QLatin1String("3 graded tests, 1 at or above the pass line of 80 %")));

        // Mastery over the latest answers, weakest first: Switching 2 of 6 right, Routing 4 of 6.
        auto *mastery = progress->findChild<QTableWidget *>(QStringLiteral("masteryTable"));
        QCOMPARE(column(mastery, 0), (QStringList{QStringLiteral("Switching"), QStringLiteral("Routing")}));
        QCOMPARE(column(mastery, 1), (QStringList{QStringLiteral("6"), QStringLiteral("6")}));
        QCOMPARE(column(mastery, 3), (QStringList{QStringLiteral("33 %"), QStringLiteral("66 %")}));
        QCOMPARE(column(mastery, 4), (QStringList{QStringLiteral("9 %"), QStringLiteral("29 %")}));  // Wilson: 0.0968, 0.2999
        auto *due = progress->findChild<QTableWidget *>(QStringLiteral("dueTable"));
        QCOMPARE(due->rowCount(), kDueDays);
        int dueTotal = 0;
        for (const QString &n : column(due, 1))
            dueTotal += n.toInt();
        QCOMPARE(dueTotal, 6);  // the six questions met, all due within two weeks
        QCOMPARE(column(progress->findChild<QTableWidget *>(QStringLiteral("timeTable")), 2),
                 (QStringList{QStringLiteral("10.0"), QStringLiteral("20.0"), QStringLiteral("30.0")}));

        // Alt+R brings the reviews due; each tab shows its chart, with a title and a name for screen readers.
        auto *tabs = progress->findChild<QTabWidget *>(QStringLiteral("tabs"));
        QTest::keyClick(progress, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(tabs->currentIndex(), 2);
        const char *views[] = {"scoreChart", "masteryChart", "dueChart", "timeChart"};
        for (int i = 0; i < 4; ++i) {
            tabs->setCurrentIndex(i);
            auto *view = progress->findChild<QChartView *>(QString::fromLatin1(views[i]));
            QVERIFY(view && view->chart());
            QVERIFY(!view->chart()->title().isEmpty());
            QVERIFY(!view->accessibleName().isEmpty());
            QVERIFY(!view->chart()->series().isEmpty());
        }
        auto *passSeries = qobject_cast<QLineSeries *>(progress->findChild<QChartView *>(QStringLiteral("scoreChart"))->chart()->series().value(1));
        QVERIFY(passSeries);
        QCOMPARE(passSeries->name(), QStringLiteral("Pass line (80 %)"));
        QCOMPARE(passSeries->count(), 2);
        QCOMPARE(passSeries->at(0).y(), 80.0);

        // CSV export of the answers.
        const QString csv = QDir(f.cwd).filePath(QStringLiteral("answers.csv"));
        QString proposed;
        progress->chooseExportFile = [&](QWidget *, const QString &p) {
            proposed = p;
            return csv;
        };
        progress->findChild<QPushButton *>(QStringLiteral("exportCsv"))->click();
        QVERIFY(proposed.endsWith(QLatin1String("study-answers.90002.JOHN.csv")));
        const QStringList lines = QString::fromUtf8(RunFixture::readFile(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines[0], QStringLiteral("answered_utc,student,product,test_number,test_id,qid,category,verdict,answer,seconds"));
        QVERIFY(lines[1].endsWith(QLatin1String(",1,Routing,right,\"A, C\",10.0")));
        QVERIFY(f.t.dialogs->asked.last().text.contains(QLatin1String("saved")));

        // The pass line stays as set.
        progress->close();
        QTRY_VERIFY(!w->findChild<StudyProgress *>(QStringLiteral("StudyProgress")));
        menu->showStudyProgress();
        progress = w->findChild<StudyProgress *>(QStringLiteral("StudyProgress"));
        QCOMPARE(progress->findChild<QSpinBox *>(QStringLiteral("passLine"))->value(), 80);
        progress->close();
    }

    void corruptRecord_theTestGoesOnAndTheStudentsFilesAreWritten()
    {
        Study f;
        QVERIFY(f.ready);
        QDir().mkpath(QFileInfo(f.file).absolutePath());
        RunFixture::writeFile(f.file, QByteArray("not a database at all\n").repeated(50));
        quest *q = f.start({1, 9});
        QVERIFY(q);
        chooseRadio(q, 1);
        q->cmd_buttons[0]->click();
        chooseRadio(q, 0);
        q->cmd_buttons[0]->click();
        QTRY_VERIFY(f.results());

        int said = 0;
        for (const auto &a : f.t.dialogs->asked)
            said += a.text.contains(QLatin1String("moved aside")) ? 1 : 0;
        QCOMPARE(said, 1);
        QCOMPARE(QDir(QFileInfo(f.file).absolutePath()).entryList({QStringLiteral("study.sqlite.unreadable-*")}).size(), 1);
        // The score history and the answer flags, as always.
        QVERIFY(QFileInfo::exists(QDir(f.cwd).filePath(historyFileName(f.p().header.product_number, QStringLiteral("JOHN")))));
        QVERIFY(QFileInfo::exists(QDir(f.cwd).filePath(answerFlagsFileName(f.p().header.test_number, QStringLiteral("JOHN")))));
        StudyRecord record(f.file);
        QCOMPARE(record.answers(kJohn).size(), 2);
        QCOMPARE(record.tests(kJohn).size(), 1);
        QCOMPARE(record.tests(kJohn).at(0).score, 50);
    }
};

KZ_TEST_MAIN(TestStudyWindows)
#include "tst_study_windows.moc"
