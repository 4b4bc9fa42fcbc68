/*
 * Tracks a pen position, a page number and a font, and appends each text and line drawn to public
 * lists that a test can check. Drawing text moves the pen right by TextWidth, and NewLine moves it
 * down by TextHeight. Ending or killing a job resets page and pen but keeps the lists, so a second
 * job's items follow the first's from page 1 again.
 */
#include "support/fixedpagedevice.h"

#include <algorithm>

namespace testsupport {

ledger::Result<std::vector<std::string>> FixedPageDevice::FontList()
{
    if (failFontList) return std::unexpected(ledger::FileError::Make(482, "Printer error"));
    return fonts;
}

bool FixedPageDevice::SetFontName(const std::string& name)
{
    if (std::find(fonts.begin(), fonts.end(), name) == fonts.end()) return false;
    font_ = name;
    return true;
}

int FixedPageDevice::TextWidth(const std::string& text) const
{
    // The cast comes before the multiplication: at 8.25 points a character is 82 twips, so "Cash"
    // is 328 wide.
    return static_cast<int>(text.size()) * static_cast<int>(size_ * 10);
}

int FixedPageDevice::TextHeight(const std::string&) const { return static_cast<int>(size_ * 20); }

void FixedPageDevice::DrawText(const std::string& text)
{
    drawn.push_back({page_, x_, y_, text, bold_});
    x_ += TextWidth(text);
}

void FixedPageDevice::NewLine()
{
    x_ = 0;
    y_ += TextHeight("X");
}

void FixedPageDevice::DrawLine(int x1, int y1, int x2, int y2) { lines.push_back({page_, x1, y1, x2, y2}); }

void FixedPageDevice::NewPage()
{
    ++page_;
    x_ = y_ = 0;
}

ledger::Status FixedPageDevice::EndDoc()
{
    ++jobsEnded;
    page_ = 1;
    x_ = y_ = 0;
    return {};
}

void FixedPageDevice::KillDoc()
{
    ++jobsKilled;
    page_ = 1;
    x_ = y_ = 0;
}

std::vector<std::string> FixedPageDevice::PageTexts(int page) const
{
    std::vector<std::string> out;
    for (const auto& d : drawn)
        if (d.Page == page) out.push_back(d.Text);
    return out;
}

}  // namespace testsupport
