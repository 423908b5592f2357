/*
 * Adds study entries to the setup window's history menu: review the questions due, study the
 * weakest category, and open a progress window. A helper owned by the setup window recomputes the
 * due list and the weakest category from the study record each time the menu is about to show, and
 * updates the entries' texts and enabled states. Each entry recomputes again before it acts, then
 * drives the setup window's own controls to start a quiz. The progress window comes from a maker
 * function registered through setStudyProgressMaker.
 */
#include "studymenu.h"

#include "setup/pick_a_quiz.h"
#include "shell/conversions.h"
#include "shell/program.h"
#include "study/studysession.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace kz {

namespace {
// Menu texts show "&" only when doubled.
QString menuText(QString text)
{
    // For example, a category named Q&A becomes Q&&A and shows as Q&A, rather than underlining the
    // A.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
}  // namespace

StudyMenu::StudyMenu(Program &program, pick_a_quiz &setup, QMenu *history)
    : QObject(&setup), m_program(program), m_setup(setup)
{
    setObjectName(QStringLiteral("study_menu"));
    history->addSeparator();
    auto action = [&](const char *name, const QString &text, void (StudyMenu::*slot)()) {
        QAction *a = history->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnu_reviewdue = action("mnu_reviewdue", QStringLiteral("Review Due Questions"), &StudyMenu::reviewDueQuestions);
    mnu_studyweakest = action("mnu_studyweakest", QStringLiteral("Study Weakest Category"), &StudyMenu::studyWeakestCategory);
    mnu_studyprogress = action("mnu_studyprogress", QStringLiteral("Study Pro&gress"), &StudyMenu::showStudyProgress);
    connect(history, &QMenu::aboutToShow, this, &StudyMenu::refresh);
    // The session's typed name follows the setup field, so the flash-card helper keys its record
    // by the name typed here.
    connect(setup.txtstudentname, &QLineEdit::textChanged, this, [this](const QString &name) {
        if (m_program.study_session)
            m_program.study_session->typedStudent = name;
    });
}

void StudyMenu::refresh()
{
    Program &p = m_program;
    m_due.clear();
    m_weakest.reset();
    study::StudySession *s = p.study_session.get();
    s->typedStudent = m_setup.txtstudentname->text();
    study::StudyRecord *record = s->record(p, &m_setup);
    // With no record, the due list stays empty and no weakest category is set, so all three
    // entries end up disabled.
    if (record) {
        const study::BankKey key = study::bankKeyFor(p, m_setup.txtstudentname->text());
        // Answers are reduced to the latest per test and question before both the review schedules
        // and the category accuracy are computed from them.
        const QList<study::AnswerRow> counted = study::latestPerTestAndQuestion(record->answers(key));
        const auto all = study::schedules(study::reviewsOfCounted(counted, record->cardRatings(key)));
        for (const study::DueItem &d : study::dueItems(p, all, p.seams.clock->now()))
            m_due.append(d.record);
        // Only categories the loaded bank can ask.
        QSet<QString> names;
        // Names are compared after trimming and lower-casing on both sides, so a stored category
        // that differs only in case or padding still matches.
        for (int c = 1; c <= p.cats.cat_count && c <= kMaxCategories; ++c)
            names.insert(vbTrim(p.cats.cat_names[c]).toLower());
        QList<study::CategoryAccuracy> categories;
        for (const study::CategoryAccuracy &c : study::categoryAccuracyOfCounted(counted)) {
            if (names.contains(c.category.trimmed().toLower()))
                categories.append(c);
        }
        m_weakest = study::weakestCategory(categories);
    }
    // For example, three due items give the text Review Due Questions (3), and none disables the
    // entry.
    mnu_reviewdue->setText(QStringLiteral("Review Due Questions (%1)").arg(m_due.size()));
    mnu_reviewdue->setEnabled(!m_due.isEmpty());
    mnu_studyweakest->setText(m_weakest ? menuText(study::weakestCaption(*m_weakest)) : QStringLiteral("Study Weakest Category"));
    mnu_studyweakest->setEnabled(m_weakest.has_value());
    mnu_studyprogress->setEnabled(record != nullptr);
}

void StudyMenu::reviewDueQuestions()
{
    Program &p = m_program;
    refresh();
    if (m_due.isEmpty()) {
        p.seams.dialogs->messageBox(&m_setup, QStringLiteral("No questions are due for review."));
        return;
    }
    // The due list is handed over through the session for the quiz start to pick up. The category
    // test is cleared and ask-wrong is unchecked first, so neither narrows the review.
    p.study_session->pendingReview = m_due;
    p.cats.cat_test = 0;
    m_setup.askwrong->setChecked(false);
    m_setup.start_the_quiz_from_command1();
    // A start that stopped short leaves no review waiting for the next one.
    if (p.study_session)
        p.study_session->pendingReview.reset();
}

void StudyMenu::studyWeakestCategory()
{
    refresh();
    if (!m_weakest)
        return;
    // The category chooser holds this one category only, as if moved there by hand.
    m_setup.refillCategoryLists();
    m_setup.remove_all_cats();
    // After every category has been moved back, only rows whose text matches the weakest category
    // are selected in the not-to-ask list before they are added.
    QListWidget *from = m_setup.lst_cats_not_to_ask;
    const QString wanted = m_weakest->category.trimmed().toLower();
    for (int i = 0; i < from->count(); ++i)
        from->item(i)->setSelected(vbTrim(from->item(i)->text()).toLower() == wanted);
    m_setup.add_the_cats();
    m_setup.startCategoryQuiz();
}

namespace {
// Null until setStudyProgressMaker is called. While it is null, the progress entry does nothing.
StudyProgressMaker g_progressMaker = nullptr;
}

void setStudyProgressMaker(StudyProgressMaker maker)
{
    g_progressMaker = maker;
}

void StudyMenu::showStudyProgress()
{
    Program &p = m_program;
    // A progress window already open as a direct child named StudyProgress is brought to the front
    // instead of a second one being made.
    if (auto *open = m_setup.findChild<QWidget *>(QStringLiteral("StudyProgress"), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (!g_progressMaker)
        return;
    study::StudyRecord *record = p.study_session->record(p, &m_setup);
    if (!record)
        return;
    QWidget *w = g_progressMaker(p, *record, study::bankKeyFor(p, m_setup.txtstudentname->text()), &m_setup);
    if (!w)
        return;
    // The window deletes itself on close, so the next request builds a new one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void addStudyEntries(Program &program, pick_a_quiz &setup, QMenu *history)
{
    // Without a study session the menu is left unchanged.
    if (program.study_session)
        new StudyMenu(program, setup, history);
}

}  // namespace kz
