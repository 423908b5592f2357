#include "loading.h"

#include "ui/accessibility.h"

namespace kz {

loading::loading(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(254, 147);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("kz--loading { border: 1px solid #7a869a; background: white; }"));
    setPalette(designedPalette(Qt::white));  // dark text on the white box, on any desktop
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(18);
    f.setBold(true);
    Label1 = new QLabel(QStringLiteral("Please Wait,"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(40, 32, 200, 33);
    Label2 = new QLabel(QStringLiteral("Loading ......"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(40, 72, 200, 33);
    for (QLabel *l : {Label1, Label2})
        l->setFont(f);
}

}  // namespace kz
