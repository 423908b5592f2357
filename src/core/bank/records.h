#pragma once

#include <QString>
#include <array>
#include <vector>

// The three shared records of a test: question table, test header and
// category table. Tables indexed 1..N keep that numbering (slot 0 unused)
// so the code reads like the rules it implements.

namespace kz {

constexpr int kMaxQuestions = 1000;
constexpr int kAnswerPositions = 6;
constexpr int kSlots = 3;            // diagram and exhibit slots
constexpr int kMaxCategories = 150;
constexpr int kQidRecords = 900;     // records that receive a QID at start-up
// Category bounds older than the 150-slot table, kept as they are: the results
// window lists at most 40 categories (its list was laid out for that many), a
// category start clears the chosen flags of the first 50, a test start clears
// the counts of the first 100. Each bank fill resets the whole table anyway.
constexpr int kListedCategories = 40;
constexpr int kChosenFlagsCleared = 50;
constexpr int kCountsCleared = 100;

// Simulator markers held in diagram slot 1.
inline const QString kMarkerRouterSim = QStringLiteral("xxsim");
inline const QString kMarkerDragDrop = QStringLiteral("xxxdnd");
inline const QString kMarkerDesktopSim = QStringLiteral("xxxmssim");
inline const QString kMarkerDesktopSim2 = QStringLiteral("xxxmssim2");
inline const QString kMarkerWinSim = QStringLiteral("winsim");

struct QuestionRecord {
    QString question;
    std::array<QString, kAnswerPositions + 1> answers;   // 1..6
    std::array<qint16, kAnswerPositions + 1> correct{};  // 1 = correct
    QString explanation;
    QString qtype;
    std::array<QString, kSlots + 1> diagrams;  // 1..3
    std::array<QString, kSlots + 1> exhibits;  // 1..3
    qint16 qid = 0;
    QString clue;
    QString reference;
    qint16 status = 0;  // 0/3 not judged, 1 right, 2 wrong
    std::array<qint16, kAnswerPositions + 1> chosen{};
    QString typed_answer;
    qint16 shuffled = 0;
    qint16 category = 0;
    QString tutor;
    qint16 quiz_number = 0;
    QString name;  // the question's own name from a question file, shown in lists instead of a long text
};

struct TestHeader {
    QString test_name;
    QString product_number;
    QString test_number;
    QString version;
    QString author_email;
    QString description;
    QString answer_placement;
    qint16 missed_count = 0;
    std::array<qint16, kMaxQuestions + 1> missed_qids{};  // used from slot 1
    QString title_name;
    QString feedback_address;
    qint16 question_count = 0;
};

struct CategoryTable {
    std::array<QString, kMaxCategories + 1> cat_names;
    qint16 has_categories = 0;  // -1 when the bank has categories
    std::array<qint16, kMaxCategories + 1> cat_asked{};
    std::array<qint16, kMaxCategories + 1> cat_right{};
    qint16 cat_count = 0;
    qint16 cat_test = 0;  // -1 when the test came from the category chooser
    std::array<qint16, kMaxCategories + 1> cat_chosen{};
};

// The question table: records 1..1000, slot 0 unused.
using QuestionTable = std::vector<QuestionRecord>;
QuestionTable makeQuestionTable();

// Rules every reader applies the same way.
int answerCount(const QuestionRecord &r);
bool isFillIn(const QuestionRecord &r);
bool isNoReorder(const QuestionRecord &r);
// The simulator marker of a record, or an empty string for an ordinary question.
QString simulatorMarker(const QuestionRecord &r);
bool isSimulatorMarker(const QString &diagramSlot1);
int quizOfRecord(int recordNumber);
int correctCount(const QuestionRecord &r);
// What a list of questions shows for a record: its name when it has one, otherwise its text.
QString questionListText(const QuestionRecord &r);

}  // namespace kz
