#pragma once

#include "exercise.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QStringList>

// The state of one exercise on the screen: which item lies in which bin, in
// what order. Every move, by mouse or keyboard, goes through the Board, so the
// grading and the tests need no window.

namespace kz::dnd {

class Board : public QObject {
    Q_OBJECT
public:
    // The items start in bin 0, shuffled by `seed` so the list gives nothing away.
    Board(Exercise exercise, quint32 seed, QObject *parent = nullptr);

    const Exercise &exercise() const { return m_exercise; }
    int binCount() const { return int(m_bins.size()); }
    const QList<int> &itemsIn(int bin) const { return m_bins.at(bin); }
    int binOf(int item) const;
    QString text(int item) const { return m_exercise.items.at(item).text; }
    // Identifies this board in drag data, so drops from elsewhere are refused.
    QByteArray token() const { return m_token; }

    // Puts item into bin before `position` (-1 or past the end: at the end).
    // Returns false, changing nothing, when the move is not possible.
    bool place(int item, int bin, int position = -1);
    // Moves item one place up (-1) or down (+1) within its bin.
    bool shift(int item, int delta);
    // Back to the starting layout.
    void reset();

    bool isSolved() const;
    // The items that keep the board from being solved, in item order: match,
    // every item outside the bin it belongs in (a distractor placed on a
    // target, a target's item left over); order, every step missing from the
    // order list or not in its place, and every distractor put in the list.
    // Empty exactly when the board is solved.
    QList<int> misplacedItems() const;

signals:
    void aboutToChange();
    void changed();

private:
    Exercise m_exercise;
    QList<QList<int>> m_bins;
    QList<int> m_start;
    QByteArray m_token;
};

// One bin of a board as a list model, with drag data of its own type.
class BinModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int ItemRole = Qt::UserRole + 1;  // the item's number on the board

    BinModel(Board *board, int bin, QObject *parent = nullptr);

    int bin() const { return m_bin; }
    Board *board() const { return m_board; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    static QString mimeType();
    // The item a drag carries, or -1 when the data is not from `board`.
    static int itemFromMime(const QMimeData *data, const Board &board);

private:
    Board *m_board;
    int m_bin;
};

// How the engine starts us: the result file's name and whether the task code
// carries a ".dnd" ending.
struct Flavour {
    QString programName;
    QString resultFileName;
    bool stripDndSuffix = false;
};
Flavour pellantFlavour();
Flavour tavo5Flavour();

struct Start {
    QString programFolder;
    QString resultFileName;
    QString code;
    std::optional<Exercise> exercise;
    QString error;  // the message to show instead of an exercise
};

// Finds and reads the exercise the arguments name. When that fails the result
// file gets "Failure" at once and `error` says why, for the window to show.
Start startExercise(const Flavour &flavour, const QString &programFolder, const QStringList &arguments);

}  // namespace kz::dnd
