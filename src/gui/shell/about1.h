#pragma once

#include "ui/windowregistry.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace Ui {
class About1;
}

namespace kz {

class Program;

// The About box: product details and the support e-mail button.
class About1 : public QDialog, public KzWindow {
    Q_OBJECT
public:
    About1(Program &program, WindowRegistry &windows, QWidget *parent = nullptr);
    ~About1() override;
    void loadStep() override;

    // The controls of the form (about1.ui).
    QLabel *Image1;
    QPlainTextEdit *Text1;
    QPushButton *Command3;
    QPushButton *Command1;

    // The product details, one CR LF ended line each.
    static QString productDetails(const Program &p);

private:
    void Command3_Click();
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    std::unique_ptr<Ui::About1> m_ui;
    Program &m_program;
    WindowRegistry &m_windows;
};

}  // namespace kz
