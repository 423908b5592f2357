/*
 * Builds the study progress dialog from figures computed once when it is constructed. The score,
 * mastery, due and time tables and the summary line are filled at once. Each chart is built only
 * when its tab is first shown, tracked by m_chartBuilt. The pass line spin box drives the "Passed"
 * column, the dashed pass series on the score chart and the summary, and its value is kept in the
 * settings under kPassLine. CSV export asks for a file through the replaceable chooseExportFile
 * callback, writes the record's answers for the key and reports the outcome in a message box.
 */
#include "studyprogress.h"
#include "ui_studyprogress.h"

#include "shell/program.h"
#include "shell/settingsstore.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

namespace kz {

namespace {
// Pass line setting in the options store, default "70"; the constructor also falls back to 70 when
// the stored text is not a whole number.
const SettingKey kPassLine{apps::options, QStringLiteral("study"), QStringLiteral("passline"), QStringLiteral("70")};

// Resets a table to the given headers and row count, read-only with whole-row selection; clear()
// drops every earlier item and header label, so each call starts from an empty table.
void setUpTable(QTableWidget *t, const QStringList &headers, int rows)
{
    t->clear();
    t->setColumnCount(int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setRowCount(rows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->hide();
    // Column widths from the first rows: enough for these short figures, and
    // a long record does not make the window slow to open.
    t->horizontalHeader()->setResizeContentsPrecision(50);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column takes whatever width the content-sized columns leave over.
    t->horizontalHeader()->setStretchLastSection(true);
}

// Puts a new item in the cell; the table takes ownership and deletes any item already there, which
// lets updatePassLine rewrite column 5 as often as it likes. Numbers are right-aligned.
void setCell(QTableWidget *t, int row, int column, const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(row, column, item);
}

// Records hold UTC; the table shows local time in the locale's short date-and-time format.
QString shownTime(const QDateTime &utc)
{
    return QLocale().toString(utc.toLocalTime(), QLocale::ShortFormat);
}

// Options 1 to 4 become "Quiz A" to "Quiz D" (option 3 gives 'A' + 2, "Quiz C"); 6 is the final
// exam; every other value, 0 and 5 included, reads "All Questions".
QString quizName(int option)
{
    if (option >= 1 && option <= 4)
        return QStringLiteral("Quiz %1").arg(QChar(u'A' + option - 1));
    return option == 6 ? QStringLiteral("Final Exam") : QStringLiteral("All Questions");
}

// The view takes ownership of the new chart. With no animation, a tab opens on the finished chart.
QChart *newChart(QChartView *view, const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    view->setChart(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus);  // the table below says the same to the keyboard
    return chart;
}

// A time axis over the points, a day wide at least so one test still shows.
QDateTimeAxis *timeAxis(const QList<study::TestFigures> &tests)
{
    auto *axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("d MMM"));
    axis->setTitleText(QStringLiteral("Date"));
    if (!tests.isEmpty()) {
        // The span runs from the first test's time to the last's, in local time to match the "d
        // MMM" labels.
        QDateTime first = tests.first().when.toLocalTime(), last = tests.last().when.toLocalTime();
        // Tests less than a day apart, a single test among them, widen the span to first plus one
        // day. An hour of padding on each side keeps the end points off the frame. An empty list
        // sets no range.
        if (first.secsTo(last) < 86400)
            last = first.addDays(1);
        axis->setRange(first.addSecs(-3600), last.addSecs(3600));
    }
    return axis;
}

// The x axis along the bottom and the y axis on the left, for every series of the chart.
void setAxes(QChart *chart, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Only series already in the chart get the axes, so every series must be added before this
    // call.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}
}  // namespace

StudyProgress::StudyProgress(Program &program, study::StudyRecord &record, const study::BankKey &key, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::StudyProgress>()), m_program(program), m_record(record), m_key(key)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Study Progress - %1 - %2").arg(key.student, program.header.test_name));
    // The default chooser is a save dialog that returns an empty name on cancel, which exportCsv
    // treats as "do not export".
    chooseExportFile = [](QWidget *owner, const QString &proposed) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Export Answers as CSV"), proposed,
                                            QStringLiteral("CSV files (*.csv)"));
    };
    // The figures are taken once, at the clock's current time. Later changes to the record do not
    // reach an open dialog.
    m_figures = study::progressFigures(program, record, key, program.seams.clock->now());
    {
        // While the blocker lives, loading the stored value emits no valueChanged.
        const QSignalBlocker block(m_ui->passLine);
        bool ok = false;
        // Text that is not a whole number after trimming gives 70; setValue then clamps the value
        // to the spin box's range.
        const int stored = readSetting(*program.seams.settings, kPassLine).trimmed().toInt(&ok);
        m_ui->passLine->setValue(ok ? stored : 70);
    }
    // fillScoreTable ends in updatePassLine, so the pass value must be set first. m_passSeries is
    // still null here, so only the Passed column is written.
    fillScoreTable();
    fillMasteryTable();
    fillDueTable();
    fillTimeTable();
    fillSummary();
    // A chart is drawn when its tab is first shown; the tables hold every figure from the start.
    buildChart(m_ui->tabs->currentIndex());
    // The tab open at the start has just been built; every other tab is built on its first
    // currentChanged.
    connect(m_ui->tabs, &QTabWidget::currentChanged, this, &StudyProgress::buildChart);
    connect(m_ui->passLine, &QSpinBox::valueChanged, this, &StudyProgress::setPassLine);
    connect(m_ui->exportCsv, &QPushButton::clicked, this, &StudyProgress::exportCsv);
}

StudyProgress::~StudyProgress() = default;

// Indices outside the four flags, and tabs already built, are ignored, so switching back never
// rebuilds. Tab 0 is scores, 1 mastery, 2 due, and 3 time.
void StudyProgress::buildChart(int tab)
{
    if (tab < 0 || tab >= int(m_chartBuilt.size()) || m_chartBuilt[size_t(tab)])
        return;
    m_chartBuilt[size_t(tab)] = true;
    switch (tab) {
    case 0:
        buildScoreChart();
        break;
    case 1:
        buildMasteryChart();
        break;
    case 2:
        buildDueChart();
        break;
    default:
        buildTimeChart();
        break;
    }
}

// Points use milliseconds since the epoch, the unit a QDateTimeAxis reads.
void StudyProgress::buildScoreChart()
{
    const auto &tests = m_figures.tests;
    QChart *chart = newChart(m_ui->scoreChart, QStringLiteral("Score of each test"));
    auto *scores = new QLineSeries;
    scores->setName(QStringLiteral("Score"));
    scores->setPointsVisible(true);
    for (const auto &t : tests)
        scores->append(double(t.when.toMSecsSinceEpoch()), t.score);
    // Kept so updatePassLine can redraw the line later; the chart owns the series once it is
    // added.
    m_passSeries = new QLineSeries;
    chart->addSeries(scores);
    chart->addSeries(m_passSeries);
    QDateTimeAxis *x = timeAxis(tests);
    auto *y = new QValueAxis;
    y->setRange(0, 100);
    y->setLabelFormat(QStringLiteral("%d %%"));
    y->setTitleText(QStringLiteral("Score"));
    setAxes(chart, x, y);
    QPen dashed(QColor(200, 0, 0));
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(2);
    m_passSeries->setPen(dashed);
    // Must follow setAxes: updatePassLine reads the x axis range from the chart to stretch the
    // line over the whole plot.
    updatePassLine();
}

void StudyProgress::fillScoreTable()
{
    const auto &tests = m_figures.tests;
    QTableWidget *t = m_ui->scoreTable;
    setUpTable(t, {QStringLiteral("Graded"), QStringLiteral("Test"), QStringLiteral("Questions"), QStringLiteral("Right"),
                   QStringLiteral("Score"), QStringLiteral("Passed")},
               int(tests.size()));
    for (int i = 0; i < tests.size(); ++i) {
        const auto &f = tests[i];
        setCell(t, i, 0, shownTime(f.when));
        setCell(t, i, 1, f.selection == QLatin1String("REVIEW") ? QStringLiteral("Review") : quizName(f.quizOption));
        setCell(t, i, 2, QString::number(f.asked), true);
        setCell(t, i, 3, QString::number(f.right), true);
        // The Passed column (5) is left to updatePassLine, the only place that knows the pass
        // value.
        setCell(t, i, 4, QStringLiteral("%1 %").arg(f.score), true);
    }
    // Writes the Passed column; the chart part is skipped until the score chart exists.
    updatePassLine();
}

// A test passes when score >= pass, so a score of 70 passes a line of 70. With the chart built,
// the line is replaced by two points at the pass height.
void StudyProgress::updatePassLine()
{
    const int pass = m_ui->passLine->value();
    const auto &tests = m_figures.tests;
    for (int i = 0; i < tests.size(); ++i)
        setCell(m_ui->scoreTable, i, 5, tests[i].score >= pass ? QStringLiteral("yes") : QStringLiteral("no"));
    if (!m_passSeries)
        return;
    m_passSeries->setName(QStringLiteral("Pass line (%1 %)").arg(pass));
    m_passSeries->clear();
    if (!tests.isEmpty()) {
        // Takes the ends of the padded axis range so the line spans the whole plot. Without a
        // date-time axis it runs from the first test's time to the last's.
        const auto *x = qobject_cast<QDateTimeAxis *>(m_ui->scoreChart->chart()->axes(Qt::Horizontal).value(0));
        const QDateTime from = x ? x->min() : tests.first().when, to = x ? x->max() : tests.last().when;
        m_passSeries->append(double(from.toMSecsSinceEpoch()), pass);
        m_passSeries->append(double(to.toMSecsSinceEpoch()), pass);
    }
}

// When the value differs from the spin box, it only sets the box and returns; valueChanged calls
// back with the box's value, possibly clamped, and that second call does the work. The setting is
// therefore written once.
void StudyProgress::setPassLine(int percent)
{
    if (m_ui->passLine->value() != percent) {
        m_ui->passLine->setValue(percent);  // comes back here through valueChanged
        return;
    }
    // Stores the new value, then redraws the Passed column, the line and the summary.
    writeSetting(*m_program.seams.settings, kPassLine, QString::number(percent));
    updatePassLine();
    fillSummary();
}

// Each category gets two bars: its percent right and the 95 % lower bound, truncated to a whole
// percent (0.678 gives 67). The bars keep the order of the mastery list.
void StudyProgress::buildMasteryChart()
{
    const auto &cats = m_figures.mastery;
    QChart *chart = newChart(m_ui->masteryChart, QStringLiteral("Mastery per category, weakest first (latest %1 answers of each)")
                                                     .arg(study::kRecentPerCategory));
    auto *right = new QBarSet(QStringLiteral("Right"));
    auto *bound = new QBarSet(QStringLiteral("At least (95 % confidence)"));
    QStringList names;
    for (const auto &c : cats) {
        // A bar category axis matches labels to bars by position, so names and both sets are
        // appended in the same loop.
        names << c.category;
        *right << c.percent();
        *bound << int(c.lowerBound * 100);
    }
    auto *series = new QBarSeries;
    series->append(right);
    series->append(bound);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(names);
    // Slanted names fit ten categories and more side by side.
    if (names.size() > 4)
        x->setLabelsAngle(-55);
    auto *y = new QValueAxis;
    y->setRange(0, 100);
    y->setLabelFormat(QStringLiteral("%d %%"));
    setAxes(chart, x, y);
}

// The lower bound is truncated as in the chart, so table and bars show the same number.
void StudyProgress::fillMasteryTable()
{
    const auto &cats = m_figures.mastery;
    QTableWidget *t = m_ui->masteryTable;
    setUpTable(t, {QStringLiteral("Category"), QStringLiteral("Recent answers"), QStringLiteral("Right"), QStringLiteral("Right (%)"),
                   QStringLiteral("At least (95 % confidence)")},
               int(cats.size()));
    for (int i = 0; i < cats.size(); ++i) {
        setCell(t, i, 0, cats[i].category);
        setCell(t, i, 1, QString::number(cats[i].answers), true);
        setCell(t, i, 2, QString::number(cats[i].right), true);
        setCell(t, i, 3, QStringLiteral("%1 %").arg(cats[i].percent()), true);
        setCell(t, i, 4, QStringLiteral("%1 %").arg(int(cats[i].lowerBound * 100)), true);
    }
}

// One row per day for kDueDays days from today; row 0 counts overdue questions with today's.
// dueByDay is indexed by the day offset.
void StudyProgress::fillDueTable()
{
    QTableWidget *t = m_ui->dueTable;
    setUpTable(t, {QStringLiteral("Day"), QStringLiteral("Questions due")}, study::kDueDays);
    for (int d = 0; d < study::kDueDays; ++d) {
        const QDate day = m_figures.today.addDays(d);
        setCell(t, d, 0, d == 0 ? QStringLiteral("Today (and overdue)") : QLocale().toString(day, QLocale::LongFormat));
        setCell(t, d, 1, QString::number(m_figures.dueByDay[size_t(d)]), true);
    }
}

void StudyProgress::buildDueChart()
{
    QChart *chart = newChart(m_ui->dueChart, QStringLiteral("Reviews due over the next %1 days").arg(study::kDueDays));
    auto *set = new QBarSet(QStringLiteral("Questions due"));
    QStringList days;
    for (int d = 0; d < study::kDueDays; ++d) {
        days << (d == 0 ? QStringLiteral("Today") : QLocale().toString(m_figures.today.addDays(d), QStringLiteral("ddd d")));
        *set << m_figures.dueByDay[size_t(d)];
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(days);
    auto *y = new QValueAxis;
    // The y axis reaches at least 1, so an all-zero forecast still has an axis. Ticks fall every
    // most / 5 questions, at least 1: a peak of 23 gives a tick every 4.
    const int most = *std::max_element(m_figures.dueByDay.cbegin(), m_figures.dueByDay.cend());
    y->setRange(0, qMax(1, most));
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickInterval(qMax(1, most / 5));
    setAxes(chart, x, y);
    chart->legend()->hide();
}

// Tests with no answered question get no point. The y axis ends 10 % above the largest average: 40
// s gives 44 s.
void StudyProgress::buildTimeChart()
{
    const auto &tests = m_figures.tests;
    QChart *chart = newChart(m_ui->timeChart, QStringLiteral("Average time per question"));
    auto *series = new QLineSeries;
    series->setName(QStringLiteral("Seconds per question"));
    series->setPointsVisible(true);
    // Starting at 1 keeps the range positive (1.1 s) when no test has a point.
    double most = 1;
    for (const auto &t : tests) {
        if (t.answered == 0)
            continue;
        series->append(double(t.when.toMSecsSinceEpoch()), t.averageSeconds);
        most = qMax(most, t.averageSeconds);
    }
    chart->addSeries(series);
    QDateTimeAxis *x = timeAxis(tests);
    auto *y = new QValueAxis;
    y->setRange(0, most * 1.1);
    y->setLabelFormat(QStringLiteral("%.0f s"));
    y->setTitleText(QStringLiteral("Seconds"));
    setAxes(chart, x, y);
}

// Unlike the chart, the table lists every test, those with nothing answered too, with averages to
// one decimal.
void StudyProgress::fillTimeTable()
{
    const auto &tests = m_figures.tests;
    QTableWidget *t = m_ui->timeTable;
    setUpTable(t, {QStringLiteral("Graded"), QStringLiteral("Questions answered"), QStringLiteral("Seconds per question")},
               int(tests.size()));
    for (int i = 0; i < tests.size(); ++i) {
        setCell(t, i, 0, shownTime(tests[i].when));
        setCell(t, i, 1, QString::number(tests[i].answered), true);
        setCell(t, i, 2, QString::number(tests[i].averageSeconds, 'f', 1), true);
    }
}

// Counts passes with the same >= rule as the Passed column. dueByDay[0] holds today's reviews
// together with overdue ones.
void StudyProgress::fillSummary()
{
    const int pass = m_ui->passLine->value();
    int passed = 0;
    for (const auto &t : m_figures.tests)
        passed += t.score >= pass ? 1 : 0;
    m_ui->summary->setText(QStringLiteral("%1: %2 graded tests, %3 at or above the pass line of %4 %; %5 answers recorded; "
                                          "%6 questions due for review today.")
                               .arg(m_key.student)
                               .arg(m_figures.tests.size())
                               .arg(passed)
                               .arg(pass)
                               .arg(m_figures.answers)
                               .arg(m_figures.dueByDay[0]));
}

// Proposes a file in the current directory named after the key's product and student. No chooser,
// or a cancelled one, writes nothing and shows no message.
void StudyProgress::exportCsv()
{
    const QString proposed = QDir::current().filePath(QStringLiteral("study-answers.%1.%2.csv").arg(m_key.product, m_key.student));
    const QString file = chooseExportFile ? chooseExportFile(this, proposed) : QString();
    if (file.isEmpty())
        return;
    QString error;
    // Writes every recorded answer for the key. On failure the error text filled in by
    // writeAnswersCsv is shown with a warning icon.
    if (study::writeAnswersCsv(file, m_record.answers(m_key), &error))
        m_program.seams.dialogs->messageBox(this, QStringLiteral("The answers were saved to \"%1\".").arg(file));
    else
        m_program.seams.dialogs->messageBox(this, QStringLiteral("The answers could not be saved to \"%1\": %2").arg(file, error),
                                            Dialogs::Exclamation);
}

}  // namespace kz
