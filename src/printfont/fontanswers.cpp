/*
 * Keeps the font answers as tab-separated lines, reads them back and tells whether they still
 * hold. ReadAnswers hands a file's text to Parse, which checks its form alone, so Current has to
 * compare the stored environment and path states with the present ones before the answers are
 * used. WriteAnswers turns down values that would break the line format, then writes what Text
 * returns. Text and Parse share one record layout: a change to either needs its match in the
 * other.
 */
#include "printfont/fontanswers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace printfont {

namespace {

constexpr std::string_view kHeader = "voze printer fonts 1";
constexpr std::string_view kEnd = "end";

// The fields of a line, split at tabs.
std::vector<std::string> Fields(std::string_view line)
{
    // A closing tab yields an empty last field, so a "family" line for an unknown family still has
    // the four fields Parse asks for. An empty line gives one empty field, so f[0] exists in
    // Parse.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        out.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

// Names and paths with a tab or a line break are not kept: the answers would not read back.
bool Plain(std::string_view s) { return s.find_first_of("\t\n\r") == std::string_view::npos; }

std::optional<long long> Number(const std::string& s)
{
    // strtoll stops at once on an empty string, with end on the terminator, and would pass as 0.
    // In "12x" end stops at the x, so that is refused below.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return v;
}

}  // namespace

PathState StateOf(const std::string& path)
{
    PathState s;
    s.Path = path;
    struct stat st {};
    // Any failure of stat counts as missing, with zeros for the rest: a path missing both times
    // compares equal, one that has appeared since does not.
    if (::stat(path.c_str(), &st) != 0) return s;
    s.Exists = true;
    s.ModifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
    s.Size = static_cast<long long>(st.st_size);
    s.Inode = static_cast<unsigned long long>(st.st_ino);
    return s;
}

std::vector<std::pair<std::string, std::string>> FontEnvironment()
{
    // Current compares the whole list in order, so adding, removing or reordering names here puts
    // answers stored earlier out of date.
    static const char* const kNames[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "HOME",
                                         "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                         "LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"};
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* name : kNames) {
        const char* value = std::getenv(name);
        // A set value is written with a mark, so that unset and empty differ.
        out.emplace_back(name, value ? "=" + std::string(value) : std::string());
    }
    return out;
}

std::string FontAnswers::FaceKey(const std::string& family, bool bold, bool italic, int pixelSize)
{
    // Bold, upright "Foo" at 16 pixels becomes the four fields Foo, 1, 0, 16. Parse joins the same
    // four again, so the keys survive a round trip.
    return family + "\t" + (bold ? "1" : "0") + "\t" + (italic ? "1" : "0") + "\t" + std::to_string(pixelSize);
}

bool FontAnswers::Current() const
{
    // The environment goes first because it costs no file look; the first path that differs ends
    // the check.
    if (Environment != FontEnvironment()) return false;
    for (const PathState& p : Depends)
        if (!(StateOf(p.Path) == p)) return false;
    return true;
}

std::string FontAnswers::Text() const
{
    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& [name, value] : Environment) out << "env\t" << name << '\t' << value << '\n';
    for (const PathState& p : Depends)
        out << "path\t" << p.Path << '\t' << (p.Exists ? 1 : 0) << '\t' << p.ModifiedNs << '\t' << p.Size << '\t' << p.Inode
            << '\n';
    // No line means the families were never asked for; a bare "families" means an empty list, and
    // Parse keeps the two apart.
    if (Families) {
        out << "families";
        for (const std::string& f : *Families) out << '\t' << f;
        out << '\n';
    }
    for (const auto& [name, family] : FamilyOf) out << "family\t" << name << '\t' << (family ? "1\t" + *family : "0\t") << '\n';
    for (const auto& [name, absent] : AbsentOf) out << "absent\t" << name << '\t' << (absent ? 1 : 0) << '\n';
    // The key brings four fields of its own; with the tag, flag, path and index that makes eight.
    // A face that is not measurable leaves the last two empty to keep the count.
    for (const auto& [key, face] : FaceOf)
        out << "face\t" << key << '\t' << (face ? "1\t" + face->Path + "\t" + std::to_string(face->Index) : "0\t\t") << '\n';
    out << kEnd << '\n';
    return out.str();
}

std::optional<FontAnswers> FontAnswers::Parse(std::string_view text)
{
    FontAnswers a;
    std::size_t at = 0;
    bool header = false, ended = false;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) return std::nullopt;  // cut off
        const std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        if (ended) return std::nullopt;
        if (!header) {
            if (line != kHeader) return std::nullopt;
            header = true;
            continue;
        }
        if (line == kEnd) {
            ended = true;
            continue;
        }
        const auto f = Fields(line);
        if (f[0] == "env" && f.size() == 3) {
            a.Environment.emplace_back(f[1], f[2]);
        } else if (f[0] == "path" && f.size() == 6) {
            const auto exists = Number(f[2]), modified = Number(f[3]), size = Number(f[4]), inode = Number(f[5]);
            if (!exists || !modified || !size || !inode) return std::nullopt;
            a.Depends.push_back({f[1], *exists != 0, *modified, *size, static_cast<unsigned long long>(*inode)});
        } else if (f[0] == "families") {
            a.Families.emplace(f.begin() + 1, f.end());
        } else if (f[0] == "family" && f.size() == 4) {
            a.FamilyOf[f[1]] = f[2] == "1" ? std::optional<std::string>(f[3]) : std::nullopt;
        } else if (f[0] == "absent" && f.size() == 3) {
            a.AbsentOf[f[1]] = f[2] == "1";
        } else if (f[0] == "face" && f.size() == 8) {
            const std::string key = f[1] + "\t" + f[2] + "\t" + f[3] + "\t" + f[4];
            if (f[5] == "1") {
                const auto index = Number(f[7]);
                if (!index) return std::nullopt;
                a.FaceOf[key] = FaceFile{f[6], static_cast<int>(*index)};
            } else {
                a.FaceOf[key] = std::nullopt;
            }
        } else {
            // An unknown tag or a wrong field count rejects the whole text, so no partly read
            // answers get out.
            return std::nullopt;
        }
    }
    // Without the end line the text may have lost records at a line break, which the check for a
    // missing newline cannot see.
    if (!ended) return std::nullopt;
    return a;
}

std::filesystem::path AnswersFile()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path base;
    // A relative or empty XDG_CACHE_HOME is passed over for HOME, which must be absolute too.
    if (cache && *cache == '/') {
        base = cache;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') return {};
        base = std::filesystem::path(home) / ".cache";
    }
    return base / "voze" / "printer-fonts";
}

std::optional<FontAnswers> ReadAnswers(const std::filesystem::path& file)
{
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return FontAnswers::Parse(text.str());
}

bool WriteAnswers(const std::filesystem::path& file, const FontAnswers& answers)
{
    if (file.empty()) return false;
    // One value that is not plain stops the whole write, before the disk is touched, and an older
    // file stays as it is.
    for (const auto& [name, value] : answers.Environment)
        if (!Plain(value)) return false;
    for (const PathState& p : answers.Depends)
        if (!Plain(p.Path)) return false;
    if (answers.Families)
        for (const std::string& f : *answers.Families)
            if (!Plain(f)) return false;
    for (const auto& [name, family] : answers.FamilyOf)
        if (!Plain(name) || (family && !Plain(*family))) return false;
    for (const auto& [name, absent] : answers.AbsentOf)
        if (!Plain(name)) return false;
    for (const auto& [key, face] : answers.FaceOf)
        if (face && !Plain(face->Path)) return false;

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and replaces the old file in one step. mkstemp puts the real name into temp.
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    const std::string text = answers.Text();
    std::size_t done = 0;
    // write may take fewer bytes than offered, so it goes on from done; an error leaves done
    // short, which the next check catches.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // close stands first so that the descriptor is released even after a short write.
    const bool written = ::close(fd) == 0 && done == text.size();
    // A cache: a file cut off by a crash reads as no answers, so it is not flushed.
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace printfont
