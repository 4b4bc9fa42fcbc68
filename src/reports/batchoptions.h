#pragma once
#include <array>
#include <expected>
#include <string>
#include <vector>

#include "reports/printrun.h"

namespace reports {

// The print run without windows:
//   VOZE --print REPORTS [--periods FIRST[-LAST]] [--date TEXT] [--sort KEY]
//        [--account ACCT] [--font-size 10|12] (--screen FILE | --pdf FILE) [--] [DATA_DIR]
struct BatchOptions {
    bool Help = false;
    std::array<bool, kReportCount> Reports{};
    int FirstPeriod = 0;  // 0: the current period
    int LastPeriod = 0;
    std::string Date;     // empty: the date the window proposes
    bool HasDate = false;
    char Sort = ' ';      // '0'..'4', ' ' unsorted
    std::string Account;
    int FontSize = 0;     // 0: the configured size
    std::string ScreenFile;  // "-" is standard output
    std::string PdfFile;
    std::string DataDir;
};

// The words of the command line after the program name. An error is a sentence for the
// user; the usage follows it.
std::expected<BatchOptions, std::string> ParseBatchOptions(const std::vector<std::string>& args);
std::string BatchUsage();
// The whole text as a number, or the sentence for the user ("--periods must be a number,
// not "x".").
std::expected<int, std::string> OptionNumber(const std::string& text, const std::string& what);

// True when the words after the program name hold an option before any "--": the print
// run without windows, its help, or a usage error. The windows take only a data directory.
bool HasBatchOptions(const std::vector<std::string>& args);

}  // namespace reports
