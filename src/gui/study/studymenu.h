#pragma once

#include "study/weakest.h"

#include <QList>
#include <QObject>
#include <optional>

class QAction;
class QMenu;

namespace kz {

class Program;
class pick_a_quiz;

// The study entries of the setup window's History menu: "Review Due
// Questions (n)", "Study Weakest Category: ..." and "Study Progress". Both
// study tests start through the setup window's own start step.
class StudyMenu : public QObject {
    Q_OBJECT
public:
    StudyMenu(Program &program, pick_a_quiz &setup, QMenu *history);

    // Reads the record for the name in the name box and sets the entries' texts.
    void refresh();
    void reviewDueQuestions();
    void studyWeakestCategory();
    void showStudyProgress();

    QAction *mnu_reviewdue;
    QAction *mnu_studyweakest;
    QAction *mnu_studyprogress;

private:
    Program &m_program;
    pick_a_quiz &m_setup;
    QList<int> m_due;  // record numbers, most overdue first
    std::optional<study::CategoryAccuracy> m_weakest;
};

// Adds the entries when the program keeps a study record.
void addStudyEntries(Program &program, pick_a_quiz &setup, QMenu *history);

}  // namespace kz
