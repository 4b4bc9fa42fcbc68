#include "persistence.h"

#include <algorithm>
#include <cstring>

#include "changeunit.h"
#include "chart.h"
#include "fileops.h"
#include "folderlock.h"
#include "ledgerdecode.h"
#include "text.h"

namespace ledger {
namespace {

// Opens an existing file, or reports that it is missing (no file is created here).
Result<RecordFile> OpenExisting(const std::filesystem::path& p, std::size_t len, LoadMode mode = LoadMode::Recover)
{
    if (!fileops::Exists(p)) return RecordFile{};
    if (mode == LoadMode::ReadOnly) return RecordFile::OpenReadOnly(p, len);
    return RecordFile::Open(p, len, false);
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
    if (fileops::Exists(dir / kYearJournalFile)) return "an unknown year change (" + std::string(kYearJournalFile) + ")";
    return std::nullopt;
}

Result<LoadResult> ReadData(Ledger& l, PageDevice* printer, LoadMode mode)
{
    LoadResult out;
    const auto trnPath = l.File(kTrnFile), cfgPath = l.File(kCfgFile), coaPath = l.File(kCoaFile),
               tmpPath = l.File(kCoaTempFile);
    const bool readOnly = mode == LoadMode::ReadOnly;
    if (fileops::Exists(l.File(kYearJournalFile)))
        return std::unexpected(InReadData(FileError::Make(err::PathFileAccess, "Unfinished unknown year change",
                                                          std::string(kYearJournalFile))));
    if (readOnly) {
        if (auto what = FindUnfinishedOperation(l.Dir))
            return std::unexpected(InReadData(FileError::Make(err::PathFileAccess, "Unfinished " + what->substr(2))));
        for (const auto& p : {trnPath, cfgPath, coaPath})
            if (!fileops::Exists(p))
                return std::unexpected(InReadData(FileError::Make(err::FileNotFound, "File not found", p.filename().string())));
    }

    // A change of the books cut off part way (a power loss) is taken back first, or
    // finished when it was committed, so that what is read is the state before or after.
    // A recovery that fails changes nothing more and ends the load.
    if (!readOnly) {
        auto recovered = RecoverChanges(l.Dir);
        if (!recovered) return std::unexpected(InReadData(recovered.error()));
        out.Notices = std::move(*recovered);
    }

    // So is a chart save of the old kind (no journal) that left only the chart's copy.
    if (!readOnly) {
        auto restored = RestoreCoaTemp(l.Dir);
        if (!restored) return std::unexpected(InReadData(restored.error()));
        if (!restored->empty()) out.Notices.push_back(*restored);
    }

    // Everything is read and checked before anything is created, renamed or written,
    // so that a load that fails leaves the directory as it was.
    auto trn = OpenExisting(trnPath, TransactionRecord::kSize, mode);
    if (!trn) return std::unexpected(InReadData(trn.error()));
    auto cfgFile = OpenExisting(cfgPath, ConfigRecord::kSize, mode);
    if (!cfgFile) return std::unexpected(InReadData(cfgFile.error()));
    // A chart save cut off part way was taken back or finished by its journal above, which
    // alone says whether the chart's temporary copy was the good one, or the copy became
    // the chart again when it was all there was. A copy still there, beside a sound chart,
    // was left by nothing the journal knows (an older version's save, or anything else):
    // it is never used; it is set aside below and reported.
    const bool strayChartCopy = fileops::Exists(tmpPath);
    auto coaFile = OpenExisting(coaPath, AccountRecord::kSize, mode);
    if (!coaFile) return std::unexpected(InReadData(coaFile.error()));
    auto decoded = DecodeLedger(*trn, *cfgFile, *coaFile);
    if (!decoded) return std::unexpected(decoded.error());
    (void)coaFile->Close();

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
    if (decoded->CfgIsNew && !readOnly) {
        if (!cfgFile->IsOpen()) {
            cfgFile = RecordFile::Open(cfgPath, ConfigRecord::kSize, true);
            if (!cfgFile) return std::unexpected(InReadData(cfgFile.error()));
        }
        if (auto s = cfgFile->Write(1, decoded->Cfg); !s) return std::unexpected(InReadData(s.error()));
    }
    (void)cfgFile->Close();
    if (!fileops::Exists(coaPath)) {
        auto created = RecordFile::Open(coaPath, AccountRecord::kSize, true);
        if (!created) return std::unexpected(InReadData(created.error()));
    }

    // The period table's notices are told after the printer's.
    std::vector<std::string> periodNotices = std::move(decoded->Notices);
    InstallLedger(l, std::move(*decoded), std::move(*trn));
    // What was recovered and created above is what the writer knows now.
    if (!readOnly) NoteBooksRead(l.Dir);

    if (printer) {
        if (l.Cfg().LegacyFontIndex() > -1) {
            auto fonts = printer->FontList();
            if (!fonts) return std::unexpected(InReadData(fonts.error()));
            ConfigRecord cfg = l.Cfg();
            const auto idx = static_cast<std::size_t>(cfg.LegacyFontIndex());
            if (idx < fonts->size()) cfg.SetFontName((*fonts)[idx]);
            cfg.SetLegacyFontIndex(-1);
            l.SetSettings(cfg);
        }
        if (auto s = SetupPrinterFont(l, *printer, &out.Notices); !s) return std::unexpected(s.error());
    }

    out.Notices.insert(out.Notices.end(), periodNotices.begin(), periodNotices.end());
    return out;
}

namespace {
// The configuration record as an in-place write of the unit: journalled and flushed, so
// that a save cut off leaves the old record and a save reported done is on the disk.
void StageCfg(const Ledger& l, ChangeUnit& unit)
{
    unit.Write(kCfgFile, 0, ConfigImage(l.Cfg()));
}
}  // namespace

Status SaveCfg(Ledger& l)
{
    if (l.ReadOnly()) return {};
    ChangeUnit unit(l.Dir);
    unit.Record({"Saved the configuration", l.CurrentPeriod()});
    StageCfg(l, unit);
    if (auto s = unit.Commit(); !s) {
        // The configuration is the only file of this change: whatever step failed (its
        // journal too), it is the configuration that was not saved.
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

Status SaveCoa(Ledger& l)
{
    if (l.ReadOnly()) return {};
    return Chart(l).Save();
}

Status SaveAll(Ledger& l)
{
    if (l.ReadOnly()) {
        if (l.trnFile_.IsOpen()) (void)l.trnFile_.Close();
        return {};
    }
    // The configuration and the chart reach the disk as one change, the configuration
    // staged first (a full disk is told as the configuration's, as it always was).
    ChangeUnit unit(l.Dir);
    std::string cfg;
    if (fileops::Exists(l.File(kCfgFile))) {
        auto bytes = fileops::ReadAll(l.File(kCfgFile));
        if (!bytes) return std::unexpected(bytes.error());
        cfg = std::move(*bytes);
    }
    // Bytes after the record (none in a file the program wrote) stay as they are.
    if (cfg.size() < ConfigRecord::kSize) cfg.resize(ConfigRecord::kSize, '\0');
    cfg.replace(0, ConfigRecord::kSize, ConfigImage(l.Cfg()));
    unit.Replace(kCfgFile, std::move(cfg));
    unit.Record({"Saved the chart of accounts and the configuration"});
    if (auto s = Chart(l).SaveWith(unit); !s) return s;
    if (l.TrnFile().IsOpen()) {
        if (auto s = l.trnFile_.Sync(); !s) return s;
        if (auto s = l.trnFile_.Close(); !s) return s;
    }
    return {};
}

std::string PrinterErrorText()
{
    return "Printer error - Windows default printer not responding. See your Windows manual for instructions on "
           "setting up the default printer. Closing VOZE";
}

std::string PrinterNotAnsweringText()
{
    return "Printer error - the printer is not responding, and nothing was printed. See the printer settings of "
           "the desktop, then print again.";
}

Status SetupPrinterFont(Ledger& l, PageDevice& printer, std::vector<std::string>* notices)
{
    auto fonts = printer.FontList();
    if (!fonts) return std::unexpected(fonts.error());
    const std::string wanted = Trim(l.Cfg().FontName());
    if (wanted.empty() || !printer.SetFontName(wanted)) {
        if (!printer.SetFontName("Arial") && !fonts->empty()) printer.SetFontName(fonts->front());
        ConfigRecord cfg = l.Cfg();
        cfg.SetFontName(printer.FontName());
        l.SetSettings(cfg);
        // The name stays in Cfg and goes with the next save when this one fails.
        if (auto s = SaveCfg(l); !s && notices) notices->push_back(SaveCfgErrorText(s.error(), "SetupPrinterFont"));
    }
    const std::string first = fonts->empty() ? std::string{} : fonts->front();
    if (first != l.rememberedFirstFont_ || l.rememberedFirstFont_.empty()) {
        l.rememberedFirstFont_ = first;
        GetPrinterOffsets(l, printer);
        printer.SetFontName(Trim(l.Cfg().FontName()));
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
    l.printerOffsetX_ = x == 0 ? 0 : static_cast<int>(static_cast<double>(x) / res * 1440);
    l.printerOffsetY_ = y == 0 ? 0 : static_cast<int>(static_cast<double>(y) / res * 1440);
}

}  // namespace ledger
