// makeledger DIR                                 the demo company
// makeledger DIR N [SEED] [--accounts COUNT]     N transactions over twelve periods, deterministic
//                                                from SEED, on a chart of COUNT accounts (the
//                                                demo's 48 and spare ones, at most about 2,000)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ledgerbuilder.h"

int main(int argc, char** argv)
{
    std::vector<std::string> words;
    int accounts = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--accounts" && i + 1 < argc) accounts = std::atoi(argv[++i]);
        else words.push_back(a);
    }
    if (words.empty() || words[0][0] == '-' || words.size() > 3 || (accounts && words.size() < 2)) {
        std::fprintf(stderr, "usage: makeledger DIR [TRANSACTIONS [SEED]] [--accounts COUNT]\n");
        return 2;
    }
    const std::string& dir = words[0];
    const std::uint32_t seed = words.size() >= 3 ? static_cast<std::uint32_t>(std::strtoul(words[2].c_str(), nullptr, 10)) : 1u;
    ledger::Status s = words.size() >= 2 ? ledgerbuilder::MakeSized(dir, std::atoi(words[1].c_str()), seed, 12, 2026, accounts)
                                         : ledgerbuilder::MakeDemo(dir);
    if (!s) {
        std::fprintf(stderr, "makeledger: %s (%s)\n", s.error().Message().c_str(), s.error().Where.c_str());
        return 1;
    }
    return 0;
}
