#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's built-in pictures, painted in code so they stay sharp at any
// screen density: the welcome background, the picture buttons in their normal
// and highlighted forms, and the window icon.

namespace kz::artwork {

enum class Button { Start, Help, About, Exit };

QPixmap welcomeBackground(qreal dpr = 1.0);
// The About box picture, 320 x 137.
QPixmap aboutPicture(qreal dpr = 1.0);
QPixmap button(Button which, bool highlighted, qreal dpr = 1.0);
QIcon windowIcon();

}  // namespace kz::artwork
