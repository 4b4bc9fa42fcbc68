#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printfont {

// One face at one size that measures text exactly as the printer does (FaceMeasure).
class Face {
public:
    virtual ~Face() = default;
    // In 1/64 pixel; nullopt for text the printer may lay out otherwise.
    virtual std::optional<long> Advance(std::u32string_view text) = 0;
    virtual long Height() const = 0;
};

// The system's fonts as the printer would use them (FontCatalog, FaceMeasure): what the
// font module (voze-printfont.so) gives the program that loads it.
class Fonts {
public:
    virtual ~Fonts() = default;
    virtual bool Usable() const = 0;
    virtual const std::vector<std::string>& Families() const = 0;
    virtual std::optional<std::string> Family(const std::string& name) const = 0;
    virtual bool Absent(const std::string& name) const = 0;
    // The face of the family with that weight and slant at that size, when the printer's
    // measures of it are certain; null otherwise.
    virtual std::unique_ptr<Face> Open(const std::string& family, bool bold, bool italic, int pixelSize,
                                       double pointSize) = 0;
};

// The fonts of the system, as the font configuration answers, its answers kept in the
// file given between runs (fontanswers.h; empty: not kept) (catalogfonts.cpp).
std::unique_ptr<Fonts> OpenSystemFonts(const std::filesystem::path& answers);

}  // namespace printfont

// The font module's one entry: the fonts, read from the font configuration (a new object
// for the caller to delete), or null.
extern "C" printfont::Fonts* VozeOpenFonts();
