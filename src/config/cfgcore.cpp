/*
 * Carries the configuration between the ledger's record and plain box values, and picks the
 * printer fonts fit for reports. OpenFields reads the record out and may already change and save
 * it; ApplyFields writes the values into a record the caller supplies and leaves storing and
 * saving to that caller. Both put the bank account through the same chart test.
 */
#include "config/cfgcore.h"

#include <cstdlib>

#include "ledger/persistence.h"
#include "ledger/text.h"

namespace config {

bool IsEntryAccount(const ledger::Ledger& ledger, const std::string& acctNo)
{
    const int i = ledger.FindAccount(acctNo);
    // Position 0 is refused just like a failed lookup, and testing i first keeps a negative result
    // from becoming an index.
    return i > 0 && ledger.Coa()[static_cast<std::size_t>(i)].IsEntryAccount();
}

Opening OpenFields(ledger::Ledger& ledger)
{
    Opening out;
    const ledger::ConfigRecord& cfg = ledger.Cfg();
    CfgFields& f = out.Fields;
    f.CompanyName = cfg.CompanyName();
    f.IncHeading1 = cfg.IncHeading1();
    f.IncHeading2 = cfg.IncHeading2();
    f.IncFooter = cfg.IncFooter();
    f.BalHeading1 = cfg.BalHeading1();
    f.BalHeading2 = cfg.BalHeading2();
    f.BalFooter = cfg.BalFooter();
    f.Check[0] = !cfg.TrnListNoDescriptions();
    f.Check[1] = !cfg.CoaWithoutBalances();
    f.Check[2] = cfg.PrintZeroBalances();
    f.FontName = cfg.FontName();

    // The padded number is what the chart compares, so a blank account is never found.
    if (IsEntryAccount(ledger, cfg.BankAccountPadded())) {
        f.BankAccount = cfg.BankAccount();
    } else {
        f.BankAccount = kInitialBankText;
        // SetSettings has to come before SaveCfg, which is given only the ledger and not this
        // copy.
        ledger::ConfigRecord blanked = cfg;
        blanked.SetBankAccount("");
        ledger.SetSettings(blanked);
        out.BankBlanked = true;
        out.Saved = ledger::SaveCfg(ledger);
    }
    return out;
}

std::string ApplyFields(ledger::ConfigRecord& cfg, const CfgFields& f, const ledger::Ledger& ledger)
{
    // The lookup needs the padded number, while the record is given the text as it was typed.
    const std::string bank = IsEntryAccount(ledger, ledger::PadAcct(f.BankAccount)) ? f.BankAccount : std::string{};
    cfg.SetCompanyName(ledger::Trim(f.CompanyName));
    cfg.SetIncHeading1(f.IncHeading1);
    cfg.SetIncHeading2(f.IncHeading2);
    cfg.SetIncFooter(f.IncFooter);
    cfg.SetBalHeading1(f.BalHeading1);
    cfg.SetBalHeading2(f.BalHeading2);
    cfg.SetBalFooter(f.BalFooter);
    cfg.SetBankAccount(bank);
    cfg.SetTrnListNoDescriptions(!f.Check[0]);
    cfg.SetCoaWithoutBalances(!f.Check[1]);
    cfg.SetPrintZeroBalances(f.Check[2]);
    cfg.SetFontName(f.FontName);
    return bank;
}

ledger::Result<FontChoice> BuildFontList(ledger::PageDevice& printer, const ledger::ConfigRecord& cfg)
{
    auto fonts = printer.FontList();
    if (!fonts) return std::unexpected(fonts.error());
    const std::string oldName = printer.FontName();
    const double oldSize = printer.FontSize();
    const std::string wanted = ledger::Trim(cfg.FontName());

    FontChoice out;
    for (const std::string& name : *fonts) {
        printer.SetFontSize(cfg.PrinterFontSize());
        if (!printer.SetFontName(name)) continue;
        const int w0 = printer.TextWidth("0"), w1 = printer.TextWidth("1");
        // Widths of 120 and 124 pass, 120 and 125 do not.
        if (std::abs(w0 - w1) >= 5 || name.find("CPI") != std::string::npos) continue;
        // A name the configuration record cannot hold whole would be cut when saved and
        // not found again at the next printer set-up: such a font is not offered.
        if (name.size() > kFontNameWidth) continue;
        out.Names.push_back(name);
        // The position counts kept fonts only: if the printer's first two are skipped and the
        // third is the wanted one, Selected is 0.
        if (name == wanted) out.Selected = static_cast<int>(out.Names.size()) - 1;
    }
    printer.SetFontSize(oldSize);
    if (!oldName.empty()) printer.SetFontName(oldName);
    return out;
}

}  // namespace config
