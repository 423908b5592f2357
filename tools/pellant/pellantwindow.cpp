#include "pellantwindow.h"

#include "taskstart.h"
#include "taskstart/starterror.h"
#include "taskstart/taskheading.h"

#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kz::dnd {

namespace {
// Items look like cards, so they read as things to pick up.
const char *const kCardStyle =
    "QListView { background: #ffffff; border: 1px solid #9aa7b4; }"
    "QListView::item { border: 1px solid #7f9db9; border-radius: 3px; background: #eef3f9;"
    "  color: #102030; padding: 3px 8px; margin: 2px; }"
    "QListView::item:selected { background: #316ac5; color: #ffffff; border-color: #1d4f9c; }";
// What the card style takes from each side of an item: margin, border, padding.
constexpr int kCardSide = 2 + 1 + 8;
constexpr int kCardTopBottom = 2 + 1 + 3;

// Sizes a card to the list's width with its text wrapped inside the card's
// padding, so a long step takes two lines instead of being cut short.
class WrappingDelegate : public QStyledItemDelegate {
public:
    explicit WrappingDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int cardWidth = qMax(80, m_view->viewport()->width() - 4);
        const QRect text = option.fontMetrics.boundingRect(QRect(0, 0, cardWidth - 2 * kCardSide, 100000),
                                                           Qt::TextWordWrap, index.data().toString());
        return {cardWidth, text.height() + 2 * kCardTopBottom};
    }

private:
    QListView *m_view;
};
}  // namespace

BinView::BinView(BinModel *model, QWidget *parent) : QListView(parent), m_model(model)
{
    setModel(model);
    setObjectName(QStringLiteral("bin_%1").arg(model->bin()));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setStyleSheet(QString::fromLatin1(kCardStyle));
}

int BinView::currentItem() const
{
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().data(BinModel::ItemRole).toInt();
}

void BinView::startDrag(Qt::DropActions)
{
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    if (sel.isEmpty())
        return;
    QMimeData *data = m_model->mimeData(sel);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect r = visualRect(sel.first());
    drag->setPixmap(viewport()->grab(r));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - r.topLeft());
    // The drop moved the item on the board already; the source removes nothing.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

int BinView::dropRow(const QPoint &pos) const
{
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return -1;
    const QRect r = visualRect(at);
    const bool after = flow() == QListView::LeftToRight ? pos.x() > r.center().x() : pos.y() > r.center().y();
    return at.row() + (after ? 1 : 0);
}

void BinView::dropEvent(QDropEvent *event)
{
    const int row = dropRow(event->position().toPoint());
    if (m_model->dropMimeData(event->mimeData(), Qt::MoveAction, row, 0, {})) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void BinView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        emit placeRequested(-1);
        return;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && mods == Qt::NoModifier) {
        const int bin = key - Qt::Key_0;
        if (bin < m_model->board()->binCount())
            emit placeRequested(bin);
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::ControlModifier) {
        emit shiftRequested(key == Qt::Key_Up ? -1 : 1);
        return;
    }
    QListView::keyPressEvent(event);
}

PellantWindow::PellantWindow(Start start, quint32 seed, QWidget *parent)
    : QWidget(parent), m_start(std::move(start))
{
    setObjectName(QStringLiteral("PellantWindow"));
    if (m_start.exercise)
        buildExercise(seed);
    else
        buildError();
}

void PellantWindow::buildError()
{
    taskstart::buildStartError(this, QStringLiteral("Drag and Drop Exercise"), m_start.error);
}

BinView *PellantWindow::addView(int bin, bool flowing)
{
    auto *view = new BinView(new BinModel(m_board, bin, this));
    view->setAccessibleName(m_board->exercise().bins.at(bin));
    if (flowing) {
        view->setFlow(QListView::LeftToRight);
        view->setWrapping(true);
        view->setResizeMode(QListView::Adjust);
        view->setMinimumHeight(38);
    } else {
        // Long steps wrap inside the list instead of running off to the side.
        view->setWordWrap(true);
        view->setResizeMode(QListView::Adjust);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setItemDelegate(new WrappingDelegate(view));
        view->setMinimumHeight(120);
    }
    view->setSpacing(1);
    m_views.append(view);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, view] { viewSelectionChanged(view); });
    connect(view, &BinView::placeRequested, this, [this](int bin) {
        placeSelected(bin < 0 ? m_target->currentData().toInt() : bin);
    });
    connect(view, &BinView::shiftRequested, this, &PellantWindow::shiftSelected);
    return view;
}

void PellantWindow::buildExercise(quint32 seed)
{
    const Exercise &ex = *m_start.exercise;
    m_board = new Board(ex, seed, this);
    setWindowTitle(ex.title + QStringLiteral(" - Drag and Drop Exercise"));

    auto *root = new QVBoxLayout(this);
    taskstart::addTaskHeading(root, ex.title, QStringLiteral("exerciseTitle"), ex.instructions);

    // The digit of each bin is its keyboard shortcut; the caption says so.
    auto keyCaption = [](int bin, const QString &name) { return QStringLiteral("%1  (key %2)").arg(name).arg(bin); };

    if (ex.kind == Kind::Match) {
        auto *pool = new QGroupBox(keyCaption(0, ex.bins.at(0)));
        pool->setObjectName(QStringLiteral("box_0"));
        auto *pl = new QVBoxLayout(pool);
        // Room for three rows of cards, so every item shows at the start.
        BinView *poolView = addView(0, true);
        poolView->setMinimumHeight(3 * poolView->fontMetrics().height() + 60);
        pl->addWidget(poolView);
        root->addWidget(pool, 3);

        auto *targets = new QGroupBox(QStringLiteral("Targets"));
        auto *grid = new QGridLayout(targets);
        grid->setColumnStretch(1, 1);
        for (int b = 1; b < ex.bins.size(); ++b) {
            auto *caption = new QLabel(QStringLiteral("<b>%1</b><br><span style=\"color:#606060\">key %2</span>")
                                           .arg(ex.bins.at(b).toHtmlEscaped())
                                           .arg(b));
            caption->setObjectName(QStringLiteral("caption_%1").arg(b));
            caption->setMinimumWidth(170);
            caption->setWordWrap(true);
            BinView *view = addView(b, true);
            grid->addWidget(caption, b - 1, 0);
            grid->addWidget(view, b - 1, 1);
            grid->setRowStretch(b - 1, 1);
        }
        root->addWidget(targets, 5);
    } else {
        auto *row = new QHBoxLayout;
        for (int b = 0; b < 2; ++b) {
            auto *box = new QGroupBox(keyCaption(b, ex.bins.at(b)));
            box->setObjectName(QStringLiteral("box_%1").arg(b));
            auto *bl = new QVBoxLayout(box);
            bl->addWidget(addView(b, false));
            row->addWidget(box, 1);
        }
        root->addLayout(row, 1);
    }

    auto *controls = new QHBoxLayout;
    auto *moveLabel = new QLabel(QStringLiteral("&Move to:"));
    m_target = new QComboBox;
    m_target->setObjectName(QStringLiteral("moveTarget"));
    for (int b = 0; b < ex.bins.size(); ++b)
        m_target->addItem(QStringLiteral("%1 - %2").arg(b).arg(ex.bins.at(b)), b);
    m_target->setCurrentIndex(1);
    moveLabel->setBuddy(m_target);
    m_place = new QPushButton(QStringLiteral("&Place"));
    m_place->setObjectName(QStringLiteral("placeButton"));
    connect(m_place, &QPushButton::clicked, this, [this] { placeSelected(m_target->currentData().toInt()); });
    controls->addWidget(moveLabel);
    controls->addWidget(m_target, 1);
    controls->addWidget(m_place);
    if (ex.kind == Kind::Order) {
        m_up = new QPushButton(QStringLiteral("Move &up"));
        m_up->setObjectName(QStringLiteral("upButton"));
        m_down = new QPushButton(QStringLiteral("Move d&own"));
        m_down->setObjectName(QStringLiteral("downButton"));
        connect(m_up, &QPushButton::clicked, this, [this] { shiftSelected(-1); });
        connect(m_down, &QPushButton::clicked, this, [this] { shiftSelected(1); });
        controls->addWidget(m_up);
        controls->addWidget(m_down);
    }
    root->addLayout(controls);

    auto *hint = new QLabel(ex.kind == Kind::Match
        ? QStringLiteral("Drag each item to its place. Keyboard: select an item with the arrow keys, choose where it goes in "
                         "\"Move to\" and press Enter or Place, or press the key shown beside a target.")
        : QStringLiteral("Drag the steps into \"Your order\". Keyboard: select a step, press Enter or Place to move it "
                         "to the list chosen in \"Move to\", and Ctrl+Up / Ctrl+Down or the Move buttons to change its place."));
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    // Quieter than the instructions, in the desktop's own colours (a fixed
    // grey would vanish on a dark theme).
    hint->setForegroundRole(QPalette::PlaceholderText);
    root->addWidget(hint);

    auto *bottom = new QHBoxLayout;
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);  // it names files and folders of the user's choosing
    m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_status->setWordWrap(true);
    auto *reset = new QPushButton(QStringLiteral("&Reset"));
    reset->setObjectName(QStringLiteral("resetButton"));
    auto *doneButton = new QPushButton(QStringLiteral("&Done"));
    doneButton->setObjectName(QStringLiteral("doneButton"));
    connect(reset, &QPushButton::clicked, this, [this] {
        m_status->clear();
        m_selected = -1;
        m_board->reset();
        selectItem(m_board->itemsIn(0).first());
    });
    connect(doneButton, &QPushButton::clicked, this, &PellantWindow::done);
    bottom->addWidget(m_status, 1);
    bottom->addWidget(reset);
    bottom->addWidget(doneButton);
    root->addLayout(bottom);

    connect(m_board, &Board::changed, this, &PellantWindow::restoreSelection);
    // The first item is ready for the keyboard from the start.
    selectItem(m_board->itemsIn(0).first());
    resize(ex.kind == Kind::Match ? QSize(860, 640) : QSize(940, 520));
    m_views.first()->setFocus();
}

void PellantWindow::viewSelectionChanged(BinView *view)
{
    if (m_syncing)
        return;
    const int item = view->currentItem();
    if (item >= 0) {
        m_selected = item;
        // One item is selected at a time, whichever list it lies in.
        m_syncing = true;
        for (BinView *other : std::as_const(m_views)) {
            if (other != view)
                other->selectionModel()->clearSelection();
        }
        m_syncing = false;
    } else if (m_selected >= 0 && m_board->binOf(m_selected) == view->binModel()->bin()) {
        m_selected = -1;
    }
    m_status->clear();
    updateButtons();
}

void PellantWindow::selectItem(int item)
{
    m_selected = item;
    restoreSelection();
}

void PellantWindow::placeSelected(int bin)
{
    if (m_selected < 0) {
        m_status->setText(QStringLiteral("Select an item first."));
        return;
    }
    const int from = m_board->binOf(m_selected);
    // Already there: the keyboard never reorders by accident; Move up and down do that.
    if (from == bin)
        return;
    const int row = int(m_board->itemsIn(from).indexOf(m_selected));
    if (!m_board->place(m_selected, bin))
        return;
    // The next item of the same list is ready to be placed with the next key press.
    const QList<int> &left = m_board->itemsIn(from);
    if (!left.isEmpty()) {
        m_selected = left.at(qMin<qsizetype>(row, left.size() - 1));
        restoreSelection();
        m_views.at(from)->setFocus();
    } else {
        // The list is empty now: the keyboard follows the item.
        restoreSelection();
        m_views.at(bin)->setFocus();
    }
}

void PellantWindow::shiftSelected(int delta)
{
    if (m_selected >= 0)
        m_board->shift(m_selected, delta);
}

void PellantWindow::restoreSelection()
{
    m_syncing = true;
    for (BinView *v : std::as_const(m_views))
        v->selectionModel()->clearSelection();
    if (m_selected >= 0) {
        const int bin = m_board->binOf(m_selected);
        BinView *v = m_views.at(bin);
        const QModelIndex index = v->model()->index(int(m_board->itemsIn(bin).indexOf(m_selected)), 0);
        v->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        v->scrollTo(index);
    }
    m_syncing = false;
    updateButtons();
}

void PellantWindow::updateButtons()
{
    if (!m_board)
        return;
    m_place->setEnabled(m_selected >= 0);
    if (m_up) {
        const int bin = m_selected >= 0 ? m_board->binOf(m_selected) : -1;
        const qsizetype index = bin >= 0 ? m_board->itemsIn(bin).indexOf(m_selected) : -1;
        m_up->setEnabled(index > 0);
        m_down->setEnabled(index >= 0 && index < m_board->itemsIn(bin).size() - 1);
    }
}

void PellantWindow::done()
{
    const bool success = m_board->isSolved();
    QStringList misplaced;
    for (int item : m_board->misplacedItems())
        misplaced << m_board->text(item);
    QString refused;
    if (!taskstart::writeResult(m_start.programFolder, m_start.resultFileName, success, &refused, misplaced)) {
        m_status->setText(QStringLiteral("The answer could not be saved in %1.")
                              .arg(QDir::toNativeSeparators(taskstart::resultPath(m_start.programFolder, m_start.resultFileName)))
                          + (refused.isEmpty() ? QString() : QLatin1Char(' ') + refused));
        return;
    }
    emit finished(success);
    close();
}

}  // namespace kz::dnd
