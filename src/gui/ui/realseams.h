#pragma once

#include "shell/seams.h"

#include <QString>

// The seams that need widgets or the desktop: message and input boxes, and
// the shell open operation.

namespace kz {

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QString programTitle) : m_title(std::move(programTitle)) {}
    Answer messageBox(QObject *owner, const QString &text, int buttonsAndIcon, const QString &title) override;
    QString inputBox(QObject *owner, const QString &prompt, const QString &title,
                     const QString &proposed) override;
    QString openFileName(QObject *owner, const QString &title, const QString &filter) override;
    QString saveFileName(QObject *owner, const QString &title, const QString &proposed, const QString &filter) override;
    void setProgramTitle(const QString &t) { m_title = t; }

private:
    QString m_title;
};

class NetworkWebFetch final : public WebFetch {
public:
    std::optional<QByteArray> get(const QString &address, int timeoutMs, qint64 maxBytes) override;
};

class DesktopShellOpen final : public ShellOpen {
public:
    bool open(QObject *owner, const QString &target, int showMode) override;
};

}  // namespace kz
