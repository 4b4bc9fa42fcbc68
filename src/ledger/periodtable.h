#pragma once
#include <expected>
#include <string>

#include "records.h"

namespace ledger {

// Whether a period table may be written as it stands. Every command that rewrites the
// period table checks the table it is about to write here, and refuses (writing nothing)
// when this gives a fault:
// - PeriodBreak(0) is 0;
// - periods 1, 2, ... up to the last non-zero break are the year's periods, and their
//   breaks never run backwards. An empty period ends where the one before it ends, so
//   the empty periods at the start of a year end at record 0: a break of 0 is a hole only
//   after a period that holds records (it is followed by one that holds more);
// - no break lies past the last transaction in use (trnCount);
// - at most 15 periods (PeriodBreak(16) is 0);
// - the current period is one of the defined periods (period 1 when none is).
// The error is one sentence for the user, e.g. "The period table has a gap: period 3
// does not exist but period 4 does."
std::expected<void, std::string> ValidatePeriodTable(const ConfigRecord& cfg, int trnCount);

// The changes of the period table, as new tables. They only compute: Books (books.h)
// checks what they give with ValidatePeriodTable and writes it. A table loaded with damage
// (a gap) is changed as it stands, so that the check names the damage.

// The first and last record of period p (1..15): records PeriodBreak(p-1)+1 to
// PeriodBreak(p); empty when first > last. Ledger::PeriodFirst/PeriodLast say the same of
// the open ledger.
inline int PeriodFirst(const ConfigRecord& cfg, int p) { return cfg.PeriodBreak(p - 1) + 1; }
inline int PeriodLast(const ConfigRecord& cfg, int p) { return cfg.PeriodBreak(p); }
// A new client's table: one period, empty, and it the current one.
ConfigRecord EmptyPeriodTable(const ConfigRecord& cfg);

// The last period with a non-zero break, gaps included (0 when none).
int LastDefinedPeriod(const ConfigRecord& cfg);
// The periods of the year: 1 .. LastDefinedPeriod, empty ones at the start and in the
// middle included; at least 1 (a new ledger's one empty period).
inline int PeriodCount(const ConfigRecord& cfg)
{
    const int n = LastDefinedPeriod(cfg);
    return n == 0 ? 1 : n;
}
// The first of periods 1 .. LastDefinedPeriod whose last record is at or after record (0
// when none).
int PeriodOfRecord(const ConfigRecord& cfg, int record);

// Period current+1 entered; when it does not exist yet it is opened after record
// trnCount, holding the `appended` records that follow.
ConfigRecord NextPeriodTable(const ConfigRecord& cfg, int trnCount, int appended);
// Period current-1 entered. The period left is dropped when it is empty and the last one;
// an empty period that later ones follow stays, so that they keep their records.
ConfigRecord PriorPeriodTable(const ConfigRecord& cfg);
// A new period starting at record (inside period PeriodOfRecord(record), not its first):
// the later periods move up one and the last period becomes the current one.
ConfigRecord SplitPeriodTable(const ConfigRecord& cfg, int record);
// Period p and p+1 become one; the later periods move down one, and the current period
// stays inside the periods that are left.
ConfigRecord CombinePeriodTable(const ConfigRecord& cfg, int p);
// Period p (empty) taken out of the year, the later periods moving down one; period p-1
// becomes the current one. The year close does this to an empty current period.
ConfigRecord WithoutEmptyPeriodTable(const ConfigRecord& cfg, int p);

// The tables of a year close at period `closed` of `periods`.
// The closed year: the periods after the closed one are cleared.
ConfigRecord ClosedYearTable(const ConfigRecord& cfg, int closed, int periods);
// The new year: periods closed+1 .. periods become 1, 2, ...; then the periods of a parked
// later year (next, its first nextPeriods periods over nextRecords records, null when none)
// follow; `appended` records after all of them join the last period, which is the current
// one (period 1 when there is none).
ConfigRecord NewYearTable(const ConfigRecord& cfg, int closed, int periods, const ConfigRecord* next, int nextPeriods,
                          int nextRecords, int appended);

}  // namespace ledger
