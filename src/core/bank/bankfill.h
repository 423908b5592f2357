#pragma once

#include <QString>

namespace kz {

class Program;
struct BankData;

inline const QString kCcnaProduct = QStringLiteral("50011");

// Writes a bank into the program's three records in the fixed order of work:
// header, clearing of records 1..1000, clearing and setting of the category
// names, the records, and question_count last.
void fillBank(Program &p, const BankData &bank);

// Fills the named built-in bank. On missing or faulty data the fill does not
// run, `last_fill_error` says why and false is returned.
bool fillBankByName(Program &p, const QString &name);

// The start-bank routine: data file name, resource folder, then the fill.
bool runStartBank(Program &p);

// Values derived once, right after the first fill at start-up.
void deriveAtStartup(Program &p);

// The refill and per-test reset of every setup-window load. Returns true when
// the exam-option frame is to be shown (the loaded bank was the CCNA one).
bool reloadBankForTest(Program &p);

// The exam-option selection: index 1 INTRO, 2 ICND, 3 combined, others INTRO.
// Does nothing and returns false unless the CCNA product is loaded.
bool ccnaSelect(Program &p, int index);

}  // namespace kz
