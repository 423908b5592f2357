#pragma once

class QString;
class QVBoxLayout;

namespace kz::taskstart {

// Adds the heading a companion program shows above its exercise to `layout`:
// the title in bold, a quarter larger than the text (object name `titleName`),
// and the instructions under it, wrapped ("instructions").
void addTaskHeading(QVBoxLayout *layout, const QString &title, const QString &titleName, const QString &instructions);

}  // namespace kz::taskstart
