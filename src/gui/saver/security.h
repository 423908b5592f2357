#pragma once

#include "shell/errorlog.h"
#include "saver/saverlogic.h"
#include "ui/windowregistry.h"

#include <QDateTime>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWindow;

namespace kz {

class Program;
struct SettingKey;

// One window, two uses. Flash cards: one question of the bank at a time as
// plain text, in a shuffled order, with its answers on request. Screen saver
// (the program's saver mode): a black full-screen canvas cycling through the
// bank, ended by a key or a mouse move.
class Security : public QWidget, public KzWindow {
    Q_OBJECT
public:
    Security(Program &program, WindowRegistry &windows, QWidget *parent = nullptr);

    void loadStep() override;
    void unloadStep() override;

    QFrame *Frame1;
    QLabel *lblQuestnum;
    QLabel *lblQuestion;
    std::array<QLabel *, kAnswerPositions + 1> lblAnswer{};  // 1..6
    QLabel *Picture1;
    QLabel *Label1;
    QLabel *lblTestinfo;
    QLabel *Image1;
    QTimer *FadeTimer;
    QTimer *scrolllogo;
    QPlainTextEdit *Text1;
    QPushButton *cmd_main;
    QPushButton *cmd_next;
    QPushButton *Command3;
    QLabel *Label2;
    std::array<QFrame *, 5> Line{};  // 1..4

    // Flash cards.
    void cmd_main_Click();
    void Command3_Click();
    // The card text as the text box holds it (lines end in CR LF).
    QString cardText() const { return m_text; }
    bool showingQuestion() const { return m_showingQuestion; }
    int position() const { return m_position; }
    const CardOrder &order() const { return m_order; }
    // The record of the card on screen, and the cards dealt (slots 1..deckSize of the order).
    int cardRecord() const { return m_cardRecord; }
    int deckSize() const { return m_deckSize; }
    // Deals another deck and shows its first question.
    void useDeck(const CardOrder &order, int size);

    // Screen saver. The cycle follows the program's clock: each poll runs one
    // cycle step for every whole second since the last step.
    void fadeTimerPoll();
    void fadeTimerTick();
    void scrollLogoTick();
    // The exit test for a move over the canvas, position in pixels.
    void canvasMouseMove(QPointF pos);
    void saverExit();
    const SaverCycle &cycle() const { return m_cycle; }
    int displayClass() const { return m_displayClass; }
    QSize canvasSize() const { return m_canvas; }
    bool cursorHidden() const { return m_cursorHidden; }
    bool embedded() const { return m_host != nullptr; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool saverMode() const;
    void buildFlashCards();
    void buildCanvas();
    void activateStep();
    void showCardQuestion();
    void setCardText(const QString &text);
    void startSaver();
    bool embedIntoHostWindow();
    std::optional<qint16> readSaverSetting(const SettingKey &key);
    void putUpQuestion();
    void placeAnswers();
    void fadeIn();
    void showAnswers();
    void highlightCorrect();
    void fadeOut();
    void layoutSaver();
    void keepInFront();
    void hideCursor();
    void showCursor();
    const QuestionRecord &currentRecord() const;

    Program &m_program;
    WindowRegistry &m_windows;
    WindowErrorLog m_log;

    CardOrder m_order = bankOrder();
    int m_position = 1;
    int m_deckSize = 0;
    int m_cardRecord = 1;
    bool m_showingQuestion = false;
    QString m_text;

    SaverCycle m_cycle;
    int m_displayClass = 0;
    QSize m_canvas;
    QDateTime m_lastTick;
    MouseExitTest m_exitTest;
    long m_logoLeft = 0;  // in 1/1440 inch, so the slow scroll keeps its fractions of a pixel
    bool m_cursorHidden = false;
    bool m_exiting = false;
    QWindow *m_host = nullptr;
};

}  // namespace kz
