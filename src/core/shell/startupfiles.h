#pragma once

#include <QList>
#include <QString>

// The small files read at start-up, and the addresses the welcome window and
// the About box hand to the desktop.

namespace kz {

class Program;
struct Edition;
struct TestHeader;

struct EditionInfo {
    bool exists = false;
    QString code;         // line 1
    QString support;      // line 2: an e-mail address or the maker's code word
    bool foreign = false;
    QList<int> errors;    // error numbers of lines that could not be read
    QString refused;      // why a planted name (FIFO, device, link) was left alone; then no edition
};

// Reads the edition file "oem.oem" at `path`. A missing file is no edition, nor
// is one the file rules (safefile.h) refuse.
// A file with fewer than two lines reports "Input past end of file" for each
// missing line, and the flag is still decided from what was read.
EditionInfo readEditionFile(const QString &path);

struct PartnerInfo {
    bool found = false;
    QString code;
    int error = 0;  // set when the file exists but cannot be read
    QString refused;  // why a planted name was left alone
};

// The partner tag file: the first line containing "_plw" (any case) names partner "plw".
PartnerInfo readPartnerTagFile(const QString &path);

// The feedback survey page address; the product number, the e-mail address and
// the test name are each percent-encoded ("#" becomes "%23", "&" "%26").
QString surveyAddress(const TestHeader &header, const QString &email);

// The support "mailto:" target of the About box.
QString supportMailTarget(const Edition &edition, const TestHeader &header);

// The permission probe: creates "file.wrt" with the line "TEST" when it is
// missing, never through a link. Returns whether the file exists afterwards.
// A link the file rules refuse, or a special file, in its place gives false
// with the reason in `refused`.
bool probeWritePermission(const QString &folder, int *error = nullptr, QString *refused = nullptr);

}  // namespace kz
