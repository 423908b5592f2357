#pragma once

#include "study/studyrecord.h"
#include "study/studysession.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace kz {

class Program;
class Security;

// What the flash cards gain with the study record: a choice of deck (all
// cards, one category, the questions missed last time, the questions due
// now) and self-rating once the answer shows, keys 1 to 4 for again, hard,
// good and easy. A rating goes to the study record and brings the next card.
class FlashCardStudy : public QObject {
    Q_OBJECT
public:
    FlashCardStudy(Program &program, Security &cards);

    struct Choice {
        study::Deck deck = study::Deck::All;
        int category = 0;
        QString caption;
        int count = 0;
    };
    const QList<Choice> &choices() const { return m_choices; }
    int currentChoice() const { return m_current; }
    // Deals the deck of choice `index`; an empty deck is refused with a message.
    bool chooseDeck(int index);
    // 1 again, 2 hard, 3 good, 4 easy; only while the answer shows.
    void rate(int rating);

    QLabel *lblDeck;
    QComboBox *cboDeck;
    std::array<QPushButton *, 5> cmdRate{};  // 1..4

private:
    void buildChoices();
    void fillCombo();
    void cardChanged();
    QList<int> deal(const Choice &c);

    Program &m_program;
    Security &m_cards;
    study::BankKey m_key;
    QList<Choice> m_choices;
    int m_current = 0;
    QDateTime m_shownAt;
};

// Adds the deck choice and the ratings when the program keeps a study record.
void attachFlashCardStudy(Program &program, Security &cards);

}  // namespace kz
