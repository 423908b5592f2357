#include "questionfilechecks.h"
#include "targets.h"

// The Moodle XML reader over any bytes, then the bank it makes and that bank
// written out again (see questionfilechecks.h).

int kzFuzz_moodlexml(const uint8_t *data, size_t size)
{
    const QString name = QStringLiteral("fuzz.xml");
    kzfuzz::checkQuestionFile(kz::qfile::readMoodleXml(kzfuzz::bytes(data, size), name), name);
    return 0;
}
