// A small program that records judged answers the way the test window does
// (test started, question shown, answer judged), one after another, and says
// "judged n" on its output after each one. The study tests kill it, run two
// at once, or run it with a file-size limit standing in for a full disk.
//   study_writer FILE [--answers N] [--delay MS] [--student NAME] [--first-qid Q]
//                [--fsize-extra BYTES]   (limit files to their size at the first answer plus BYTES)

#include "shell/program.h"
#include "study/studysession.h"
#include "testrun/testrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <csignal>
#include <sys/resource.h>

namespace {
// Says every message on the output, so the test can count them.
class PrintingDialogs final : public kz::Dialogs {
public:
    Answer messageBox(QObject *, const QString &text, int, const QString &) override
    {
        QTextStream(stdout) << "message: " << text << Qt::endl;
        return Ok;
    }
    QString inputBox(QObject *, const QString &, const QString &, const QString &) override { return {}; }
};

qint64 largestOf(const QString &file)
{
    qint64 size = 0;
    for (const char *suffix : {"", "-wal", "-shm"})
        size = qMax(size, QFileInfo(file + QLatin1String(suffix)).size());
    return size;
}
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The study record."));
    args.addOption({QStringLiteral("answers"), QStringLiteral("How many answers."), QStringLiteral("n"), QStringLiteral("10")});
    args.addOption({QStringLiteral("delay"), QStringLiteral("Milliseconds between answers."), QStringLiteral("ms"), QStringLiteral("0")});
    args.addOption({QStringLiteral("student"), QStringLiteral("The name typed."), QStringLiteral("name"), QStringLiteral("writer")});
    args.addOption({QStringLiteral("first-qid"), QStringLiteral("QID of the first answer."), QStringLiteral("q"), QStringLiteral("1")});
    args.addOption({QStringLiteral("fsize-extra"), QStringLiteral("File-size limit above the size at the start."), QStringLiteral("bytes")});
    args.process(app);
    if (args.positionalArguments().size() != 1)
        return 2;
    const QString file = args.positionalArguments().first();
    const int answers = args.value(QStringLiteral("answers")).toInt();
    const int delay = args.value(QStringLiteral("delay")).toInt();
    const int firstQid = args.value(QStringLiteral("first-qid")).toInt();

    kz::Program p;
    p.seams.dialogs = std::make_unique<PrintingDialogs>();
    p.study_session = std::make_shared<kz::study::StudySession>(file);
    p.header.product_number = QStringLiteral("90002");
    p.header.test_number = QStringLiteral("90002");
    p.cats.cat_count = 1;
    p.cats.cat_names[1] = QStringLiteral("Routing");
    p.plan.student_name = args.value(QStringLiteral("student"));
    p.plan.quiz_option = 5;
    p.plan.selection_mode = QStringLiteral("ALL");
    p.plan.N = qint16(qMin(answers, int(kz::kMaxQuestions)));
    p.plan.test_start_time = p.seams.clock->now();
    kz::study::testStarted(p, nullptr);

    if (args.isSet(QStringLiteral("fsize-extra"))) {
        // Growing any file past the limit now fails the way a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{};
        r.rlim_cur = r.rlim_max = rlim_t(largestOf(file) + args.value(QStringLiteral("fsize-extra")).toLongLong());
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
            return 77;
    }

    QTextStream out(stdout);
    for (int i = 0; i < answers; ++i) {
        p.run.current_record = 1;
        p.run.working.qid = qint16(firstQid + i);
        p.run.working.category = 1;
        p.run.verdict = i % 3 == 0 ? kz::verdicts::wrong : kz::verdicts::right;
        p.run.answer_text[1] = QStringLiteral(" B");
        kz::study::questionShown(p);
        kz::study::answerJudged(p, nullptr);
        out << "judged " << i + 1 << Qt::endl;
        if (delay > 0)
            QThread::msleep(ulong(delay));
    }
    p.run.right_count = 0;
    kz::study::testGraded(p, 0, nullptr);
    out << "done" << Qt::endl;
    return 0;
}
