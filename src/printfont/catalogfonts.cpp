#include "printfont/facemeasure.h"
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

class CatalogFonts : public Fonts {
public:
    bool Usable() const override { return catalog_.Usable(); }
    const std::vector<std::string>& Families() const override { return catalog_.Families(); }
    std::optional<std::string> Family(const std::string& name) const override { return catalog_.Family(name); }
    bool Absent(const std::string& name) const override { return catalog_.Absent(name); }
    std::unique_ptr<Face> Open(const std::string& family, bool bold, bool italic, int pixelSize, double pointSize) override
    {
        const auto file = catalog_.Face(family, bold, italic);
        if (!file || !catalog_.DesignAdvances(family, *file, pixelSize)) return nullptr;
        auto measure = FaceMeasure::Open(*file, pixelSize, pointSize);
        if (!measure) return nullptr;
        return std::make_unique<MeasuredFace>(std::move(measure));
    }

private:
    FontCatalog catalog_;
};

}  // namespace

std::unique_ptr<Fonts> OpenSystemFonts() { return std::make_unique<CatalogFonts>(); }

}  // namespace printfont

