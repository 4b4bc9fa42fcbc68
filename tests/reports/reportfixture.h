#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/records.h"
#include "reports/printrun.h"
#include "support/fixedpagedevice.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

namespace reporttest {

// A small ledger in a temporary directory with a fixed-metric printer (12 pt: every
// character 120 twips wide, 240 high; 58 lines below the page top) and a scripted
// prompter. Dates print as MM/DD/YY and long dates in English.
struct Fixture {
    Fixture(const std::vector<ledger::AccountRecord>& chart, const std::vector<ledger::TransactionRecord>& trn,
            const std::vector<int>& breaks, int currentPeriod,
            ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults());

    // A run of the given reports over periods first .. last (1-based).
    reports::RunRequest Request(std::vector<int> reportIndices, int first, int last, bool toScreen = true) const;
    reports::RunOutcome Run(const reports::RunRequest& request);
    // The screen text of the run (the whole "Temp.Txt").
    std::string Screen(std::vector<int> reportIndices, int first, int last, const std::string& date = "March 31, 2026");

    testsupport::TempDir dir;
    ledger::Ledger ledger;
    testsupport::ScriptedPrompter prompter;
    testsupport::FixedPageDevice printer;
    std::vector<std::string> progress;
};

ledger::Money Units(double v);

// Compares text with tests/reports/golden/<name>.txt, whole, and shows the lines that
// differ. With VOZE_UPDATE_GOLDEN=1 in the environment the file is written instead.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& text);

// The drawn texts of a fixed-device page, one "x,y text" line each, in drawing order.
std::string PageImage(const testsupport::FixedPageDevice& printer, int page);

}  // namespace reporttest
