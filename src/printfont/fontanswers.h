#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printfont/fontcatalog.h"

namespace printfont {

// A file or folder as it stood when the font configuration was read: a configuration
// file, a font folder (its time changes when a font is added or taken away), a face's
// file, or a place where a configuration could appear.
struct PathState {
    std::string Path;
    bool Exists = false;
    long long ModifiedNs = 0;
    long long Size = 0;
    unsigned long long Inode = 0;
    bool operator==(const PathState&) const = default;
};
PathState StateOf(const std::string& path);

// The environment the font configuration reads (its own variables, the home and XDG
// folders, the locale's language), as name and value ("" when unset, marked apart).
std::vector<std::pair<std::string, std::string>> FontEnvironment();

// The font configuration's answers to a print run's questions, kept from one run to the
// next with everything they depend on: reading the configuration costs a text run half
// its time, the answers a handful of file looks. They hold while the environment and
// every file and folder are as they were; any difference and they are thrown away.
struct FontAnswers {
    std::vector<std::pair<std::string, std::string>> Environment;
    std::vector<PathState> Depends;
    std::optional<std::vector<std::string>> Families;
    std::map<std::string, std::optional<std::string>> FamilyOf;
    std::map<std::string, bool> AbsentOf;
    // By family, weight, slant and pixel size; nullopt: not measurable here.
    std::map<std::string, std::optional<FaceFile>> FaceOf;

    static std::string FaceKey(const std::string& family, bool bold, bool italic, int pixelSize);
    // True when the environment and every path are as they were.
    bool Current() const;
    std::string Text() const;
    // Nullopt for a text that is not one Text() wrote, whole.
    static std::optional<FontAnswers> Parse(std::string_view text);
};

// Where the answers are kept: $XDG_CACHE_HOME/voze/printer-fonts (~/.cache by default);
// empty when there is no such place.
std::filesystem::path AnswersFile();
std::optional<FontAnswers> ReadAnswers(const std::filesystem::path& file);
// Written whole or not at all (a new file put in the old one's place).
bool WriteAnswers(const std::filesystem::path& file, const FontAnswers& answers);

}  // namespace printfont
