// makeledger DIR            the demo company
// makeledger DIR N [SEED]   N transactions over twelve periods, deterministic from SEED
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ledgerbuilder.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: makeledger DIR [TRANSACTIONS [SEED]]\n");
        return 2;
    }
    const std::string dir = argv[1];
    ledger::Status s = argc >= 3 ? ledgerbuilder::MakeSized(dir, std::atoi(argv[2]),
                                                            argc >= 4 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1u)
                                 : ledgerbuilder::MakeDemo(dir);
    if (!s) {
        std::fprintf(stderr, "makeledger: %s (%s)\n", s.error().Message().c_str(), s.error().Where.c_str());
        return 1;
    }
    return 0;
}
