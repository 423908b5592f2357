#include "merroxwindow.h"

#include "ipaddressedit.h"
#include "prompt.h"
#include "taskstart.h"
#include "taskstart/starterror.h"
#include "taskstart/taskheading.h"

#include <QButtonGroup>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace kz::merrox {

namespace {
// Only the text areas turn black; their scroll bars keep the desktop look.
const char *const kConsoleStyle = "QPlainTextEdit, QLineEdit { background: #000000; color: #c0c0c0; border: none; }";
}  // namespace

MerroxWindow::MerroxWindow(Start start, QWidget *parent) : QWidget(parent), m_start(std::move(start))
{
    setObjectName(QStringLiteral("MerroxWindow"));
    if (m_start.task)
        buildTask();
    else
        buildError();
}

void MerroxWindow::buildError()
{
    taskstart::buildStartError(this, QStringLiteral("Workstation Exercise"), m_start.error);
}

QWidget *MerroxWindow::buildSettingsPage()
{
    auto *page = new QGroupBox(QStringLiteral("Internet Protocol (TCP/IP) Properties"));
    page->setObjectName(QStringLiteral("settingsPage"));
    auto *v = new QVBoxLayout(page);
    auto *intro = new QLabel(QStringLiteral("IP settings can be assigned automatically when the network offers them. "
                                            "Otherwise, ask the network administrator for the right settings."));
    intro->setWordWrap(true);
    v->addWidget(intro);

    auto addressField = [](const QString &name) {
        auto *e = new IpAddressEdit;
        e->setObjectName(name);
        e->setFixedWidth(e->sizeHint().width());
        return e;
    };
    // The fields of both boxes line up, as on the classic page.
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("Preferred DNS server:")) + 12;
    auto addRow = [labelWidth](QFormLayout *form, const QString &text, QWidget *field) {
        auto *label = new QLabel(text);
        label->setMinimumWidth(labelWidth);
        label->setBuddy(field);
        if (auto *address = qobject_cast<IpAddressEdit *>(field))
            address->setFieldName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        form->addRow(label, field);
    };
    m_dhcp = new QRadioButton(QStringLiteral("&Obtain an IP address automatically"));
    m_dhcp->setObjectName(QStringLiteral("dhcpRadio"));
    m_static = new QRadioButton(QStringLiteral("U&se the following IP address:"));
    m_static->setObjectName(QStringLiteral("staticRadio"));
    auto *ipGroup = new QButtonGroup(page);
    ipGroup->addButton(m_dhcp);
    ipGroup->addButton(m_static);
    m_address = addressField(QStringLiteral("ipAddress"));
    m_mask = addressField(QStringLiteral("subnetMask"));
    m_gateway = addressField(QStringLiteral("defaultGateway"));
    auto *ipBox = new QGroupBox;
    auto *ipForm = new QFormLayout(ipBox);
    addRow(ipForm, QStringLiteral("&IP address:"), m_address);
    addRow(ipForm, QStringLiteral("S&ubnet mask:"), m_mask);
    addRow(ipForm, QStringLiteral("&Default gateway:"), m_gateway);
    v->addWidget(m_dhcp);
    v->addWidget(m_static);
    v->addWidget(ipBox);

    m_dnsAuto = new QRadioButton(QStringLiteral("O&btain DNS server address automatically"));
    m_dnsAuto->setObjectName(QStringLiteral("dnsAutoRadio"));
    m_dnsStatic = new QRadioButton(QStringLiteral("Us&e the following DNS server addresses:"));
    m_dnsStatic->setObjectName(QStringLiteral("dnsStaticRadio"));
    auto *dnsGroup = new QButtonGroup(page);
    dnsGroup->addButton(m_dnsAuto);
    dnsGroup->addButton(m_dnsStatic);
    m_preferred = addressField(QStringLiteral("preferredDns"));
    m_alternate = addressField(QStringLiteral("alternateDns"));
    auto *dnsBox = new QGroupBox;
    auto *dnsForm = new QFormLayout(dnsBox);
    addRow(dnsForm, QStringLiteral("&Preferred DNS server:"), m_preferred);
    addRow(dnsForm, QStringLiteral("&Alternate DNS server:"), m_alternate);
    v->addWidget(m_dnsAuto);
    v->addWidget(m_dnsStatic);
    v->addWidget(dnsBox);

    for (QRadioButton *r : {m_dhcp, m_static, m_dnsAuto, m_dnsStatic})
        connect(r, &QRadioButton::toggled, this, &MerroxWindow::updateEnabled);

    auto *applyRow = new QHBoxLayout;
    m_settingsStatus = new QLabel;
    m_settingsStatus->setObjectName(QStringLiteral("settingsStatus"));
    m_settingsStatus->setWordWrap(true);
    auto *applyButton = new QPushButton(QStringLiteral("Appl&y"));
    applyButton->setObjectName(QStringLiteral("applyButton"));
    connect(applyButton, &QPushButton::clicked, this, &MerroxWindow::apply);
    applyRow->addWidget(m_settingsStatus, 1);
    applyRow->addWidget(applyButton, 0, Qt::AlignTop);
    v->addLayout(applyRow);
    v->addStretch();
    return page;
}

QWidget *MerroxWindow::buildPrompt()
{
    auto *box = new QGroupBox(QStringLiteral("Command Prompt"));
    auto *v = new QVBoxLayout(box);
    v->setSpacing(0);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_console = new QPlainTextEdit;
    m_console->setObjectName(QStringLiteral("console"));
    m_console->setAccessibleName(QStringLiteral("Command prompt output"));
    m_console->setReadOnly(true);
    m_console->setFont(mono);
    m_console->setStyleSheet(QString::fromLatin1(kConsoleStyle));
    m_console->setFocusPolicy(Qt::ClickFocus);
    m_console->setPlainText(QStringLiteral("Type help for the commands of this prompt.\n"));
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("promptLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("#promptLine { background: #000000; }"));
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(4, 0, 4, 4);
    h->setSpacing(0);
    auto *prompt = new QLabel(QStringLiteral("C:\\>"));
    prompt->setFont(mono);
    prompt->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
    m_commandLine = new QLineEdit;
    m_commandLine->setObjectName(QStringLiteral("commandLine"));
    m_commandLine->setFont(mono);
    m_commandLine->setFrame(false);
    m_commandLine->setStyleSheet(QString::fromLatin1(kConsoleStyle));
    m_commandLine->setAccessibleName(QStringLiteral("Command"));
    m_commandLine->installEventFilter(this);
    prompt->setBuddy(m_commandLine);
    connect(m_commandLine, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_commandLine->text();
        m_commandLine->clear();
        runLine(text);
    });
    h->addWidget(prompt);
    h->addWidget(m_commandLine, 1);
    v->addWidget(m_console, 1);
    v->addWidget(line);
    return box;
}

void MerroxWindow::buildTask()
{
    const Task &task = *m_start.task;
    setWindowTitle(task.title + QStringLiteral(" - ") + task.hostName);
    auto *root = new QVBoxLayout(this);
    taskstart::addTaskHeading(root, task.title, QStringLiteral("taskTitle"), task.instructions);

    auto *middle = new QHBoxLayout;
    QWidget *page = buildSettingsPage();
    page->setFixedWidth(400);
    middle->addWidget(page);
    middle->addWidget(buildPrompt(), 1);
    root->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);  // it names files and folders of the user's choosing
    m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto *reset = new QPushButton(QStringLiteral("&Reset"));
    reset->setObjectName(QStringLiteral("resetButton"));
    // Alt+O belongs to "Obtain an IP address automatically".
    auto *doneButton = new QPushButton(QStringLiteral("Do&ne"));
    doneButton->setObjectName(QStringLiteral("doneButton"));
    connect(reset, &QPushButton::clicked, this, [this] {
        showSettings(m_start.task->start);
        apply();
    });
    connect(doneButton, &QPushButton::clicked, this, &MerroxWindow::done);
    bottom->addWidget(m_status, 1);
    bottom->addWidget(reset);
    bottom->addWidget(doneButton);
    root->addLayout(bottom);

    showSettings(task.start);
    m_applied = checkSettings(task.start, task.mac).config;
    m_settingsStatus->clear();
    resize(1000, 620);
    m_commandLine->setFocus();
}

PcSettings MerroxWindow::settingsShown() const
{
    PcSettings s;
    s.dhcp = m_dhcp->isChecked();
    s.dnsAuto = s.dhcp && m_dnsAuto->isChecked();
    s.address = m_address->text();
    s.mask = m_mask->text();
    s.gateway = m_gateway->text();
    s.preferredDns = m_preferred->text();
    s.alternateDns = m_alternate->text();
    return s;
}

void MerroxWindow::showSettings(const PcSettings &s)
{
    (s.dhcp ? m_dhcp : m_static)->setChecked(true);
    (s.dhcp && s.dnsAuto ? m_dnsAuto : m_dnsStatic)->setChecked(true);
    m_address->setText(s.address);
    m_mask->setText(s.mask);
    m_gateway->setText(s.gateway);
    m_preferred->setText(s.preferredDns);
    m_alternate->setText(s.alternateDns);
    updateEnabled();
}

void MerroxWindow::updateEnabled()
{
    // As on the classic page: a fixed address needs fixed DNS servers.
    const bool fixed = m_static->isChecked();
    if (fixed && m_dnsAuto->isChecked())
        m_dnsStatic->setChecked(true);
    m_dnsAuto->setEnabled(!fixed);
    for (IpAddressEdit *e : {m_address, m_mask, m_gateway})
        e->setEnabled(fixed);
    const bool fixedDns = m_dnsStatic->isChecked();
    m_preferred->setEnabled(fixedDns);
    m_alternate->setEnabled(fixedDns);
}

void MerroxWindow::setStatus(const QString &text, const QString &colour)
{
    m_settingsStatus->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    m_settingsStatus->setText(text);
}

bool MerroxWindow::apply()
{
    const Task &task = *m_start.task;
    const Checked c = checkSettings(settingsShown(), task.mac);
    if (!c.config) {
        setStatus(c.error, QStringLiteral("#b00000"));
        return false;
    }
    m_applied = c.config;
    if (hasAddressConflict(task.network, *c.config))
        setStatus(QStringLiteral("There is an IP address conflict with another system on the network."),
                  QStringLiteral("#b06000"));
    else if (!c.warning.isEmpty())
        setStatus(c.warning, QStringLiteral("#b06000"));
    else if (c.config->autoconfigured)
        setStatus(QStringLiteral("No DHCP server answered: the PC uses the automatic private address %1.")
                      .arg(formatAddress(c.config->address)),
                  QStringLiteral("#b06000"));
    else
        setStatus(QStringLiteral("Settings applied."), QStringLiteral("#006000"));
    return true;
}

void MerroxWindow::runLine(const QString &line)
{
    if (!line.trimmed().isEmpty()) {
        m_history.removeAll(line.trimmed());
        m_history << line.trimmed();
    }
    m_historyAt = m_history.size();
    const CommandOutput out = runCommand(*m_start.task, *m_applied, line);
    if (out.clear) {
        m_console->clear();
        return;
    }
    m_console->moveCursor(QTextCursor::End);
    m_console->insertPlainText(QStringLiteral("\nC:\\>") + line + QLatin1Char('\n') + out.text);
    m_console->verticalScrollBar()->setValue(m_console->verticalScrollBar()->maximum());
}

bool MerroxWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down bring back earlier command lines.
    if (watched == m_commandLine && event->type() == QEvent::KeyPress && !m_history.isEmpty()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            m_historyAt = qBound<qsizetype>(0, m_historyAt + (key == Qt::Key_Up ? -1 : 1), m_history.size());
            m_commandLine->setText(m_historyAt < m_history.size() ? m_history.at(m_historyAt) : QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MerroxWindow::done()
{
    const bool success = isSolved(*m_start.task, settingsShown());
    QString refused;
    if (!taskstart::writeResult(m_start.simsFolder, resultFileName(), success, &refused)) {
        m_status->setText(QStringLiteral("The answer could not be saved in %1.")
                              .arg(QDir::toNativeSeparators(taskstart::resultPath(m_start.simsFolder, resultFileName())))
                          + (refused.isEmpty() ? QString() : QLatin1Char(' ') + refused));
        return;
    }
    emit finished(success);
    close();
}

}  // namespace kz::merrox
