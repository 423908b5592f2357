#include "realseams.h"

#include "shell/shelltarget.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

namespace kz {

Dialogs::Answer QtDialogs::messageBox(QObject *owner, const QString &text, int buttonsAndIcon,
                                      const QString &title)
{
    QMessageBox box(qobject_cast<QWidget *>(owner));
    box.setWindowTitle(title.isEmpty() ? m_title : title);
    // Messages carry outside text (a student's name from the settings, file
    // names): shown as it is, it can never become a link or a picture.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (buttonsAndIcon & 0x0F) {
    case OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (buttonsAndIcon & 0xF0) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Ok: return Ok;
    default:
        // Closing the box with its close button counts as its escape button.
        return (buttonsAndIcon & 0x0F) == OkOnly ? Ok : (buttonsAndIcon & 0x0F) == YesNo ? No : Cancel;
    }
}

QString QtDialogs::inputBox(QObject *owner, const QString &prompt, const QString &title,
                            const QString &proposed)
{
    QInputDialog box(qobject_cast<QWidget *>(owner));
    box.setWindowTitle(title.isEmpty() ? m_title : title);
    box.setLabelText(prompt);
    box.setTextValue(proposed);
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QString QtDialogs::openFileName(QObject *owner, const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(qobject_cast<QWidget *>(owner), title.isEmpty() ? m_title : title, QString(), filter);
}

QString QtDialogs::saveFileName(QObject *owner, const QString &title, const QString &proposed, const QString &filter)
{
    return QFileDialog::getSaveFileName(qobject_cast<QWidget *>(owner), title.isEmpty() ? m_title : title, proposed, filter);
}

bool DesktopShellOpen::open(QObject *, const QString &target, int)
{
    // The desktop decides how a document opens; normal or maximised is only a wish.
    const QUrl url = shellTargetUrl(target, QDir::currentPath());
    return url.isValid() && QDesktopServices::openUrl(url);
}

std::optional<QByteArray> NetworkWebFetch::get(const QString &address, int timeoutMs, qint64 maxBytes)
{
    QNetworkAccessManager net;
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = net.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::optional<QByteArray> body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->read(maxBytes);
    reply->deleteLater();
    return body;
}

}  // namespace kz
