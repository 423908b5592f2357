/*
 * Judges the answers of router-simulation, fill-in and desktop task questions, and puts their
 * grading into words. The expected lines of a question are parsed by parseGradingLine.
 * routerSimChecks compares them with the values saved in a results INI file. routerSimIsRight and
 * routerSimFeedback both build on routerSimChecks, and gradingKeyInWords turns INI keys into
 * readable names. taskResultFile picks the result file from the question's first diagram marker,
 * and taskResultFeedback and resultFileSaysSuccess read that file.
 */
#include "judging.h"

#include "shell/conversions.h"
#include "shell/inifile.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace kz {

QString outIniPath(const QString &programFolder)
{
    QString folder = programFolder;
    // One trailing slash or backslash is dropped so the separator is not doubled: "C:/prog/" and
    // "C:/prog" give the same path.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + QDir::separator() + QStringLiteral("out.ini");
}

bool parseGradingLine(const QString &line, QString *key, QString *expected)
{
    const qsizetype bracket = line.indexOf(QLatin1Char(']'));
    // The bracket form wins over '=' when a line has both. Its key is everything between the first
    // character and the first ']': "[hostname]R1" gives key "hostname" and expected "R1".
    if (bracket >= 0) {
        *key = line.mid(1, bracket - 1);
        *expected = line.mid(bracket + 1);
        return true;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        // The cut is made in the trimmed text, so blanks before the key cannot shift it.
        const QString t = vbTrim(line);
        // For "hostname=R1", p is 9, so the key is "hostname" and the expected value is the last
        // 11 - 9 = 2 characters, "R1".
        const qsizetype p = t.indexOf(QLatin1Char('=')) + 1;
        *key = t.left(p - 1);
        *expected = t.right(qMax<qsizetype>(0, t.size() - p));
        return true;
    }
    return false;
}

bool routerSimIsRight(const QuestionRecord &working, const QString &outIni)
{
    const QList<GradingCheck> checks = routerSimChecks(working, outIni);
    // With no line that parses, the check list is empty and all_of makes the question right.
    return std::all_of(checks.begin(), checks.end(), [](const GradingCheck &c) { return c.right; });
}

QList<GradingCheck> routerSimChecks(const QuestionRecord &working, const QString &outIni)
{
    QList<GradingCheck> checks;
    const QString section = QStringLiteral("general");
    // A default that no saved value can equal tells a missing key from an empty one.
    const QString absent = QStringLiteral("\x01");
    for (int i = 1; i <= kAnswerPositions; ++i) {
        const QString &line = working.answers[i];
        if (line.isEmpty())
            continue;
        GradingCheck c;
        QString expected;
        // Lines that parse as neither form are skipped, so they neither pass nor fail the
        // question.
        if (!parseGradingLine(line, &c.key, &expected))
            continue;
        // The reader's default for a missing key is the file name, so a missing
        // key counts as wrong, as it always has.
        const QString got = iniValue(section, c.key, outIni);
        // The comparison ignores case and the blanks that vbTrim removes: "r1 " matches "R1".
        c.right = vbTrim(got).toLower() == vbTrim(expected).toLower();
        c.saved = readIniString(section, c.key, absent, findFileIgnoringCase(outIni), 60) != absent;
        c.expected = vbTrim(expected);
        // A key that was never saved shows as an empty found value, whatever the reader returned
        // as its default.
        c.found = c.saved ? vbTrim(got) : QString();
        checks << c;
    }
    return checks;
}

QString gradingKeyInWords(const QString &key)
{
    static const QHash<QString, QString> whole = {
        {QStringLiteral("hostname"), QStringLiteral("host name")},
        {QStringLiteral("enable_secret"), QStringLiteral("enable secret")},
        {QStringLiteral("enable_password"), QStringLiteral("enable password")},
        {QStringLiteral("password_encryption"), QStringLiteral("password encryption")},
        {QStringLiteral("domain_lookup"), QStringLiteral("DNS name lookup")},
        {QStringLiteral("domain_name"), QStringLiteral("domain name")},
        {QStringLiteral("cdp_run"), QStringLiteral("CDP")},
        {QStringLiteral("banner_motd"), QStringLiteral("message-of-the-day banner")},
        {QStringLiteral("saved"), QStringLiteral("configuration saved to NVRAM")},
        {QStringLiteral("con_exec_timeout"), QStringLiteral("console exec timeout")},
        {QStringLiteral("con_logging_synchronous"), QStringLiteral("console logging synchronous")},
        {QStringLiteral("con_password"), QStringLiteral("console password")},
        {QStringLiteral("con_login"), QStringLiteral("console login")},
        {QStringLiteral("vty_password"), QStringLiteral("VTY password")},
        {QStringLiteral("vty_login"), QStringLiteral("VTY login")},
        {QStringLiteral("rip_version"), QStringLiteral("RIP version")},
        {QStringLiteral("rip_auto_summary"), QStringLiteral("RIP auto-summary")},
        {QStringLiteral("eigrp_as"), QStringLiteral("EIGRP autonomous system")},
        {QStringLiteral("eigrp_auto_summary"), QStringLiteral("EIGRP auto-summary")},
        {QStringLiteral("igrp_as"), QStringLiteral("IGRP autonomous system")},
        {QStringLiteral("ospf_process"), QStringLiteral("OSPF process ID")},
    };
    // Whole keys are looked up case-insensitively first. Lists, access lists, host and user
    // entries, and interface settings follow, in that order.
    if (const auto it = whole.constFind(key.toLower()); it != whole.constEnd())
        return *it;

    // Numbered lists: "rip_network_2", "static_route_count", "acl_110_1".
    static const QList<QPair<QString, QString>> lists = {
        {QStringLiteral("rip_network"), QStringLiteral("RIP network")},
        {QStringLiteral("eigrp_network"), QStringLiteral("EIGRP network")},
        {QStringLiteral("igrp_network"), QStringLiteral("IGRP network")},
        {QStringLiteral("ospf_network"), QStringLiteral("OSPF network statement")},
        {QStringLiteral("static_route"), QStringLiteral("static route")},
    };
    const QString lower = key.toLower();
    for (const auto &[prefix, words] : lists) {
        if (!lower.startsWith(prefix + QLatin1Char('_')))
            continue;
        const QString rest = lower.mid(prefix.size() + 1);
        // "static_route_count" gives "number of static routes"; "rip_network_2" gives "RIP network
        // 2".
        if (rest == QLatin1String("count"))
            return QStringLiteral("number of ") + words + QStringLiteral("s");
        return words + QLatin1Char(' ') + rest;
    }
    static const QRegularExpression acl(QStringLiteral("^acl_(\\d+)_(\\w+)$"));
    if (const auto m = acl.match(lower); m.hasMatch()) {
        if (m.captured(2) == QLatin1String("count"))
            return QStringLiteral("number of lines in access list ") + m.captured(1);
        return QStringLiteral("access list ") + m.captured(1) + QStringLiteral(" line ") + m.captured(2);
    }
    if (lower.startsWith(QLatin1String("ip_host_")))
        return QStringLiteral("host table entry ") + key.mid(8);
    if (lower.startsWith(QLatin1String("username_")))
        return QStringLiteral("password of user ") + key.mid(9);

    // Interface settings: "e0_ip", "s1_ppp_authentication".
    static const QRegularExpression port(QStringLiteral("^(e|s)(\\d+)_(\\w+)$"));
    if (const auto m = port.match(lower); m.hasMatch()) {
        static const QHash<QString, QString> settings = {
            {QStringLiteral("ip"), QStringLiteral("IP address")},
            {QStringLiteral("mask"), QStringLiteral("subnet mask")},
            {QStringLiteral("status"), QStringLiteral("status")},
            {QStringLiteral("protocol"), QStringLiteral("line protocol")},
            {QStringLiteral("shutdown"), QStringLiteral("shutdown")},
            {QStringLiteral("clockrate"), QStringLiteral("clock rate")},
            {QStringLiteral("bandwidth"), QStringLiteral("bandwidth")},
            {QStringLiteral("encapsulation"), QStringLiteral("encapsulation")},
            {QStringLiteral("description"), QStringLiteral("description")},
            {QStringLiteral("ppp_authentication"), QStringLiteral("PPP authentication")},
            {QStringLiteral("acl_in"), QStringLiteral("inbound access list")},
            {QStringLiteral("acl_out"), QStringLiteral("outbound access list")},
        };
        const QString setting = m.captured(3);
        const QString name = (m.captured(1) == QLatin1String("e") ? QStringLiteral("Ethernet") : QStringLiteral("Serial")) + m.captured(2);
        // "s1_ppp_authentication" gives "Serial1 PPP authentication". A setting not in the table
        // keeps its own text with underscores as spaces.
        return name + QLatin1Char(' ') + settings.value(setting, QString(setting).replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    // Any other key keeps its case, with underscores turned to spaces.
    return QString(key).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QStringList routerSimFeedback(const QuestionRecord &working, const QString &outIni)
{
    QStringList lines;
    const QString dash = QStringLiteral(" \u2014 ");
    for (const GradingCheck &c : routerSimChecks(working, outIni)) {
        const QString wanted = c.expected.isEmpty() ? QStringLiteral("not set") : c.expected;
        QString line = (c.right ? QStringLiteral("Right: ") : QStringLiteral("Wrong: ")) + gradingKeyInWords(c.key)
            + QStringLiteral(" is ") + wanted;
        if (!c.right)
            line += dash + (c.saved && !c.found.isEmpty() ? QStringLiteral("found ") + c.found : QStringLiteral("found nothing"));
        lines << line;
    }
    return lines;
}

QStringList taskResultFeedback(const QString &file)
{
    const QString path = findFileIgnoringCase(file);
    QStringList lines;
    // Item texts run longer than the judging reader's 60 characters.
    const QString misplaced = readIniString(QStringLiteral("Answer"), QStringLiteral("misplaced"), QString(), path, 8192);
    // Items are split on '|'. Empty or blank items give no line.
    for (const QString &item : misplaced.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (!vbTrim(item).isEmpty())
            lines << QStringLiteral("Misplaced: ") + vbTrim(item);
    }
    return lines;
}

bool fillInIsRight(const QuestionRecord &working, const QString &typed)
{
    const QString want = vbTrim(typed).toUpper();
    for (int i = 1; i <= kAnswerPositions; ++i) {
        QString a = working.answers[i];
        // Only the stored answers have en dashes turned into hyphens. The typed text is compared
        // as given, ignoring case.
        a.replace(QChar(0x2013), QLatin1Char('-'));
        a = vbTrim(a).toUpper();
        // Empty answer positions never match, so empty typed text is never right.
        if (!a.isEmpty() && a == want)
            return true;
    }
    return false;
}

bool resultFileSaysSuccess(const QString &file)
{
    // The value must equal "Success" exactly, with the same case.
    return iniValue(QStringLiteral("Answer"), QStringLiteral("result"), file) == QLatin1String("Success");
}

QString taskResultFile(const QString &programFolder, const QuestionRecord &working)
{
    // The marker is read from the question's first diagram position.
    const QString &marker = working.diagrams[1];
    if (marker == kMarkerDragDrop)
        return outIniPath(programFolder);
    // The folder is joined here without a separator, unlike in outIniPath, so it must already end
    // in one.
    if (marker == kMarkerDesktopSim)
        return programFolder + QStringLiteral("Sims") + QDir::separator() + QStringLiteral("OUT.ini");
    if (marker == kMarkerDesktopSim2)
        return programFolder + QStringLiteral("OUT.ini");
    // Any other marker gives an empty path.
    return {};
}

}  // namespace kz
