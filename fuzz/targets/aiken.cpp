#include "questionfilechecks.h"
#include "targets.h"

// The Aiken reader over any bytes, then the bank it makes and that bank
// written out again (see questionfilechecks.h).

int kzFuzz_aiken(const uint8_t *data, size_t size)
{
    const QString name = QStringLiteral("fuzz.txt");
    kzfuzz::checkQuestionFile(kz::qfile::readAiken(kzfuzz::bytes(data, size), name), name);
    return 0;
}
