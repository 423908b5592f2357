/*
 * Adds a deck choice and self-rating to the flash-card window. A helper object owned by the
 * Security window puts a deck combo box and four rating buttons, with keys 1 to 4, onto that
 * window. Choosing a deck recounts every deck from the study record, deals the chosen cards into
 * the window's card order and hands that order to the window. Rating a shown answer records the
 * rating with the seconds since the question appeared, then advances the card. cardChanged runs
 * after each advance and shows the rating buttons only while an answer is on screen.
 */
#include "flashstudy.h"

#include "saver/security.h"
#include "shell/conversions.h"
#include "shell/program.h"
#include "shell/settingsstore.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace kz {

// Parenting to the cards window deletes this helper with it. m_key is fixed here from the name
// typed in setup, or from the stored student name when none was typed, and is used for every count
// and rating.
FlashCardStudy::FlashCardStudy(Program &program, Security &cards) : QObject(&cards), m_program(program), m_cards(cards)
{
    setObjectName(QStringLiteral("flash_card_study"));
    study::StudySession &s = *program.study_session;
    const QString typed = s.typedStudent.isEmpty() ? readSetting(*program.seams.settings, keys::studentname) : s.typedStudent;
    m_key = study::bankKeyFor(program, typed);

    const QFont font(QStringLiteral("Arial"), 10, QFont::Bold);
    lblDeck = new QLabel(QStringLiteral("&Deck:"), &cards);
    lblDeck->setObjectName(QStringLiteral("lblDeck"));
    lblDeck->setFont(font);
    lblDeck->setGeometry(318, 8, 50, 22);
    lblDeck->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette white = lblDeck->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblDeck->setPalette(white);
    cboDeck = new QComboBox(&cards);
    cboDeck->setObjectName(QStringLiteral("cboDeck"));
    cboDeck->setAccessibleName(QStringLiteral("Deck"));
    cboDeck->setGeometry(372, 6, 213, 24);
    lblDeck->setBuddy(cboDeck);

    // captions[0] is unused, so the buttons and cmdRate are indexed 1 to 4 by rating. x = 208 + (g
    // - 1) * 66 places the 64-wide buttons 2 pixels apart; for example, g = 4 sits at x = 406.
    const char *captions[] = {"", "1 Again", "2 Hard", "3 Good", "4 Easy"};
    for (int g = 1; g <= 4; ++g) {
        auto *b = new QPushButton(QString::fromLatin1(captions[g]), &cards);
        b->setObjectName(QStringLiteral("cmdRate_%1").arg(g));
        b->setGeometry(208 + (g - 1) * 66, 416, 64, 33);
        b->setToolTip(QStringLiteral("Key %1: rate how well you knew the answer").arg(g));
        // With TabFocus, a mouse click does not give the button keyboard focus.
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, [this, g] { rate(g); });
        cmdRate[size_t(g)] = b;
        // Both the main-row digit and the keypad digit rate; for example, Key_1 + 2 is key 3,
        // Good. rate itself ignores the key while the question shows.
        for (const QKeySequence &key : {QKeySequence(Qt::Key_1 + g - 1), QKeySequence(Qt::KeypadModifier | (Qt::Key_1 + g - 1))}) {
            auto *shortcut = new QShortcut(key, &cards);
            connect(shortcut, &QShortcut::activated, this, [this, g] { rate(g); });
        }
    }
    buildChoices();
    fillCombo();
    connect(cboDeck, &QComboBox::activated, this, [this](int index) { chooseDeck(index); });
    // Security's own handler has run by then: the card on screen is the new one.
    connect(cards.cmd_main, &QPushButton::clicked, this, &FlashCardStudy::cardChanged);
    // Called once so the rating buttons start hidden or shown to match the first card.
    cardChanged();
}

void FlashCardStudy::buildChoices()
{
    Program &p = m_program;
    // Counts are taken at the clock's current time, so the Due now count changes as time passes.
    // chooseDeck calls this again before each deal.
    study::StudyRecord *record = p.study_session->record(p, &m_cards);
    const QDateTime now = p.seams.clock->now();
    m_choices.clear();
    auto add = [&](study::Deck deck, int category, const QString &caption) {
        const int count = int(study::deckRecords(p, record, m_key, deck, category, now).size());
        m_choices.append({deck, category, caption, count});
    };
    add(study::Deck::All, 0, QStringLiteral("All cards"));
    add(study::Deck::Missed, 0, QStringLiteral("Missed last time"));
    add(study::Deck::Due, 0, QStringLiteral("Due now"));
    // Category decks are numbered from 1 up to the bank's category count, capped at
    // kMaxCategories.
    for (int c = 1; c <= p.cats.cat_count && c <= kMaxCategories; ++c)
        add(study::Deck::Category, c, vbTrim(p.cats.cat_names[c]));
}

void FlashCardStudy::fillCombo()
{
    // Signals are blocked so rebuilding the list fires none of the combo's handlers. The selection
    // is then put back at m_current.
    const QSignalBlocker block(cboDeck);
    cboDeck->clear();
    for (const Choice &c : m_choices)
        cboDeck->addItem(QStringLiteral("%1 (%2)").arg(c.caption).arg(c.count));
    cboDeck->setCurrentIndex(m_current);
}

QList<int> FlashCardStudy::deal(const Choice &c)
{
    Program &p = m_program;
    QList<int> cards = study::deckRecords(p, p.study_session->record(p, &m_cards), m_key, c.deck, c.category, p.seams.clock->now());
    if (c.deck == study::Deck::Due)
        return cards;  // most overdue first
    // The cards' own shuffle: slot i swaps with slot Int(n * r) + 1.
    const int n = int(cards.size());
    // Each slot i swaps with a random slot j. qBound keeps j within 0 to n-1 even when the random
    // value reaches 1.0; for example, n = 5 and r = 0.99 give j = 4.
    for (int i = 0; i < n; ++i) {
        const int j = qBound(0, int(n * p.seams.random->next()), n - 1);
        cards.swapItemsAt(i, j);
    }
    return cards;
}

bool FlashCardStudy::chooseDeck(int index)
{
    if (index < 0 || index >= m_choices.size())
        return false;
    buildChoices();
    const QList<int> cards = deal(m_choices[index]);
    // On an empty deck m_current is unchanged, so fillCombo puts the combo back on the previous
    // deck with refreshed counts.
    if (cards.isEmpty()) {
        fillCombo();
        m_program.seams.dialogs->messageBox(&m_cards, QStringLiteral("There are no cards in this deck."), Dialogs::OkOnly,
                                            QStringLiteral("Flash Cards"));
        return false;
    }
    m_current = index;
    fillCombo();
    // The order starts from the bank order, and its 1-based slots are overwritten with the dealt
    // records. For example, dealt [7, 2, 9] fills slots 1 to 3 and tells the window 3 cards. At
    // most kMaxQuestions cards are used.
    CardOrder order = bankOrder();
    for (int i = 0; i < cards.size() && i < kMaxQuestions; ++i)
        order[size_t(i + 1)] = qint16(cards[i]);
    m_cards.useDeck(order, int(qMin<qsizetype>(cards.size(), kMaxQuestions)));
    cardChanged();
    return true;
}

void FlashCardStudy::rate(int rating)
{
    // Ratings outside 1 to 4 are ignored, as are ratings while the question side shows or while
    // the window is hidden.
    if (rating < 1 || rating > 4 || m_cards.showingQuestion() || !m_cards.isVisible())
        return;
    Program &p = m_program;
    // Seconds run from when the question appeared, stamped in cardChanged, to now; for example,
    // 2500 ms gives 2.5. A clock that went backwards gives 0, and so does a missing stamp.
    const double seconds = m_shownAt.isValid() ? qMax<qint64>(0, m_shownAt.msecsTo(p.seams.clock->now())) / 1000.0 : 0;
    study::cardRated(p, &m_cards, m_key, m_cards.cardRecord(), study::Rating(rating), seconds);
    // The last card closes the window, and this object with it.
    QPointer<FlashCardStudy> alive(this);
    m_cards.cmd_main_Click();
    if (alive)
        cardChanged();
}

void FlashCardStudy::cardChanged()
{
    // The time is stamped each time cardChanged runs while the question shows, so the latest stamp
    // marks when this card's question appeared.
    const bool answerShows = !m_cards.showingQuestion();
    for (int g = 1; g <= 4; ++g)
        cmdRate[size_t(g)]->setVisible(answerShows);
    if (!answerShows)
        m_shownAt = m_program.seams.clock->now();
}

void attachFlashCardStudy(Program &program, Security &cards)
{
    // A second call finds the existing direct child and adds nothing. Without a study session
    // nothing is added at all.
    if (program.study_session && !cards.findChild<FlashCardStudy *>(QString(), Qt::FindDirectChildrenOnly))
        new FlashCardStudy(program, cards);
}

}  // namespace kz
