#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace kz {

class Program;
class pick_a_quiz;
struct UserBank;

// The setup window's entries for the user's own questions: "Open Question
// Bank…", the recently opened banks, and the export of the loaded bank as
// Moodle XML or GIFT. A newly chosen bank is loaded as the window's load step
// loads a bank, so quizzes, categories and counts follow it.
class BankMenu : public QObject {
    Q_OBJECT
public:
    // Puts the entries at the top of the window's File menu.
    BankMenu(pick_a_quiz *window, QMenu *file, Program &program);

    void openBank();
    bool openBankFile(const QString &path);
    void openRecentBank(const QString &name);
    void openBuiltInBank();
    void exportBank(bool gift);
    bool exportBankTo(const QString &path, bool gift);

    QAction *mnu_openbank = nullptr;
    QMenu *mnu_recentbanks = nullptr;
    QAction *mnu_exportbankxml = nullptr;
    QAction *mnu_exportbankgift = nullptr;

private:
    void fillRecentMenu();
    void useLoadedBank();
    void say(const QString &text, const QString &title, int icon);

    pick_a_quiz *m_window;
    Program &m_program;
};

}  // namespace kz
