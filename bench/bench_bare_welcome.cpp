// The fair reference for the cold start: a bare Qt program (widgets only, no
// web engine, no bank) that shows a window with the welcome window's texts,
// fonts and pictures, so it pays the font set-up and the painting of the
// artwork as the program does. Like kavex with KAVEX_EXIT_AFTER_START it
// reports the window from a zero timer after the show, and quits.

#include "ui/artwork.h"
#include "ui/formhelpers.h"

#include <QApplication>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

QLabel *label(QWidget *parent, const QString &text, const QRect &g, const QFont &f, Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(g);
    l->setFont(f);
    l->setAlignment(a);
    l->setWordWrap(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(kz::artwork::windowIcon());
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});

    QWidget w;
    w.setFixedSize(611, 493);
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, Qt::white);
    w.setPalette(pal);
    w.setWindowTitle(QStringLiteral(" Practice Test for: Juniper JNCIS Test #1"));
    const qreal dpr = w.devicePixelRatioF();

    auto *background = new QLabel(&w);
    background->setGeometry(0, 0, 750, 583);
    background->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    background->setPixmap(kz::artwork::welcomeBackground(dpr));
    const struct {
        kz::artwork::Button which;
        QRect g;
    } buttons[] = {{kz::artwork::Button::Start, {256, 400, 121, 49}},
                   {kz::artwork::Button::Help, {536, 360, 65, 25}},
                   {kz::artwork::Button::About, {536, 392, 65, 25}},
                   {kz::artwork::Button::Exit, {536, 424, 65, 25}}};
    for (const auto &b : buttons) {
        auto *l = new QLabel(&w);
        l->setGeometry(b.g);
        l->setPixmap(kz::artwork::button(b.which, false, dpr));
        kz::artwork::button(b.which, true, dpr);  // the highlighted form is painted at start too
    }
    label(&w, QStringLiteral(" Practice Test for:"), {32, 192, 561, 25}, kz::msSansSerif(9.75), Qt::AlignHCenter | Qt::AlignTop);
    auto *name = label(&w, QStringLiteral("Juniper JNCIS Test #1"), {32, 216, 561, 57}, kz::msSansSerif(18, true),
                       Qt::AlignHCenter | Qt::AlignTop);
    name->setStyleSheet(QStringLiteral("background: transparent; color: blue;"));
    label(&w, QStringLiteral("Covers the objectives for the Juniper Networks Certified Internet Specialist (302)"), {32, 272, 553, 49},
          kz::msSansSerif(9.75), Qt::AlignHCenter | Qt::AlignTop);
    label(&w, QStringLiteral("Written by"), {216, 328, 73, 17}, kz::msSansSerif(9.75));
    label(&w, QStringLiteral("author@example.org"), {288, 328, 169, 17}, kz::msSansSerif(9.75));
    label(&w, QStringLiteral("Release"), {544, 136, 65, 17}, w.font(), Qt::AlignHCenter | Qt::AlignTop);
    label(&w, QStringLiteral("5.12"), {544, 152, 65, 17}, kz::msSansSerif(9.75, true), Qt::AlignHCenter | Qt::AlignTop);
    QFont eula(QStringLiteral("Verdana"));
    eula.setPointSizeF(8.25);
    eula.setBold(true);
    eula.setUnderline(true);
    label(&w, QStringLiteral("EULA"), {552, 464, 65, 17}, eula)->setStyleSheet(QStringLiteral("background: transparent; color: blue;"));
    w.show();
    QTimer::singleShot(0, &app, [&] {
        QTextStream(stdout) << "welcome window: " << w.windowTitle() << Qt::endl;
        QApplication::quit();
    });
    return QApplication::exec();
}
