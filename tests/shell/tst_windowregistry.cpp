#include "doubles.h"
#include "ui/windowregistry.h"

using namespace kz;
using kz::test::TestProgram;

namespace {
// A window that records its steps into a shared journal.
class JournalWindow : public QWidget, public KzWindow {
public:
    JournalWindow(QString name, QStringList &journal, std::function<void()> onUnload = {})
        : m_name(std::move(name)), m_journal(journal), m_onUnload(std::move(onUnload)) {}
    void loadStep() override { m_journal << "load " + m_name; }
    void unloadStep() override
    {
        m_journal << "unload " + m_name;
        if (m_onUnload)
            m_onUnload();
    }

private:
    QString m_name;
    QStringList &m_journal;
    std::function<void()> m_onUnload;
};
}  // namespace

class TestWindowRegistry : public QObject {
    Q_OBJECT
private slots:
    void load_runsTheLoadStepOncePerLoad()
    {
        TestProgram t;
        WindowRegistry reg(*t);
        QStringList journal;
        reg.registerWindow(WindowId::About1, [&] { return new JournalWindow(QStringLiteral("About1"), journal); });
        QWidget *w = reg.load(WindowId::About1);
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("About1"));
        QCOMPARE(reg.load(WindowId::About1), w);
        reg.show(WindowId::About1);
        QVERIFY(w->isVisible());
        reg.hide(WindowId::About1);
        QVERIFY(!w->isVisible());
        QCOMPARE(journal, QStringList{"load About1"});
        reg.unload(WindowId::About1);
        QVERIFY(!reg.isLoaded(WindowId::About1));
        reg.unload(WindowId::About1);  // not loaded: nothing
        reg.show(WindowId::About1);
        QCOMPARE(journal, (QStringList{"load About1", "unload About1", "load About1"}));
        QVERIFY(t.app->ends.isEmpty());
        QVERIFY(!reg.load(WindowId::Security));  // never registered
    }

    void unloadingTheLastMainWindowRunsTheExitRoutine()
    {
        TestProgram t;
        WindowRegistry reg(*t);
        QStringList journal;
        for (WindowId n : {WindowId::About1, WindowId::pick_a_quiz, WindowId::finalscore, WindowId::Exhibit})
            reg.registerWindow(n, [&, n] { return new JournalWindow(windowName(n), journal); });
        // The welcome window's unload step unloads the setup window.
        reg.registerWindow(WindowId::Welcome, [&] {
            return new JournalWindow(QStringLiteral("Welcome"), journal, [&] { reg.unload(WindowId::pick_a_quiz); });
        });
        for (WindowId n : {WindowId::Welcome, WindowId::pick_a_quiz, WindowId::finalscore, WindowId::About1, WindowId::Exhibit})
            reg.load(n);
        journal.clear();

        reg.unload(WindowId::finalscore);
        QVERIFY(t.app->ends.isEmpty());
        reg.unload(WindowId::Welcome);
        QCOMPARE(t.app->ends, QList<int>{0});
        QCOMPARE(journal, (QStringList{"unload finalscore", "unload Welcome", "unload pick_a_quiz",
                                       "unload About1", "unload Exhibit"}));
        QVERIFY(reg.loadedWindows().isEmpty());
    }

    void exitRoutine_unloadsInItsFixedOrder()
    {
        TestProgram t;
        WindowRegistry reg(*t);
        QStringList journal;
        const QList<WindowId> order = {WindowId::About1, WindowId::Diagram, WindowId::Exhibit, WindowId::finalscore, WindowId::pick_a_quiz,
                                       WindowId::quest, WindowId::Security, WindowId::theanswer, WindowId::Welcome};
        for (const auto &n : order)
            reg.registerWindow(n, [&, n] { return new JournalWindow(windowName(n), journal); });
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            reg.load(*it);
        journal.clear();
        reg.exitRoutine();
        QStringList expected;
        for (const auto &n : order)
            expected << "unload " + windowName(n);
        QCOMPARE(journal, expected);
        QCOMPARE(t.app->ends, QList<int>{0});
        reg.exitRoutine();  // a second call does nothing
        QCOMPARE(t.app->ends.size(), 1);
    }

    void centre_placesTheWindowInTheMiddle()
    {
        QWidget w;
        w.resize(254, 147);
        centreWindow(&w);
        const QRect s = w.screen()->geometry();
        QCOMPARE(w.x(), s.x() + (s.width() - 254) / 2);
        QCOMPARE(w.y(), s.y() + (s.height() - 147) / 2);
        centreWindow(&w, 10, -20);
        QCOMPARE(w.x(), s.x() + (s.width() - 254) / 2 - 10);
        QCOMPARE(w.y(), s.y() + (s.height() - 147) / 2 + 20);
    }
};

KZ_TEST_MAIN(TestWindowRegistry)
#include "tst_windowregistry.moc"
