#pragma once

#include "study/weakest.h"

#include <QList>
#include <QObject>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace kz {

class Program;
class pick_a_quiz;
namespace study {
class StudyRecord;
struct BankKey;
}

// Makes the study progress window. Its charts come with the late windows'
// module (see ui/webmodule.h), so the menu gets its maker from whoever
// registers the windows; none: the entry shows nothing.
using StudyProgressMaker = QWidget *(*)(Program &program, study::StudyRecord &record, const study::BankKey &key,
                                        QWidget *parent);
void setStudyProgressMaker(StudyProgressMaker maker);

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
