#pragma once
#include <array>

// The names of every file the program keeps in a data directory. Features, the backup
// and the recoveries take the names from here; no other place spells them.
namespace ledger {

// The current year: chart of accounts, transactions, configuration (with the period
// table), and the bank reconciliation worksheet.
inline constexpr const char* kCoaFile = "VOZE.COA";
inline constexpr const char* kTrnFile = "VOZE.TRN";
inline constexpr const char* kCfgFile = "VOZE.CFG";
inline constexpr const char* kRecFile = "VOZE.REC";

// The closed prior year, kept for going back a year.
inline constexpr const char* kPriorCoaFile = "PRKVGL.COA";
inline constexpr const char* kPriorTrnFile = "PRKVGL.TRN";
inline constexpr const char* kPriorCfgFile = "PRKVGL.CFG";

// The newer year, parked while the program works in the prior one.
inline constexpr const char* kNextCoaFile = "NKVGL.COA";
inline constexpr const char* kNextTrnFile = "NKVGL.TRN";
inline constexpr const char* kNextCfgFile = "NKVGL.CFG";

// The payables program's invoices and vendors, which carry account numbers.
inline constexpr const char* kInvoiceFile = "ZURI.INV";
inline constexpr const char* kVendorFile = "ZURI.VND";

// The screen text of the last print run to the screen, read by the preview.
inline constexpr const char* kScreenTextFile = "Temp.Txt";

// The bank import rules.
inline constexpr const char* kBankRulesFile = "VOZEBANK.RUL";

// The previous chart while a chart save is under way. It is used only when the change
// journal names it; any other copy found at a load is set aside as
// "KVGLCOA.TMP" + kSetAsideSuffix + N and reported, never used and never deleted.
inline constexpr const char* kCoaTempFile = "KVGLCOA.TMP";
inline constexpr const char* kSetAsideSuffix = ".unused-";

// The history of the books (history.h): every change with its words and what it
// replaced, for the History window and for undo. The payables program never reads it.
inline constexpr const char* kHistoryFile = "VOZE.HST";

// The change unit (changeunit.h): its rollback journal, the suffix of a new file staged
// beside its name and of the old file kept until the change is committed.
inline constexpr const char* kChangeJournalFile = "VOZECHG.JNL";
inline constexpr const char* kChangeStagedSuffix = ".chg";
inline constexpr const char* kChangeKeptSuffix = ".was";

// The lock of the folder's books (folderlock.h): held by the program that writes them,
// its text naming the holder. Never copied by a backup.
inline constexpr const char* kFolderLockFile = "VOZE.LCK";

// A year change's own journal, which no version of the program writes: a folder holding
// one was changed by something else and is refused, never read or repaired.
inline constexpr const char* kYearJournalFile = "VOZEYEAR.JNL";

// Every name a data folder's files can have, for the guards that keep the program's
// output (print files, exports) off them.
inline constexpr std::array<const char*, 18> kAllDataFiles = {
    kCoaFile,      kTrnFile,      kCfgFile,         kRecFile,     kPriorCoaFile, kPriorTrnFile,
    kPriorCfgFile, kNextCoaFile,  kNextTrnFile,     kNextCfgFile, kCoaTempFile,  kChangeJournalFile,
    kYearJournalFile, kInvoiceFile, kVendorFile,    kBankRulesFile, kFolderLockFile, kHistoryFile,
};

// The files a backup holds, in the order they are copied: the current year, the
// reconciliation worksheet, the prior-year set, the parked newer-year set and the bank
// import rules, and the history of the changes.
inline constexpr std::array<const char*, 12> kBackupFiles = {
    kCoaFile,      kTrnFile,      kCfgFile,      kRecFile,      kPriorCoaFile, kPriorTrnFile,
    kPriorCfgFile, kNextCoaFile,  kNextTrnFile,  kNextCfgFile,  kBankRulesFile, kHistoryFile,
};

}  // namespace ledger
