#pragma once
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

// The book check: reads every file of a data folder as it lies on disk, without the
// loader's repairs and recoveries, and lists what it finds, one sentence each, saying
// where (file, record, period). It never writes.
namespace bookcheck {

// Damage: the books are wrong or cannot be read as they are. A note: unusual but legal
// (a year-to-date entry outside period 1, a date far from its period, a check number used
// twice, an empty period between two others); worth a look, not a fault.
enum class FindingKind { Damage, Note };

struct Finding {
    FindingKind Kind = FindingKind::Damage;
    std::string Text;
    // Damage that keeps part of the books from being read (file lengths, the period
    // table, records past the last period break, a chart the account lookup cannot
    // trust): an export of these books would not be the whole of them.
    bool Partial = false;

    bool operator==(const Finding&) const = default;
};

// "Damage", "Note".
const char* KindText(FindingKind kind);
// The line the check prints: "Damage: VOZE.TRN: 218 bytes ...".
std::string FindingLine(const Finding& f);

// The findings, in the order the files are checked; empty when nothing was found. The
// error is for a folder that cannot be checked at all (missing, not a folder).
std::expected<std::vector<Finding>, std::string> CheckBooks(const std::filesystem::path& dir);

}  // namespace bookcheck
