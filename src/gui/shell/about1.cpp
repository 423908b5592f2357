#include "about1.h"

#include "shell/program.h"
#include "shell/safefile.h"
#include "shell/startupfiles.h"
#include "ui/artwork.h"

#include <QCloseEvent>
#include <QFile>
#include <QTimer>

namespace kz {

About1::About1(Program &program, WindowRegistry &windows, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_program(program), m_windows(windows)
{
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(334, 325);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 0, 320, 137);
    Image1->setScaledContents(true);
    Image1->setPixmap(artwork::aboutPicture(devicePixelRatioF()));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(8, 144, 321, 73);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setReadOnly(true);
    QFont mono(QStringLiteral("Courier New"));
    mono.setPointSizeF(8.25);
    Text1->setFont(mono);
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    Text1->setPalette(pal);
    Text1->installEventFilter(this);
    Text1->setAccessibleName(QStringLiteral("Product details"));

    Command3 = new QPushButton(QStringLiteral("&E-Mail Support"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(8, 232, 113, 25);
    Command1 = new QPushButton(QStringLiteral("&Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(240, 280, 89, 25);
    Command1->setDefault(true);

    connect(Command3, &QPushButton::clicked, this, &About1::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, [this] {
        hide();
        m_windows.unload(WindowId::About1);
    });
}

QString About1::productDetails(const Program &p)
{
    const QString crlf = QStringLiteral("\r\n");
    const TestHeader &h = p.header;
    return QStringLiteral("PRODUCT DETAILS:  (scroll down)") + crlf + QStringLiteral("Part Number: ") + h.test_number + crlf
        + QStringLiteral("Prod Name: ") + h.test_name + crlf + QStringLiteral("Version:   ") + h.version + crlf
        + QStringLiteral("Test Name: ") + h.title_name + crlf + QStringLiteral("E-mail:    ") + h.author_email + crlf;
}

void About1::loadStep()
{
    centreWindow(this);
    // Read only from a regular file: a FIFO of that name would block the window.
    QFile file;
    QPixmap pm;
    if (openStudentFile(file, QStringLiteral("oemsplash.gif"), QIODevice::ReadOnly) && pm.loadFromData(file.read(16 << 20)))
        Image1->setPixmap(pm);
    Text1->setPlainText(productDetails(m_program));
}

void About1::Command3_Click()
{
    m_program.seams.shellOpen->open(this, supportMailTarget(m_program.edition, m_program.header), 1);
}

bool About1::eventFilter(QObject *o, QEvent *e)
{
    // The details cannot be edited: the focus moves on to the Close button.
    if (o == Text1 && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Command1, [this] { Command1->setFocus(); });
    return QDialog::eventFilter(o, e);
}

void About1::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
    m_windows.unload(WindowId::About1);
}

}  // namespace kz
