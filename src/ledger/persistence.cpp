#include "persistence.h"

#include <algorithm>
#include <cstring>

#include "changeunit.h"
#include "chart.h"
#include "fileops.h"
#include "text.h"
#include "yearrecovery.h"

namespace ledger {
namespace {

FileError InReadData(FileError e)
{
    if (!e.Where.empty() && e.Where != "ReadData") e.Text += " (" + e.Where + ")";
    e.Where = "ReadData";
    return e;
}

FileError Damaged(const std::string& file)
{
    return FileError::Make(err::BadRecordLength, "Bad record length", file);
}

// Opens an existing file, or reports that it is missing (no file is created here).
Result<RecordFile> OpenExisting(const std::filesystem::path& p, std::size_t len, LoadMode mode = LoadMode::Recover)
{
    if (!fileops::Exists(p)) return RecordFile{};
    if (mode == LoadMode::ReadOnly) return RecordFile::OpenReadOnly(p, len);
    return RecordFile::Open(p, len, false);
}

// firstBreak: PeriodBreak(0) as the file held it (the ledger holds it at 0).
Status CheckPeriodTable(const Ledger& l, int firstBreak, std::int64_t trnRecords, std::vector<std::string>& notices)
{
    if (firstBreak != 0) {
        notices.push_back("The period table in VOZE.CFG does not start at record 0 (it reads " +
                          std::to_string(firstBreak) + "). The year is taken to start at transaction 1.");
    }
    const int cp = l.Cfg.CurrentPeriod();
    if (cp < 1 || cp > kMaxPeriods) {
        notices.push_back("The current period in VOZE.CFG is " + std::to_string(cp) +
                          ", outside 1 to 15. Period " + std::to_string(std::clamp(cp, 1, kMaxPeriods)) +
                          " is used instead.");
    }
    bool seenZero = false;
    int highest = 0;
    for (int p = 1; p <= kMaxPeriods; ++p) {
        const int b = l.Cfg.PeriodBreak(p);
        if (b < 0 || (b > 0 && (seenZero || b < highest))) {
            notices.push_back("The period table in VOZE.CFG runs backwards at period " + std::to_string(p) +
                              ". Use Change Period Breaks to repair it.");
            break;
        }
        if (b == 0) seenZero = true;
        highest = std::max(highest, b);
    }
    if (highest > trnRecords) {
        notices.push_back("The period table in VOZE.CFG points past the end of VOZE.TRN (record " +
                          std::to_string(highest) + " of " + std::to_string(trnRecords) +
                          "). Use Change Period Breaks to repair it.");
    }
    return {};
}

}  // namespace

std::string ReadDataErrorText(const FileError& e) { return ErrorText(e, "ReadData"); }

std::string MainCaptionText(const std::string& companyName)
{
    std::string caption = "VI Razezid Avaded";
    if (const std::string name = Trim(companyName); !name.empty()) caption += " [" + name + "]";
    return caption;
}

std::optional<std::string> FindUnfinishedOperation(const std::filesystem::path& dir)
{
    if (fileops::Exists(dir / kCoaTempFile)) return "a chart save (" + std::string(kCoaTempFile) + ")";
    if (fileops::Exists(dir / kChangeJournalFile)) return "a change of the books (" + std::string(kChangeJournalFile) + ")";
    return FindUnfinishedYearChange(dir);
}

Result<LoadResult> ReadData(Ledger& l, PageDevice* printer, LoadMode mode)
{
    LoadResult out;
    const auto trnPath = l.File(kTrnFile), cfgPath = l.File(kCfgFile), coaPath = l.File(kCoaFile),
               tmpPath = l.File(kCoaTempFile);
    const bool readOnly = mode == LoadMode::ReadOnly;
    if (readOnly) {
        if (auto what = FindUnfinishedOperation(l.Dir))
            return std::unexpected(InReadData(FileError::Make(err::PathFileAccess, "Unfinished " + what->substr(2))));
        for (const auto& p : {trnPath, cfgPath, coaPath})
            if (!fileops::Exists(p))
                return std::unexpected(InReadData(FileError::Make(err::FileNotFound, "File not found", p.filename().string())));
    }

    // A year-end close or a return to the prior year cut off part way (a power loss) is
    // finished or taken back first, so that what is read is one whole year or the other.
    // A recovery that fails changes nothing more and ends the load.
    if (!readOnly) {
        auto recovered = RecoverYearFiles(l.Dir);
        if (!recovered) return std::unexpected(InReadData(recovered.error()));
        out.Notices = std::move(*recovered);
    }
    // So is a change of the books (an entry whose records moved while the period table
    // had not yet): its journal is taken back, or finished when it was committed.
    if (!readOnly) {
        auto recovered = RecoverChanges(l.Dir);
        if (!recovered) return std::unexpected(InReadData(recovered.error()));
        out.Notices.insert(out.Notices.end(), recovered->begin(), recovered->end());
    }

    // Everything is read and checked before anything is created, renamed or written,
    // so that a load that fails leaves the directory as it was.
    auto trn = OpenExisting(trnPath, TransactionRecord::kSize, mode);
    if (!trn) return std::unexpected(InReadData(trn.error()));

    auto cfgFile = OpenExisting(cfgPath, ConfigRecord::kSize, mode);
    if (!cfgFile) return std::unexpected(InReadData(cfgFile.error()));
    ConfigRecord cfg = ConfigRecord::Defaults();
    bool cfgIsNew = true;
    if (cfgFile->IsOpen()) {
        auto len = cfgFile->LengthBytes();
        if (!len) return std::unexpected(InReadData(len.error()));
        if (*len > 0) {
            if (*len < static_cast<std::int64_t>(ConfigRecord::kSize)) return std::unexpected(InReadData(Damaged(kCfgFile)));
            auto rec = cfgFile->Read<ConfigRecord>(1);
            if (!rec) return std::unexpected(InReadData(rec.error()));
            cfg = *rec;
            cfgIsNew = false;
        }
    }
    // Only the configuration says which transactions are in use: without it the first
    // entry would overwrite transaction 1. Defaults are for a new ledger (or a chart
    // copied in to start a client), never for one that holds transactions.
    if (cfgIsNew && trn->IsOpen()) {
        auto len = trn->LengthBytes();
        if (!len) return std::unexpected(InReadData(len.error()));
        if (*len > 0) return std::unexpected(InReadData(Damaged(kCfgFile)));
    }

    // A chart save cut off part way was taken back or finished by its journal above, which
    // alone says whether the chart's temporary copy was the good one. A copy still there
    // was left by nothing the journal knows (an older version's save, or anything else):
    // it is never used; it is set aside below and reported.
    const bool strayChartCopy = fileops::Exists(tmpPath);
    const auto& chartSource = coaPath;
    std::vector<AccountRecord> accounts;
    {
        auto coaFile = OpenExisting(chartSource, AccountRecord::kSize, mode);
        if (!coaFile) return std::unexpected(InReadData(coaFile.error()));
        if (coaFile->IsOpen()) {
            auto len = coaFile->LengthBytes();
            if (!len) return std::unexpected(InReadData(len.error()));
            if (*len % static_cast<std::int64_t>(AccountRecord::kSize) != 0)
                return std::unexpected(InReadData(Damaged(kCoaFile)));
            const std::int64_t n = *len / static_cast<std::int64_t>(AccountRecord::kSize);
            if (n > 32000) return std::unexpected(InReadData(Damaged(kCoaFile)));
            std::vector<std::uint8_t> buf(static_cast<std::size_t>(*len));
            if (auto s = coaFile->ReadRecords(1, n, buf.data()); n > 0 && !s) return std::unexpected(InReadData(s.error()));
            accounts.reserve(static_cast<std::size_t>(n));
            for (std::int64_t i = 0; i < n; ++i) accounts.push_back(AccountRecord::Decode(&buf[static_cast<std::size_t>(i) * AccountRecord::kSize]));
        }
    }

    // The files are sound. Now create what is missing and make the state.
    if (strayChartCopy) {
        auto aside = SetAsideCoaTemp(l.Dir);
        if (!aside) return std::unexpected(InReadData(aside.error()));
        out.Notices.push_back(std::string("A copy of the chart of accounts, ") + kCoaTempFile +
                              ", that no interrupted save was using has been kept as " + *aside +
                              ". The chart of accounts was read from " + kCoaFile + ".");
    }
    if (!trn->IsOpen()) {
        trn = RecordFile::Open(trnPath, TransactionRecord::kSize, true);
        if (!trn) return std::unexpected(InReadData(trn.error()));
    }
    if (cfgIsNew && !readOnly) {
        if (!cfgFile->IsOpen()) {
            cfgFile = RecordFile::Open(cfgPath, ConfigRecord::kSize, true);
            if (!cfgFile) return std::unexpected(InReadData(cfgFile.error()));
        }
        if (auto s = cfgFile->Write(1, cfg); !s) return std::unexpected(InReadData(s.error()));
    }
    (void)cfgFile->Close();
    if (!fileops::Exists(coaPath)) {
        auto created = RecordFile::Open(coaPath, AccountRecord::kSize, true);
        if (!created) return std::unexpected(InReadData(created.error()));
    }

    l.TrnCount = 0;
    l.TrnFile = std::move(*trn);
    l.Cfg = cfg;
    // The first period always starts after record 0, whatever the file said.
    const int firstBreak = l.Cfg.PeriodBreak(0);
    l.Cfg.SetPeriodBreak(0, 0);
    l.AcctCount = static_cast<int>(accounts.size());
    l.CoaCapacity = l.AcctCount + 50;
    l.Coa.assign(static_cast<std::size_t>(l.CoaCapacity) + 1, AccountRecord{});
    std::copy(accounts.begin(), accounts.end(), l.Coa.begin() + 1);

    if (printer) {
        if (l.Cfg.LegacyFontIndex() > -1) {
            auto fonts = printer->FontList();
            if (!fonts) return std::unexpected(InReadData(fonts.error()));
            const auto idx = static_cast<std::size_t>(l.Cfg.LegacyFontIndex());
            if (idx < fonts->size()) l.Cfg.SetFontName((*fonts)[idx]);
            l.Cfg.SetLegacyFontIndex(-1);
        }
        if (auto s = SetupPrinterFont(l, *printer, &out.Notices); !s) return std::unexpected(s.error());
    }

    auto trnRecords = l.TrnFile.Records();
    if (!trnRecords) return std::unexpected(InReadData(trnRecords.error()));
    CheckPeriodTable(l, firstBreak, *trnRecords, out.Notices);
    // Keep every later index inside the period table, whatever the file said.
    const int cp = l.Cfg.CurrentPeriod();
    if (cp < 1 || cp > kMaxPeriods) l.Cfg.SetCurrentPeriod(static_cast<std::int16_t>(std::clamp(cp, 1, kMaxPeriods)));

    for (int i = l.Cfg.CurrentPeriod(); i <= kMaxPeriods; ++i)
        if (l.Cfg.PeriodBreak(i) > 0) l.TrnCount = l.Cfg.PeriodBreak(i);
    // Records that are not in the file cannot be in use.
    if (l.TrnCount > *trnRecords) l.TrnCount = static_cast<int>(*trnRecords);
    return out;
}

Status SaveCfg(Ledger& l)
{
    // One record, written in place under the change unit's journal and flushed, so that a
    // cut-off save leaves the old record or the new one, never a torn one.
    std::string image(ConfigRecord::kSize, '\0');
    l.Cfg.Encode(reinterpret_cast<std::uint8_t*>(image.data()));
    ChangeUnit unit(l.Dir);
    unit.Write(kCfgFile, 0, std::move(image));
    if (auto s = unit.Commit(); !s) {
        // Whatever step failed (the journal too), it is the configuration that was not saved.
        auto e = s.error();
        e.Where = kCfgFile;
        return std::unexpected(e);
    }
    return {};
}

std::string SaveCoaErrorText(const FileError& e)
{
    return "Error saving COA file, restoring previous COA and exiting.  " + e.Message();
}

std::string SaveCfgErrorText(const FileError& e, const std::string& operation)
{
    return ErrorText(e, operation, e.Where.empty() ? std::string_view(kCfgFile) : std::string_view(e.Where));
}

std::string SaveAllErrorText(const FileError& e)
{
    // SaveCfg and the transaction file name themselves; everything else is the chart's save.
    if (e.Where == kCfgFile) return "Error saving configuration file VOZE.CFG, exiting.  " + e.Message();
    if (e.Where == kTrnFile) return "Error saving transaction file VOZE.TRN, exiting.  " + e.Message();
    return SaveCoaErrorText(e);
}

Status SaveCoa(Ledger& l) { return Chart(l).Save(); }

Status SaveAll(Ledger& l)
{
    if (auto s = SaveCfg(l); !s) return s;
    if (auto s = SaveCoa(l); !s) return s;
    if (l.TrnFile.IsOpen()) {
        if (auto s = l.TrnFile.Sync(); !s) return s;
        if (auto s = l.TrnFile.Close(); !s) return s;
    }
    return {};
}

Result<int> PostAccount(Ledger& l, int index, int action, bool resort)
{
    Chart chart(l);
    if (!resort) {
        if (auto s = chart.Change(index, l.CoaRec); !s) return std::unexpected(s.error());
        return index;
    }
    if (action == 2 && index >= 1 && index <= l.AcctCount) return chart.Move(index, l.CoaRec);
    return chart.Add(l.CoaRec);
}

std::string PrinterErrorText()
{
    return "Printer error - Windows default printer not responding. See your Windows manual for instructions on "
           "setting up the default printer. Closing VOZE";
}

Status SetupPrinterFont(Ledger& l, PageDevice& printer, std::vector<std::string>* notices)
{
    auto fonts = printer.FontList();
    if (!fonts) return std::unexpected(fonts.error());
    const std::string wanted = Trim(l.Cfg.FontName());
    if (wanted.empty() || !printer.SetFontName(wanted)) {
        if (!printer.SetFontName("Arial") && !fonts->empty()) printer.SetFontName(fonts->front());
        l.Cfg.SetFontName(printer.FontName());
        // The name stays in Cfg and goes with the next save when this one fails.
        if (auto s = SaveCfg(l); !s && notices) notices->push_back(SaveCfgErrorText(s.error(), "SetupPrinterFont"));
    }
    const std::string first = fonts->empty() ? std::string{} : fonts->front();
    if (first != l.RememberedFirstFont || l.RememberedFirstFont.empty()) {
        l.RememberedFirstFont = first;
        GetPrinterOffsets(l, printer);
        printer.SetFontName(Trim(l.Cfg.FontName()));
    }
    printer.SetBold(false);
    printer.SetItalic(false);
    return {};
}

void GetPrinterOffsets(Ledger& l, PageDevice& printer)
{
    int x = 0, y = 0;
    printer.PrintingOffset(x, y);
    int res = printer.ResolutionX();
    if (res == 0) res = 300;
    l.PrinterOffsetX = x == 0 ? 0 : static_cast<int>(static_cast<double>(x) / res * 1440);
    l.PrinterOffsetY = y == 0 ? 0 : static_cast<int>(static_cast<double>(y) / res * 1440);
}

}  // namespace ledger
