#pragma once

namespace kz {

// What the setup and results windows ask of the test window. The program
// reaches it through this interface because the window itself comes from the
// web windows' module (see ui/webmodule.h).
class TestWindow {
public:
    virtual ~TestWindow() = default;
    // Shown modally for the candidate, or printed without waiting (the
    // "print this question" menu).
    enum class AnswerDisplay { Modal, Print };
    virtual void start_first_question() = 0;
    virtual void show_answer(AnswerDisplay display = AnswerDisplay::Modal) = 0;
};

}  // namespace kz
