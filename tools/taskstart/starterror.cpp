#include "starterror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kz::taskstart {

void buildStartError(QWidget *window, const QString &title, const QString &reason)
{
    window->setWindowTitle(title);
    auto *root = new QVBoxLayout(window);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(window->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto *message = new QLabel(reason);
    message->setObjectName(QStringLiteral("message"));
    // The reason may quote a file name or a line from a file: never markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(icon);
    row->addWidget(message, 1);
    root->addLayout(row);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    root->addLayout(buttons);
    window->resize(520, 200);
}

}  // namespace kz::taskstart
