// The drag-and-drop exercise program: task codes, definition files, the board
// and its grading, drag and drop into real list views, the keyboard path and
// the result file, plus the content of the sample exercises.

#include "accesscheck.h"
#include "dndtools.h"
#include "doubles.h"
#include "pellant/board.h"
#include "pellant/pellantwindow.h"
#include "taskstart/taskstart.h"
#include "shell/inifile.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

using namespace kz;
using namespace kz::dnd;
using kz::test::checkItemPlace;
using kz::test::solve;
using kz::test::spoil;

namespace {
const QString kSamples = QStringLiteral(KZ_SOURCE_DIR "/data/install/dnd");

// A program folder of its own, with a dnd/ folder for definitions.
struct Folder {
    // The QTemporaryDir removes itself, with everything under it, when the Folder is destroyed, so
    // every test starts from an empty folder and leaves nothing behind.
    QTemporaryDir dir;
    // The program folder is a subfolder of the temporary one, so the temporary folder itself lies
    // outside the program folder, where a test can put files that must stay unreachable. This
    // works only because dir is declared, and so built, before path.
    QString path = dir.filePath(QStringLiteral("program"));

    // One mkpath call creates both the program folder and its dnd subfolder.
    Folder() { QDir().mkpath(path + QStringLiteral("/dnd")); }
    void add(const QString &code, const QByteArray &bytes) const
    {
        // The file is named exactly as the code is given, so a test can install a definition whose
        // name differs in case from the code it later asks for.
        QFile f(path + QStringLiteral("/dnd/") + code + QStringLiteral(".json"));
        // QVERIFY inside a helper marks the test failed and returns from add only; the calling
        // test goes on running but is already counted as failed.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void installSamples() const
    {
        // Only the .json files of the sample folder are copied, straight into dnd/, under their
        // own names.
        for (const QString &name : QDir(kSamples).entryList({QStringLiteral("*.json")}, QDir::Files))
            QVERIFY(QFile::copy(kSamples + QLatin1Char('/') + name, path + QStringLiteral("/dnd/") + name));
    }
    // The result value, or "<none>" when the file does not exist.
    QString result(const QString &fileName = QStringLiteral("out.ini")) const
    {
        // The file name is looked up as given, so tests pass "OUT.ini" or "OUT.INI" explicitly
        // when the flavour or an existing file uses another case.
        const QString file = path + QLatin1Char('/') + fileName;
        if (!QFileInfo::exists(file))
            return QStringLiteral("<none>");
        return iniValue(QStringLiteral("Answer"), QStringLiteral("result"), file);
    }
    // Lists plain files only, so the dnd subfolder never shows up and an untouched program folder
    // gives an empty list.
    QStringList files() const { return QDir(path).entryList(QDir::Files); }
};

// Turns a fixture text into the bytes Folder::add writes.
QByteArray json(const char *text)
{
    return QByteArray(text);
}

// Two targets holding three items, plus one distractor, makes four items on the board. Bin 0 is
// the list, and targets A and B are bins 1 and 2 in the tests that use it.
const char *const kMatch = R"({"kind":"match","title":"T","instructions":"I",
  "targets":[{"name":"A","items":["a1","a2"]},{"name":"B","items":["b1"]}],"distractors":["x"]})";
// Four steps and one distractor, five items in all; the order board uses bin 0 for the list and
// bin 1 for the answer.
const char *const kOrder = R"({"kind":"order","title":"T","instructions":"I",
  "steps":["s1","s2","s3","s4"],"distractors":["x"]})";

Exercise parse(const char *text)
{
    // The code "X" is passed only because exerciseFromJson wants one; no file is involved.
    const Loaded l = exerciseFromJson(QJsonDocument::fromJson(text).object(), QStringLiteral("X"));
    if (!l.exercise)
        qFatal("fixture does not load: %s", qPrintable(l.error));
    return *l.exercise;
}

// A linear search by displayed text. It returns -1 when no item has that text, and Board::place
// refuses -1, so a misspelt move in a data table fails its QVERIFY instead of moving some other
// item.
int itemNamed(const Board &b, const QString &text)
{
    for (int i = 0; i < b.exercise().items.size(); ++i) {
        if (b.text(i) == text)
            return i;
    }
    return -1;
}

// The texts of the items that keep the board from being solved, in item order.
QStringList misplacedTexts(const Board &b)
{
    QStringList texts;
    // Callers sort the result before comparing, so tables can list names alphabetically whatever
    // the item order is.
    for (int item : b.misplacedItems())
        texts << b.text(item);
    return texts;
}

std::unique_ptr<PellantWindow> openWindow(const Folder &folder, const QString &code, quint32 seed = 7)
{
    // The Start is handed to the window even when it failed, so the same call opens either the
    // exercise or the error window. The fixed seed makes the starting layout the same on every
    // run.
    auto w = std::make_unique<PellantWindow>(startExercise(pellantFlavour(), folder.path, {code}), seed);
    w->show();
    // A window that never gets exposed only logs a warning; the events the tests send reach the
    // widgets anyway.
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

// The drag events a real drop delivers to a list's viewport.
struct DropResult {
    // Whether the viewport accepted the drag-enter event, the one that decides if the drag may
    // hover there at all.
    bool enterAccepted = false;
    // Whether the drop event was accepted, which is what a real drag reports back as a completed
    // move.
    bool dropAccepted = false;
};
// Sends enter, move and drop to the viewport, in that order and synchronously, because list views
// take drag events on their viewport and a drop is only handled after an accepted enter and move.
// The default point lies near the top-left corner, over the first row if there is one.
DropResult dropOnto(QListView *target, const QMimeData *mime, QPoint pos = QPoint(5, 5))
{
    QWidget *vp = target->viewport();
    QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    // Unlike the enter and move events, QDropEvent takes its position as a QPointF.
    QDropEvent drop(QPointF(pos), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    // The move event's acceptance is not reported; tests look only at enter and drop.
    return {enter.isAccepted(), drop.isAccepted()};
}

// Builds the drag data the view itself would produce for an item. It relies on the view's rows
// following the board's itemsIn order for that bin, and the caller owns the returned QMimeData, as
// with every QAbstractItemModel::mimeData result.
std::unique_ptr<QMimeData> dragDataOf(PellantWindow &w, int item)
{
    const int bin = w.board()->binOf(item);
    BinView *v = w.view(bin);
    const QModelIndex index = v->model()->index(int(w.board()->itemsIn(bin).indexOf(item)), 0);
    return std::unique_ptr<QMimeData>(v->model()->mimeData({index}));
}
}  // namespace

class TestPellant : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the raw command-line arguments, the code they should yield and whether that
    // code is valid. Empty arguments are dropped and surrounding blanks trimmed, while two real
    // words are joined with a space and then refused.
    void taskCode_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringList{"50011Q17"} << "50011Q17" << true;
        QTest::newRow("two blanks kept as one empty argument") << QStringList{"", "50011Q17"} << "50011Q17" << true;
        QTest::newRow("one argument with blanks") << QStringList{"  50011Q1 "} << "50011Q1" << true;
        QTest::newRow("none") << QStringList{} << "" << false;
        QTest::newRow("two words") << QStringList{"50011Q1", "x"} << "50011Q1 x" << false;
        QTest::newRow("parent folder") << QStringList{"../50011Q1"} << "../50011Q1" << false;
        QTest::newRow("dot dot") << QStringList{".."} << ".." << false;
        QTest::newRow("slash") << QStringList{"dnd/50011Q1"} << "dnd/50011Q1" << false;
        QTest::newRow("backslash") << QStringList{"..\\..\\x"} << "..\\..\\x" << false;
        QTest::newRow("absolute") << QStringList{"/etc/passwd"} << "/etc/passwd" << false;
        QTest::newRow("drive") << QStringList{"C:x"} << "C:x" << false;
        QTest::newRow("extension") << QStringList{"50011Q1.json"} << "50011Q1.json" << false;
        QTest::newRow("wildcard") << QStringList{"5001*"} << "5001*" << false;
        // A trailing NUL character survives into the code and makes it invalid rather than being
        // cut off.
        QTest::newRow("nul") << QStringList{QStringLiteral("50011Q1") + QChar(0)} << QStringLiteral("50011Q1") + QChar(0) << false;
        // Sixty-four characters is the longest code accepted; the next row shows that one more is
        // refused.
        QTest::newRow("64 characters") << QStringList{QString(64, QLatin1Char('A'))} << QString(64, QLatin1Char('A')) << true;
        QTest::newRow("65 characters") << QStringList{QString(65, QLatin1Char('A'))} << QString(65, QLatin1Char('A')) << false;
        QTest::newRow("not ASCII") << QStringList{QStringLiteral("50011Q\u00e9")} << QStringLiteral("50011Q\u00e9") << false;
    }
    // The two steps are checked apart: extracting the code from the arguments never refuses
    // anything, and validity is judged only afterwards on the extracted text.
    void taskCode()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(taskstart::taskCodeFromArguments(args), code);
        QCOMPARE(taskstart::isValidTaskCode(code), valid);
    }

    void start_loadsTheNamedExerciseAndWritesNothing()
    {
        Folder f;
        f.installSamples();
        // The leading empty argument is skipped, as it is on the command line.
        const Start s = startExercise(pellantFlavour(), f.path, {QString(), QStringLiteral("50011Q4")});
        QVERIFY2(s.exercise, qPrintable(s.error));
        QCOMPARE(s.exercise->title, QStringLiteral("Router Boot Sequence"));
        QCOMPARE(s.exercise->kind, Kind::Order);
        QVERIFY(s.error.isEmpty());
        // A start that succeeds writes no result file; the answer is written only when the window
        // finishes.
        QCOMPARE(f.result(), QStringLiteral("<none>"));
    }

    void start_findsTheFileWhateverTheCase()
    {
        Folder f;
        // The definition is installed under a lower-case name while the code asked for is upper
        // case, so the lookup has to ignore case.
        f.add(QStringLiteral("50011q9"), json(kMatch));
        const Start s = startExercise(pellantFlavour(), f.path, {QStringLiteral("50011Q9")});
        QVERIFY2(s.exercise, qPrintable(s.error));
    }

    void start_refusesBadCodesAndRecordsFailure_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // Each message is only a fragment of the full error. The control-character row shows a
        // newline shown as "?", and the long row shows a 300-character code cut to its first 40
        // characters followed by "..." inside the quoted code.
        QTest::newRow("unknown") << "50011Q99" << "The exercise \"50011Q99\" is not installed";
        QTest::newRow("empty") << "" << "No exercise was named";
        QTest::newRow("parent folder") << "../secret" << "\"../secret\" is not a valid exercise code.";
        QTest::newRow("absolute path") << "/tmp/secret" << "\"/tmp/secret\" is not a valid exercise code.";
        QTest::newRow("backslashes") << "..\\secret" << "\"..\\secret\" is not a valid exercise code.";
        QTest::newRow("control character") << "a\nb" << "\"a?b\" is not a valid exercise code.";
        QTest::newRow("very long") << QString(300, QLatin1Char('z')) << QString(40, QLatin1Char('z')) + "...\" is not a valid";
    }
    void start_refusesBadCodesAndRecordsFailure()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        Folder f;
        f.installSamples();
        // A definition just outside the program folder must stay out of reach.
        QFile secret(f.dir.filePath(QStringLiteral("secret.json")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(kMatch);
        secret.close();
        // The samples are installed, so every refusal here comes from the code itself and not from
        // an empty dnd folder.
        const Start s = startExercise(pellantFlavour(), f.path, {code});
        QVERIFY(!s.exercise);
        QVERIFY2(s.error.contains(message), qPrintable(s.error));
        // Every refusal ends with the same sentence, and it must be true: out.ini holds Failure
        // and is the only file written into the program folder.
        QVERIFY(s.error.endsWith(QStringLiteral("The answer has been recorded as Failure.")));
        QCOMPARE(f.result(), QStringLiteral("Failure"));
        QCOMPARE(f.files(), QStringList{QStringLiteral("out.ini")});
    }

    void start_tavo5TakesTheDndEndingAndWritesUpperCaseOutIni()
    {
        Folder f;
        f.installSamples();
        // The tavo5 flavour strips the ".dnd" ending before lookup, reports the stripped code and
        // names its result file OUT.ini.
        const Start s = startExercise(tavo5Flavour(), f.path, {QString(), QStringLiteral("50011Q1.dnd")});
        QVERIFY2(s.exercise, qPrintable(s.error));
        QCOMPARE(s.code, QStringLiteral("50011Q1"));
        QCOMPARE(s.resultFileName, QStringLiteral("OUT.ini"));

        const Start bad = startExercise(tavo5Flavour(), f.path, {QStringLiteral("50011Q99.dnd")});
        QVERIFY(!bad.exercise);
        // A refused tavo5 start writes Failure into OUT.ini, and no lower-case out.ini appears
        // beside it.
        QCOMPARE(f.files(), QStringList{QStringLiteral("OUT.ini")});
        QCOMPARE(f.result(QStringLiteral("OUT.ini")), QStringLiteral("Failure"));
        // Pellant itself takes the code as it comes, so a ".dnd" ending is no code of its.
        const Start plain = startExercise(pellantFlavour(), f.path, {QStringLiteral("50011Q1.dnd")});
        QVERIFY(!plain.exercise);
    }

    void start_reusesAResultFileOfOtherCase()
    {
        Folder f;
        QFile old(f.path + QStringLiteral("/OUT.INI"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A stale result file in upper case, holding Success, stands in the program folder before
        // the start.
        old.write("[Answer]\r\nresult=Success\r\n");
        old.close();
        startExercise(pellantFlavour(), f.path, {QStringLiteral("nothing")});
        // The failing start overwrites that file in place instead of creating out.ini next to it,
        // so the folder still holds one file whose value is now Failure, even on a case-sensitive
        // file system.
        QCOMPARE(f.files(), QStringList{QStringLiteral("OUT.INI")});
        QCOMPARE(f.result(QStringLiteral("OUT.INI")), QStringLiteral("Failure"));
    }

    void malformedDefinitions_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty file") << QByteArray() << "the file is not valid JSON";
        QTest::newRow("not JSON") << QByteArray("kind=match") << "the file is not valid JSON";
        // Cutting kMatch after 60 bytes leaves JSON that ends partway through, not an empty file.
        QTest::newRow("cut short") << QByteArray(kMatch).left(60) << "the file is not valid JSON";
        QTest::newRow("array") << QByteArray("[1,2]") << "the file does not hold a JSON object";
        QTest::newRow("no kind") << QByteArray(R"({"title":"T","instructions":"I"})") << "\"kind\" must be \"match\" or \"order\"";
        QTest::newRow("bad kind") << QByteArray(R"({"kind":"sort","title":"T","instructions":"I"})") << "\"kind\" must be";
        QTest::newRow("no title") << QByteArray(R"({"kind":"order","instructions":"I","steps":["a","b"]})") << "needs a text \"title\"";
        QTest::newRow("title not text") << QByteArray(R"({"kind":"order","title":5,"instructions":"I","steps":["a","b"]})") << "needs a text \"title\"";
        QTest::newRow("no targets") << QByteArray(R"({"kind":"match","title":"T","instructions":"I"})") << "non-empty list \"targets\"";
        QTest::newRow("target not object") << QByteArray(R"({"kind":"match","title":"T","instructions":"I","targets":["A"]})") << "target 1 is not an object";
        QTest::newRow("target without name") << QByteArray(R"({"kind":"match","title":"T","instructions":"I","targets":[{"items":["a"]}]})") << "target 1 needs a text \"name\"";
        QTest::newRow("item not text") << QByteArray(R"({"kind":"match","title":"T","instructions":"I","targets":[{"name":"A","items":[3]}]})") << "entry 1 of \"items\" in target 1 is not a text";
        QTest::newRow("same item twice") << QByteArray(R"({"kind":"match","title":"T","instructions":"I","targets":[{"name":"A","items":["a"]},{"name":"B","items":["a"]}]})") << "the item \"a\" appears twice";
        QTest::newRow("same target twice") << QByteArray(R"({"kind":"match","title":"T","instructions":"I","targets":[{"name":"A","items":["a"]},{"name":"A","items":["b"]}]})") << "the target \"A\" appears twice";
        // Builds ten well-formed targets named N0 to N9, each holding one distinct item i0 to i9,
        // so the only fault is the target count.
        QByteArray ten = R"({"kind":"match","title":"T","instructions":"I","targets":[)";
        for (int i = 0; i < 10; ++i)
            ten += (i ? "," : "") + QByteArray(R"({"name":"N)") + QByteArray::number(i) + R"(","items":["i)" + QByteArray::number(i) + "\"]}";
        QTest::newRow("ten targets") << ten + "]}" << "at most 9 targets";
        QTest::newRow("no items") << QByteArray(R"({"kind":"match","title":"T","instructions":"I","targets":[{"name":"A","items":[]}]})") << "has no items";
        QTest::newRow("one step") << QByteArray(R"({"kind":"order","title":"T","instructions":"I","steps":["a"]})") << "at least two \"steps\"";
        QTest::newRow("steps not a list") << QByteArray(R"({"kind":"order","title":"T","instructions":"I","steps":"a,b"})") << "needs a list \"steps\"";
        QTest::newRow("distractor not text") << QByteArray(R"({"kind":"order","title":"T","instructions":"I","steps":["a","b"],"distractors":[null]})") << "entry 1 of \"distractors\"";
        QByteArray many = R"({"kind":"order","title":"T","instructions":"I","steps":[)";
        // Builds 41 steps, the texts "0" to "40", one more than the 40 items allowed.
        for (int i = 0; i < 41; ++i)
            many += (i ? ",\"" : "\"") + QByteArray::number(i) + '"';
        QTest::newRow("too many items") << many + "]}" << "more than 40 items";
        // Three hundred kilobytes of spaces would also be invalid JSON, yet the expected message
        // is the size one, so the size limit is checked before the contents are parsed.
        QTest::newRow("huge file") << QByteArray(300 * 1024, ' ') << "larger than 256 KB";
    }
    void malformedDefinitions()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Folder f;
        f.add(QStringLiteral("50011Q8"), content);
        // All definitions are written as 50011Q8, so each row differs only in the file's content.
        const Start s = startExercise(pellantFlavour(), f.path, {QStringLiteral("50011Q8")});
        QVERIFY(!s.exercise);
        // Every parse fault is reported behind one fixed prefix that names the code, and it is
        // still recorded as Failure.
        QVERIFY2(s.error.startsWith(QStringLiteral("The exercise \"50011Q8\" could not be read: ")), qPrintable(s.error));
        QVERIFY2(s.error.contains(message), qPrintable(s.error));
        QCOMPARE(f.result(), QStringLiteral("Failure"));
    }

    void errorWindow_showsTheMessageAndClosesWithoutWriting()
    {
        Folder f;
        // A lone "{" is not valid JSON, so the start fails and the window shows its error page.
        f.add(QStringLiteral("50011Q8"), "{");
        auto w = openWindow(f, QStringLiteral("50011Q8"));
        // The Failure that startExercise already wrote is removed here, so the last check can
        // prove that closing the error window writes nothing of its own.
        QFile::remove(f.path + QStringLiteral("/out.ini"));
        auto *message = w->findChild<QLabel *>(QStringLiteral("message"));
        QVERIFY(message && message->isVisible());
        QVERIFY(message->text().contains(QStringLiteral("could not be read: the file is not valid JSON")));
        QVERIFY(message->text().contains(QStringLiteral("recorded as Failure")));
        // The error page offers no Done button, only Close.
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("doneButton")));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.result(), QStringLiteral("<none>"));
    }

    // A match board is solved exactly when every item is in place; what keeps
    // it from being solved is named item by item.
    void match_gradedItemByItem_data()
    {
        // Bin 0 is the list of unplaced items, and bins 1 and 2 are targets A and B; each move is
        // written as item text, ">", bin number.
        QTest::addColumn<QStringList>("moves");  // "item>bin" applied after solving; "start" undoes the solving
        QTest::addColumn<QStringList>("misplaced");
        QTest::newRow("all right") << QStringList{} << QStringList{};
        // Moving a2 to the end of its own target changes only the order inside target A, and order
        // inside a target does not count for a match board.
        QTest::newRow("items of one target in other order") << QStringList{"a2>1"} << QStringList{};
        QTest::newRow("one item on the wrong target") << QStringList{"a2>2"} << QStringList{"a2"};
        QTest::newRow("one item left in the list") << QStringList{"b1>0"} << QStringList{"b1"};
        QTest::newRow("distractor on a target") << QStringList{"x>1"} << QStringList{"x"};
        // A distractor that ends up back in the list is in place again, so the round trip leaves
        // nothing misplaced.
        QTest::newRow("distractor moved and back") << QStringList{"x>2", "x>0"} << QStringList{};
        QTest::newRow("two wrong") << QStringList{"a1>2", "b1>1"} << QStringList{"a1", "b1"};
        // After a reset every real item sits in the list and counts as misplaced, while the
        // distractor x, rightly in the list, does not.
        QTest::newRow("nothing placed") << QStringList{"start"} << QStringList{"a1", "a2", "b1"};
    }
    void match_gradedItemByItem()
    {
        QFETCH(QStringList, moves);
        QFETCH(QStringList, misplaced);
        // The board starts from seed 1 and must not start solved; each row then works from a fully
        // solved board.
        Board b(parse(kMatch), 1);
        QVERIFY(!b.isSolved());
        solve(b);
        for (const QString &m : moves) {
            if (m == QLatin1String("start")) {
                b.reset();
                continue;
            }
            const QStringList p = m.split(QLatin1Char('>'));
            // place returns false for a refused move, so a move the board does not take fails the
            // test right here.
            QVERIFY(b.place(itemNamed(b, p.at(0)), p.at(1).toInt()));
        }
        QStringList names = misplacedTexts(b);
        names.sort();
        QCOMPARE(names, misplaced);
        // Solved and having no misplaced items must always agree.
        QCOMPARE(b.isSolved(), misplaced.isEmpty());
    }

    // An order board is solved exactly when every step is in its place and no
    // distractor is in the list; what keeps it from being solved is named item by item.
    void order_gradedItemByItem_data()
    {
        QTest::addColumn<QStringList>("sequence");
        QTest::addColumn<QStringList>("misplaced");
        QTest::newRow("right order") << QStringList{"s1", "s2", "s3", "s4"} << QStringList{};
        // Swapping s2 and s3 puts both at the wrong position, while s1 and s4 keep theirs, so
        // exactly two are named.
        QTest::newRow("two swapped") << QStringList{"s1", "s3", "s2", "s4"} << QStringList{"s2", "s3"};
        QTest::newRow("reversed") << QStringList{"s4", "s3", "s2", "s1"} << QStringList{"s1", "s2", "s3", "s4"};
        // A step never placed, still in the list, counts as misplaced just like a step at a wrong
        // position.
        QTest::newRow("one missing") << QStringList{"s1", "s2", "s3"} << QStringList{"s4"};
        // The distractor in second place pushes s2, s3 and s4 one position down, so all three are
        // off by one and named along with x; only s1 keeps its place.
        QTest::newRow("distractor inside") << QStringList{"s1", "x", "s2", "s3", "s4"} << QStringList{"s2", "s3", "s4", "x"};
        // Trailing after the last step, the distractor moves no step, so it alone is named.
        QTest::newRow("distractor at the end") << QStringList{"s1", "s2", "s3", "s4", "x"} << QStringList{"x"};
        QTest::newRow("nothing placed") << QStringList{} << QStringList{"s1", "s2", "s3", "s4"};
    }
    void order_gradedItemByItem()
    {
        QFETCH(QStringList, sequence);
        QFETCH(QStringList, misplaced);
        Board b(parse(kOrder), 3);
        // Each step is appended to the end of bin 1 in turn, so the sequence column is the final
        // order of the answer list.
        for (const QString &item : sequence)
            QVERIFY(b.place(itemNamed(b, item), 1));
        QStringList names = misplacedTexts(b);
        names.sort();
        QCOMPARE(names, misplaced);
        QCOMPARE(b.isSolved(), misplaced.isEmpty());
    }

    // The result file keeps its section and key; the misplaced items follow
    // on a line of their own, one value the engine splits at "|".
    void writeResult_namesTheMisplacedItems_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QStringList>("misplaced");
        QTest::addColumn<QByteArray>("file");
        // Lines end in CRLF, and a success writes only the section and the result line.
        QTest::newRow("success") << true << QStringList{} << QByteArray("[Answer]\r\nresult=Success\r\n");
        QTest::newRow("failure naming none") << false << QStringList{} << QByteArray("[Answer]\r\nresult=Failure\r\n");
        QTest::newRow("two items") << false << QStringList{"IPX", "Hop-count metric; 16 hops means unreachable"}
                                   << QByteArray("[Answer]\r\nresult=Failure\r\nmisplaced=IPX | Hop-count metric; 16 hops means unreachable\r\n");
        QTest::newRow("a bar and a line break inside an item") << false << QStringList{"a|b", "two\nlines"}
                                                              << QByteArray("[Answer]\r\nresult=Failure\r\nmisplaced=a/b | two lines\r\n");
    }
    void writeResult_namesTheMisplacedItems()
    {
        QFETCH(bool, success);
        QFETCH(QStringList, misplaced);
        QFETCH(QByteArray, file);
        Folder f;
        // writeResult reports whether the file was written; the file is then read back byte for
        // byte and also through iniValue.
        QVERIFY(taskstart::writeResult(f.path, QStringLiteral("out.ini"), success, nullptr, misplaced));
        QFile out(f.path + QStringLiteral("/out.ini"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), file);
        QCOMPARE(f.result(), success ? QStringLiteral("Success") : QStringLiteral("Failure"));
    }

    void board_placeAndShiftKeepOneCopyOfEachItem()
    {
        Board b(parse(kOrder), 5);
        // The spy counts changed signals for the exact number of moves the board actually carried
        // out.
        QSignalSpy changed(&b, &Board::changed);
        const int s1 = itemNamed(b, QStringLiteral("s1")), s2 = itemNamed(b, QStringLiteral("s2")),
                  s3 = itemNamed(b, QStringLiteral("s3"));
        QVERIFY(b.place(s2, 1));
        QVERIFY(b.place(s3, 1));
        // The third argument is a position within the bin, so s1 goes in before s2 and the answer
        // list reads s1, s2, s3.
        QVERIFY(b.place(s1, 1, 0));  // before s2
        QCOMPARE(b.itemsIn(1), (QList<int>{s1, s2, s3}));
        // Position 3 counts s1 itself, so in a three-item list it means the end. The result s2,
        // s3, s1 shows that the item is taken out before it is put back.
        QVERIFY(b.place(s1, 1, 3));  // to the end of its own list
        QCOMPARE(b.itemsIn(1), (QList<int>{s2, s3, s1}));
        // shift by -1 moves one place toward the front, swapping s1 with s3 to give s2, s1, s3.
        QVERIFY(b.shift(s1, -1));
        QCOMPARE(b.itemsIn(1), (QList<int>{s2, s1, s3}));
        // Shifting the last item down or the first item up is refused, as are an unknown item
        // index, a bin the order board lacks and a negative index.
        QVERIFY(!b.shift(s3, 1));
        QVERIFY(!b.shift(s2, -1));
        QVERIFY(!b.place(99, 1));
        QVERIFY(!b.place(s1, 2));
        QVERIFY(!b.place(-1, 0));
        // Every item is in exactly one of the two bins, with none lost or doubled by the moves.
        QCOMPARE(b.itemsIn(0).size() + b.itemsIn(1).size(), b.exercise().items.size());
        // Five signals match the five successful calls, three placements, one move within the list
        // and one shift, so refused calls emit nothing.
        QCOMPARE(changed.count(), 5);
        // reset sends every item back to the list and empties the answer.
        b.reset();
        QVERIFY(b.itemsIn(1).isEmpty());
        QCOMPARE(b.itemsIn(0).size(), b.exercise().items.size());
    }

    void board_startsShuffledButNeverInTheRightOrder()
    {
        const Exercise ex = parse(kOrder);
        QSet<QList<int>> layouts;
        // For 200 seeds it gathers, in list order, the answers of the items whose answer is above
        // zero, the steps; these must never already be in ascending order.
        for (quint32 seed = 0; seed < 200; ++seed) {
            Board b(ex, seed);
            QList<int> steps;
            for (int i : b.itemsIn(0)) {
                if (ex.items.at(i).answer > 0)
                    steps << ex.items.at(i).answer;
            }
            QVERIFY2(!std::is_sorted(steps.begin(), steps.end()), qPrintable(QString::number(seed)));
            layouts.insert(b.itemsIn(0));
            // A second board with the same seed must give the same layout, so a seed always
            // reproduces its board.
            QCOMPARE(Board(ex, seed).itemsIn(0), b.itemsIn(0));
        }
        // More than 20 distinct layouts over 200 seeds shows the seed really changes the shuffle.
        QVERIFY(layouts.size() > 20);
    }

    void mime_movesItemsOfItsOwnBoardOnly()
    {
        Board b(parse(kMatch), 2);
        // Both boards use the same exercise and seed, so their layouts match; a refusal can then
        // rest only on the board's token, not on item numbers that differ.
        Board other(parse(kMatch), 2);
        BinModel pool(&b, 0), target(&b, 2), otherTarget(&other, 2);
        const int item = b.itemsIn(0).first();
        // Bin 0 of b is the list; its first row is the item read on the line above.
        std::unique_ptr<QMimeData> mime(pool.mimeData({pool.index(0)}));
        QVERIFY(mime->hasFormat(BinModel::mimeType()));
        // The drag data carries the item's text as plain text next to the model's own format.
        QCOMPARE(mime->text(), b.text(item));
        QVERIFY(!otherTarget.canDropMimeData(mime.get(), Qt::MoveAction, -1, 0, {}));
        QVERIFY(!otherTarget.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, {}));
        QMimeData garbage;
        // The model's own format is the board token, a newline and an item number. A payload whose
        // number part is not a number is refused at drop time.
        garbage.setData(BinModel::mimeType(), b.token() + "\nnot a number");
        QVERIFY(!target.dropMimeData(&garbage, Qt::MoveAction, -1, 0, {}));
        // A well-formed number that names no item is refused as early as canDropMimeData, and
        // nothing has reached the target.
        garbage.setData(BinModel::mimeType(), b.token() + "\n77");
        QVERIFY(!target.canDropMimeData(&garbage, Qt::MoveAction, -1, 0, {}));
        QCOMPARE(target.rowCount(), 0);
        QVERIFY(target.canDropMimeData(mime.get(), Qt::MoveAction, -1, 0, {}));
        QVERIFY(target.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, {}));
        QCOMPARE(b.binOf(item), 2);
        QCOMPARE(target.rowCount(), 1);
        QCOMPARE(target.index(0).data(BinModel::ItemRole).toInt(), item);
        // The drop moves the item, not copies it: the list model shows one row fewer and the
        // target shows the item.
        QCOMPARE(pool.rowCount(), b.exercise().items.size() - 1);
    }

    void widget_dropOnATargetMovesTheItem()
    {
        Folder f;
        f.installSamples();
        auto w = openWindow(f, QStringLiteral("50011Q1"));
        Board *b = w->board();
        const int tcp = itemNamed(*b, QStringLiteral("TCP"));
        auto mime = dragDataOf(*w, tcp);
        // The drop goes to view 4, a target bin of the first sample; both enter and drop must be
        // accepted.
        const DropResult r = dropOnto(w->view(4), mime.get());
        QVERIFY(r.enterAccepted);
        QVERIFY(r.dropAccepted);
        QCOMPARE(b->binOf(tcp), 4);
        QCOMPARE(w->view(4)->model()->rowCount(), 1);
        QCOMPARE(w->view(4)->model()->index(0, 0).data().toString(), QStringLiteral("TCP"));
        // From one target to another, and back to the list.
        auto again = dragDataOf(*w, tcp);
        QVERIFY(dropOnto(w->view(3), again.get()).dropAccepted);
        QCOMPARE(b->binOf(tcp), 3);
        auto back = dragDataOf(*w, tcp);
        // Dropping near the bottom-right corner of the list's viewport, away from any row, must
        // still take the item back into the list.
        QVERIFY(dropOnto(w->view(0), back.get(), QPoint(w->view(0)->viewport()->width() - 3, w->view(0)->viewport()->height() - 3)).dropAccepted);
        QCOMPARE(b->binOf(tcp), 0);
    }

    void widget_dropRefusesForeignData()
    {
        Folder f;
        f.installSamples();
        auto w = openWindow(f, QStringLiteral("50011Q1"));
        QMimeData text;
        // Plain text with an item's name is not the model's format, so the drag is refused as soon
        // as it enters.
        text.setText(QStringLiteral("TCP"));
        const DropResult r = dropOnto(w->view(4), &text);
        QVERIFY(!r.enterAccepted);
        QVERIFY(!r.dropAccepted);
        // A second board with the same exercise gives data of the right format but a different
        // token, which passes the enter check yet is refused at the drop.
        Board other(w->board()->exercise(), 1);
        BinModel otherPool(&other, 0);
        std::unique_ptr<QMimeData> foreign(otherPool.mimeData({otherPool.index(0)}));
        QVERIFY(!dropOnto(w->view(4), foreign.get()).dropAccepted);
        QCOMPARE(w->view(4)->model()->rowCount(), 0);
    }

    void widget_dropInTheOrderListPutsTheStepWhereItFalls()
    {
        Folder f;
        f.installSamples();
        auto w = openWindow(f, QStringLiteral("50011Q4"));
        Board *b = w->board();
        // The first two items of the list, taken before either is moved.
        const QList<int> first = {b->itemsIn(0).at(0), b->itemsIn(0).at(1)};
        for (int item : first) {
            auto mime = dragDataOf(*w, item);
            // Each drop point is 5 pixels above the bottom of the answer list's viewport, below
            // its rows, so each item is appended.
            QVERIFY(dropOnto(w->view(1), mime.get(), QPoint(5, w->view(1)->viewport()->height() - 5)).dropAccepted);
        }
        QCOMPARE(b->itemsIn(1), first);
        // Dropped on the top half of the first step: it goes before it.
        const int third = b->itemsIn(0).first();
        const QRect top = w->view(1)->visualRect(w->view(1)->model()->index(0, 0));
        auto mime = dragDataOf(*w, third);
        // A point 2 pixels into the top of the first row lands on its upper half, so the item goes
        // in front of that row.
        QVERIFY(dropOnto(w->view(1), mime.get(), top.topLeft() + QPoint(10, 2)).dropAccepted);
        QCOMPARE(b->itemsIn(1), (QList<int>{third, first.at(0), first.at(1)}));
        // Dragged within the list onto the bottom half of the last step: it goes last.
        const QRect last = w->view(1)->visualRect(w->view(1)->model()->index(2, 0));
        auto within = dragDataOf(*w, third);
        // The dragged item already sits in the answer list; dropped 2 pixels above the bottom of
        // the last row, it moves to the end within the same list.
        QVERIFY(dropOnto(w->view(1), within.get(), last.bottomLeft() + QPoint(10, -2)).dropAccepted);
        QCOMPARE(b->itemsIn(1), (QList<int>{first.at(0), first.at(1), third}));
        // The answer list shows each step with its position and two spaces in front of the text,
        // so the third row reads "3.  " followed by the item text.
        QCOMPARE(w->view(1)->model()->index(2, 0).data().toString(), QStringLiteral("3.  ") + b->text(third));
    }

    void keyboard_placeButtonEnterAndDigitsMoveTheSelectedItem()
    {
        Folder f;
        f.installSamples();
        auto w = openWindow(f, QStringLiteral("50011Q1"));
        Board *b = w->board();
        auto *target = w->findChild<QComboBox *>(QStringLiteral("moveTarget"));
        auto *place = w->findChild<QPushButton *>(QStringLiteral("placeButton"));
        QVERIFY(target && place);
        // The first item is selected from the start.
        const int first = b->itemsIn(0).at(0), second = b->itemsIn(0).at(1), third = b->itemsIn(0).at(2);
        QCOMPARE(w->selectedItem(), first);
        // The combo box stores each bin number as item data, and the Place button moves the
        // selected item to the chosen bin.
        target->setCurrentIndex(target->findData(3));
        QTest::mouseClick(place, Qt::LeftButton);
        QCOMPARE(b->binOf(first), 3);
        // The next item of the list is selected for the next move.
        QCOMPARE(w->selectedItem(), second);
        QCOMPARE(w->view(0)->currentItem(), second);
        target->setCurrentIndex(target->findData(5));
        // With the list focused, Return places the selected item into the bin chosen in the combo
        // box.
        QTest::keyClick(w->view(0), Qt::Key_Return);
        QCOMPARE(b->binOf(second), 5);
        // A digit key sends the selected item straight to the bin of that number, without touching
        // the combo box.
        QTest::keyClick(w->view(0), Qt::Key_7);
        QCOMPARE(b->binOf(third), 7);
        // Selecting in a target and pressing 0 sends the item back.
        w->view(7)->setCurrentIndex(w->view(7)->model()->index(0, 0));
        QCOMPARE(w->selectedItem(), third);
        // Selecting in a target clears the selection in the list, so only one item is selected at
        // a time.
        QVERIFY(w->view(0)->selectionModel()->selectedIndexes().isEmpty());
        QTest::keyClick(w->view(7), Qt::Key_0);
        QCOMPARE(b->binOf(third), 0);
        // A digit past the last target, or the list the item is in, does nothing.
        const QList<int> before = b->itemsIn(0);
        // Nine is past the last target of this sample, and 0 names the list the selected item is
        // already in, so neither key moves anything.
        QTest::keyClick(w->view(0), Qt::Key_9);
        QTest::keyClick(w->view(0), Qt::Key_0);
        QCOMPARE(b->itemsIn(0), before);
    }

    void keyboard_orderStepsWithMoveButtonsAndControlArrows()
    {
        Folder f;
        f.installSamples();
        // The fifth sample is the five-step order exercise that the loop below relies on.
        auto w = openWindow(f, QStringLiteral("50011Q5"));
        Board *b = w->board();
        auto *up = w->findChild<QPushButton *>(QStringLiteral("upButton"));
        auto *down = w->findChild<QPushButton *>(QStringLiteral("downButton"));
        QVERIFY(up && down);
        // Enter five times moves every step, in the starting order, to "Your order".
        const QList<int> start = b->itemsIn(0);
        // Each Enter places the selected item and selects the next one, so the steps reach the
        // answer list in their starting order.
        for (int i = 0; i < start.size(); ++i)
            QTest::keyClick(w->view(0), Qt::Key_Enter);
        QCOMPARE(b->itemsIn(1), start);
        // Sort them with the keyboard alone: a selection sort of Ctrl+Up presses and buttons.
        for (int k = 1; k <= 5; ++k) {
            int item = -1;
            for (int i : b->itemsIn(1))
                item = b->exercise().items.at(i).answer == k ? i : item;
            w->selectItem(item);
            while (b->itemsIn(1).indexOf(item) > k - 1) {
                if (k % 2)
                    QTest::keyClick(w->view(1), Qt::Key_Up, Qt::ControlModifier);
                else
                    QTest::mouseClick(up, Qt::LeftButton);
            }
            // The selection follows the item through every move.
            QCOMPARE(w->selectedItem(), item);
        }
        QVERIFY(b->isSolved());
        // When the last step is selected the Down button is disabled, and with the first step
        // selected Up is.
        QVERIFY(!down->isEnabled());  // the last step is selected
        w->selectItem(b->itemsIn(1).first());
        QVERIFY(!up->isEnabled());
        // Down on the first step moves it to index 1, and Ctrl+Down moves it on to index 2 with
        // the selection still on it, which unsolves the board.
        QTest::mouseClick(down, Qt::LeftButton);
        QVERIFY(!b->isSolved());
        QTest::keyClick(w->view(1), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(b->itemsIn(1).indexOf(w->selectedItem()), 2);
    }

    // Every Alt+letter of the window does one thing, and the hint under the
    // lists stays readable on a dark desktop.
    void window_mnemonicsAndHintOnADarkDesktop()
    {
        // The dark desktop stays in effect while the window is built and checked.
        kz::test::DarkDesktop dark;
        Folder f;
        f.installSamples();
        auto w = openWindow(f, QStringLiteral("50011Q4"));
        // Each helper returns a description of every clash or unreadable text, so an empty list
        // passes and a failure shows what was found.
        const QStringList duplicates = kz::test::duplicateMnemonics(w.get());
        QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(QStringLiteral("; "))));
        const QStringList low = kz::test::lowContrastTexts(w.get());
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QStringLiteral("; "))));
    }

    void done_writesSuccessOnlyWhenSolved_data()
    {
        QTest::addColumn<QString>("code");
        // solveIt solves the window's board; spoilIt then breaks it with one wrong move, which has
        // to succeed.
        QTest::addColumn<bool>("solveIt");
        QTest::addColumn<bool>("spoilIt");
        QTest::addColumn<QString>("result");
        QTest::newRow("match solved") << "50011Q3" << true << false << "Success";
        QTest::newRow("match nothing placed") << "50011Q3" << false << false << "Failure";
        QTest::newRow("match one wrong") << "50011Q3" << true << true << "Failure";
        QTest::newRow("order solved") << "50011Q4" << true << false << "Success";
        QTest::newRow("order one swapped") << "50011Q4" << true << true << "Failure";
    }
    void done_writesSuccessOnlyWhenSolved()
    {
        QFETCH(QString, code);
        QFETCH(bool, solveIt);
        QFETCH(bool, spoilIt);
        QFETCH(QString, result);
        Folder f;
        f.installSamples();
        auto w = openWindow(f, code);
        Board *b = w->board();
        if (solveIt)
            solve(*b);
        if (spoilIt)
            QVERIFY(spoil(*b));
        // No result exists before Done, whatever was moved.
        QCOMPARE(f.result(), QStringLiteral("<none>"));
        QSignalSpy finished(w.get(), &PellantWindow::finished);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("doneButton")), Qt::LeftButton);
        // Done emits finished exactly once, carrying whether the board was solved, hides the
        // window and writes the result.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), result == QLatin1String("Success"));
        QVERIFY(!w->isVisible());
        QCOMPARE(f.result(), result);
        QFile out(f.path + QStringLiteral("/out.ini"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The section and the result line as always; a failure then names what
        // was misplaced, the items of the board the window showed.
        const QStringList misplaced = misplacedTexts(*b);
        QCOMPARE(misplaced.isEmpty(), result == QLatin1String("Success"));
        // The expected bytes are built the same way writeResult is tested above, with CRLF endings
        // and " | " between the misplaced texts of the board the window showed.
        QByteArray expected = QByteArray("[Answer]\r\nresult=") + result.toLatin1() + "\r\n";
        if (!misplaced.isEmpty())
            expected += "misplaced=" + misplaced.join(QStringLiteral(" | ")).toUtf8() + "\r\n";
        QCOMPARE(out.readAll(), expected);
    }

    void done_whenTheResultCannotBeWrittenSaysSoAndStaysOpen()
    {
        Folder f;
        f.installSamples();
        auto w = openWindow(f, QStringLiteral("50011Q1"));
        // A folder in the way stops even a privileged writer.
        QVERIFY(QDir().mkpath(f.path + QStringLiteral("/out.ini")));
        QSignalSpy finished(w.get(), &PellantWindow::finished);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("doneButton")), Qt::LeftButton);
        // When the write fails the window stays open and finished is not emitted, so the answer is
        // not lost.
        QVERIFY(w->isVisible());
        QCOMPARE(finished.count(), 0);
        // The folder is not written through, and the window says why.
        const QString file = QDir::toNativeSeparators(f.path + QStringLiteral("/out.ini"));
        // The status line names the path with native separators and gives the reason for the
        // failure.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("status"))->text(),
                 QStringLiteral("The answer could not be saved in %1. \"%1\" is not a regular file; left alone").arg(file));
        // The folder is still a folder afterwards.
        QVERIFY(QFileInfo(file).isDir());
    }

    void closeAndReset_writeNothing()
    {
        Folder f;
        f.installSamples();
        auto w = openWindow(f, QStringLiteral("50011Q2"));
        Board *b = w->board();
        solve(*b);
        // The Reset button returns every item to the list, so the board is unsolved again and the
        // first list item is selected.
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("resetButton")), Qt::LeftButton);
        QCOMPARE(b->itemsIn(0).size(), b->exercise().items.size());
        QVERIFY(!b->isSolved());
        QCOMPARE(w->selectedItem(), b->itemsIn(0).first());
        w->close();
        // Neither resetting nor closing writes a file, not even a Failure.
        QCOMPARE(f.files(), QStringList{});
    }

    void tavo5Window_writesUpperCaseOutIni()
    {
        Folder f;
        f.installSamples();
        // The window lives on the stack here, started through the tavo5 flavour with the ".dnd"
        // ending and seed 3.
        PellantWindow w(startExercise(tavo5Flavour(), f.path, {QString(), QStringLiteral("50011Q6.dnd")}), 3);
        w.show();
        solve(*w.board());
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("doneButton")), Qt::LeftButton);
        QCOMPARE(f.files(), QStringList{QStringLiteral("OUT.ini")});
        QCOMPARE(f.result(QStringLiteral("OUT.ini")), QStringLiteral("Success"));
    }

    // The sample exercises load, can be solved, and say what the study guides say.
    void samples_loadAndSolve()
    {
        const QStringList files = QDir(kSamples).entryList({QStringLiteral("*.json")}, QDir::Files);
        // At least four samples must exist, each named with the 50011Q prefix. Each must load,
        // start unsolved with seed 11 and be solved by solve, and together they must include at
        // least one match and one order exercise.
        QVERIFY(files.size() >= 4);
        bool match = false, order = false;
        for (const QString &file : files) {
            // completeBaseName drops only the last suffix, so "50011Q1.json" gives the code
            // "50011Q1".
            const QString code = QFileInfo(file).completeBaseName();
            QVERIFY(code.startsWith(QStringLiteral("50011Q")));
            const Loaded l = loadExercise(kSamples + QLatin1Char('/') + file, code);
            QVERIFY2(l.exercise, qPrintable(file + QStringLiteral(": ") + l.error));
            match = match || l.exercise->kind == Kind::Match;
            order = order || l.exercise->kind == Kind::Order;
            Board b(*l.exercise, 11);
            QVERIFY(!b.isSolved());
            solve(b);
            QVERIFY(b.isSolved());
        }
        QVERIFY(match && order);
    }

    void samples_content_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("where");  // the target, "-" for a distractor, or the step number
        // OSI layers as the CCNA study material places them.
        QTest::newRow("HTTP") << "50011Q1" << "HTTP" << "Application (Layer 7)";
        QTest::newRow("Telnet") << "50011Q1" << "Telnet" << "Application (Layer 7)";
        QTest::newRow("JPEG") << "50011Q1" << "JPEG" << "Presentation (Layer 6)";
        QTest::newRow("ASCII") << "50011Q1" << "ASCII" << "Presentation (Layer 6)";
        QTest::newRow("SQL") << "50011Q1" << "SQL" << "Session (Layer 5)";
        QTest::newRow("NFS") << "50011Q1" << "NFS" << "Session (Layer 5)";
        QTest::newRow("TCP") << "50011Q1" << "TCP" << "Transport (Layer 4)";
        QTest::newRow("UDP") << "50011Q1" << "UDP" << "Transport (Layer 4)";
        QTest::newRow("IP") << "50011Q1" << "IP" << "Network (Layer 3)";
        QTest::newRow("IPX") << "50011Q1" << "IPX" << "Network (Layer 3)";
        QTest::newRow("PPP") << "50011Q1" << "PPP" << "Data Link (Layer 2)";
        QTest::newRow("Frame Relay") << "50011Q1" << "Frame Relay" << "Data Link (Layer 2)";
        QTest::newRow("EIA/TIA-232") << "50011Q1" << "EIA/TIA-232" << "Physical (Layer 1)";
        QTest::newRow("V.35") << "50011Q1" << "V.35" << "Physical (Layer 1)";
        // Router modes.
        QTest::newRow("enable") << "50011Q2" << "enable" << "User EXEC (Router>)";
        QTest::newRow("configure terminal") << "50011Q2" << "configure terminal" << "Privileged EXEC (Router#)";
        QTest::newRow("copy run start") << "50011Q2" << "copy running-config startup-config" << "Privileged EXEC (Router#)";
        QTest::newRow("hostname") << "50011Q2" << "hostname RouterA" << "Global configuration (Router(config)#)";
        QTest::newRow("enable secret") << "50011Q2" << "enable secret cisco" << "Global configuration (Router(config)#)";
        QTest::newRow("router rip") << "50011Q2" << "router rip" << "Global configuration (Router(config)#)";
        QTest::newRow("ip address") << "50011Q2" << "ip address 192.168.10.1 255.255.255.0" << "Interface configuration (Router(config-if)#)";
        QTest::newRow("clock rate") << "50011Q2" << "clock rate 64000" << "Interface configuration (Router(config-if)#)";
        QTest::newRow("password") << "50011Q2" << "password cisco" << "Line configuration (Router(config-line)#)";
        QTest::newRow("login") << "50011Q2" << "login" << "Line configuration (Router(config-line)#)";
        QTest::newRow("network") << "50011Q2" << "network 192.168.10.0" << "Router configuration (Router(config-router)#)";
        // Cables, with no automatic MDI/MDI-X.
        QTest::newRow("PC-switch") << "50011Q3" << "PC NIC to switch port" << "Straight-through cable";
        QTest::newRow("router-switch") << "50011Q3" << "Router Ethernet port to switch port" << "Straight-through cable";
        QTest::newRow("PC-hub") << "50011Q3" << "PC NIC to hub port" << "Straight-through cable";
        QTest::newRow("switch-switch") << "50011Q3" << "Switch port to switch port" << "Crossover cable";
        QTest::newRow("switch-hub") << "50011Q3" << "Switch port to hub port" << "Crossover cable";
        QTest::newRow("PC-router") << "50011Q3" << "PC NIC to router Ethernet port" << "Crossover cable";
        QTest::newRow("PC-PC") << "50011Q3" << "PC NIC to PC NIC" << "Crossover cable";
        QTest::newRow("console") << "50011Q3" << "PC COM port (with RJ-45-to-DB-9 adapter) to router console port" << "Rollover cable";
        // The serial link is a distractor of the cable exercise and belongs on no target.
        QTest::newRow("serial") << "50011Q3" << "Router serial port to CSU/DSU" << "-";
        // Boot sequence and encapsulation.
        QTest::newRow("POST first") << "50011Q4" << "The router runs the power-on self-test (POST) from ROM" << "1";
        QTest::newRow("bootstrap second") << "50011Q4" << "The bootstrap program in ROM is loaded and run" << "2";
        QTest::newRow("IOS third") << "50011Q4" << "The bootstrap finds and loads the Cisco IOS software (from flash memory by default)" << "3";
        QTest::newRow("NVRAM fourth") << "50011Q4" << "The IOS looks for a valid startup configuration in NVRAM" << "4";
        QTest::newRow("data first") << "50011Q5" << "The user's information is converted to data" << "1";
        QTest::newRow("segments") << "50011Q5" << "The data is converted to segments (transport header added)" << "2";
        QTest::newRow("packets") << "50011Q5" << "The segments are converted to packets (network header with logical addresses added)" << "3";
        QTest::newRow("frames") << "50011Q5" << "The packets are converted to frames (data link header and trailer added)" << "4";
        QTest::newRow("bits") << "50011Q5" << "The frames are converted to bits for transmission on the medium" << "5";
        // Well-known ports.
        QTest::newRow("FTP 21") << "50011Q6" << "FTP (control connection)" << "Port 21";
        QTest::newRow("Telnet 23") << "50011Q6" << "Telnet" << "Port 23";
        QTest::newRow("SMTP 25") << "50011Q6" << "SMTP" << "Port 25";
        QTest::newRow("DNS 53") << "50011Q6" << "DNS" << "Port 53";
        QTest::newRow("TFTP 69") << "50011Q6" << "TFTP" << "Port 69";
        QTest::newRow("HTTP 80") << "50011Q6" << "HTTP" << "Port 80";
        QTest::newRow("SNMP 161") << "50011Q6" << "SNMP" << "Port 161";
        // POP3 is a distractor of the port exercise; none of its targets is its port.
        QTest::newRow("POP3 110") << "50011Q6" << "POP3" << "-";
        // Devices.
        QTest::newRow("hub") << "50011Q7" << "Hub" << "Physical (Layer 1)";
        QTest::newRow("repeater") << "50011Q7" << "Repeater" << "Physical (Layer 1)";
        QTest::newRow("bridge") << "50011Q7" << "Bridge" << "Data Link (Layer 2)";
        QTest::newRow("switch") << "50011Q7" << "Layer 2 switch" << "Data Link (Layer 2)";
        QTest::newRow("router") << "50011Q7" << "Router" << "Network (Layer 3)";
    }
    void samples_content()
    {
        QFETCH(QString, code);
        QFETCH(QString, item);
        QFETCH(QString, where);
        // The definition is read straight from the source folder, not from an installed copy.
        checkItemPlace(kSamples + QLatin1Char('/') + code + QStringLiteral(".json"), code, item, where);
    }
};

// The class is declared in this .cpp file with Q_OBJECT, so its moc output has to be included here
// at the end.
KZ_TEST_MAIN(TestPellant)
#include "tst_pellant.moc"
