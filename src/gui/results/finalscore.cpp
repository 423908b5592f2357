#include "finalscore.h"
#include "ui_finalscore.h"
#include "ui/formhelpers.h"

#include "results/history.h"
#include "results/studentfiles.h"
#include "shell/conversions.h"
#include "shell/errorlog.h"
#include "shell/program.h"
#include "shell/wholefile.h"
#include "study/studysession.h"
#include "testrun/testrun.h"
#include "ui/accessibility.h"
#include "ui/testwindow.h"
#include "ui/artwork.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>

namespace kz {

namespace {
void fill(QWidget *w, const QColor &c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// The mark in front of a question line: a green tick, a red cross, or
// nothing for a question never reached (kept blank so the lines align).
QIcon verdictMark(qint16 status, qreal dpr)
{
    QPixmap pm(QSize(16, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (status == status::right) {
        p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (status == status::wrong) {
        p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return QIcon(pm);
}

QString verdictWord(qint16 st)
{
    return st == status::right ? QStringLiteral("Right") : st == status::wrong ? QStringLiteral("Wrong") : QStringLiteral("Not answered");
}

}  // namespace

finalscore::finalscore(Program &program, WindowRegistry &windows, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_ui(std::make_unique<Ui::finalscore>()), m_program(program), m_windows(windows),
      m_log(program.seams.clock, QStringLiteral("finalscore "), QStringLiteral("finalscore form Load()"))
{
    // Opens at its designed size and grows, so long questions can be read whole.
    m_ui->setupUi(this);
    applyPointSizes(this);
    setWindowIcon(artwork::windowIcon());
    // White with dark figures on any desktop; the lists look the same too.
    setPalette(designedPalette(Qt::white));

    total_score = m_ui->total_score;
    right_score = m_ui->right_score;
    Label1 = m_ui->Label1;
    rig = m_ui->rig;
    Label2 = m_ui->Label2;
    tot = m_ui->tot;
    Label3 = m_ui->Label3;
    per = m_ui->per;
    Label4 = m_ui->Label4;
    Label5 = m_ui->Label5;
    list_cat = m_ui->list_cat;
    List1 = m_ui->List1;
    Command2 = m_ui->Command2;
    cmd_retake = m_ui->cmd_retake;
    Command1 = m_ui->Command1;
    whichq = {m_ui->whichq_0, m_ui->whichq_1, m_ui->whichq_2};

    fill(total_score, QColor(255, 0, 0));
    fill(right_score, QColor(0, 0, 192));
    for (QRadioButton *r : whichq)
        connect(r, &QRadioButton::clicked, this, &finalscore::calc_list);

    // Any double-click on the list asks for the detail, also one that hits no line.
    List1->viewport()->installEventFilter(this);
    // Enter on a line opens it too, instead of the default "Quit to Menu".
    List1->installEventFilter(this);
    new FocusRing(this);
    connect(cmd_retake, &QPushButton::clicked, this, &finalscore::retake);
    connect(Command1, &QPushButton::clicked, this, [this] {
        m_windows.show(WindowId::Welcome);
        hide();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        const Program &p = m_program;
        m_program.seams.shellOpen->open(
            this, QDir::current().absoluteFilePath(historyFileName(p.header.product_number, p.plan.student_name)), 3);
    });
}

finalscore::~finalscore() = default;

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
        m_log.refusal(refused);
    else if (fault == WriteFault::NotOpened)
        m_log.failure(errPermissionDenied);
    else if (fault == WriteFault::NotWritten)
        m_log.failure(errDiskFull);
}

void finalscore::loadStep()
{
    Program &p = m_program;
    TestPlan &plan = p.plan;
    // 1.
    p.options.timed_test = timing::stopped;
    // 2.
    TestRun model(p.questions, p.cats, plan, p.options, p.run);
    writeLog(model.categoryLog(), false);
    // 3. and 4.
    cmd_retake->show();
    setWindowTitle(QStringLiteral("Practice Test Results for: ") + p.header.test_name);
    // 5. and 6.
    m_windows.unload(WindowId::quest);
    centreWindow(this);
    // 7. and 8.
    const ResultsBreakdown b = model.results(p.run.right_count, p.header);
    if (!b.percentValid)
        m_log.failure(errDivisionByZero);
    m_percent = b.percent;
    rig->setText(vbStr(qint64(p.run.right_count)));
    tot->setText(vbStr(qint64(plan.N)));
    per->setText(vbStr(qint64(m_percent)) + QStringLiteral("%"));
    right_score->resize(total_score->width() * m_percent / 100, total_score->height());
    total_score->setAccessibleDescription(QStringLiteral("%1% right").arg(m_percent));
    study::testGraded(p, m_percent, this);
    // 9.
    Label4->setText(b.verdictLine);
    // 10. and 11.
    calc_list();
    if (m_missed == 0)
        cmd_retake->hide();
    // 12. Category breakdown.
    scoreTexts = b.scoreTexts;
    categoryNames = b.categoryNames;
    list_cat->clear();
    list_cat->setVisible(p.cats.has_categories == -1);
    list_cat->addItems(b.categoryLines);
    // 13. to 15.: the missed list went to the header with the breakdown.
    writeLog(model.resultLog(p.header), true);
    announce(this, QStringLiteral("Your score: %1%, %2 of %3 right. ").arg(m_percent).arg(p.run.right_count).arg(plan.N) + b.verdictLine);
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
        if (filter == 0 || filter == rec.status) {
            const QString line =
                vbStr(qint64(i)) + QStringLiteral(".) [") + QString::number(rec.qid) + QStringLiteral("]  ") + markupToLine(questionListText(rec));
            auto *item = new QListWidgetItem(verdictMark(rec.status, devicePixelRatioF()), line, List1);
            // The mark says right or wrong to the eye; the words say it to a screen reader.
            item->setData(Qt::AccessibleTextRole, verdictWord(rec.status) + QStringLiteral(": ") + line);
            item->setToolTip(verdictWord(rec.status) + QStringLiteral(": ") + markupToLine(rec.question));
        }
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
    r.right = p.run.right_count;
    r.asked = p.plan.N;
    r.when = p.seams.clock->now();
    r.scoreTexts = scoreTexts;
    r.categoryNames = categoryNames;
    const QString file = historyFileName(p.header.product_number, p.plan.student_name);
    QString failure, refused;
    const bool added = appendHistory(file, QStringLiteral("temp.hist"), historyHeader(p.plan.student_name, p.header.test_name),
                                     historyRecordLine(r), &failure, &refused);
    // A planted name (of the history or its scratch copy) is noted with its reason.
    if (!refused.isEmpty())
        logError(r.when, QStringLiteral("finalscore save_history()"), QStringLiteral("finalscore "), errPathFileAccess, refused);
    if (added)
        return;
    // The earlier scores are worth more than this one: the file stays as it was.
    if (refused.isEmpty())
        m_log.failure(failure.contains(QLatin1String("read")) ? errPermissionDenied : errDiskFull);
    p.seams.dialogs->messageBox(this, QStringLiteral("Your score history \"") + file + QStringLiteral("\" ") + failure
                                          + QStringLiteral(", so this score was not added to it. The file was left as it was."),
                                Dialogs::Exclamation);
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
    const bool testWasLoaded = m_windows.isLoaded(WindowId::quest);
    // Through its interface: the test window comes from the web windows' module.
    auto *test = dynamic_cast<TestWindow *>(m_windows.load(WindowId::quest));
    if (!test)
        return;
    p.run.current_record = qint16(r);
    p.run.working = p.questions[r];
    test->show_answer();
    // The hidden test window goes again, or it would keep the program alive
    // after the results window is closed.
    if (!testWasLoaded)
        m_windows.unload(WindowId::quest);
}

void finalscore::retake()
{
    Program &p = m_program;
    p.plan.retake_request = p.plan.quiz_option;
    m_windows.load(WindowId::pick_a_quiz);
    hide();
    m_windows.unload(WindowId::finalscore);
}

void finalscore::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The question list takes what the window gains; the line below it follows.
    List1->setGeometry(8, 296, qMax(601, width() - 10), qMax(95, height() - 432 + 95));
    Label5->move(Label5->x(), List1->y() + List1->height() + 1);
}

bool finalscore::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == List1 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()) {
            questionDetail();
            return true;
        }
    }
    if (watched == List1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        questionDetail();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void finalscore::closeEvent(QCloseEvent *e)
{
    e->ignore();
    m_windows.unload(WindowId::finalscore);
}

}  // namespace kz
