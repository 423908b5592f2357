#include "taskheading.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kz::taskstart {

void addTaskHeading(QVBoxLayout *layout, const QString &title, const QString &titleName, const QString &instructions)
{
    auto *heading = new QLabel(title);
    heading->setObjectName(titleName);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    heading->setFont(f);
    auto *text = new QLabel(instructions);
    text->setObjectName(QStringLiteral("instructions"));
    text->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(text);
}

}  // namespace kz::taskstart
