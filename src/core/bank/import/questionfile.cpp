#include "questionfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kz::qfile {

QString located(const QString &fileName, int line, int column, const QString &what)
{
    QString where = fileName;
    if (line > 0) {
        where += QStringLiteral(": line %1").arg(line);
        if (column > 0)
            where += QStringLiteral(", column %1").arg(column);
    }
    return where + QStringLiteral(": ") + what;
}

namespace {

// Offset of the first byte that does not belong to a well-formed UTF-8
// sequence (no overlong forms, no surrogates, nothing above U+10FFFF), or -1.
qsizetype firstInvalidUtf8(const QByteArray &b)
{
    const auto *s = reinterpret_cast<const unsigned char *>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    // ASCII bytes stand alone; a lead byte fixes the sequence length and the range allowed for the
    // second byte only.
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        // Later continuation bytes always need 0x80..0xBF. Narrowing the second byte after E0 and
        // F0 rules out overlong forms, after ED it rules out surrogates, and after F4 it rules out
        // anything above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            // Stray continuation bytes 80..BF, C0, C1 and F5..FF land here.
            return i;
        }
        // A sequence cut off by the end of the buffer fails here, and this test also keeps the
        // reads below inside the buffer.
        if (i + len > n)
            return i;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return i;
        for (int k = 2; k < len; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return i;
        }
        // The reported offset is always that of the lead byte, so C3 followed by 'A' points at the
        // C3 and not at the 'A'.
        i += len;
    }
    return -1;
}

void lineAndColumn(const QByteArray &b, qsizetype offset, int *line, int *column)
{
    *line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (b[i] == '\n') {
            ++*line;
            lineStart = i + 1;
        }
    }
    *column = int(offset - lineStart) + 1;
}

// The order matters: images come before links, since the link pattern would otherwise take
// "[a](b)" out of "![a](b)" and leave a stray "!". Strong comes before em, so "**a**" does not
// become two em spans. Captured text goes into the HTML unescaped.
QString markdownInline(QString s)
{
    static const QRegularExpression image(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+)\))"));
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\(([^)\s]+)\))"));
    static const QRegularExpression code(QStringLiteral(R"(`([^`]+)`)"));
    static const QRegularExpression strong(QStringLiteral(R"((\*\*|__)(?=\S)(.+?)(?<=\S)\1)"));
    static const QRegularExpression em(QStringLiteral(R"((\*|_)(?=\S)(.+?)(?<=\S)\1)"));
    s.replace(image, QStringLiteral("<img src=\"\\2\" alt=\"\\1\">"));
    s.replace(link, QStringLiteral("<a href=\"\\2\">\\1</a>"));
    s.replace(code, QStringLiteral("<code>\\1</code>"));
    s.replace(strong, QStringLiteral("<strong>\\2</strong>"));
    s.replace(em, QStringLiteral("<em>\\2</em>"));
    return s;
}

// The part of Markdown question texts use: paragraphs, headings, lists,
// emphasis, code, links and pictures. Markup written as HTML passes through.
QString markdownToHtml(const QString &text)
{
    static const QRegularExpression heading(QStringLiteral(R"(^(#{1,6})\s+(.*)$)"));
    static const QRegularExpression item(QStringLiteral(R"(^\s*[-*+]\s+(.*)$)"));
    QString out;
    QStringList paragraph;
    bool inList = false;
    // Consecutive plain lines are joined with one blank into a single <p>.
    auto flushParagraph = [&] {
        if (!paragraph.isEmpty())
            out += QStringLiteral("<p>") + markdownInline(paragraph.join(QLatin1Char(' '))) + QStringLiteral("</p>");
        paragraph.clear();
    };
    auto closeList = [&] {
        if (inList)
            out += QStringLiteral("</ul>");
        inList = false;
    };
    // Each line is handled alone: a blank line ends both the paragraph and the list, a heading
    // ends both, an item ends the paragraph, and a plain line ends the list.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            flushParagraph();
            closeList();
            continue;
        }
        if (const auto m = heading.match(line); m.hasMatch()) {
            flushParagraph();
            closeList();
            // The level is the number of '#': "### Title" gives "<h3>Title</h3>".
            const QString level = QString::number(m.captured(1).size());
            out += QStringLiteral("<h") + level + QLatin1Char('>') + markdownInline(m.captured(2).trimmed())
                + QStringLiteral("</h") + level + QLatin1Char('>');
        } else if (const auto i = item.match(line); i.hasMatch()) {
            flushParagraph();
            if (!inList)
                out += QStringLiteral("<ul>");
            inList = true;
            out += QStringLiteral("<li>") + markdownInline(i.captured(1).trimmed()) + QStringLiteral("</li>");
        } else {
            closeList();
            paragraph << line.trimmed();
        }
    }
    flushParagraph();
    closeList();
    // One paragraph alone (an answer, a short question) stays inline.
    if (out.startsWith(QLatin1String("<p>")) && out.endsWith(QLatin1String("</p>")) && out.count(QLatin1String("<p>")) == 1)
        out = out.mid(3, out.size() - 7);
    return out;
}

}  // namespace

std::optional<QString> decodeText(const QByteArray &bytes, const QString &fileName, QString *error)
{
    // The mark is removed from a copy, so the positions reported below count from the byte after
    // it.
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    const qsizetype bad = firstInvalidUtf8(b);
    if (bad >= 0) {
        int line = 0, column = 0;
        lineAndColumn(b, bad, &line, &column);
        if (error)
            *error = located(fileName, line, column,
                             QStringLiteral("the file is not UTF-8 text (byte 0x%1 cannot stand here); "
                                            "save it as UTF-8 and open it again")
                                 .arg(uint(uchar(b[bad])), 2, 16, QLatin1Char('0')));
        return std::nullopt;
    }
    // NUL is valid UTF-8 (below 0x80), so the check above lets it through and it needs a test of
    // its own.
    const qsizetype nul = b.indexOf('\0');
    if (nul >= 0) {
        int line = 0, column = 0;
        lineAndColumn(b, nul, &line, &column);
        if (error)
            *error = located(fileName, line, column, QStringLiteral("the file holds a NUL byte, so it is not a text file"));
        return std::nullopt;
    }
    QString text = QString::fromUtf8(b);
    // "\r\n" must go first; replacing lone '\r' first would turn each "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

QString toHtml(const QString &text, TextFormat format)
{
    // Html passes unchanged and Moodle keeps its markup but gets <br> for line ends. Plain is
    // escaped first, so its '<' shows as written. The return after the switch covers a value
    // outside the enum.
    switch (format) {
    case TextFormat::Html:
        return text;
    case TextFormat::Moodle: {
        QString t = text;
        return t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    }
    case TextFormat::Plain: {
        QString t = escapeHtml(text);
        return t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    }
    case TextFormat::Markdown:
        return markdownToHtml(text);
    }
    return text;
}

QString plainText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9A-Fa-f]{1,6}|[0-9]{1,7});"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString s = html;
    // A tag becomes a blank rather than nothing, so "a<br>b" gives "a b" and not "ab".
    s.replace(tag, QStringLiteral(" "));
    QString out;
    qsizetype last = 0;
    // Numeric references are decoded in one pass: "&#x41;" gives "A". A code of 0, a surrogate or
    // one above 0x10FFFF is dropped together with its reference.
    for (auto it = numeric.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        const QString n = m.captured(1);
        bool ok = false;
        const uint code = n.startsWith(QLatin1Char('x')) ? n.mid(1).toUInt(&ok, 16) : n.toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            out += QString::fromUcs4(&c, 1);
        }
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // "&amp;" goes last so that "&amp;lt;" ends as "&lt;" and not "<". Because numeric references
    // are decoded earlier, "&amp;#65;" also stays "&#65;".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Blanks are merged after decoding, so the blank that "&nbsp;" became merges as well.
    return out.replace(space, QStringLiteral(" ")).trimmed();
}

QString categoryName(const QString &path)
{
    static const QRegularExpression context(QStringLiteral(R"(^\$[A-Za-z0-9_]*\$(/|$))"));
    QString p = path.trimmed();
    // A "$name$" context prefix goes only when a slash or the end follows it: "$course$/top/A//B"
    // becomes "top/A//B".
    p.remove(context);
    // A slash inside a name is written twice.
    QStringList segments;
    QString current;
    // A single slash ends a segment, and a doubled one adds one literal slash: "top/A//B" gives
    // ["top", "A/B"].
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p[i] == QLatin1Char('/')) {
            if (i + 1 < p.size() && p[i + 1] == QLatin1Char('/')) {
                current += QLatin1Char('/');
                ++i;
            } else {
                segments << current.simplified();
                current.clear();
            }
        } else {
            current += p[i];
        }
    }
    segments << current.simplified();
    // A slash at either end of a name cannot be told from the separator beside it.
    for (QString &segment : segments) {
        // A loop, because simplifying after one slash is removed can expose another slash at the
        // end.
        while (segment.startsWith(QLatin1Char('/')) || segment.endsWith(QLatin1Char('/'))) {
            if (segment.startsWith(QLatin1Char('/')))
                segment.remove(0, 1);
            if (segment.endsWith(QLatin1Char('/')))
                segment.chop(1);
            segment = segment.simplified();
        }
    }
    // Empty segments come from leading or trailing slashes or from blank names. Then only a first
    // "top" is dropped, so "top" alone gives the empty default name.
    segments.removeAll(QString());
    // Every platform category hangs below the fixed "top"; it names nothing.
    if (!segments.isEmpty() && segments.first() == QLatin1String("top"))
        segments.removeFirst();
    return segments.join(QLatin1Char('/'));
}

QString detectFormat(const QString &fileName, const QByteArray &bytes)
{
    // The suffix decides first. Without a known suffix, only the first 4096 bytes (after any
    // byte-order mark) are checked for a leading '<'.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xml"))
        return QStringLiteral("moodlexml");
    if (suffix == QLatin1String("gift"))
        return QStringLiteral("gift");
    if (suffix == QLatin1String("aiken"))
        return QStringLiteral("aiken");
    QByteArray head = bytes.left(4096);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    if (head.trimmed().startsWith('<'))
        return QStringLiteral("moodlexml");
    // Aiken marks every question with an answer line and has no braces;
    // GIFT needs braces for any question with answers.
    static const QRegularExpression answerLine(QStringLiteral(R"((^|\n)ANSWER:\s*[A-Za-z]\s*(\r?\n|$))"));
    // This check spans the whole buffer, not just the head. Any text that is not XML or Aiken, the
    // empty file included, falls to GIFT.
    if (!bytes.contains('{') && answerLine.match(QString::fromUtf8(bytes)).hasMatch())
        return QStringLiteral("aiken");
    return QStringLiteral("gift");
}

std::optional<QByteArray> readSourceBytes(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // Messages name the file without its folders, or the path as given when there is no file name.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    auto fail = [&](const QString &what) {
        if (error)
            *error = name + QStringLiteral(": ") + what;
        return std::nullopt;
    };
    auto tooLarge = [&](qint64 size) {
        return fail(QStringLiteral("the file is %1 MB; question files larger than %2 MB are not read")
                        .arg(QString::number(double(size) / (1024 * 1024), 'f', 1))
                        .arg(kMaxFileBytes / (1024 * 1024)));
    };
    if (!info.exists())
        return fail(QStringLiteral("no such file"));
    if (!info.isFile())
        return fail(QStringLiteral("not a regular file"));
    // The size is checked twice: here from the file system, and again after reading up to one byte
    // past the cap, which catches a file that grew in between. A 70 MB file gives "the file is
    // 70.0 MB; ... larger than 64 MB".
    if (info.size() > kMaxFileBytes)
        return tooLarge(info.size());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read (") + f.errorString() + QLatin1Char(')'));
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return tooLarge(qMax<qint64>(bytes.size(), f.size()));
    return bytes;
}

ReadResult readQuestionBytes(const QByteArray &bytes, const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    // detectFormat needs the full path for its suffix, while the readers get only the short name
    // for their messages.
    const QString format = detectFormat(path, bytes);
    if (format == QLatin1String("moodlexml"))
        return readMoodleXml(bytes, name);
    if (format == QLatin1String("aiken"))
        return readAiken(bytes, name);
    return readGift(bytes, name);
}

ReadResult readQuestionFile(const QString &path)
{
    ReadResult r;
    const auto bytes = readSourceBytes(path, &r.error);
    // On failure, r.file stays empty and r.error holds the reason.
    if (!bytes)
        return r;
    return readQuestionBytes(*bytes, path);
}

}  // namespace kz::qfile
