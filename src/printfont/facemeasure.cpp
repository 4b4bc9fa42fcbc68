/*
 * Measures the width of a text and the line height of a font file at one pixel size, in 1/64
 * pixel. Open loads the face with FreeType, turns down kinds of face it does not measure, works
 * out the height and builds a HarfBuzz font whose callbacks lead back to Parts for glyphs and
 * advances. Advance then checks a text character by character and shapes it, or gives no answer.
 * The buffer and the advance table in Parts are reused from call to call, so calls on one object
 * must not overlap.
 */
#include "printfont/facemeasure.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace printfont {

namespace {

FT_Library Library()
{
    // Set up on first use, shared by every face and kept until the program ends. A failed start is
    // remembered as null, which makes each Open return null.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The layout's fixed-point arithmetic (26.6, 1/64 pixel), as its font metrics use it.
int FromReal(double r) { return static_cast<int>(r * 64.0); }
// Divides 26.6 numbers, rounding to the nearest 1/64; the signs are taken off first so that
// negative values round like positive ones. An ascent of 1900 units in an em of 2048 at 100 pixels
// comes in as 12160000 and 131072 and gives 5938, about 92.78 pixels.
int Divide(std::int64_t a, std::int64_t b)
{
    if (b == 0) return 0x7FFFFFFF;
    bool negative = false;
    if (a < 0) {
        a = -a;
        negative = true;
    }
    if (b < 0) {
        b = -b;
        negative = !negative;
    }
    const int res = static_cast<int>(((a << 6) + (b >> 1)) / b);
    return negative ? -res : res;
}

// Font tables are big-endian. The caller checks the table's length first; nothing is checked here.
std::int16_t Int16(const std::vector<FT_Byte>& t, std::size_t at)
{
    return static_cast<std::int16_t>((t[at] << 8) | t[at + 1]);
}
std::uint16_t Uint16(const std::vector<FT_Byte>& t, std::size_t at)
{
    return static_cast<std::uint16_t>((t[at] << 8) | t[at + 1]);
}

// Asks for the length first, then for the bytes. A missing table, an empty one and a failed read
// all come back empty.
std::vector<FT_Byte> Table(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
    std::vector<FT_Byte> out(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, out.data(), &length) != 0) return {};
    return out;
}

// How the glyphs' metrics are loaded at printer sizes: outlines only, unhinted.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

}  // namespace

// Owns the FreeType and HarfBuzz objects of one face. Members start null and the destructor skips
// null ones, so Open can return at any step and what was made up to then is released.
struct FaceMeasure::Parts {
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* font = nullptr;
    hb_font_funcs_t* funcs = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::vector<std::int32_t> advances;  // by glyph, -1 until loaded
    std::vector<hb_codepoint_t> text;

    ~Parts()
    {
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (funcs) hb_font_funcs_destroy(funcs);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
    }

    // Gives 0 when the face has no glyph for the character.
    hb_codepoint_t Glyph(hb_codepoint_t unicode) const
    {
        FT_UInt glyph = FT_Get_Char_Index(face, unicode);
        // The layout draws a missing no-break space (or tab) as a space.
        if (glyph == 0 && (unicode == 0xA0 || unicode == 0x09)) glyph = FT_Get_Char_Index(face, 0x20);
        return glyph;
    }

    // linearHoriAdvance is in 16.16 pixels, and shifting by 10 leaves 26.6: 8.5 pixels is 557056
    // and becomes 544. The kept values hold for the size set in Open, so that size must not change
    // afterwards. A glyph that fails to load is kept as 0 and not tried again.
    std::int32_t Advance(hb_codepoint_t glyph)
    {
        if (glyph < advances.size() && advances[glyph] >= 0) return advances[glyph];
        std::int32_t value = 0;
        if (FT_Load_Glyph(face, glyph, kLoadFlags) == 0) value = static_cast<std::int32_t>(face->glyph->linearHoriAdvance >> 10);
        if (glyph < advances.size()) advances[glyph] = value;
        return value;
    }
};

namespace {

// A false return tells HarfBuzz that the face lacks the character.
hb_bool_t NominalGlyph(hb_font_t*, void* data, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*)
{
    *glyph = static_cast<FaceMeasure::Parts*>(data)->Glyph(unicode);
    return *glyph != 0;
}

// The variation selector is ignored and the plain glyph of the character is given.
hb_bool_t VariationGlyph(hb_font_t*, void* data, hb_codepoint_t unicode, hb_codepoint_t, hb_codepoint_t* glyph, void*)
{
    *glyph = static_cast<FaceMeasure::Parts*>(data)->Glyph(unicode);
    return *glyph != 0;
}

hb_position_t HorizontalAdvance(hb_font_t*, void* data, hb_codepoint_t glyph, void*)
{
    return static_cast<FaceMeasure::Parts*>(data)->Advance(glyph);
}

// Kerning comes from the font's own tables, which HarfBuzz reads; a face without them has
// no kerning pairs to give.
hb_position_t HorizontalKerning(hb_font_t*, void*, hb_codepoint_t, hb_codepoint_t, void*) { return 0; }

// The line height the layout gives the face: the horizontal header's ascent and descent,
// unless the OS/2 table has its own.
std::optional<long> LineHeight(FT_Face face, int pixelSize)
{
    // Scaled by 64 like the values from FromReal, so that the factor cancels in Divide.
    const std::int64_t unitsPerEm = std::int64_t{face->units_per_EM} * 64;
    std::optional<int> ascent, descent;
    const auto hhea = Table(face, TTAG_hhea);
    if (hhea.size() >= 10) {
        const int a = Int16(hhea, 4), d = Int16(hhea, 6);
        if (a != 0 || d != 0) {
            ascent = Divide(FromReal(a * static_cast<double>(pixelSize)), unitsPerEm);
            // The header's descent is negative below the baseline; the minus makes it a positive
            // distance that can be added.
            descent = Divide(-FromReal(d * static_cast<double>(pixelSize)), unitsPerEm);
        }
    }
    const auto os2 = Table(face, TTAG_OS2);
    // 78 bytes reach just past the last field read, the two bytes at 76.
    if (os2.size() >= 78) {
        const std::uint16_t selection = Uint16(os2, 62);
        const int typoAscent = Int16(os2, 68), typoDescent = Int16(os2, 70);
        const int winAscent = Uint16(os2, 74), winDescent = Uint16(os2, 76);
        if (selection & 0x80) {  // USE_TYPO_METRICS
            if (typoAscent != 0 || typoDescent != 0) {
                ascent = Divide(FromReal(typoAscent * static_cast<double>(pixelSize)), unitsPerEm);
                descent = Divide(-FromReal(typoDescent * static_cast<double>(pixelSize)), unitsPerEm);
            }
        } else if (winAscent != 0 || winDescent != 0) {
            ascent = Divide(FromReal(winAscent * static_cast<double>(pixelSize)), unitsPerEm);
            // The win descent is unsigned and already counts downward, so it takes no minus,
            // unlike the two others.
            descent = Divide(FromReal(winDescent * static_cast<double>(pixelSize)), unitsPerEm);
        }
    }
    if (!ascent || !descent) return std::nullopt;
    // Ascent and descent were rounded separately before this sum; the font's line gap is not part
    // of it.
    return static_cast<long>(*ascent) + *descent;
}

}  // namespace

FaceMeasure::FaceMeasure(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
FaceMeasure::~FaceMeasure() = default;

// Returns null when the file cannot be opened or the face is of a kind not measured here. The size
// is fixed for the life of the object.
std::unique_ptr<FaceMeasure> FaceMeasure::Open(const FaceFile& file, int pixelSize, double pointSize)
{
    FT_Library library = Library();
    if (!library || pixelSize <= 0) return nullptr;
    auto parts = std::make_unique<Parts>();
    if (FT_New_Face(library, file.Path.c_str(), file.Index, &parts->face) != 0) {
        parts->face = nullptr;
        return nullptr;
    }
    FT_Face face = parts->face;
    parts->advances.assign(static_cast<std::size_t>(std::max<FT_Long>(face->num_glyphs, 0)), -1);
    // Outline faces with one fixed design pass; variable faces and those with bitmap sizes are
    // turned down.
    if (!FT_IS_SCALABLE(face) || FT_HAS_MULTIPLE_MASTERS(face) || face->num_fixed_sizes > 0 || face->units_per_EM == 0)
        return nullptr;
    // The character map the layout reads: the last Unicode one; a face that also has a
    // symbol map is laid out by rules of its own.
    FT_CharMap unicode = nullptr;
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if (map->encoding == FT_ENCODING_UNICODE) unicode = map;
        if (map->encoding == FT_ENCODING_MS_SYMBOL || map->encoding == FT_ENCODING_ADOBE_CUSTOM) return nullptr;
    }
    if (!unicode || FT_Set_Charmap(face, unicode) != 0) return nullptr;
    // Embedded bitmap tables rule a face out even when FreeType reported no fixed sizes above.
    for (FT_ULong tag : {FT_MAKE_TAG('E', 'B', 'L', 'C'), FT_MAKE_TAG('C', 'B', 'L', 'C'), FT_MAKE_TAG('b', 'd', 'a', 't')})
        if (!Table(face, tag).empty()) return nullptr;
    // With both resolutions 0 FreeType assumes 72 dpi, where a point is a pixel, so this sets
    // pixelSize pixels to the em. It must come before any glyph is loaded, since the advances
    // depend on it.
    if (FT_Set_Char_Size(face, pixelSize * 64, pixelSize * 64, 0, 0) != 0) return nullptr;
    const auto height = LineHeight(face, pixelSize);
    if (!height) return nullptr;

    parts->blob = hb_blob_create_from_file(file.Path.c_str());
    parts->hbFace = hb_face_create(parts->blob, static_cast<unsigned>(file.Index));
    hb_face_set_upem(parts->hbFace, face->units_per_EM);
    parts->font = hb_font_create(parts->hbFace);
    parts->funcs = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(parts->funcs, NominalGlyph, nullptr, nullptr);
    hb_font_funcs_set_variation_glyph_func(parts->funcs, VariationGlyph, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advance_func(parts->funcs, HorizontalAdvance, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_kerning_func(parts->funcs, HorizontalKerning, nullptr, nullptr);
    hb_font_funcs_make_immutable(parts->funcs);
    // The callbacks get the bare address of Parts. Moving the unique_ptr into the FaceMeasure
    // below leaves the object where it is, so the address stays good.
    hb_font_set_funcs(parts->font, parts->funcs, parts.get(), nullptr);
    // Positions come out in 1/64 pixel, the unit of the advance callback; the negative vertical
    // scale makes y grow downward.
    hb_font_set_scale(parts->font, pixelSize * 64, -pixelSize * 64);
    hb_font_set_ppem(parts->font, static_cast<unsigned>(pixelSize), static_cast<unsigned>(pixelSize));
    hb_font_set_ptem(parts->font, static_cast<float>(pointSize));
    parts->buffer = hb_buffer_create();
    if (!hb_buffer_allocation_successful(parts->buffer)) return nullptr;

    std::unique_ptr<FaceMeasure> out(new FaceMeasure(std::move(parts)));
    out->height_ = *height;
    return out;
}

// The width in 1/64 pixel, or no value when the text holds something not measured here; one such
// character is enough to refuse the whole text.
std::optional<long> FaceMeasure::Advance(std::u32string_view text)
{
    if (text.empty()) return 0;
    Parts& p = *parts_;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    hb_script_t script = HB_SCRIPT_COMMON;
    p.text.clear();
    for (const char32_t c : text) {
        // Control characters and the soft hyphen have layout rules of their own.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c > 0xFFFF) return std::nullopt;
        if (p.Glyph(c) == 0) return std::nullopt;  // drawn from another font
        const hb_script_t s = hb_unicode_script(unicode, c);
        // Digits, spaces and punctuation are common to all scripts: "12.50" is shaped as common,
        // "No. 12" as Latin, and a Greek letter ends the measuring.
        if (s == HB_SCRIPT_LATIN) script = HB_SCRIPT_LATIN;
        else if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED) return std::nullopt;
        p.text.push_back(c);
    }
    // Clearing also drops the direction, script and language of the text before, so they are set
    // again each time.
    hb_buffer_clear_contents(p.buffer);
    hb_buffer_add_utf32(p.buffer, p.text.data(), static_cast<int>(p.text.size()), 0, static_cast<int>(p.text.size()));
    hb_buffer_set_direction(p.buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(p.buffer, script);
    hb_buffer_set_language(p.buffer, hb_language_get_default());
    hb_buffer_set_flags(p.buffer, HB_BUFFER_FLAG_DEFAULT);
    static const hb_feature_t kKerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    // Tried in this order until one can shape the face; the null ends the list.
    static const char* const kShapers[] = {"graphite2", "ot", "fallback", nullptr};
    if (!hb_shape_full(p.font, p.buffer, &kKerning, 1, kShapers)) return std::nullopt;
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(p.buffer, &count);
    if (count == 0) return 0;
    long sum = 0;
    // Summed by glyph, not by character, as a ligature can turn two characters into one glyph.
    // Kerning is already in these advances.
    for (unsigned i = 0; i < count; ++i) sum += positions[i].x_advance;
    return sum;
}

}  // namespace printfont
