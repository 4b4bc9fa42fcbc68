/*
 * Saving encodes the worksheet into quoted lines and commits them; loading decodes the lines into
 * values and applies them in order. A value is known only by its position, so EncodeWorksheet and
 * ApplyValues must walk the fields in the same order, and empty descriptions and amounts get lines
 * too. Loading adds to the outstanding list without emptying it first.
 */
#include "bankrec/recfile.h"

#include "ledger/changeunit.h"
#include "ledger/fileops.h"
#include "ledger/text.h"

namespace bankrec {
namespace {

void AppendValue(std::string& out, std::string_view v)
{
    out += '"';
    // Quotation marks inside the value are not escaped: 6" pipe becomes "6" pipe", which
    // DecodeValues gets back whole by cutting at the first and last mark.
    out += v;
    out += "\"\r\n";
}

}  // namespace

std::string EncodeWorksheet(const Worksheet& ws)
{
    std::string out;
    for (const auto& d : ws.Descriptions) AppendValue(out, d);
    for (const auto& a : ws.Amounts) AppendValue(out, a);
    for (const auto& item : ws.Outstanding()) AppendValue(out, item);
    return out;
}

std::vector<std::string> DecodeValues(std::string_view bytes)
{
    std::vector<std::string> values;
    while (!bytes.empty()) {
        const auto nl = bytes.find('\n');
        std::string_view line = bytes.substr(0, nl);
        // A last line without a line feed takes all remaining bytes and ends the loop.
        bytes = nl == std::string_view::npos ? std::string_view{} : bytes.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto open = line.find('"');
        if (open == std::string_view::npos) {
            values.emplace_back(ledger::Trim(line, " \t"));
            continue;
        }
        const auto close = line.rfind('"');
        // With a single mark, open equals close and the rest of the line is the value.
        values.emplace_back(close > open ? line.substr(open + 1, close - open - 1) : line.substr(open + 1));
    }
    return values;
}

void ApplyValues(const std::vector<std::string>& values, Worksheet& ws)
{
    std::size_t v = 0;
    for (auto& d : ws.Descriptions) {
        if (v == values.size()) return;
        d = values[v++];
    }
    for (auto& a : ws.Amounts) {
        if (v == values.size()) return;
        a = values[v++];
    }
    for (; v < values.size(); ++v)
        if (!values[v].empty()) ws.AddOutstanding(values[v]);
}

ledger::Status LoadWorksheet(const std::filesystem::path& file, Worksheet& ws)
{
    auto bytes = ledger::fileops::ReadAll(file);
    if (!bytes) {
        if (bytes.error().Number == ledger::err::FileNotFound) return {};
        return std::unexpected(bytes.error());
    }
    ApplyValues(DecodeValues(*bytes), ws);
    return {};
}

ledger::Status SaveWorksheet(const std::filesystem::path& file, const Worksheet& ws)
{
    // A change unit of one replaced file: flushed, put in place by a rename, its folder
    // flushed, and reached by the books' fault hooks like every other change.
    ledger::ChangeUnit unit(file.parent_path());
    unit.Replace(file.filename().string(), EncodeWorksheet(ws));
    return unit.Commit();
}

}  // namespace bankrec
