#pragma once
#include <optional>
#include <string>
#include <vector>

namespace printfont {

// One face of a font file (a collection holds several).
struct FaceFile {
    std::string Path;
    int Index = 0;
    bool operator==(const FaceFile&) const = default;
};

// The system's fonts as the font configuration lists them, with the answers the printer's
// layout would give about them, but only where that answer is certain: a family asked for
// by a name the configuration replaces, a face that is one of several equally good
// choices, a bitmap face or a hinted one is "not known" here (nullopt or false), and the
// print run then measures with the printer itself.
class FontCatalog {
public:
    FontCatalog();
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // False when the font configuration could not be read.
    bool Usable() const { return usable_; }
    // Every family's name, sorted, once each.
    const std::vector<std::string>& Families() const { return families_; }
    // The family a name stands for: the name itself (in the family's own spelling) when it
    // is a family's first name and the configuration leaves it as it is.
    std::optional<std::string> Family(const std::string& name) const;
    // True when the printer certainly has no family of that name (nor takes it for one).
    bool Absent(const std::string& name) const;
    // The one face of the family with this weight and slant at normal width.
    std::optional<FaceFile> Face(const std::string& family, bool bold, bool italic) const;
    // Whether the configuration has the face's glyphs unhinted or slightly hinted at this
    // size: then their advances are the font's design advances, scaled.
    bool DesignAdvances(const std::string& family, const FaceFile& face, double pixelSize) const;
    // The paths the configuration's answers depend on: its files and their folders, the
    // font folders (also those that do not exist yet), and the places where the user's
    // own configuration would be.
    std::vector<std::string> Depends() const;

private:
    // What the printer's matching makes of a family name, where that is certain.
    struct Lookup {
        enum class Kind { Unknown, Found, Absent } What = Kind::Unknown;
        std::string Family;  // Found: the family's own spelling
    };
    Lookup LookUp(const std::string& name) const;

    struct Font {
        std::string Family;  // the first family name
        int Weight = 0, Slant = 0, Width = 0;
        bool Scalable = true;
        bool Latin = false;  // the font configuration says it covers English
        FaceFile File;
    };
    std::vector<Font> fonts_;
    std::vector<std::string> families_;
    std::vector<std::string> otherNames_;  // the families' second and later names, folded
    bool usable_ = false;
};

}  // namespace printfont
