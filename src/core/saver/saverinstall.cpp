/*
 * Makes the current test an xscreensaver screen saver. installScreenSaver saves which test and
 * program to run in the settings, finds the launcher, edits ~/.xscreensaver and then starts the
 * xscreensaver settings program. The file edit works on bytes: splitLines keeps each line's own
 * ending, programList finds the backslash-continued programs resource, putEntry replaces or
 * appends the launcher entry, and joinLines rebuilds the text, so untouched lines come back
 * exactly as read. When the user's file has no list, the system app-defaults list is copied in
 * first. SaverPlatform::current detects X11, xscreensaver and the files to use.
 */
#include "saverinstall.h"

#include "shell/program.h"
#include "shell/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <vector>

namespace kz {

QString whereTest(const QString &programFolder, const QString &programFileName)
{
    QString where = programFolder;
    // A separator is added only when the folder ends in neither kind; an empty folder leaves the
    // bare file name.
    if (!where.isEmpty() && !where.endsWith(QLatin1Char('/')) && !where.endsWith(QLatin1Char('\\')))
        where += QDir::separator();
    return where + programFileName;
}

QString findLauncher(const QString &programFolder, const QString &pathList)
{
    // The program's own folder is tried before every PATH entry, so a launcher beside the program
    // wins.
    QStringList folders{programFolder};
    folders += pathList.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo candidate(QDir(folder), saver::launcherFileName);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

namespace {
// A path as one word of a /bin/sh command line, which is how xscreensaver runs its entries.
QString shellWord(const QString &path)
{
    // A path made only of these characters needs no quoting; any other path is put in single
    // quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:,=@%-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so a'b becomes 'a'\''b'.
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

struct Line {
    QByteArray text;        // without its line end
    QByteArray terminator;  // "\n", "\r\n" or nothing at the end of the file
};

std::vector<Line> splitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', from);
        if (nl < 0) {
            // A last line without a line end gets an empty terminator, so joinLines gives the
            // bytes back unchanged.
            lines.push_back({bytes.mid(from), {}});
            break;
        }
        // The CR is dropped only when it directly precedes the LF; nl > from keeps an empty line
        // from looking at the previous line's byte.
        const bool cr = nl > from && bytes.at(nl - 1) == '\r';
        lines.push_back({bytes.mid(from, nl - from - (cr ? 1 : 0)), cr ? QByteArray("\r\n") : QByteArray("\n")});
        from = nl + 1;
    }
    return lines;
}

QByteArray joinLines(const std::vector<Line> &lines)
{
    QByteArray out;
    for (const Line &l : lines)
        out += l.text + l.terminator;
    return out;
}

bool continues(const QByteArray &text)
{
    return text.endsWith('\\');
}

// A resource line naming the program list: "programs:" in the user's file,
// "*programs:" in the app-defaults file.
bool startsProgramList(const QByteArray &text)
{
    QByteArray t = text.trimmed();
    if (t.startsWith('*'))
        t = t.mid(1);
    if (!t.startsWith("programs"))
        return false;
    // The colon must follow "programs" after optional blanks, so a resource such as "programsX:"
    // does not match.
    return t.mid(8).trimmed().startsWith(':');
}

// First and last line of the program list, or -1 when there is none.
std::pair<int, int> programList(const std::vector<Line> &lines)
{
    bool continued = false;
    for (int i = 0; i < int(lines.size()); ++i) {
        // A line that continues an earlier line is never taken as the start, so text inside
        // another resource's value cannot match.
        if (!continued && startsProgramList(lines[i].text)) {
            int last = i;
            // The list runs on while each line ends in a backslash, but never past the last line
            // of the file.
            while (continues(lines[last].text) && last + 1 < int(lines.size()))
                ++last;
            return {i, last};
        }
        continued = continues(lines[i].text);
    }
    return {-1, -1};
}

QByteArray entryLine(const QString &launcherPath, bool continued)
{
    // Each entry ends with the two characters backslash and n; a continued entry also gets a
    // trailing backslash.
    QByteArray line = "  " + xscreensaverEntry(launcherPath).toLocal8Bit() + "\t\t    \\n";
    if (continued)
        line += '\\';
    return line;
}

// Puts our entry into the list lines[first..last]: in place of ours, else after the last entry.
void putEntry(std::vector<Line> &lines, int first, int last, const QString &launcherPath)
{
    const QByteArray marker = saver::launcherFileName.toLocal8Bit();
    for (int i = first; i <= last; ++i) {
        // The entry is recognised by the launcher's file name anywhere in the line, so an entry
        // with another path is replaced.
        if (!lines[i].text.contains(marker))
            continue;
        // Keeping the old line's continuation keeps the lines after it inside the list.
        const bool continued = continues(lines[i].text);
        if (i == first) {
            // The entry shares the line with the resource name; keep the name.
            const QByteArray head = lines[i].text.left(lines[i].text.indexOf(':') + 1);
            lines[i].text = head + entryLine(launcherPath, continued);
        } else {
            lines[i].text = entryLine(launcherPath, continued);
        }
        return;
    }
    // Appended after the last entry, so the index of the selected saver stays.
    Line &end = lines[last];
    // A list whose only line has nothing after the colon needs no separator before the new entry.
    const bool emptyList = last == first && end.text.mid(end.text.indexOf(':') + 1).trimmed().isEmpty();
    if (!emptyList && !end.text.trimmed().endsWith("\\n"))
        end.text += " \\n";
    // The backslash carries the former last line on to the new entry line.
    end.text += '\\';
    // The new line takes over the old last terminator, so a file lacking a final line end still
    // lacks one, while the former last line now needs "\n".
    const QByteArray terminator = end.terminator;
    if (end.terminator.isEmpty())
        end.terminator = "\n";
    lines.insert(lines.begin() + last + 1, Line{entryLine(launcherPath, false), terminator});
}
}  // namespace

QString xscreensaverEntry(const QString &launcherPath)
{
    // Gives the display name in double quotes, two spaces, the shell-quoted launcher path and then
    // --root.
    return QLatin1Char('"') + saver::displayName + QStringLiteral("\"  ") + shellWord(launcherPath)
        + QStringLiteral(" --root");
}

QByteArray withSaverEntry(const QByteArray &fileText, const QString &launcherPath, const QByteArray &defaultsText)
{
    std::vector<Line> lines = splitLines(fileText);
    const auto [first, last] = programList(lines);
    // The user's own list is edited in place, and the rest of the file keeps its bytes.
    if (first >= 0) {
        putEntry(lines, first, last, launcherPath);
        return joinLines(lines);
    }

    // No list of the user's own: start from the system's list so the stock savers stay offered.
    std::vector<Line> list;
    const std::vector<Line> defaults = splitLines(defaultsText);
    const auto [dFirst, dLast] = programList(defaults);
    if (dFirst >= 0) {
        list.assign(defaults.begin() + dFirst, defaults.begin() + dLast + 1);
        QByteArray &head = list.front().text;
        // Cutting at "programs" drops the leading "*" and any prefix of the app-defaults resource
        // name.
        head = head.mid(head.indexOf("programs"));
        for (Line &l : list)
            l.terminator = "\n";
    } else {
        // With no system list either, the entry goes into a new empty programs: resource.
        list.push_back(Line{"programs:", "\n"});
    }
    putEntry(list, 0, int(list.size()) - 1, launcherPath);
    list.back().terminator = "\n";

    QByteArray out = fileText;
    // The user's text is kept whole, then given a line end and a blank line before the new list;
    // an empty file gets the list alone.
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += '\n';
    if (!out.isEmpty())
        out += '\n';
    return out + joinLines(list);
}

SaverPlatform SaverPlatform::current()
{
    SaverPlatform p;
    p.home = QDir::homePath();
    p.programFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    p.pathList = qEnvironmentVariable("PATH");
    const QStringList folders = p.pathList.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
    // X11 needs DISPLAY, a session type other than wayland, and either no WAYLAND_DISPLAY or a
    // session typed x11.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY") && session != QLatin1String("wayland")
        && (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || session == QLatin1String("x11"));
    const bool xscreensaver = !QStandardPaths::findExecutable(QStringLiteral("xscreensaver"), folders).isEmpty();
    p.kind = x11 && xscreensaver ? XScreenSaver : None;
    // xscreensaver-settings is preferred; xscreensaver-demo is tried only when that is absent.
    for (const char *name : {"xscreensaver-settings", "xscreensaver-demo"}) {
        p.settingsProgram = QStandardPaths::findExecutable(QString::fromLatin1(name), folders);
        if (!p.settingsProgram.isEmpty())
            break;
    }
    // The first of these files that exists is used; when none exists, defaultsFile stays empty.
    for (const char *f : {"/etc/X11/app-defaults/XScreenSaver", "/usr/share/X11/app-defaults/XScreenSaver",
                          "/usr/lib/X11/app-defaults/XScreenSaver"}) {
        if (QFileInfo(QString::fromLatin1(f)).isFile()) {
            p.defaultsFile = QString::fromLatin1(f);
            break;
        }
    }
    return p;
}

namespace {
void tell(Program &program, QObject *owner, const QString &text, int icon)
{
    if (program.seams.dialogs)
        program.seams.dialogs->messageBox(owner, text, Dialogs::OkOnly | icon, saver::displayName);
}

QByteArray readAll(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = !f.exists() || f.open(QIODevice::ReadOnly);
    return *ok && f.isOpen() ? f.readAll() : QByteArray();
}
}  // namespace

InstallResult installScreenSaver(Program &program, QObject *owner, const SaverPlatform &platform)
{
    SettingsStore &store = *program.seams.settings;
    // These settings are written before any check, so they change even when installing stops
    // below.
    writeSetting(store, keys::which_test, program.header.product_number);
    writeSetting(store, keys::where_test, whereTest(program.install.program_folder, platform.programFileName));

    const QString launcher = findLauncher(program.install.program_folder, platform.pathList);
    if (platform.kind == SaverPlatform::None) {
        tell(program, owner,
             QStringLiteral("This desktop offers no way for other programs to add a screen saver, so this test "
                            "could not be made your screen saver.  It can be when the desktop runs xscreensaver "
                            "on X11."),
             Dialogs::Information);
        return InstallResult::NoMechanism;
    }
    if (launcher.isEmpty()) {
        tell(program, owner,
             QStringLiteral("The screen saver program \"%1\" was found neither beside this program nor on the "
                            "PATH.  Please reinstall the program.")
                 .arg(saver::launcherFileName),
             Dialogs::Exclamation);
        return InstallResult::LauncherMissing;
    }

    const QString file = QDir(platform.home).filePath(QStringLiteral(".xscreensaver"));
    bool readable = false;
    const QByteArray old = readAll(file, &readable);
    bool defaultsRead = false;
    // A missing or unreadable defaults file gives empty text, and withSaverEntry then builds a new
    // programs: list.
    const QByteArray defaults = readAll(platform.defaultsFile, &defaultsRead);
    const QByteArray updated = withSaverEntry(old, launcher, defaults);
    // An unreadable file always ends in WriteFailed, because written requires readable; an
    // existing file is never replaced without first being read.
    if (!readable || updated != old) {
        // QSaveFile replaces the file only on commit, so a failed write leaves the old settings
        // file as it was.
        QSaveFile out(file);
        const bool written = readable && out.open(QIODevice::WriteOnly) && out.write(updated) == updated.size()
            && out.commit();
        if (!written) {
            tell(program, owner,
                 QStringLiteral("Your xscreensaver settings file \"%1\" could not be changed, so this test could "
                                "not be added to your screen savers.")
                     .arg(QDir::toNativeSeparators(file)),
                 Dialogs::Exclamation);
            return InstallResult::WriteFailed;
        }
    }

    // When the settings program cannot be started, the entry stays added and the user is told to
    // choose it by hand.
    if (platform.settingsProgram.isEmpty() || !program.seams.processStart
        || !program.seams.processStart->start(platform.settingsProgram, {}, platform.home)) {
        tell(program, owner,
             QStringLiteral("%1 was added to your xscreensaver screen savers.  Choose it in xscreensaver's "
                            "settings to make it your screen saver.")
                 .arg(saver::displayName),
             Dialogs::Information);
        return InstallResult::SettingsNotStarted;
    }
    return InstallResult::HandedOver;
}

InstallResult installScreenSaver(Program &program, QObject *owner)
{
    return installScreenSaver(program, owner, SaverPlatform::current());
}

}  // namespace kz
