#pragma once

class QString;
class QWidget;

namespace kz::taskstart {

// Fills `window` with the panel a companion program shows instead of its
// exercise when it cannot start: an error icon, the reason as plain text
// (object name "message") and a default "Close" button ("closeButton").
void buildStartError(QWidget *window, const QString &title, const QString &reason);

}  // namespace kz::taskstart
