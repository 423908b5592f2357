#include "questionfilechecks.h"
#include "targets.h"

// The GIFT reader over any bytes, then the bank it makes and that bank
// written out again (see questionfilechecks.h).

int kzFuzz_gift(const uint8_t *data, size_t size)
{
    const QString name = QStringLiteral("fuzz.gift");
    kzfuzz::checkQuestionFile(kz::qfile::readGift(kzfuzz::bytes(data, size), name), name);
    return 0;
}
