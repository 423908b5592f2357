#pragma once

// What the tests of drag-and-drop exercises do again and again: solve a board
// as the definition says, put one item wrong, and check where an exercise
// file puts an item.

#include "pellant/board.h"

#include <QTest>
#include <algorithm>

namespace kz::test {

// Puts every item where the definition says it belongs.
inline void solve(dnd::Board &b)
{
    const dnd::Exercise &ex = b.exercise();
    if (ex.kind == dnd::Kind::Match) {
        for (int i = 0; i < ex.items.size(); ++i)
            b.place(i, ex.items.at(i).answer);
        return;
    }
    for (int k = 1; k <= ex.items.size(); ++k) {
        for (int i = 0; i < ex.items.size(); ++i) {
            if (ex.items.at(i).answer == k)
                b.place(i, 1);
        }
    }
}

// One item of a solved board in a wrong place: on the next target, or (order)
// one step too late.
inline bool spoil(dnd::Board &b)
{
    const int item = b.itemsIn(1).first();
    if (b.exercise().kind == dnd::Kind::Order)
        return b.shift(item, 1);
    return b.place(item, b.binCount() > 2 ? 2 : 0);
}

// Checks that the exercise in `file` puts `item` where `where` says: on the
// target of that name, at that step of an order, or ("-") nowhere, as a distractor.
inline void checkItemPlace(const QString &file, const QString &code, const QString &item, const QString &where)
{
    const dnd::Loaded l = dnd::loadExercise(file, code);
    QVERIFY2(l.exercise, qPrintable(l.error));
    const dnd::Exercise &ex = *l.exercise;
    const auto it = std::find_if(ex.items.begin(), ex.items.end(), [&](const dnd::Item &i) { return i.text == item; });
    QVERIFY2(it != ex.items.end(), qPrintable(item));
    if (where == QLatin1String("-"))
        QCOMPARE(it->answer, 0);
    else if (ex.kind == dnd::Kind::Order)
        QCOMPARE(it->answer, where.toInt());
    else
        QCOMPARE(ex.bins.value(it->answer), where);
}

}  // namespace kz::test
