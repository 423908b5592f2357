#pragma once

#include <QString>
#include <memory>
#include <optional>

// The per-user store of text values addressed by application, section and key.

namespace kz {

namespace apps {
inline const QString options = QStringLiteral("dedivedez");       // options and preferences
inline const QString counters = QStringLiteral("kavex");          // per test, section = product number
inline const QString saver = QStringLiteral("kavex_study_saver"); // the screen saver
}  // namespace apps

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A key that was never written yields the default.
    virtual QString read(const QString &application, const QString &section, const QString &key,
                         const QString &defaultValue = {}) const = 0;
    virtual void write(const QString &application, const QString &section, const QString &key,
                       const QString &value) = 0;
};

// The real store: one INI file per application name, in the user's standard
// settings location, or in `folder` when one is given (tests use a temporary one).
class QSettingsStore final : public SettingsStore {
public:
    explicit QSettingsStore(QString folder = {});
    QString read(const QString &application, const QString &section, const QString &key,
                 const QString &defaultValue) const override;
    void write(const QString &application, const QString &section, const QString &key,
               const QString &value) override;
    QString fileFor(const QString &application) const;

private:
    QString m_folder;
};

// A key with its default, so every reader of one key uses the same default.
struct SettingKey {
    QString application;
    QString section;
    QString key;
    QString defaultValue;
};

namespace keys {
// Application "dedivedez", section "stuff".
extern const SettingKey savesettings, answerwhenwrong, answerwhenright, timedtest, timedminutes,
    randomanswers1, randomquestions1, scoregraph1, backb, showAnswers, radio, EmbedWM, putanswer,
    savedfont, savedfontname, mailtype, studentname;
// Application "dedivedez", section "order".
extern const SettingKey email;
// Application "kavex_study_saver", section "settings".
extern const SettingKey aspeed, cspeed, RandQuestions, which_test, where_test;
// Application "kavex", section = the product number.
SettingKey num_times(const QString &productNumber);
SettingKey survey_done(const QString &productNumber);
}  // namespace keys

QString readSetting(const SettingsStore &store, const SettingKey &k);
void writeSetting(SettingsStore &store, const SettingKey &k, const QString &value);
// The lenient numeric value of a stored text (" 7" -> 7, "abc" -> 0).
double readSettingNumber(const SettingsStore &store, const SettingKey &k);
// The strict 16-bit conversion; no value when the stored text is not a number.
std::optional<qint16> readSettingStrict(const SettingsStore &store, const SettingKey &k);

// Save Settings' rewrite of "savedfont": the stored size is read strictly into
// `currentSize` (kept when it does not convert) and written back when above 0,
// otherwise "12" is written.
void rewriteSavedFont(SettingsStore &store, qint16 &currentSize);

}  // namespace kz
