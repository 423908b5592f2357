#include "fuzzsupport.h"
#include "targets.h"

#include "shell/conversions.h"
#include "shell/errorlog.h"
#include "bank/records.h"
#include "shell/startupfiles.h"

#include <QUrl>

// The edition file and the partner tag file over any content: lines never
// carry their line ends, a short file reports each missing line, and the
// partner tag is found exactly when the file's start holds "_plw". The same
// text as a stored e-mail address and a test name: the survey address holds
// exactly its three fields, each reading back as it was.

int kzFuzz_startupfiles(const uint8_t *data, size_t size)
{
    static const char *const kTarget = "startupfiles";
    const QByteArray content = kzfuzz::bytes(data, size);
    const QString edition = kzfuzz::writeScratch(kTarget, QStringLiteral("oem.oem"), content);
    const kz::EditionInfo e = kz::readEditionFile(edition);
    KZ_FUZZ_CHECK(e.exists);
    for (const QString &line : {e.code, e.support})
        KZ_FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    KZ_FUZZ_CHECK(e.errors.size() <= 2);
    for (int error : e.errors)
        KZ_FUZZ_CHECK(error == kz::errInputPastEnd);
    KZ_FUZZ_CHECK(e.foreign == (kz::vbTrim(e.support).toUpper() != QLatin1String("KAVEX")));

    const QString tag = kzfuzz::writeScratch(kTarget, QStringLiteral("juniper.plw"), content);
    const kz::PartnerInfo p = kz::readPartnerTagFile(tag);
    KZ_FUZZ_CHECK(p.error == 0);
    const bool hasTag = QString::fromLatin1(content.left(1 << 20)).contains(QLatin1String("_plw"), Qt::CaseInsensitive);
    KZ_FUZZ_CHECK(p.found == hasTag);
    KZ_FUZZ_CHECK(p.code == (hasTag ? QStringLiteral("plw") : QString()));

    kz::TestHeader header;
    const QString text = QString::fromUtf8(content.left(512));
    header.product_number = QStringLiteral("50011");
    header.test_name = text;
    const QUrl survey(kz::surveyAddress(header, text), QUrl::StrictMode);
    KZ_FUZZ_CHECK(survey.isValid());
    // Split and decoded by hand: QUrlQuery's own decoding turns noncharacters
    // such as U+FFFFF into U+FFFD, which would blame a correct address.
    QList<QPair<QString, QString>> fields;
    for (const QString &field : survey.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        const qsizetype eq = field.indexOf(QLatin1Char('='));
        KZ_FUZZ_CHECK(eq > 0);
        fields.append({QUrl::fromPercentEncoding(field.left(eq).toLatin1()), QUrl::fromPercentEncoding(field.mid(eq + 1).toLatin1())});
    }
    KZ_FUZZ_CHECK(fields.size() == 3);
    KZ_FUZZ_CHECK(fields.value(0) == qMakePair(QStringLiteral("prodid"), QStringLiteral("50011")));
    KZ_FUZZ_CHECK(fields.value(1) == qMakePair(QStringLiteral("email"), text));
    KZ_FUZZ_CHECK(fields.value(2) == qMakePair(QStringLiteral("name"), text));
    return 0;
}
