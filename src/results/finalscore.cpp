#include "finalscore.h"
#include "ui/formhelpers.h"

#include "results/history.h"
#include "results/studentfiles.h"
#include "shell/conversions.h"
#include "shell/errorlog.h"
#include "shell/program.h"
#include "shell/wholefile.h"
#include "testrun/quest.h"
#include "ui/artwork.h"

#include <QCloseEvent>
#include <QDir>

namespace kz {

namespace {
void fill(QWidget *w, const QColor &c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// A number as the print statement writes it: sign blank in front, one blank after.
QString printed(qint64 n)
{
    return vbStr(n) + QLatin1Char(' ');
}
}  // namespace

finalscore::finalscore(Program &program, WindowRegistry &windows, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_program(program), m_windows(windows)
{
    setWindowTitle(QStringLiteral("Test Results"));
    setWindowIcon(artwork::windowIcon());
    setFixedSize(611, 432);
    fill(this, Qt::white);
    // The window's own font, used by the controls that name none.
    setFont(msSansSerif(8.25, false));

    total_score = place(new QWidget(this), "total_score", {8, 0, 601, 33});
    fill(total_score, QColor(255, 0, 0));
    right_score = place(new QWidget(total_score), "right_score", {0, 0, 0, 33});
    fill(right_score, QColor(0, 0, 192));

    auto label = [&](const char *name, const QString &text, QRect g, qreal points, bool rightAligned) {
        auto *l = place(new QLabel(text, this), name, g);
        l->setFont(msSansSerif(points, true));
        if (rightAligned)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Total Right:"), {8, 40, 111, 20}, 12, true);
    rig = label("rig", QString(), {120, 40, 65, 25}, 13.5, false);
    Label2 = label("Label2", QStringLiteral("Total Questions:"), {192, 40, 135, 20}, 12, true);
    tot = label("tot", QString(), {328, 40, 65, 25}, 13.5, false);
    Label3 = label("Label3", QStringLiteral("Your Score:"), {40, 64, 167, 20}, 12, true);
    per = label("per", QString(), {224, 64, 65, 25}, 13.5, false);

    list_cat = place(new QListWidget(this), "list_cat", {16, 96, 361, 130});
    QFont mono(QStringLiteral("Courier New"));
    mono.setPointSizeF(8.25);
    list_cat->setFont(mono);
    Label4 = label("Label4", QString(), {32, 240, 361, 33}, 9.75, false);
    Label4->setWordWrap(true);

    Command2 = place(new QPushButton(QStringLiteral("View/Print Your Score History"), this), "Command2", {400, 96, 201, 33});
    cmd_retake = place(new QPushButton(QStringLiteral("Retake Quiz Using Incorrect Answers"), this), "cmd_retake", {400, 136, 201, 33});
    Command1 = place(new QPushButton(QStringLiteral("&Quit to Menu"), this), "Command1", {400, 176, 201, 33});
    Command1->setDefault(true);

    const char *filters[] = {"Show &Missed Questions", "Show &All Questions", "Show &Correct Questions"};
    const QRect filterGeometry[] = {{16, 280, 217, 17}, {232, 280, 209, 17}, {440, 280, 161, 17}};
    for (int i = 0; i < 3; ++i) {
        whichq[i] = place(new QRadioButton(QString::fromLatin1(filters[i]), this), qPrintable(QStringLiteral("whichq_%1").arg(i)), filterGeometry[i]);
        connect(whichq[i], &QRadioButton::clicked, this, &finalscore::calc_list);
    }
    whichq[1]->setChecked(true);
    List1 = place(new QListWidget(this), "List1", {8, 296, 601, 95});
    Label5 = place(new QLabel(QStringLiteral("Double-click a line above to view question details."), this), "Label5", {184, 392, 281, 25});

    // Any double-click on the list asks for the detail, also one that hits no line.
    List1->viewport()->installEventFilter(this);
    connect(cmd_retake, &QPushButton::clicked, this, &finalscore::retake);
    connect(Command1, &QPushButton::clicked, this, [this] {
        m_windows.show(QStringLiteral("Welcome"));
        hide();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        const Program &p = m_program;
        m_program.seams.shellOpen->open(
            this, QDir::current().absoluteFilePath(historyFileName(p.header.product_number, p.plan.student_name)), 3);
    });
}

void finalscore::logFailure(int number)
{
    logError(m_program.seams.clock->now(), QStringLiteral("finalscore form Load()"), QStringLiteral("finalscore "), number);
}

void finalscore::writeLog(const QString &text, bool append)
{
    // A log that cannot be written is noted in "error.log" and the window goes
    // on. Neither way leaves half a log: the new log replaces the old one only
    // once it is written whole, and an addition that does not fit is taken back.
    const QString name = QStringLiteral("testing.log");
    const QByteArray bytes = text.toLatin1();
    QString refused;
    const WriteFault fault = append ? appendWhole(name, bytes, &refused) : replaceWhole(name, bytes, &refused);
    if (fault == WriteFault::Refused)
        logError(m_program.seams.clock->now(), QStringLiteral("finalscore form Load()"), QStringLiteral("finalscore "), errPathFileAccess, refused);
    else if (fault == WriteFault::NotOpened)
        logFailure(errPermissionDenied);
    else if (fault == WriteFault::NotWritten)
        logFailure(errDiskFull);
}

void finalscore::loadStep()
{
    Program &p = m_program;
    TestPlan &plan = p.plan;
    const QString nl = QStringLiteral("\r\n");
    // 1.
    p.options.timed_test = 99;
    // 2.
    {
        QString log = QStringLiteral("Category Information") + nl;
        for (int c = 1; c <= p.cats.cat_count && c <= kMaxCategories; ++c)
            log += p.cats.cat_names[c] + QStringLiteral(": ") + printed(p.cats.cat_asked[c]) + nl;
        log += QStringLiteral("Question History") + nl;
        for (int r = 0; r <= kMaxQuestions; ++r)
            log += printed(p.questions[r].status) + nl;
        writeLog(log, false);
    }
    // 3. and 4.
    cmd_retake->show();
    setWindowTitle(QStringLiteral("Practice Test Results for: ") + p.header.test_name);
    // 5. and 6.
    m_windows.unload(QStringLiteral("quest"));
    centreWindow(this);
    // 7. and 8.
    const auto pct = percentTruncated(p.right_count, plan.N);
    if (!pct)
        logFailure(errDivisionByZero);
    m_percent = pct.value_or(0);
    rig->setText(vbStr(qint64(p.right_count)));
    tot->setText(vbStr(qint64(plan.N)));
    per->setText(vbStr(qint64(m_percent)) + QStringLiteral("%"));
    right_score->resize(total_score->width() * m_percent / 100, total_score->height());
    // 9.
    Label4->setText(m_percent == 100 ? QStringLiteral("Congratulations, you scored perfect!") : QStringLiteral("Take this test until you get 100%"));
    // 10. and 11.
    calc_list();
    if (m_missed == 0)
        cmd_retake->hide();
    // 12. Category breakdown.
    scoreTexts.clear();
    categoryNames.clear();
    if (p.cats.has_categories == -1) {
        list_cat->show();
        list_cat->clear();
        for (int c = 1; c <= 40; ++c) {
            const QString &name = p.cats.cat_names[c];
            if (name.isEmpty())
                continue;
            const int asked = p.cats.cat_asked[c], right = p.cats.cat_right[c];
            const int cp = asked == 0 ? 0 : percentTruncated(right, asked).value_or(0);
            const QString pad = cp < 10 ? QStringLiteral("  ") : cp < 100 ? QStringLiteral(" ") : QString();
            const QString scoreText = pad + QString::number(cp) + QStringLiteral("% (") + QString::number(right) + QStringLiteral("/")
                + QString::number(asked) + QStringLiteral(")");
            list_cat->addItem(scoreText + QStringLiteral(" ") + name);
            scoreTexts << scoreText;
            categoryNames << name;
        }
    } else {
        list_cat->hide();
    }
    // 13. The missed-question list for a retake.
    p.header.missed_count = 0;
    for (int i = 1; i <= plan.N; ++i) {
        const int r = plan.recordOf(i);
        if (r < 1 || r > kMaxQuestions)
            continue;
        if (p.questions[r].status == 2) {
            ++p.header.missed_count;
            p.header.missed_qids[p.header.missed_count] = p.questions[r].qid;
        }
    }
    // 14. and 15.
    QString log = QStringLiteral("NUMBER WRONG: ") + QString::number(p.header.missed_count) + nl + QStringLiteral("Wrong Questions: ") + nl;
    for (int k = 0; k <= kMaxQuestions; ++k)
        log += printed(p.header.missed_qids[k]) + nl;
    log += QStringLiteral("Correct Questions") + nl;
    for (int i = 1; i <= plan.N; ++i) {
        const int r = plan.recordOf(i);
        if (r > 0 && r <= kMaxQuestions && p.questions[r].status == 1)
            log += printed(r) + nl;
    }
    writeLog(log, true);
}

void finalscore::calc_list()
{
    const Program &p = m_program;
    const int filter = whichq[0]->isChecked() ? 2 : whichq[2]->isChecked() ? 1 : 0;
    List1->clear();
    m_missed = 0;
    for (int i = 1; i <= p.plan.N; ++i) {
        const int r = p.plan.recordOf(i);
        if (r <= 0 || r > kMaxQuestions)
            continue;
        const QuestionRecord &rec = p.questions[r];
        if (filter == 0 || filter == rec.status)
            List1->addItem(vbStr(qint64(i)) + QStringLiteral(".) [") + QString::number(rec.qid) + QStringLiteral("]  ") + rec.question);
        if (rec.status == 2)
            ++m_missed;
    }
}

void finalscore::save_history()
{
    const Program &p = m_program;
    HistoryRecord r;
    r.quizOption = p.plan.quiz_option;
    r.percent = m_percent;
    r.right = p.right_count;
    r.asked = p.plan.N;
    r.when = p.seams.clock->now();
    r.scoreTexts = scoreTexts;
    r.categoryNames = categoryNames;
    QString refused;
    appendHistory(historyFileName(p.header.product_number, p.plan.student_name), QStringLiteral("temp.hist"),
                  historyHeader(p.plan.student_name, p.header.test_name), historyRecordLine(r), &refused);
    if (!refused.isEmpty())
        logError(r.when, QStringLiteral("finalscore save_history()"), QStringLiteral("finalscore "), errPathFileAccess, refused);
}

void finalscore::questionDetail()
{
    Program &p = m_program;
    QListWidgetItem *item = List1->currentItem();
    if (!item || !item->isSelected()) {
        p.seams.dialogs->messageBox(this, QStringLiteral("You must select a question"));
        return;
    }
    const int position = int(vbVal(item->text().section(QLatin1Char('.'), 0, 0)));
    if (position < 1 || position > kMaxQuestions)
        return;
    const int r = p.plan.recordOf(position);
    if (r < 1 || r > kMaxQuestions)
        return;
    // The answer window belongs to the test window, which is loaded again (hidden) for it.
    const bool testWasLoaded = m_windows.isLoaded(QStringLiteral("quest"));
    auto *test = qobject_cast<quest *>(m_windows.load(QStringLiteral("quest")));
    if (!test)
        return;
    p.run.current_record = qint16(r);
    p.run.working = p.questions[r];
    test->show_answer();
    // The hidden test window goes again, or it would keep the program alive
    // after the results window is closed.
    if (!testWasLoaded)
        m_windows.unload(QStringLiteral("quest"));
}

void finalscore::retake()
{
    Program &p = m_program;
    p.plan.retake_request = p.plan.quiz_option;
    m_windows.load(QStringLiteral("pick_a_quiz"));
    hide();
    m_windows.unload(QStringLiteral("finalscore"));
}

bool finalscore::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == List1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        questionDetail();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void finalscore::closeEvent(QCloseEvent *e)
{
    e->ignore();
    m_windows.unload(QStringLiteral("finalscore"));
}

}  // namespace kz
