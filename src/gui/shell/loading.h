#pragma once

#include <QLabel>
#include <QWidget>

namespace kz {

// The please-wait window shown while the bank loads.
class loading : public QWidget {
    Q_OBJECT
public:
    explicit loading(QWidget *parent = nullptr);
    QLabel *Label1;
    QLabel *Label2;
};

}  // namespace kz
