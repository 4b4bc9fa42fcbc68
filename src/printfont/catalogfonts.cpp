#include "printfont/facemeasure.h"
#include "printfont/fontanswers.h"
#include "printfont/fontcatalog.h"
#include "printfont/fonts.h"

namespace printfont {

namespace {

class MeasuredFace : public Face {
public:
    explicit MeasuredFace(std::unique_ptr<FaceMeasure> m) : measure_(std::move(m)) {}
    std::optional<long> Advance(std::u32string_view text) override { return measure_->Advance(text); }
    long Height() const override { return measure_->Height(); }

private:
    std::unique_ptr<FaceMeasure> measure_;
};

std::unique_ptr<Face> OpenFace(const std::optional<FaceFile>& file, int pixelSize, double pointSize)
{
    if (!file) return nullptr;
    auto measure = FaceMeasure::Open(*file, pixelSize, pointSize);
    if (!measure) return nullptr;
    return std::make_unique<MeasuredFace>(std::move(measure));
}

// The font configuration's answers, from the answers kept by the runs before while they
// hold (fontanswers.h), else from the configuration itself, read only when a question is
// new; what it answers is kept for the next run.
class CachedFonts : public Fonts {
public:
    explicit CachedFonts(std::filesystem::path file) : file_(std::move(file))
    {
        if (auto kept = ReadAnswers(file_); kept && kept->Current()) answers_ = std::move(*kept);
        else Catalog();  // read now, while the program reads the books
    }

    bool Usable() const override { return !Families().empty(); }

    const std::vector<std::string>& Families() const override
    {
        if (!answers_.Families) {
            answers_.Families = Catalog().Usable() ? Catalog().Families() : std::vector<std::string>{};
            Keep();
        }
        return *answers_.Families;
    }

    std::optional<std::string> Family(const std::string& name) const override
    {
        if (auto known = answers_.FamilyOf.find(name); known != answers_.FamilyOf.end()) return known->second;
        const auto family = Catalog().Family(name);
        answers_.FamilyOf[name] = family;
        Keep();
        return family;
    }

    bool Absent(const std::string& name) const override
    {
        if (auto known = answers_.AbsentOf.find(name); known != answers_.AbsentOf.end()) return known->second;
        const bool absent = Catalog().Absent(name);
        answers_.AbsentOf[name] = absent;
        Keep();
        return absent;
    }

    std::unique_ptr<Face> Open(const std::string& family, bool bold, bool italic, int pixelSize, double pointSize) override
    {
        const std::string key = FontAnswers::FaceKey(family, bold, italic, pixelSize);
        if (auto known = answers_.FaceOf.find(key); known != answers_.FaceOf.end())
            return OpenFace(known->second, pixelSize, pointSize);
        std::optional<FaceFile> file = Catalog().Face(family, bold, italic);
        if (file && !Catalog().DesignAdvances(family, *file, pixelSize)) file.reset();
        auto face = OpenFace(file, pixelSize, pointSize);
        answers_.FaceOf[key] = face ? file : std::nullopt;
        // A face drawn from a file that has changed is looked for again.
        if (face) answers_.Depends.push_back(StateOf(file->Path));
        Keep();
        return face;
    }

private:
    // The configuration, read on the first question the kept answers do not hold. Answers
    // kept from a configuration that has changed since are all forgotten.
    FontCatalog& Catalog() const
    {
        if (!catalog_) {
            catalog_ = std::make_unique<FontCatalog>();
            if (answers_.Depends.empty()) {
                answers_ = FontAnswers{};
                answers_.Environment = FontEnvironment();
                for (const std::string& path : catalog_->Depends()) answers_.Depends.push_back(StateOf(path));
            }
        }
        return *catalog_;
    }

    void Keep() const
    {
        if (catalog_ && catalog_->Usable()) (void)WriteAnswers(file_, answers_);
    }

    std::filesystem::path file_;
    mutable FontAnswers answers_;
    mutable std::unique_ptr<FontCatalog> catalog_;
};

}  // namespace

std::unique_ptr<Fonts> OpenSystemFonts(const std::filesystem::path& answers)
{
    return std::make_unique<CachedFonts>(answers);
}

}  // namespace printfont

