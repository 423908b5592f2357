#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The graded items of a session: one key per item of section "general" of
// "out.ini", every value read from the router's state. docs/quorlab-keys.md
// lists the keys; the engine compares them with the task's grading lines.

namespace quorlab {

class RouterEngine;

using ResultItems = QList<QPair<QString, QString>>;

ResultItems resultItems(const RouterEngine &engine);

// Writes "out.ini" into the folder, whole or not at all. False when it could not
// be written; `refused` says why when a planted name (link, FIFO...) was left alone.
bool writeResults(const QString &programFolder, const RouterEngine &engine, QString *refused = nullptr);

}  // namespace quorlab
