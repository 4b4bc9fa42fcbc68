#pragma once
#include <string>
#include <vector>

#include "fileerror.h"

namespace ledger {

// The page-printing object: a printer (or a PDF standing in for one) addressed in twips
// from the corner of its printable area. Reports, the bank reconciliation printout and the
// printer preparation at load time all talk to it. Tests use a device with fixed metrics.
class PageDevice {
public:
    virtual ~PageDevice() = default;

    // The printer's fonts; the first entry identifies the printer. An error means the
    // printer does not answer.
    virtual Result<std::vector<std::string>> FontList() = 0;
    // False when the printer has no such font (the current font is then unchanged).
    virtual bool SetFontName(const std::string& name) = 0;
    virtual std::string FontName() const = 0;
    virtual void SetFontSize(double points) = 0;
    virtual double FontSize() const = 0;
    virtual void SetBold(bool on) = 0;
    virtual void SetItalic(bool on) = 0;

    virtual int TextWidth(const std::string& text) const = 0;   // twips, current font
    virtual int TextHeight(const std::string& text) const = 0;  // twips, one line
    virtual int ScaleWidth() const = 0;                         // printable width, twips
    virtual int ScaleHeight() const = 0;                        // printable height, twips

    virtual int CurrentX() const = 0;
    virtual int CurrentY() const = 0;
    virtual void SetCurrentX(int twips) = 0;
    virtual void SetCurrentY(int twips) = 0;
    // Draws text at the current position and moves CurrentX past it (the line continues).
    virtual void DrawText(const std::string& text) = 0;
    // CurrentX to 0 and CurrentY one line down.
    virtual void NewLine() = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;

    virtual void NewPage() = 0;
    virtual int Page() const = 0;  // 1 on the first page of a job
    // The name of the next print job (the report's title); a printer without job names
    // ignores it.
    virtual void SetJobName(const std::string& /*name*/) {}
    virtual Status EndDoc() = 0;   // finishes the print job
    virtual void KillDoc() = 0;    // abandons the print job

    // Unprintable margins in device pixels, and the horizontal resolution (0 = unknown).
    virtual void PrintingOffset(int& x, int& y) const = 0;
    virtual int ResolutionX() const = 0;
};

}  // namespace ledger
