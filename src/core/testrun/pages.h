#pragma once

#include "bank/records.h"

#include <QString>
#include <array>

// The text of the question page, built piece by piece from the working copy
// of the record on screen.

namespace kz {

class Random;

inline const QString CRLF = QStringLiteral("\r\n");

// How the page takes the candidate's answer.
namespace kinds {
inline const QString radio = QStringLiteral("Radio_Button");
inline const QString check = QStringLiteral("Check_Box");
inline const QString fill = QStringLiteral("Fill_In");
inline const QString dragDrop = QStringLiteral("Drag_Drop");
inline const QString msSim = QStringLiteral("MS_Sim");
inline const QString msSim2 = QStringLiteral("MS_Sim2");
inline const QString sim = QStringLiteral("Sim");
inline const QString winSim = QStringLiteral("WinSim");
}  // namespace kinds

// The input kind for a record: radio buttons or check boxes from the correct
// count and the radio option, a fill-in by type, a simulator marker above all.
QString inputKind(const QuestionRecord &r, bool radioOption, bool singleAnswer);

// The display order of the answers: 1..6, permuted by the swap draw when the
// answers are shuffled, never for fill-ins and "no_reorder" questions.
std::array<int, 7> displayOrder(const QuestionRecord &r, int answerCount, bool shuffle, Random &random);

// Puts the resource folder after the first quote mark that follows "<img src",
// for the first picture of the text only.
QString withImagePath(const QString &text, const QString &resourceFolder);
void applyImagePaths(QuestionRecord &working, const QString &resourceFolder);

// The text of "q_bottom.ini": CR LF before each line. Empty with ok = false
// when the file cannot be read.
QString read_page_opening(const QString &programFolder, bool *ok = nullptr);

QString build_tab_strip(const QString &resourceFolder, int active);
QString build_no_select_script();
QString build_media_player_html(const QString &address);

// The tutor site's address of a record's tutor name, before any extension rule.
QString tutorBase(const QString &tutorSite, const QString &testNumber, const QString &tutor);
// The tutor address of the question page: ".wmv" added unless the name holds .wmv, .wav or .mp3.
QString tutorAddress(const QString &tutorSite, const QString &testNumber, const QString &tutor);

struct QuestionPage {
    QString resourceFolder;
    int position = 0;
    QString inputKind;
    int answerCount = 0;
    int correctCount = 0;
    std::array<QString, 7> labels;  // "A.\t" .. "F.\t"
    int fontSize = 12;
    QString fontName = QStringLiteral("Times New Roman");
    bool numberHint = true;
    bool embed = false;
    QString tutorSite;
    QString playerDownloadPage;
    QString testNumber;
};

// The page body; `working` is the working copy, its picture paths already set.
QString build_question_html(const QuestionPage &page, const QuestionRecord &working, const QuestionRecord &stored);

// Diagram slots that never show as pictures.
bool isShownDiagram(const QString &slot);
// The alternative text of a diagram picture: its caption on the page,
// " alt=\"Diagram 2\"", ready to follow the picture's address.
QString diagramAlt(int slot);

}  // namespace kz
