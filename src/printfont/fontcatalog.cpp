/*
 * Lists the installed fonts through fontconfig once, in the constructor, and answers questions
 * about families and faces from that list. LookUp sorts a name into found, absent or unknown, and
 * Family and Absent each report one of these outcomes. Face and DesignAdvances do not repeat that
 * check, so a name's certainty has to come from Family first. Substitution, hinting and the
 * dependency paths are asked of fontconfig's current configuration at the time of the call.
 */
#include "printfont/fontcatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace printfont {

namespace {

// One deleter for three fontconfig types: the pointer's type picks the matching destroy function.
struct FcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// Family names are compared without case, as the printer's font matching compares them.
// Only names in plain ASCII are compared here: others are left to the printer.
std::optional<std::string> Folded(const std::string& name)
{
    // "DejaVu Sans" becomes "dejavu sans". A single byte outside ASCII, or a control character,
    // makes the whole name incomparable.
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        if (c >= 0x80 || c < 0x20) return std::nullopt;
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return out;
}

bool SameName(const std::string& a, const std::string& b)
{
    // Two names that cannot be folded never match, even when they are identical, so such families
    // are not found by name.
    const auto fa = Folded(a), fb = Folded(b);
    return fa && fb && *fa == *fb;
}

// The first family the font configuration puts in place of a family name.
std::string Substituted(const std::string& name)
{
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    if (!pattern) return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcChar8* first = nullptr;
    // The string belongs to the pattern, so it is copied into the result before the pattern is
    // destroyed. An empty result matches no name LookUp asks about, which makes the name unknown
    // there.
    if (FcPatternGetString(pattern.get(), FC_FAMILY, 0, &first) != FcResultMatch || !first) return {};
    return reinterpret_cast<const char*>(first);
}

}  // namespace

FontCatalog::FontCatalog()
{
    // Each early return leaves usable_ false, and LookUp then answers unknown for any name.
    if (!FcInit()) return;
    // An empty pattern sets no conditions, so the list takes in all fonts; the object set names
    // the properties each entry carries, and one read below must be named there.
    std::unique_ptr<FcPattern, FcDeleter> all(FcPatternCreate());
    std::unique_ptr<FcObjectSet, FcDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FILE, FC_INDEX, FC_SCALABLE, FC_LANG, nullptr));
    if (!all || !objects) return;
    std::unique_ptr<FcFontSet, FcDeleter> set(FcFontList(nullptr, all.get(), objects.get()));
    if (!set) return;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcChar8* family = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        Font f;
        f.Family = reinterpret_cast<const char*>(family);
        // What the font configuration leaves out is what a font without it is.
        if (FcPatternGetInteger(p, FC_WEIGHT, 0, &f.Weight) != FcResultMatch) f.Weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(p, FC_SLANT, 0, &f.Slant) != FcResultMatch) f.Slant = FC_SLANT_ROMAN;
        if (FcPatternGetInteger(p, FC_WIDTH, 0, &f.Width) != FcResultMatch) f.Width = FC_WIDTH_NORMAL;
        FcBool scalable = FcTrue;
        if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch) scalable = FcTrue;
        f.Scalable = scalable;
        FcChar8* file = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch && file) f.File.Path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(p, FC_INDEX, 0, &f.File.Index) != FcResultMatch) f.File.Index = 0;
        FcLangSet* langs = nullptr;
        // English of another territory counts as covered too; only a different language does not.
        f.Latin = FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch && langs &&
                  FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("en")) != FcLangDifferentLang;
        // Index 0 is the family's own name, already copied into f, so family can be reused here. A
        // name that cannot be folded is stored as it is and cannot equal a folded one.
        for (int k = 1; FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch && family; ++k) {
            const auto folded = Folded(reinterpret_cast<const char*>(family));
            otherNames_.push_back(folded ? *folded : std::string(reinterpret_cast<const char*>(family)));
        }
        // The name has to be copied before f is moved from on the next line.
        families_.push_back(f.Family);
        fonts_.push_back(std::move(f));
    }
    // Each face added its family's name, so a family with four faces is here four times; unique
    // drops neighbours only, hence the sort.
    std::sort(families_.begin(), families_.end());
    families_.erase(std::unique(families_.begin(), families_.end()), families_.end());
    usable_ = !fonts_.empty();
}

FontCatalog::~FontCatalog() = default;

FontCatalog::Lookup FontCatalog::LookUp(const std::string& name) const
{
    const auto folded = Folded(name);
    if (!usable_ || !folded || folded->empty()) return {};
    // The printer's own generic names.
    for (const char* generic : {"serif", "sans serif", "monospace"})
        if (*folded == generic) return {};
    // A name that is also another family's second name, or one the configuration turns
    // into another family, may draw with other faces than its own.
    if (std::find(otherNames_.begin(), otherNames_.end(), *folded) != otherNames_.end()) return {};
    // If the configuration puts B ahead of a requested A, Substituted returns B and A stays
    // unknown, even if a family A is installed.
    if (!SameName(Substituted(name), name)) return {};
    for (const Font& f : fonts_)
        if (SameName(f.Family, name)) return {Lookup::Kind::Found, f.Family};
    // Absent is reached after all the uncertain cases have returned, so it is never a guess.
    return {Lookup::Kind::Absent, {}};
}

std::optional<std::string> FontCatalog::Family(const std::string& name) const
{
    const Lookup found = LookUp(name);
    // Unknown and absent both give nullopt here, while Absent is false for unknown: neither answer
    // alone is the opposite of the other.
    if (found.What != Lookup::Kind::Found) return std::nullopt;
    return found.Family;
}

bool FontCatalog::Absent(const std::string& name) const { return LookUp(name).What == Lookup::Kind::Absent; }

std::optional<FaceFile> FontCatalog::Face(const std::string& family, bool bold, bool italic) const
{
    const int weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const int slant = italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    const Font* found = nullptr;
    bool latin = false;
    for (const Font& f : fonts_) {
        if (!SameName(f.Family, family)) continue;
        // Taken before the style filter, so a regular face that covers English also vouches for
        // the family's bold one.
        latin = latin || f.Latin;
        // The weight must match exactly: a semibold face does not stand in for bold, nor a medium
        // one for regular.
        if (f.Weight != weight || f.Slant != slant || f.Width != FC_WIDTH_NORMAL) continue;
        if (found) return std::nullopt;  // two faces would do: which one is drawn is not certain
        found = &f;
    }
    if (!found || !found->Scalable || !latin || found->File.Path.empty()) return std::nullopt;
    return found->File;
}

bool FontCatalog::DesignAdvances(const std::string& family, const FaceFile& face, double pixelSize) const
{
    // The face's own settings, asked for the way the printer's layout asks for them.
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    if (!pattern) return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(face.Path.c_str()));
    FcPatternAddInteger(pattern.get(), FC_INDEX, face.Index);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    // The configuration's rules and then the defaults must be applied before matching, since they
    // can set the hint style that is read from the match.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultMatch;
    std::unique_ptr<FcPattern, FcDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return false;
    int hintStyle = -1;
    // A match that names no hint style counts as not certain; medium and full hinting give false
    // as well.
    if (FcPatternGetInteger(match.get(), FC_HINT_STYLE, 0, &hintStyle) != FcResultMatch) return false;
    return hintStyle == FC_HINT_NONE || hintStyle == FC_HINT_SLIGHT;
}

std::vector<std::string> FontCatalog::Depends() const
{
    std::vector<std::string> out;
    auto add = [&](FcStrList* list, bool withFolder) {
        if (!list) return;
        while (FcChar8* path = FcStrListNext(list)) {
            const std::string p = reinterpret_cast<const char*>(path);
            out.push_back(p);
            // For /etc/fonts/fonts.conf this adds /etc/fonts, whose time changes when a file is
            // added beside it.
            if (withFolder) out.push_back(std::filesystem::path(p).parent_path().string());
        }
        FcStrListDone(list);
    };
    add(FcConfigGetConfigFiles(nullptr), true);
    add(FcConfigGetConfigDirs(nullptr), false);
    add(FcConfigGetFontDirs(nullptr), false);
    // The user's configuration, where the standard configuration looks for it.
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME falls back to .config under HOME; with neither, no such
    // places are listed.
    const std::string configHome = config && *config == '/' ? config : home ? std::string(home) + "/.config" : "";
    if (!configHome.empty())
        for (const char* p : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"}) out.push_back(configHome + p);
    if (home)
        for (const char* p : {"/.fonts.conf", "/.fonts.conf.d", "/.fonts"}) out.push_back(std::string(home) + p);
    // The same folder can come from several lists; after this each path is looked at once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace printfont
