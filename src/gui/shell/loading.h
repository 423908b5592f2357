#pragma once

#include <QLabel>
#include <QWidget>
#include <memory>

namespace Ui {
class loading;
}

namespace kz {

// The please-wait window shown while the bank loads.
class loading : public QWidget {
    Q_OBJECT
public:
    explicit loading(QWidget *parent = nullptr);
    ~loading() override;
    // The controls of the form (loading.ui).
    QLabel *Label1;
    QLabel *Label2;

private:
    std::unique_ptr<Ui::loading> m_ui;
};

}  // namespace kz
