#pragma once

#include "bank/banklibrary.h"
#include "bank/records.h"
#include "seams.h"
#include "settingsstore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace kz {

namespace study {
class StudySession;
}

// What the quiz setup decides and the test run reads (record number of asked
// entry e = quiz_base + (e - 1) * quiz_stride).
struct TestPlan {
    qint16 quiz_option = 1;
    qint16 quiz_base = 1;
    qint16 quiz_stride = 4;
    qint16 N = 0;          // questions to ask
    qint16 quiz_size = 0;  // question_count div 4, the default N
    qint16 bank_size = 0;  // question_count of the loaded bank
    std::array<qint16, kMaxQuestions + 1> asked{};  // entries 1..1000
    qint16 ask_wrong_mode = 99;    // 1 = only the questions answered wrong last time
    qint16 immediate_retake = 0;   // 1 when the setup window was loaded for a retake
    QString selection_mode = QStringLiteral("ALL");
    QString student_name = QStringLiteral("STUDENT");
    QDateTime test_start_time;
    std::array<QString, kMaxQuestions + 1> answer_flags;  // by QID: "1" wrong last time, "0" not
    qint16 retake_request = 0;     // quiz option to retake, set by the results window

    // Record number of asked entry e.
    int recordOf(int e) const { return quiz_base + (asked[e] - 1) * quiz_stride; }
};

// The test options captured from the setup window when a test starts.
struct TestOptions {
    qint16 show_when_right = 0;
    qint16 show_when_wrong = 1;
    qint16 shuffle_questions = 0;
    qint16 shuffle_answers = 1;
    qint16 number_hint = 1;
    qint16 embed = 0;
    qint16 back_button = 1;
    qint16 live_scoring = 1;
    qint16 timed_test = 0;  // 1 on, 0 off, 99 stopped
    qint16 time_limit = 30; // minutes
    bool radio = true;      // option buttons for single-answer questions
};

// The state of the running test, shared by the test, answer and results windows.
struct RunState {
    qint16 position = 0;
    qint16 current_record = 0;
    QuestionRecord working;           // copy of the record on screen
    QString input_kind;
    qint16 answer_count = 0;
    qint16 correct_count = 0;
    bool single_answer = true;
    qint16 next_pressed = 0;          // -1 from a Next press until the next question shows
    qint16 verdict = 1;               // 1 right, 99 wrong
    qint16 right_count = 0;           // questions answered right so far
    // Set when the drag-and-drop or desktop-simulator program was started for the
    // question on screen: only a result written by that run may be judged.
    bool task_program_started = false;
    std::array<QString, kMaxQuestions + 1> answer_text;  // the candidate's answer in words
    // What the judging of a hands-on task checked, by record, in plain words
    // ("Wrong: host name is Summit — found Router"); empty for other questions.
    std::array<QStringList, kMaxQuestions + 1> task_checks;
    std::array<QString, 7> labels;    // "A.\t" .. "F.\t"
    qint16 first_page = 1;            // 123 once the first page of a window load is written
    qint16 first_answer_page = 1;
    bool page_loaded = false;
};

// How the candidate wants the pages to look and mail to go; read from the
// settings at start-up and changed from the setup window's menus.
struct ViewPreferences {
    qint16 font_size = 12;
    QString font_name = QStringLiteral("Times New Roman");
    QString page_prefix;  // the page opening with the chosen font, before each question page
    QString mail_type = QStringLiteral("outlook");
};

// Where the program and the bank in use live, and how the program was
// started. Set at start-up; the bank's part changes when another bank opens.
struct Installation {
    QString executable_folder;  // where the program file lives; the program folder derives from it
    QString program_folder;     // always ends with a separator
    QString command_line;       // the program's arguments joined by blanks
    qint16 screen_saver_mode = 0;
    QString start_bank = banks::juniper;
    QString start_data_file;  // empty: start bank + ".dat"; names the resource folder and partner file
    QString data_file_name;   // the start bank's data file name, e.g. "juniper.dat"
    QString data_base_name;   // data file name without ".dat"
    QString resource_folder;  // program folder + data base name + separator
    // The folder of the user bank in use (ending with a separator); empty while
    // the built-in start bank is. It is then the resource folder too.
    QString user_bank_folder;
};

// Whose copy this is and where it reports: the edition and partner codes read
// at start-up, the feedback copy address, the upgrade check's address.
struct Edition {
    QString edition_code;
    QString edition_support;
    bool foreign_edition = false;
    QString partner_code;
    bool partner_found = false;
    QString qc_address;   // copy address of question feedback mail
    QString version_url;  // where the upgrade check asks for the newest version number
};

struct Seams {
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    std::unique_ptr<Random> random = std::make_unique<SystemRandom>();
    std::unique_ptr<ShellOpen> shellOpen;
    std::unique_ptr<ProcessStart> processStart = std::make_unique<DetachedProcessStart>();
    std::unique_ptr<SettingsStore> settings = std::make_unique<QSettingsStore>();
    std::unique_ptr<AppControl> app = std::make_unique<QtAppControl>();
    std::unique_ptr<WebFetch> fetch;  // the network one is wired by Main; none: no reply
};

// The once-per-run values, created by Main and handed by reference to every
// window. A test builds its own, with its own folders and doubles.
class Program {
public:
    explicit Program(QString bankFolder = QStringLiteral(":/banks"));

    QuestionTable questions = makeQuestionTable();
    TestHeader header;
    CategoryTable cats;
    TestPlan plan;
    TestOptions options;
    RunState run;

    Installation install;
    Edition edition;
    ViewPreferences view;

    BankLibrary banks;
    Seams seams;

    // Last bank fill failure, empty when the fill succeeded.
    QString last_fill_error;

    // The candidate's study record; none (nothing recorded) unless Main sets one.
    std::shared_ptr<study::StudySession> study_session;
};

// The folder of the running executable, ending with a separator.
QString programFolderOfExecutable();

}  // namespace kz
