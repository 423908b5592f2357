#pragma once

class QLabel;
class QPushButton;
class QWidget;

namespace kz {

class Program;

// The saver tab's installation: a click of the button or of the title label
// makes this test the screen saver.
void connectSaverInstallation(Program &program, QWidget *owner, QPushButton *cmdSet, QLabel *Label12);

}  // namespace kz
