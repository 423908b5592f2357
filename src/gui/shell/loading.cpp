/*
 * Sets up the frameless, always-on-top please-wait window from its designer form, with dark text
 * on a white box.
 */
#include "loading.h"
#include "ui_loading.h"

#include "ui/accessibility.h"
#include "ui/formhelpers.h"

namespace kz {

loading::loading(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::loading>())
{
    m_ui->setupUi(this);
    applyPointSizes(this);
    Label1 = m_ui->Label1;
    Label2 = m_ui->Label2;
    setPalette(designedPalette(Qt::white));  // dark text on the white box, on any desktop
    // Qt style-sheet selectors write the namespace separator as "--", so this rule matches this
    // class and not its labels.
    setStyleSheet(QStringLiteral("kz--loading { border: 1px solid #7a869a; background: white; }"));
}

loading::~loading() = default;

}  // namespace kz
