/*
 * Turns the words after the program name into a BatchOptions, or into one sentence saying what is
 * wrong. ParseBatchOptions() walks the words once from left to right, takes a value word with each
 * option that needs one, and stops at the first error. Rules that join several options are checked
 * after the walk, since options come in any order. Whether a period or an account exists in the
 * ledger is not looked at here. HasBatchOptions() is a looser test made beforehand, to tell a run
 * without windows from one with them.
 */
#include "reports/batchoptions.h"

#include <charconv>

namespace reports {

std::expected<int, std::string> OptionNumber(const std::string& text, const std::string& what)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that does not fit, so "10x" is caught by end, and a
    // number too large for an int by ec. A leading space or "+" is refused, while "-5" is read as
    // a number: callers check the range themselves.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::unexpected(what + " must be a number, not \"" + text + "\".");
    return v;
}

namespace {

// Adds the reports of one comma-separated list to those already in out, so several --print options
// add up. At the first unknown word it stops with that word in bad; the reports before it are
// already marked.
bool AddReports(const std::string& list, std::array<bool, kReportCount>& out, bool& all, std::string& bad)
{
    static const char* const kNames[kReportCount] = {"transactions", "ledger", "income", "balance", "accounts", "summary"};
    std::size_t start = 0;
    // The "<=" lets the empty word after a last comma be seen: in "ledger," start becomes 7, the
    // size of the list, and the empty word is refused as unknown. An empty list is refused the
    // same way.
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        if (word == "all") {
            // The loop stops short of the Account Summary, because it needs an account that may
            // only come later on the command line. The caller adds it once all words are read.
            for (int k = 0; k < kAccountSummary; ++k) out[static_cast<std::size_t>(k)] = true;
            all = true;
            known = true;
        }
        // A word may be a name or its place in kNames, so "1" and "ledger" mark the same report.
        // The order of kNames must therefore stay that of the indexes in out.
        for (int k = 0; k < kReportCount && !known; ++k) {
            // The check box numbers of the window are accepted too.
            if (word == kNames[k] || word == std::to_string(k)) {
                out[static_cast<std::size_t>(k)] = true;
                known = true;
            }
        }
        if (!known) {
            bad = word;
            return false;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

std::string BatchUsage()
{
    return "Usage: VOZE --print REPORTS [--periods FIRST[-LAST]] [--date TEXT] [--sort KEY]\n"
           "            [--account ACCT] [--font-size 10|12] (--screen FILE | --pdf FILE) [--] [DATA_DIR]\n"
           "       VOZE [--] [DATA_DIR]      (the windows)\n"
           "\n"
           "Prints reports of the ledger in DATA_DIR (default: the current directory) without\n"
           "opening a window. The ledger is only read: nothing in DATA_DIR is written, and a folder\n"
           "holding an unfinished operation (a cut-off year close, return to the prior year or\n"
           "chart save) is refused until it has been opened in the program.\n"
           "\n"
           "  REPORTS          comma-separated: transactions, ledger, income, balance, accounts,\n"
           "                   summary (needs --account), or all (every report; summary\n"
           "                   only with --account)\n"
           "  --periods F[-L]  the periods to cover (default: the current period)\n"
           "  --date TEXT      the report date of the headings (default: the end of the month\n"
           "                   of the last transaction of the periods)\n"
           "  --sort KEY       order of the transaction listings: description, check, date,\n"
           "                   account or amount\n"
           "  --account ACCT   the entry account of the Account Summary\n"
           "  --font-size N    10 or 12 points on paper (default: the configured size)\n"
           "  --screen FILE    write the screen text of the reports to FILE (- = standard output),\n"
           "                   in the character set of the locale\n"
           "  --pdf FILE       print the reports, in order, into one PDF file\n"
           "  --               ends the options: a DATA_DIR that begins with \"-\" follows it\n"
           "\n"
           "FILE is written only once the output is complete; a file of the ledger is refused.\n"
           "Exit status: 0 done, 1 the run stopped with a message (or the output could not be\n"
           "written), 2 a usage error.\n"
           "\n"
           "The other runs without a window (man VOZE tells more):\n"
           "       VOZE --export KIND [--periods F[-L]] [--account ACCT] [--force] --to FILE [DATA_DIR]\n"
           "       VOZE --check [--strict] [DATA_DIR]\n"
           "       VOZE --import FILE [--rules FILE] [--account ACCT] [--statement ID] [--bank-account ACCT]\n"
           "                    [--dry-run] [DATA_DIR]\n"
           "       VOZE --history [--since DATE] [--periods F[-L]] [--to FILE] [DATA_DIR]\n"
           "       VOZE --undo [DATA_DIR]\n"
           "       VOZE --make-demo DIR        (writes the demo company into DIR)\n";
}

bool HasBatchOptions(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--") return false;
        // A lone "-" is no option, here as in ParseBatchOptions().
        if (a.size() > 1 && a.front() == '-') return true;
    }
    return false;
}

std::expected<BatchOptions, std::string> ParseBatchOptions(const std::vector<std::string>& args)
{
    BatchOptions o;
    bool sawPrint = false, all = false;
    // Takes the word after the option and moves the caller's index onto it, so the loop does not
    // read it again. The word is taken whatever it looks like, which lets "--screen -" name
    // standard output.
    auto value = [&](std::size_t& i) -> std::expected<std::string, std::string> {
        if (i + 1 >= args.size()) return std::unexpected(args[i] + " needs a value.");
        return args[++i];
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After "--" every word is a data directory, also one that begins with "-".
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            if (!o.DataDir.empty()) return std::unexpected("Only one data directory can be given.");
            o.DataDir = a;
            continue;
        }
        if (a == "--help" || a == "-h") {
            // Help ends the reading at once: what follows is not looked at and the checks at the
            // end do not apply. An error in an earlier word still comes first.
            o.Help = true;
            return o;
        }
        if (a == "--print" || a == "--periods" || a == "--date" || a == "--sort" || a == "--account" ||
            a == "--font-size" || a == "--screen" || a == "--pdf") {
            // The reference a still names the option after this has moved i on to its value.
            auto v = value(i);
            if (!v) return std::unexpected(v.error());
            if (a == "--print") {
                std::string bad;
                if (!AddReports(*v, o.Reports, all, bad)) return std::unexpected("Unknown report \"" + bad + "\".");
                sawPrint = true;
            } else if (a == "--periods") {
                // "3-5" is split into "3" and "5"; without a dash the whole value is the first
                // period, and the last one equals it. A value that begins with a dash leaves the
                // first part empty and is refused as no number.
                const auto dash = v->find('-');
                auto f = OptionNumber(v->substr(0, dash), "The first period");
                if (!f) return std::unexpected(f.error());
                o.FirstPeriod = o.LastPeriod = *f;
                if (dash != std::string::npos) {
                    auto l = OptionNumber(v->substr(dash + 1), "The last period");
                    if (!l) return std::unexpected(l.error());
                    o.LastPeriod = *l;
                }
                // Zero must not pass, since a FirstPeriod of 0 stands for the current period.
                if (o.FirstPeriod < 1 || o.LastPeriod < o.FirstPeriod)
                    return std::unexpected("--periods needs FIRST or FIRST-LAST with 1 <= FIRST <= LAST.");
            } else if (a == "--date") {
                o.Date = v->substr(0, 20);  // the date box holds 20 characters
                // Kept apart from the text, so that an empty date given on purpose is not replaced
                // by the proposed one.
                o.HasDate = true;
            } else if (a == "--sort") {
                // The position in this list is the answer to the sort question: "date" is third
                // and gives '2'. The blank set before the search doubles as the sign that no key
                // matched.
                static const char* const kKeys[] = {"description", "check", "date", "account", "amount"};
                o.Sort = ' ';
                for (int k = 0; k < 5; ++k)
                    if (*v == kKeys[k]) o.Sort = static_cast<char>('0' + k);
                if (o.Sort == ' ') return std::unexpected("Unknown sort key \"" + *v + "\".");
            } else if (a == "--account") {
                if (v->empty() || v->size() > 4) return std::unexpected("An account number has 1 to 4 characters.");
                o.Account = *v;
            } else if (a == "--font-size") {
                auto n = OptionNumber(*v, "The font size");
                if (!n) return std::unexpected(n.error());
                if (*n != 10 && *n != 12) return std::unexpected("The font size is 10 or 12.");
                o.FontSize = *n;
            } else if (a == "--screen") {
                o.ScreenFile = *v;
            } else {
                o.PdfFile = *v;
            }
            continue;
        }
        if (a.size() > 1 && a.front() == '-') return std::unexpected("Unknown option " + a + ".");
        if (!o.DataDir.empty()) return std::unexpected("Only one data directory can be given.");
        o.DataDir = a;
    }
    // "all" takes in the Account Summary when an account is named.
    if (all && !o.Account.empty()) o.Reports[kAccountSummary] = true;
    if (!sawPrint) return std::unexpected("--print REPORTS is missing.");
    // Equal means both empty or both filled, and either is an error. A file name given as an empty
    // word counts as not given.
    if (o.ScreenFile.empty() == o.PdfFile.empty()) return std::unexpected("Give exactly one of --screen FILE and --pdf FILE.");
    // Reached when the summary was asked for by name or number; "all" without an account has not
    // marked it.
    if (o.Reports[kAccountSummary] && o.Account.empty()) return std::unexpected("The summary report needs --account ACCT.");
    return o;
}

}  // namespace reports
