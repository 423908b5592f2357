// The program as it is linked: without the web engine, whose windows come
// from the module kavex_web opened later. Built like the program (the same
// libraries, everything exported), with the module beside it.

#include "doubles.h"
#include "setup/pick_a_quiz.h"
#include "study/studysession.h"
#include "testrun/pages.h"
#include "ui/webengineprep.h"
#include "ui/webmodule.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QMainWindow>

using namespace kz;
using kz::test::TestProgram;
Q_DECLARE_METATYPE(kz::WindowId)

namespace {
bool libraryLoaded(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

bool webEngineLoaded()
{
    return libraryLoaded("libQt6WebEngineCore");
}
}  // namespace

class TestWebModule : public QObject {
    Q_OBJECT
private slots:
    // Runs first: nothing has opened the module yet, so neither the web
    // engine nor the charts of the study progress window are loaded.
    void startsWithoutTheLateLibraries()
    {
        QVERIFY(!webEngineLoaded());
        QVERIFY(!libraryLoaded("libQt6Charts"));
    }

    void webWindowsComeFromTheModule_data()
    {
        QTest::addColumn<WindowId>("window");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("browser");
        QTest::newRow("test window") << WindowId::quest << "kz::quest" << "WebBrowser1";
        QTest::newRow("answer window") << WindowId::theanswer << "kz::theanswer" << "text1";
        QTest::newRow("exhibit window") << WindowId::Exhibit << "kz::FileViewer" << "text1";
        QTest::newRow("diagram window") << WindowId::Diagram << "kz::FileViewer" << "Image1";
    }
    void webWindowsComeFromTheModule()
    {
        QFETCH(WindowId, window);
        QFETCH(QString, className);
        QFETCH(QString, browser);
        TestProgram t;
        WindowRegistry windows(*t);
        registerWindows(*t, windows);
        QWidget *w = windows.load(window);
        QVERIFY(w);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QVERIFY(w->findChild<QWidget *>(browser));
        QVERIFY(webEngineLoaded());
        // The module's windows take the program's own code: one registry, one Program.
        QCOMPARE(windows.window(window), w);
        windows.unload(window);
        QVERIFY(!windows.isLoaded(window));
    }

    // The test window's page goes through the module's browser adapter.
    void testWindowShowsAQuestion()
    {
        TestProgram t;
        t->install.program_folder = QStringLiteral(KZ_BIN_DIR "/");
        t->install.resource_folder = t->install.program_folder + QStringLiteral("juniper/");
        WindowRegistry windows(*t);
        registerWindows(*t, windows);
        QWidget *q = windows.load(WindowId::quest);
        QVERIFY(q);
        t->questions[1].question = QStringLiteral("Which protocol is link-state?");
        t->questions[1].answers[1] = QStringLiteral("OSPF");
        t->questions[1].answers[2] = QStringLiteral("RIP");
        t->questions[1].correct[1] = 1;
        t->plan.N = 1;
        t->plan.quiz_base = 1;
        t->plan.quiz_stride = 1;
        t->plan.asked[1] = 1;
        QVERIFY(QMetaObject::invokeMethod(q, "start_first_question"));
        QCOMPARE(t->run.input_kind, kinds::radio);
        QCOMPARE(q->windowTitle().contains(QStringLiteral("Question  1 of 1")), true);
        windows.unload(WindowId::quest);
    }

    // The study menu makes its progress window through the module.
    void studyProgressComesFromTheModule()
    {
        TestProgram t;
        const QString oldDir = QDir::currentPath();
        QDir::setCurrent(t.dir.path());
        auto restore = qScopeGuard([&] { QDir::setCurrent(oldDir); });
        WindowRegistry windows(*t);
        registerWindows(*t, windows);
        t->study_session = std::make_shared<study::StudySession>(t.dir.filePath(QStringLiteral("study.sqlite")));
        auto *setup = qobject_cast<pick_a_quiz *>(windows.load(WindowId::pick_a_quiz));
        QVERIFY(setup);
        auto *entry = setup->findChild<QAction *>(QStringLiteral("mnu_studyprogress"));
        QVERIFY(entry);
        entry->trigger();
        QWidget *progress = setup->findChild<QWidget *>(QStringLiteral("StudyProgress"), Qt::FindDirectChildrenOnly);
        QVERIFY(progress);
        QCOMPARE(QString::fromLatin1(progress->metaObject()->className()), QStringLiteral("kz::StudyProgress"));
        QVERIFY(libraryLoaded("libQt6Charts"));
        progress->close();
    }

    void warmUpOpensTheEngineOnce()
    {
        webmodule::warmUp();
        webmodule::warmUp();
        QVERIFY(webEngineLoaded());
    }
};

// Set up as the program's main is: the engine opened later needs the shared
// GL context that only an attribute set before the application can give.
int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    kz::prepareWebEngine();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWebModule tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_webmodule.moc"
