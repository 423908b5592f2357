#pragma once

// What the window tests do again and again: find a control by its name, click
// it as a candidate would, see which windows show, open the setup window.

#include "coredoubles.h"
#include "setup/pick_a_quiz.h"
#include "shell/welcome.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace kz::test {

template <typename T>
T *control(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// The label's text, or "<no NAME>" when the window has no such label.
inline QString label(QWidget *window, const char *name)
{
    auto *l = control<QLabel>(window, name);
    return l ? l->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// The visible top-level window of that name (unloaded windows are hidden
// before they are deleted, so they never count).
inline QWidget *shown(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

inline QStringList shownWindows()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names << w->objectName();
    }
    names.sort();
    return names;
}

// A mouse click on a visible, enabled button.
inline void click(QAbstractButton *b)
{
    QVERIFY(b);
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->objectName()));
    // Check boxes and option buttons take clicks on their indicator and text only.
    const bool indicator = qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, indicator ? QPoint(6, b->height() / 2) : QPoint());
}

// Copies every file below `from` to the same place below `to` (which ends with a separator).
inline void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + QDir(from).relativeFilePath(it.filePath());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(it.filePath(), target);
    }
}

// The way in of every test: the welcome window loads (its load step does the
// start-up work) and START opens the setup window.
inline pick_a_quiz *openSetupWindow(WindowRegistry &windows)
{
    windows.load(WindowId::Welcome);
    auto *welcome = qobject_cast<Welcome *>(windows.window(WindowId::Welcome));
    if (!welcome)
        return nullptr;
    welcome->cmd_start_real->click();
    return qobject_cast<pick_a_quiz *>(windows.window(WindowId::pick_a_quiz));
}

// A program started in its own current directory ("cwd" in its temporary
// folder) with a program folder beside it, for the tests of the setup window;
// a test's own fixture adds what its installation holds.
struct SetupFixture {
    TestProgram t;
    QString oldDir = QDir::currentPath();
    QString cwd = t.dir.filePath(QStringLiteral("cwd"));
    WindowRegistry windows{*t};
    pick_a_quiz *w = nullptr;

    SetupFixture()
    {
        QDir().mkpath(cwd);
        QDir().mkpath(t.dir.filePath(QStringLiteral("program")));
        QDir::setCurrent(cwd);
        t->install.executable_folder = t.dir.filePath(QStringLiteral("program"));
        registerWindows(*t, windows);
    }
    SetupFixture(const SetupFixture &) = delete;
    SetupFixture &operator=(const SetupFixture &) = delete;
    ~SetupFixture()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(oldDir);
    }

    // The setup window, opened from the welcome window as the candidate does it.
    pick_a_quiz *open()
    {
        w = openSetupWindow(windows);
        return w;
    }
};

}  // namespace kz::test
