#include "board.h"

#include "taskstart.h"

#include <QDir>
#include <QMimeData>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>

namespace kz::dnd {

Board::Board(Exercise exercise, quint32 seed, QObject *parent)
    : QObject(parent), m_exercise(std::move(exercise)),
      m_token(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    for (int i = 0; i < m_exercise.items.size(); ++i)
        m_start << i;
    QRandomGenerator random(seed);
    for (qsizetype i = m_start.size() - 1; i > 0; --i)
        m_start.swapItemsAt(i, random.bounded(int(i) + 1));
    // Steps that happen to start in the right order would give the answer away.
    if (m_exercise.kind == Kind::Order) {
        QList<int> steps;
        for (int i : std::as_const(m_start)) {
            if (m_exercise.items.at(i).answer > 0)
                steps << m_exercise.items.at(i).answer;
        }
        if (std::is_sorted(steps.begin(), steps.end())) {
            // Swapping the first two steps breaks the order; distractors stay where they are.
            QList<qsizetype> at;
            for (qsizetype i = 0; i < m_start.size() && at.size() < 2; ++i) {
                if (m_exercise.items.at(m_start.at(i)).answer > 0)
                    at << i;
            }
            if (at.size() == 2)
                m_start.swapItemsAt(at.at(0), at.at(1));
        }
    }
    m_bins.resize(m_exercise.bins.size());
    m_bins[0] = m_start;
}

int Board::binOf(int item) const
{
    for (int b = 0; b < m_bins.size(); ++b) {
        if (m_bins.at(b).contains(item))
            return b;
    }
    return -1;
}

bool Board::place(int item, int bin, int position)
{
    if (item < 0 || item >= m_exercise.items.size() || bin < 0 || bin >= m_bins.size())
        return false;
    const int from = binOf(item);
    const int fromIndex = int(m_bins.at(from).indexOf(item));
    if (position < 0 || position > m_bins.at(bin).size())
        position = int(m_bins.at(bin).size());
    // Taking the item out first shifts the later places of its own bin by one.
    if (from == bin && position > fromIndex)
        --position;
    if (from == bin && position == fromIndex)
        return true;
    emit aboutToChange();
    m_bins[from].removeAt(fromIndex);
    m_bins[bin].insert(qMin<qsizetype>(position, m_bins.at(bin).size()), item);
    emit changed();
    return true;
}

bool Board::shift(int item, int delta)
{
    const int bin = binOf(item);
    if (bin < 0)
        return false;
    const int index = int(m_bins.at(bin).indexOf(item));
    const int to = index + delta;
    if (to < 0 || to >= m_bins.at(bin).size())
        return false;
    emit aboutToChange();
    m_bins[bin].move(index, to);
    emit changed();
    return true;
}

void Board::reset()
{
    emit aboutToChange();
    for (QList<int> &b : m_bins)
        b.clear();
    m_bins[0] = m_start;
    emit changed();
}

bool Board::isSolved() const
{
    if (m_exercise.kind == Kind::Match) {
        for (int i = 0; i < m_exercise.items.size(); ++i) {
            if (binOf(i) != m_exercise.items.at(i).answer)
                return false;
        }
        return true;
    }
    // Every step in the order list, in its place, and no distractor among them.
    const QList<int> &placed = m_bins.at(1);
    int steps = 0;
    for (const Item &i : m_exercise.items)
        steps += i.answer > 0 ? 1 : 0;
    if (placed.size() != steps)
        return false;
    for (int k = 0; k < placed.size(); ++k) {
        if (m_exercise.items.at(placed.at(k)).answer != k + 1)
            return false;
    }
    return true;
}

QList<int> Board::misplacedItems() const
{
    QList<int> out;
    const QList<int> &placed = m_bins.at(m_exercise.kind == Kind::Order ? 1 : 0);
    for (int i = 0; i < m_exercise.items.size(); ++i) {
        const int answer = m_exercise.items.at(i).answer;
        bool wrong;
        if (m_exercise.kind == Kind::Match)
            wrong = binOf(i) != answer;
        else
            wrong = answer == 0 ? placed.contains(i) : placed.indexOf(i) != answer - 1;
        if (wrong)
            out << i;
    }
    return out;
}

BinModel::BinModel(Board *board, int bin, QObject *parent)
    : QAbstractListModel(parent), m_board(board), m_bin(bin)
{
    connect(board, &Board::aboutToChange, this, &BinModel::beginResetModel);
    connect(board, &Board::changed, this, &BinModel::endResetModel);
}

int BinModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_board->itemsIn(m_bin).size());
}

QVariant BinModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int item = m_board->itemsIn(m_bin).at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The order list numbers its steps, so the sequence reads at a glance.
        if (m_board->exercise().kind == Kind::Order && m_bin == 1)
            return QStringLiteral("%1.  %2").arg(index.row() + 1).arg(m_board->text(item));
        return m_board->text(item);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return m_board->text(item);
    case ItemRole:
        return item;
    default:
        return {};
    }
}

Qt::ItemFlags BinModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QString BinModel::mimeType()
{
    return QStringLiteral("application/x-kavex-dnd-item");
}

QStringList BinModel::mimeTypes() const
{
    return {mimeType()};
}

QMimeData *BinModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    auto *m = new QMimeData;
    const int item = indexes.first().data(ItemRole).toInt();
    m->setData(mimeType(), m_board->token() + '\n' + QByteArray::number(item));
    m->setText(m_board->text(item));
    return m;
}

int BinModel::itemFromMime(const QMimeData *data, const Board &board)
{
    if (!data || !data->hasFormat(mimeType()))
        return -1;
    const QList<QByteArray> parts = data->data(mimeType()).split('\n');
    if (parts.size() != 2 || parts.at(0) != board.token())
        return -1;
    bool ok = false;
    const int item = parts.at(1).toInt(&ok);
    return ok && item >= 0 && item < board.exercise().items.size() ? item : -1;
}

bool BinModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return itemFromMime(data, *m_board) >= 0;
}

bool BinModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                            const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    const int item = itemFromMime(data, *m_board);
    if (item < 0)
        return false;
    // A drop on an item puts the dragged one in its place.
    const int position = parent.isValid() ? parent.row() : row;
    return m_board->place(item, m_bin, position);
}

Flavour pellantFlavour()
{
    return {QStringLiteral("Pellant"), QStringLiteral("out.ini"), false};
}

Flavour tavo5Flavour()
{
    return {QStringLiteral("tavo5"), QStringLiteral("OUT.ini"), true};
}

Start startExercise(const Flavour &flavour, const QString &programFolder, const QStringList &arguments)
{
    Start s;
    s.programFolder = programFolder;
    s.resultFileName = flavour.resultFileName;
    QString code = taskstart::taskCodeFromArguments(arguments);
    if (flavour.stripDndSuffix && code.endsWith(QLatin1String(".dnd"), Qt::CaseInsensitive))
        code.chop(4);
    s.code = code;

    QString error;
    const taskstart::Located where =
        taskstart::locateDefinition(programFolder, QStringLiteral("dnd"), code, QStringLiteral("exercise"));
    if (where.error.isEmpty()) {
        Loaded loaded = loadExercise(where.path, code);
        if (loaded.exercise) {
            s.exercise = std::move(loaded.exercise);
            return s;
        }
        error = QStringLiteral("The exercise \"%1\" could not be read: %2.").arg(code, loaded.error);
    } else {
        error = where.error;
    }
    if (taskstart::writeResult(programFolder, flavour.resultFileName, false))
        s.error = error + QStringLiteral("\n\nThe answer has been recorded as Failure.");
    else
        s.error = error + QStringLiteral("\n\nThe answer could not be recorded in %1.")
                              .arg(QDir::toNativeSeparators(taskstart::resultPath(programFolder, flavour.resultFileName)));
    return s;
}

}  // namespace kz::dnd
