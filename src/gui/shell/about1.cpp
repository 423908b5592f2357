/*
 * Builds the About dialog from its designer form and fills it with the program's header details
 * and an optional edition picture. It offers a support e-mail button and a Close button. Once
 * loadStep has centred the window, it fills the picture and the text. Close and the title-bar
 * close both hide the dialog and ask the window registry to unload it, so Qt never closes it by
 * itself.
 */
#include "about1.h"
#include "ui_about1.h"

#include "shell/program.h"
#include "shell/safefile.h"
#include "shell/startupfiles.h"
#include "ui/artwork.h"
#include "ui/formhelpers.h"

#include <QCloseEvent>
#include <QFile>
#include <QTimer>

namespace kz {

About1::About1(Program &program, WindowRegistry &windows, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::About1>()), m_program(program), m_windows(windows)
{
    m_ui->setupUi(this);
    applyPointSizes(this);
    Image1 = m_ui->Image1;
    Text1 = m_ui->Text1;
    Command3 = m_ui->Command3;
    Command1 = m_ui->Command1;

    Image1->setPixmap(artwork::aboutPicture(devicePixelRatioF()));
    // The details box takes the palette's tooltip colours, so it reads as a note rather than an
    // input field. The event filter installed below keeps focus off it.
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    Text1->setPalette(pal);
    Text1->installEventFilter(this);

    connect(Command3, &QPushButton::clicked, this, &About1::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, [this] {
        hide();
        m_windows.unload(WindowId::About1);
    });
}

About1::~About1() = default;

QString About1::productDetails(const Program &p)
{
    const QString crlf = QStringLiteral("\r\n");
    const TestHeader &h = p.header;
    // Each line ends in CR LF. For example, a version of 2.1 gives the line "Version:   2.1"
    // followed by "\r\n".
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
    // The read is capped at 16 << 20 bytes (16 MiB). If the file will not open or its bytes do not
    // decode as an image, the stock picture set in the constructor stays.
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
    // The focus change is queued with a zero-delay timer, so it runs after the focus-in has been
    // delivered and not in the middle of it.
    return QDialog::eventFilter(o, e);
}

void About1::closeEvent(QCloseEvent *e)
{
    // The close is ignored and handled the same way as the Close button: hide, then unload through
    // the registry.
    e->ignore();
    hide();
    m_windows.unload(WindowId::About1);
}

}  // namespace kz
