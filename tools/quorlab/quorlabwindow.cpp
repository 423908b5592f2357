#include "quorlabwindow.h"

#include "resultkeys.h"
#include "routerconsole.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quorlab {

namespace {

void showText(QTextBrowser *view, const QString &text)
{
    // Question texts of the banks may carry simple markup; anything else is shown as written.
    if (Qt::mightBeRichText(text))
        view->setHtml(text);
    else
        view->setPlainText(text);
}

QTextBrowser *textView(QWidget *parent, const QString &name)
{
    auto *view = new QTextBrowser(parent);
    view->setObjectName(name);
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

// Keeps a text view as tall as its text, between two and maxLines lines, so the console gets the rest.
void fitToText(QTextBrowser *view, int maxLines)
{
    QObject::connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, view,
                     [view, maxLines](const QSizeF &size) {
                         const int line = view->fontMetrics().lineSpacing();
                         const int text = qBound(2 * line, int(size.height() + 0.99), maxLines * line);
                         view->setFixedHeight(text + 2 * view->frameWidth());
                     });
}

}  // namespace

QuorlabWindow::QuorlabWindow(const QString &labName, const QString &workFolder, const QString &programFolder, QWidget *parent)
    : QWidget(parent)
    , m_session(openSession(programFolder, labName))
    , m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("quorlab"));
    setWindowTitle(labName.trimmed().isEmpty() ? tr("Router Simulator") : tr("Router Simulator - %1").arg(labName.trimmed().left(40)));
    resize(880, 660);

    auto *layout = new QVBoxLayout(this);

    auto *taskBox = new QGroupBox(tr("Task"), this);
    taskBox->setObjectName(QStringLiteral("taskBox"));
    auto *taskLayout = new QVBoxLayout(taskBox);
    m_task = textView(taskBox, QStringLiteral("task"));
    fitToText(m_task, 7);
    const TaskText task = readTaskFile(workFolder, QStringLiteral("sim.txt"));
    if (!task.text.isEmpty())
        showText(m_task, task.text);
    if (!task.problem.isEmpty()) {
        if (task.text.isEmpty())
            m_task->setPlainText(task.problem);
        else
            m_task->append(QStringLiteral("\n(") + task.problem + QLatin1Char(')'));
    }
    taskLayout->addWidget(m_task);

    auto *infoRow = new QHBoxLayout;
    m_labInfo = new QLabel(m_session.notice, taskBox);
    m_labInfo->setObjectName(QStringLiteral("labInfo"));
    m_labInfo->setTextFormat(Qt::PlainText);
    m_labInfo->setWordWrap(true);
    infoRow->addWidget(m_labInfo, 1);
    m_graded = new QLabel(taskBox);
    m_graded->setObjectName(QStringLiteral("gradedItems"));
    const int graded = countGradingLines(workFolder);
    m_graded->setText(graded >= 0 ? tr("Graded items: %1").arg(graded) : QString());
    m_graded->setVisible(graded >= 0);
    infoRow->addWidget(m_graded);
    m_showMe = new QPushButton(tr("Show Me"), taskBox);
    m_showMe->setObjectName(QStringLiteral("showMe"));
    m_showMe->setCheckable(true);
    m_showMe->setFocusPolicy(Qt::NoFocus);
    infoRow->addWidget(m_showMe);
    taskLayout->addLayout(infoRow);
    layout->addWidget(taskBox);

    m_showMeBox = new QGroupBox(tr("Show Me"), this);
    m_showMeBox->setObjectName(QStringLiteral("showMeBox"));
    auto *showMeLayout = new QVBoxLayout(m_showMeBox);
    m_showMeText = textView(m_showMeBox, QStringLiteral("showMeText"));
    fitToText(m_showMeText, 5);
    showMeLayout->addWidget(m_showMeText);
    m_showMeBox->hide();
    layout->addWidget(m_showMeBox);
    const TaskText showMe = readTaskFile(workFolder, QStringLiteral("sim_showme.txt"));
    m_showMe->setEnabled(showMe.present);
    m_showMe->setToolTip(showMe.present ? tr("Show how the task is done") : tr("This task has no demonstration"));
    if (showMe.present)
        showText(m_showMeText, showMe.text.isEmpty() ? showMe.problem : showMe.text);
    connect(m_showMe, &QPushButton::toggled, m_showMeBox, &QWidget::setVisible);

    m_console = new RouterConsole(m_session.engine.get(), this);
    m_console->setObjectName(QStringLiteral("console"));
    layout->addWidget(m_console, 1);

    auto *bottom = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    bottom->addWidget(m_status, 1);
    m_done = new QPushButton(tr("Done"), this);
    m_done->setObjectName(QStringLiteral("done"));
    m_done->setFocusPolicy(Qt::NoFocus);
    m_done->setToolTip(tr("End the session and hand the router's configuration to the test"));
    bottom->addWidget(m_done);
    layout->addLayout(bottom);
    connect(m_done, &QPushButton::clicked, this, &QuorlabWindow::done);

    m_console->start();
    m_console->setFocus();
}

QuorlabWindow::~QuorlabWindow() = default;

bool QuorlabWindow::finish()
{
    if (m_written)
        return true;
    QString refused;
    if (!writeResults(m_programFolder, *m_session.engine, &refused)) {
        m_status->setText(tr("The results could not be written to %1.")
                              .arg(QDir::toNativeSeparators(QDir(m_programFolder).filePath(QStringLiteral("out.ini"))))
                          + (refused.isEmpty() ? QString() : QLatin1Char(' ') + refused));
        return false;
    }
    m_written = true;
    return true;
}

void QuorlabWindow::done()
{
    if (finish())
        close();
}

void QuorlabWindow::closeEvent(QCloseEvent *e)
{
    if (!finish()) {
        // The text names folders and files of the user's choosing: shown as it is, never as markup.
        QMessageBox box(QMessageBox::Warning, windowTitle(), m_status->text(), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    e->accept();
}

}  // namespace quorlab
