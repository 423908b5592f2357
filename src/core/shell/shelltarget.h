#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace kz {

// What the shell open operation hands to the desktop for a target text:
// http(s) and mailto: addresses as they are, "file:" addresses and plain
// paths (relative ones against `currentDir`) as local files. Other schemes,
// and local files that do not exist, give an invalid address: nothing opens.
QUrl shellTargetUrl(const QString &target, const QString &currentDir);

// The help file of the original installation ("kavex.chm", any ".chm" name)
// maps to the HTML user guide beside the program, "file:///" + program folder
// + "docs/guide/index.html", the way program names ending in ".exe" map to the
// companion program of the same name. Other targets stay as they are.
QString documentTarget(const QString &target, const QString &programFolder);

// A "mailto:" target whose header values are percent-encoded, so a "#", "&"
// or "?" in a test name or address stays part of its value instead of ending
// the subject or starting a field of its own.
QString mailtoTarget(const QString &recipient, const QList<QPair<QString, QString>> &fields);

}  // namespace kz
