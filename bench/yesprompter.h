#pragma once
#include <string>

#include "ledger/prompter.h"

// Answers every question Yes and the profit account with 2600 (Retained Earnings), for
// the benchmarks that run the period and year commands.
class YesPrompter : public ledger::Prompter {
public:
    bool MsgFn(const std::string&, bool ask, int) override { return ask; }
    std::string InputBoxFn(const std::string&, const std::string&, bool, int) override { return "2600"; }
};
