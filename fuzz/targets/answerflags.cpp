#include "fuzzsupport.h"
#include "targets.h"

#include "results/studentfiles.h"
#include "setup/testplan.h"
#include "shell/conversions.h"
#include "shell/program.h"

// The answer-flags reader over any file content: every flag it leaves is a
// number as the program writes it, and writing the flags and reading them
// back gives the same flags. The same bytes as a typed student name: the
// cleaned name is never blank, cleans to itself, and makes file names that
// stay in the current folder.

int kzFuzz_answerflags(const uint8_t *data, size_t size)
{
    static const char *const kTarget = "answerflags";
    static kz::Program program(QStringLiteral("/nonexistent"));
    const QString file = kzfuzz::writeScratch(kTarget, QStringLiteral("50011.FUZZ.results"), kzfuzz::bytes(data, size));

    kz::readAnswerFlags(program.plan, file);
    const auto flags = program.plan.answer_flags;
    for (int k = 1; k <= kz::kMaxQuestions; ++k) {
        KZ_FUZZ_CHECK(!flags[k].isEmpty());
        KZ_FUZZ_CHECK(flags[k] == kz::vbTrim(kz::vbStr(kz::vbVal(flags[k]))));
    }

    const QString copy = kzfuzz::scratchFolder(kTarget) + QStringLiteral("/copy.results");
    KZ_FUZZ_CHECK(kz::writeAnswerFlags(program.plan, copy));
    kz::readAnswerFlags(program.plan, copy);
    for (int k = 1; k <= kz::kMaxQuestions; ++k)
        KZ_FUZZ_CHECK(program.plan.answer_flags[k] == flags[k]);

    const QString name = kz::cleanStudentName(QString::fromUtf8(kzfuzz::bytes(data, size).left(256)));
    KZ_FUZZ_CHECK(!name.trimmed().isEmpty());
    KZ_FUZZ_CHECK(kz::cleanStudentName(name) == name);
    for (const QString &fileName : {kz::answerFlagsFileName(QStringLiteral("50011"), name),
                                    kz::historyFileName(QStringLiteral("50011"), name)}) {
        KZ_FUZZ_CHECK(!fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
                      && !fileName.contains(QChar(0)));
        KZ_FUZZ_CHECK(!fileName.contains(QLatin1String("..")));
    }
    return 0;
}
