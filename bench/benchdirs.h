#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A new, empty folder of its own in the temporary directory for each call, named after
// what it holds: several users and runs never share one. The caller removes it.
inline std::filesystem::path FreshTempDir(const std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("voze-bench-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// A fresh temporary folder that goes away with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name) : path_(FreshTempDir(name)) {}
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
