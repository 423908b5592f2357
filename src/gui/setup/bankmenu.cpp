/*
 * Adds the user-bank entries to the setup window's File menu and carries out their actions.
 * Opening a file or a recent bank goes through UserBankStore. It then records the name in the
 * recent list, installs the bank with useUserBank, and calls useLoadedBank, which reruns the
 * start-up derivations and the window's load step so counts and categories follow. The recent
 * submenu is rebuilt each time it is about to show, from the stored names the store can still
 * resolve, followed by the built-in bank. Export rebuilds a bank from the program's current
 * records and writes it as GIFT or Moodle XML, reporting the result in a message box.
 */
#include "bankmenu.h"

#include "bank/bankfill.h"
#include "bank/import/bankconvert.h"
#include "bank/import/userbanks.h"
#include "setup/pick_a_quiz.h"
#include "shell/program.h"

#include <QDir>
#include <QMenu>

namespace kz {

namespace {
const QString kOpenTitle = QStringLiteral("Open Question Bank");
const QString kQuestionFiles = QStringLiteral("Question files (*.gift *.txt *.xml);;GIFT (*.gift *.txt);;Aiken (*.txt);;"
                                              "Moodle XML (*.xml);;All files (*)");
// A message lists this many skipped questions at most; bankinfo --file lists them all.
constexpr int kListedSkipped = 12;

QString skippedText(const QList<SkippedQuestion> &skipped)
{
    // Returns empty text when nothing was skipped, so callers can always append the result.
    if (skipped.isEmpty())
        return {};
    const QStringList lines = describeSkipped(skipped);
    QString text = QStringLiteral("\n\n%1 question%2 could not be taken into the bank:\n")
                       .arg(skipped.size())
                       .arg(skipped.size() == 1 ? QString() : QStringLiteral("s"));
    // With 15 described lines, the first 12 are listed and then "... and 3 more." The heading
    // counts skipped.size(), the tail counts lines.
    text += lines.mid(0, kListedSkipped).join(QLatin1Char('\n'));
    if (lines.size() > kListedSkipped)
        text += QStringLiteral("\n... and %1 more.").arg(lines.size() - kListedSkipped);
    return text;
}
}  // namespace

BankMenu::BankMenu(pick_a_quiz *window, QMenu *file, Program &program)
    : QObject(window), m_window(window), m_program(program)
{
    mnu_openbank = file->addAction(QStringLiteral("Open Question Bank…"));
    mnu_openbank->setObjectName(QStringLiteral("mnu_openbank"));
    connect(mnu_openbank, &QAction::triggered, this, &BankMenu::openBank);
    mnu_recentbanks = file->addMenu(QStringLiteral("Recent Question Banks"));
    mnu_recentbanks->setObjectName(QStringLiteral("mnu_recentbanks"));
    connect(mnu_recentbanks, &QMenu::aboutToShow, this, &BankMenu::fillRecentMenu);
    // Filled once now so the submenu has entries before its first showing; aboutToShow refills it
    // after that.
    fillRecentMenu();
    file->addSeparator();
    mnu_exportbankxml = file->addAction(QStringLiteral("Export Bank as Moodle XML"));
    mnu_exportbankxml->setObjectName(QStringLiteral("mnu_exportbankxml"));
    connect(mnu_exportbankxml, &QAction::triggered, this, [this] { exportBank(false); });
    mnu_exportbankgift = file->addAction(QStringLiteral("Export Bank as GIFT"));
    mnu_exportbankgift->setObjectName(QStringLiteral("mnu_exportbankgift"));
    connect(mnu_exportbankgift, &QAction::triggered, this, [this] { exportBank(true); });
    file->addSeparator();
}

void BankMenu::say(const QString &text, const QString &title, int icon)
{
    m_program.seams.dialogs->messageBox(m_window, text, Dialogs::OkOnly | icon, title);
}

void BankMenu::fillRecentMenu()
{
    // Removes the previous entries before the list is rebuilt from the settings.
    mnu_recentbanks->clear();
    const UserBankStore store;
    int i = 0;
    for (const QString &name : recentBanks(*m_program.seams.settings)) {
        const auto bank = store.bank(name);
        // Names the store no longer holds are left out. i counts only the listed banks, so object
        // names run mnu_recentbank_1, _2, … without gaps.
        if (!bank)
            continue;
        QAction *a = mnu_recentbanks->addAction(QStringLiteral("%1 (%2 questions)").arg(bank->title).arg(bank->questionCount));
        a->setObjectName(QStringLiteral("mnu_recentbank_%1").arg(++i));
        a->setToolTip(bank->source);
        connect(a, &QAction::triggered, this, [this, name] { openRecentBank(name); });
    }
    // A disabled placeholder keeps the part above the separator from being empty.
    if (i == 0)
        mnu_recentbanks->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
    mnu_recentbanks->addSeparator();
    QString builtIn = QStringLiteral("Built-in bank");
    // The built-in entry is always added; it takes the start bank's title only when the program's
    // banks can find that bank.
    if (const BankData *b = m_program.banks.bank(m_program.install.start_bank))
        builtIn = b->title_name + QStringLiteral(" (built in)");
    QAction *a = mnu_recentbanks->addAction(builtIn);
    a->setObjectName(QStringLiteral("mnu_builtinbank"));
    connect(a, &QAction::triggered, this, &BankMenu::openBuiltInBank);
}

void BankMenu::openBank()
{
    const QString path = m_program.seams.dialogs->openFileName(m_window, kOpenTitle, kQuestionFiles);
    if (!path.isEmpty())
        openBankFile(path);
}

bool BankMenu::openBankFile(const QString &path)
{
    UserBankStore store;
    const OpenedBank opened = store.open(path);
    // On an error nothing is remembered or loaded, but the skipped questions are still listed.
    if (!opened.error.isEmpty()) {
        say(QStringLiteral("The question file could not be opened as a bank.\n\n") + opened.error + skippedText(opened.skipped),
            kOpenTitle, Dialogs::Exclamation);
        return false;
    }
    rememberRecentBank(*m_program.seams.settings, opened.bank.name);
    useUserBank(m_program, opened.bank);
    useLoadedBank();
    // The counts come from the program's header and categories after useLoadedBank has derived
    // them, so this message must follow the reload. Any skipped question changes the icon to a
    // warning.
    say(QStringLiteral("%1: %2 questions in %3 categories.")
                .arg(m_program.header.title_name)
                .arg(m_program.header.question_count)
                .arg(m_program.cats.cat_count)
            + skippedText(opened.skipped),
        kOpenTitle, opened.skipped.isEmpty() ? Dialogs::Information : Dialogs::Exclamation);
    return true;
}

void BankMenu::openRecentBank(const QString &name)
{
    // Looked up again because the menu holds only the name, and the store may have dropped the
    // bank since the menu was filled.
    const auto bank = UserBankStore().bank(name);
    if (!bank) {
        say(QStringLiteral("The bank \"%1\" is no longer stored.").arg(name), kOpenTitle, Dialogs::Exclamation);
        return;
    }
    rememberRecentBank(*m_program.seams.settings, name);
    useUserBank(m_program, *bank);
    useLoadedBank();
}

void BankMenu::openBuiltInBank()
{
    useBuiltInBank(m_program);
    useLoadedBank();
}

void BankMenu::useLoadedBank()
{
    Program &p = m_program;
    // What start-up derives from the first fill (counts, test number, quiz
    // size) belongs to the bank; the window then loads it as on opening.
    runStartBank(p);
    // deriveAtStartup works from the fill runStartBank has just made. Clearing N lets the window's
    // load step take the new bank's quiz size, since it copies quiz_size only while N is 0.
    deriveAtStartup(p);
    p.plan.N = 0;
    // Hidden first; loadStep shows the frame and its back button again only if the new bank needs
    // them.
    m_window->frmCCNASelect->hide();
    m_window->cmdbackccna->hide();
    m_window->loadStep();
    // loadStep does not refill the category lists, so they are refilled here for the new bank.
    m_window->refillCategoryLists();
}

void BankMenu::exportBank(bool gift)
{
    const QString title = gift ? QStringLiteral("Export Bank as GIFT") : QStringLiteral("Export Bank as Moodle XML");
    // The proposed name is the last folder name of the user bank folder. Without one, it is the
    // data base name, or the start bank if that is empty too. Example: folder "/x/banks/net"
    // proposes "net.gift" in the current directory.
    QString base = QDir(m_program.install.user_bank_folder).dirName();
    if (m_program.install.user_bank_folder.isEmpty())
        base = m_program.install.data_base_name.isEmpty() ? m_program.install.start_bank : m_program.install.data_base_name;
    const QString proposed = QDir::current().filePath(base + (gift ? QStringLiteral(".gift") : QStringLiteral(".xml")));
    const QString filter = gift ? QStringLiteral("GIFT (*.gift *.txt)") : QStringLiteral("Moodle XML (*.xml)");
    const QString path = m_program.seams.dialogs->saveFileName(m_window, title, proposed, filter);
    if (!path.isEmpty())
        exportBankTo(path, gift);
}

bool BankMenu::exportBankTo(const QString &path, bool gift)
{
    Program &p = m_program;
    const QString title = gift ? QStringLiteral("Export Bank as GIFT") : QStringLiteral("Export Bank as Moodle XML");
    // Exports what is loaded now, rebuilt from the question records, header and categories, not
    // from the file it was opened from.
    const BankData bank = bankFromRecords(p.questions, p.header, p.cats);
    const ExportedBank exported = gift ? exportGift(bank, p.install.resource_folder) : exportMoodleXml(bank, p.install.resource_folder);
    // An empty error string means the file was written.
    const QString error = writeExport(exported, path);
    if (!error.isEmpty()) {
        say(QStringLiteral("The bank was not exported: ") + error + QLatin1Char('.'), title, Dialogs::Exclamation);
        return false;
    }
    QString text = QStringLiteral("%1 questions of \"%2\" were written to %3.")
                       .arg(bank.questions.size())
                       .arg(bank.title_name, QDir::toNativeSeparators(path));
    // files lists the resources written beside the export; missing lists resources of the bank
    // that were not found under the resource folder.
    if (!exported.files.isEmpty())
        text += QStringLiteral("\n\nTheir diagrams and exhibits are in %1; keep that folder beside the file.")
                    .arg(QDir::toNativeSeparators(giftFilesFolder(path)));
    if (!exported.missing.isEmpty())
        text += QStringLiteral("\n\nThese files of the bank were not found and are not included: ")
            + exported.missing.join(QStringLiteral(", "));
    say(text, title, Dialogs::Information);
    return true;
}

}  // namespace kz
