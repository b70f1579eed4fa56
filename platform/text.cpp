// GDI-like fonts and text drawing over FreeType and fontconfig, into 32-bit pixel surfaces.
// Stands in for: CreateFontIndirectA, AddFontResourceExA/RemoveFontResourceExA (FR_PRIVATE), memory
//   device contexts, 32-bit DIB sections, GetTextExtentPoint32A, GetTextMetricsA, DrawTextA.
// Not here: subpixel rendering, rotated text, underline/strike-out, tabs, prefix characters.
#include "platform/text.h"
#include "platform/codepage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_IDS_H
#include FT_SYNTHESIS_H
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Code points.

std::u32string DecodeCp949(const char* text, size_t length)
{
    // length is a byte count, so the text need not be NUL-terminated.
    return platform::Cp949ToCodePoints(std::string_view(text, length));
}

void AppendUtf8(std::string& s, char32_t c)
{
    // Standard UTF-8 lengths by range: U+AC00 is below 0x10000 and becomes EA B0 80.
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | c >> 6));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | c >> 12));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | c >> 18));
        s.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Face names compare without regard to ASCII case.
std::string FoldName(const std::u32string& name)
{
    std::string s;
    for (char32_t c : name)
        AppendUtf8(s, c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Library, private font registry.

struct PrivateFace {
    std::string path;
    int index = 0;
    bool bold = false;
    bool italic = false;
    // Folded UTF-8, each name held once; FindPrivate matches a requested name against any of them.
    std::vector<std::string> names;  // folded
};

// A font file mapped into memory once, whichever fonts read it: a face opened by path maps the
// whole file again, and every mapping counts its pages in the process's resident memory anew.
struct FontFile {
    // MAP_FAILED marks a file that was never mapped, so the destructor unmaps only a real mapping.
    void* bytes = MAP_FAILED;
    size_t size = 0;

    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile()
    {
        if (bytes != MAP_FAILED)
            munmap(bytes, size);
    }
};

struct Library {
    std::mutex mutex;  // FreeType face creation and destruction, fontconfig, the registry, files
    FT_Library ft = nullptr;
    bool fcReady = false;
    // Kept in registration order: each AddFontFile call appends a run of faces starting at index
    // 0, and RemoveFontFile relies on that order.
    std::vector<PrivateFace> privates;
    // By path, while a face reads it.
    std::unordered_map<std::string, std::weak_ptr<FontFile>> files;
};

Library& Lib()
{
    // Built once, on first use. When FreeType or fontconfig fails to start, ft stays null or
    // fcReady stays false, and later opens or lookups then fail.
    static Library* lib = [] {
        auto* l =
            new Library;  // lives for the process: fonts may be deleted during static destruction
        if (FT_Init_FreeType(&l->ft) != 0)
            l->ft = nullptr;
        l->fcReady = FcInit() == FcTrue;
        return l;
    }();
    return *lib;
}

// One name record as text: UTF-16BE for Unicode encodings, 16-bit big-endian CP949 codes for the
// Korean Windows encodings, bytes otherwise.
std::u32string NameRecordText(const FT_SfntName& n)
{
    std::u32string out;
    const bool windows = n.platform_id == TT_PLATFORM_MICROSOFT;
    const bool unicode =
        n.platform_id == TT_PLATFORM_APPLE_UNICODE ||
        (windows && (n.encoding_id == TT_MS_ID_UNICODE_CS || n.encoding_id == TT_MS_ID_UCS_4 ||
                     n.encoding_id == TT_MS_ID_SYMBOL_CS));
    if (unicode) {
        // Big-endian 16-bit units. A high surrogate followed by a low one joins into one code
        // point, so D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An odd trailing byte
        // is ignored.
        for (FT_UInt i = 0; i + 1 < n.string_len; i += 2) {
            char32_t c = n.string[i] << 8 | n.string[i + 1];
            if (c >= 0xD800 && c < 0xDC00 && i + 3 < n.string_len) {
                char32_t lo = n.string[i + 2] << 8 | n.string[i + 3];
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
            out.push_back(c);
        }
        return out;
    }
    std::string bytes;
    // Zero bytes are dropped, so a single-byte character stored as 00 41 becomes 41, while a code
    // such as B0 A1 keeps both bytes. The result is plain CP949 to decode.
    if (windows && n.encoding_id == TT_MS_ID_WANSUNG) {
        for (FT_UInt i = 0; i < n.string_len; ++i)
            if (n.string[i] != 0)
                bytes.push_back(static_cast<char>(n.string[i]));
        return DecodeCp949(bytes.data(), bytes.size());
    }
    if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_KOREAN)
        return DecodeCp949(reinterpret_cast<const char*>(n.string), n.string_len);
    // Each byte becomes the code point of the same value.
    if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN) {
        for (FT_UInt i = 0; i < n.string_len; ++i)
            out.push_back(n.string[i]);
    }
    // Any other platform or encoding yields an empty string, which AddFontFile skips.
    return out;
}

bool FaceIsBold(FT_Face face)
{
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The weight threshold of 600 matches the one CreateFont uses for a bold request, so a
    // semibold face counts as bold and is not emboldened again.
    return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 || (os2 && os2->usWeightClass >= 600);
}

bool FaceIsItalic(FT_Face face)
{
    return (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

bool FindPrivate(Library& lib, const std::string& folded, bool bold, bool italic, std::string* path,
                 int* index)
{
    // Only exact folded-name matches count. A matching weight scores 2 and a matching slant scores
    // 1, so weight beats slant: asked for bold upright, a bold italic face (2) wins over a regular
    // upright one (1). Ties keep the earliest registered face.
    const PrivateFace* best = nullptr;
    int bestScore = -1;
    for (const auto& f : lib.privates) {
        if (std::find(f.names.begin(), f.names.end(), folded) == f.names.end())
            continue;
        int score = (f.bold == bold ? 2 : 0) + (f.italic == italic ? 1 : 0);
        if (score > bestScore)
            best = &f, bestScore = score;
    }
    if (!best)
        return false;
    *path = best->path;
    *index = best->index;
    return true;
}

// Installed face by name; a missing name yields the best face that covers Korean.
bool FindInstalled(Library& lib, const std::string& utf8Name, int weight, bool italic,
                   std::string* path, int* index)
{
    if (!lib.fcReady)
        return false;
    FcPattern* pattern = FcPatternCreate();
    // An empty name leaves the family open, so the match rests on the Korean language, the weight
    // and the slant alone.
    if (!utf8Name.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Name.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
    // weight is on the OpenType scale (400 regular, 700 bold) and is converted to fontconfig's own
    // scale.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Configuration substitution comes before the default values, the order fontconfig expects
    // before a match.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // fontconfig returns its closest font, which need not be the family asked for, so a name that
    // is not installed still yields a face.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int idx = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        *path = reinterpret_cast<const char*>(file);
        // A match without an index leaves idx at 0, the file's first face.
        FcPatternGetInteger(match, FC_INDEX, 0, &idx);
        *index = idx;
    }
    FcPatternDestroy(match);
    return ok;
}

// The file at `path`, mapped; null when it cannot be read. Called under the library's mutex.
std::shared_ptr<FontFile> MapFontFile(Library& lib, const std::string& path)
{
    // operator[] makes an empty slot for a new path. lock() then fails both for that slot and for
    // a file whose last face has gone, and the file is mapped again.
    std::weak_ptr<FontFile>& slot = lib.files[path];
    if (std::shared_ptr<FontFile> file = slot.lock())
        return file;
    auto file = std::make_shared<FontFile>();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A missing, unreadable or empty file leaves bytes at MAP_FAILED.
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
        file->size = static_cast<size_t>(st.st_size);
        file->bytes = mmap(nullptr, file->size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    if (fd >= 0)
        close(fd);
    if (file->bytes == MAP_FAILED) {
        // The empty slot made above is removed, so the map keeps only live mappings.
        lib.files.erase(path);
        return nullptr;
    }
    // Only a weak reference is kept: the mapping is unmapped when the last font holding it is
    // deleted.
    slot = file;
    return file;
}

// A face of `path`, reading the file's one mapping, which `file` then holds; null when the file is
// missing or holds no such face. Called under the library's mutex.
FT_Face OpenFace(Library& lib, const std::string& path, int index, std::shared_ptr<FontFile>& file)
{
    if (!lib.ft)
        return nullptr;
    // FreeType reads a memory face from the buffer in place, so the mapping must outlive the face;
    // for that reason it is handed to the caller in `file`.
    std::shared_ptr<FontFile> mapped = MapFontFile(lib, path);
    FT_Face face = nullptr;
    if (!mapped || FT_New_Memory_Face(lib.ft, static_cast<const FT_Byte*>(mapped->bytes),
                                      static_cast<FT_Long>(mapped->size), index, &face) != 0)
        return nullptr;
    // `file` changes only on success; on failure the caller's previous mapping is kept.
    file = std::move(mapped);
    return face;
}

// Cached per code point. Coverage stays empty for control characters, for glyphs that fail to load
// or render, and for pixel modes other than grey or 1-bit; advance may still be set in those
// cases.
struct Glyph {
    int32_t left = 0;  // from the pen position
    int32_t top = 0;   // from the baseline, upwards
    int32_t width = 0;
    int32_t rows = 0;
    int32_t advance = 0;
    std::vector<uint8_t> coverage;  // 0..255, width x rows
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TextFontObject {
    TextFontDesc desc;
    // The path the face came from. It is compared so that the Korean fallback does not come from
    // the same file.
    std::string file;
    // The mapped files the faces read, released after the faces.
    std::shared_ptr<FontFile> faceFile, fallbackFile;
    FT_Face face = nullptr;
    FT_Face fallback = nullptr;  // a Korean-covering face for characters the face lacks
    // Set at the first missing character, so the fontconfig lookup runs at most once per font,
    // even when it finds nothing.
    bool fallbackTried = false;
    bool mono = false;
    bool synthBold = false;
    bool synthItalic = false;
    // Em sizes in pixels, horizontal and vertical; they differ only when a width was asked for.
    double emX = 12, emY = 12;
    TextMetrics metrics;
    std::unordered_map<char32_t, Glyph> glyphs;

    ~TextFontObject()
    {
        Library& lib = Lib();
        // Face destruction takes the library mutex, as face creation does.
        std::lock_guard<std::mutex> lock(lib.mutex);
        if (face)
            FT_Done_Face(face);
        if (fallback)
            FT_Done_Face(fallback);
    }

    void SizeFace(FT_Face f) const
    {
        // 26.6 fixed point at 72 dpi, where one point is one pixel: emY 16 gives 1024.
        FT_Set_Char_Size(f, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                         static_cast<FT_F26Dot6>(std::lround(emY * 64)), 72, 72);
    }

    const Glyph& GetGlyph(char32_t c);
};

struct TextBitmapObject {
    int32_t width = 0;
    int32_t height = 0;
    // Row-major, width x height values of 0xRRGGBB.
    std::unique_ptr<uint32_t[]> pixels;
};

struct TextDCObject {
    TextFont font = nullptr;
    TextFont defaultFont = nullptr;  // owned; made on first need
    TextBitmap bitmap = nullptr;
    uint32_t textColor = 0x000000;
    uint32_t bkColor = 0xFFFFFF;
    int bkMode = TEXT_BK_OPAQUE;
    // Pixels added after every character, the last one included.
    int32_t extra = 0;

    TextFont Font()
    {
        // A selected font wins. Otherwise a default font is made on first need; if that fails it
        // stays null, the next call tries again, and callers treat null as failure.
        if (font)
            return font;
        if (!defaultFont)
            defaultFont = platform::CreateFont(TextFontDesc{});
        return defaultFont;
    }
};

const Glyph& TextFontObject::GetGlyph(char32_t c)
{
    // Failures are cached too, so a glyph that cannot be loaded is not retried. References stay
    // valid as the map grows, because unordered_map does not move its elements.
    auto it = glyphs.find(c);
    if (it != glyphs.end())
        return it->second;
    Glyph& g = glyphs[c];
    // CR and LF fall here, so they add no width when measured.
    if (c < 0x20)
        return g;  // control characters take no room and draw nothing

    FT_Face f = face;
    FT_UInt index = FT_Get_Char_Index(face, c);
    // The fallback is consulted only for characters the main face has no glyph for.
    if (index == 0) {
        if (!fallbackTried) {
            fallbackTried = true;
            Library& lib = Lib();
            std::lock_guard<std::mutex> lock(lib.mutex);
            std::string path;
            int idx = 0;
            // An unnamed lookup, with the font's weight but upright, finds a face covering Korean.
            // A result in the same file as the main face is skipped.
            if (FindInstalled(lib, "", desc.weight ? desc.weight : 400, false, &path, &idx) &&
                path != file) {
                fallback = OpenFace(lib, path, idx, fallbackFile);
                if (fallback)
                    SizeFace(fallback);
            }
        }
        // When the fallback also lacks the character, the main face's glyph 0, its missing-glyph
        // shape, is drawn.
        if (fallback && FT_Get_Char_Index(fallback, c) != 0) {
            f = fallback;
            index = FT_Get_Char_Index(fallback, c);
        }
    }
    // Greyscale text takes outlines even where the face carries 1-bit strikes for the size.
    const FT_Int32 loadFlags = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(f, index, loadFlags) != 0)
        return g;
    FT_GlyphSlot slot = f->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Synthesis checks the face actually used, so a fallback that is already bold is not
        // emboldened.
        if (synthBold && !FaceIsBold(f))
            FT_GlyphSlot_Embolden(slot);
        if (synthItalic && !FaceIsItalic(f))
            FT_GlyphSlot_Oblique(slot);
    }
    // Rounded from 26.6: 672 (10.5 px) + 32 = 704, and shifting right by 6 gives 11. It is set
    // before rendering, so a glyph that fails to render still moves the pen.
    g.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO)
        return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int32_t>(bm.width);
    g.rows = static_cast<int32_t>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int32_t y = 0; y < g.rows; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int32_t x = 0; x < g.width; ++x) {
            // 1-bit rows hold eight pixels per byte, most significant bit first, widened to 0 or
            // 255. Grey ranges other than 256 levels are scaled, so level 15 of 16 becomes 255.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                            ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                            : (bm.num_grays == 256
                                   ? row[x]
                                   : static_cast<uint8_t>(row[x] * 255 / (bm.num_grays - 1)));
            g.coverage[static_cast<size_t>(y) * g.width + x] = v;
        }
    }
    return g;
}

// ---------------------------------------------------------------------------------------------
// Private fonts.

int platform::AddFontFile(const char* path)
{
    if (!path || !*path)
        return 0;
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    std::shared_ptr<FontFile> file;
    // `file` holds the one mapping across the loop, so every face of a collection reads it. It is
    // released on return, and the registry keeps only the path and index.
    FT_Face first = OpenFace(lib, path, 0, file);
    if (!first)
        return 0;
    // Face 0 is opened only to learn how many faces the file holds.
    const FT_Long count = first->num_faces;
    FT_Done_Face(first);
    int added = 0;
    for (FT_Long i = 0; i < count; ++i) {
        FT_Face face = OpenFace(lib, path, static_cast<int>(i), file);
        // A face that will not open is skipped and is not counted.
        if (!face)
            continue;
        PrivateFace pf;
        pf.path = path;
        pf.index = static_cast<int>(i);
        pf.bold = FaceIsBold(face);
        pf.italic = FaceIsItalic(face);
        auto addName = [&pf](const std::u32string& n) {
            if (n.empty())
                return;
            std::string f = FoldName(n);
            if (std::find(pf.names.begin(), pf.names.end(), f) == pf.names.end())
                pf.names.push_back(f);
        };
        if (face->family_name) {
            std::u32string n;
            // The family name's bytes are widened one by one into code points.
            for (const char* p = face->family_name; *p; ++p)
                n.push_back(static_cast<unsigned char>(*p));
            addName(n);
        }
        const FT_UInt names = FT_Get_Sfnt_Name_Count(face);
        for (FT_UInt k = 0; k < names; ++k) {
            FT_SfntName rec;
            if (FT_Get_Sfnt_Name(face, k, &rec) != 0)
                continue;
            // Family, full and typographic family names are added in every language and encoding
            // the font carries, so a Korean name and a Latin one both find the face.
            if (rec.name_id == TT_NAME_ID_FONT_FAMILY || rec.name_id == TT_NAME_ID_FULL_NAME ||
                rec.name_id == TT_NAME_ID_TYPOGRAPHIC_FAMILY)
                addName(NameRecordText(rec));
        }
        // The face is closed; CreateFont opens it again by path and index.
        FT_Done_Face(face);
        lib.privates.push_back(std::move(pf));
        ++added;
    }
    return added;
}

bool platform::RemoveFontFile(const char* path)
{
    if (!path)
        return false;
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    // One registration is the run of faces one call added, starting at face 0.
    auto first =
        std::find_if(lib.privates.begin(), lib.privates.end(),
                     [path](const PrivateFace& f) { return f.path == path && f.index == 0; });
    if (first == lib.privates.end())
        return false;
    auto last = first + 1;
    while (last != lib.privates.end() && last->path == path && last->index != 0)
        ++last;
    // A path registered twice makes two runs, and each call removes only the first. Fonts already
    // created keep their own faces.
    lib.privates.erase(first, last);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Fonts.

TextFont platform::CreateFont(const TextFontDesc& desc)
{
    auto font = std::make_unique<TextFontObject>();
    font->desc = desc;
    // The copy is terminated in its last byte, so the strlen below stays inside the array.
    font->desc.faceName[sizeof(desc.faceName) - 1] = 0;
    // A weight of 0 or less means 400; 600 and above ask for bold.
    const int weight = desc.weight > 0 ? desc.weight : 400;
    const bool bold = weight >= 600;
    const bool italic = desc.italic != 0;

    // The name is decoded twice: as code points, folded for the private registry, and as UTF-8 for
    // fontconfig.
    const std::u32string name = DecodeCp949(font->desc.faceName, std::strlen(font->desc.faceName));
    const std::string utf8 = platform::Cp949ToUtf8(std::string_view(font->desc.faceName));

    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        std::string path;
        int index = 0;
        // Private fonts are searched first, and only for a non-empty name. The installed lookup
        // then supplies the closest installed face.
        if ((!name.empty() && FindPrivate(lib, FoldName(name), bold, italic, &path, &index)) ||
            FindInstalled(lib, utf8, weight, italic, &path, &index)) {
            font->face = OpenFace(lib, path, index, font->faceFile);
            font->file = path;
        }
    }
    // Null only when no face could be found or opened.
    if (!font->face)
        return nullptr;

    FT_Face face = font->face;
    font->mono = desc.quality == TEXT_QUALITY_NONANTIALIASED;
    // Styles are synthesised only where the chosen face lacks them.
    font->synthBold = bold && !FaceIsBold(face);
    font->synthItalic = italic && !FaceIsItalic(face);

    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double upem = face->units_per_EM ? face->units_per_EM : 1000;
    // Uses the OS/2 Windows ascent and descent when the table has a Windows ascent, otherwise the
    // face's ascender and its negated descender. If these sum to nothing, 0.8 and 0.2 of the em
    // are used.
    double winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    double winDescent = os2 && os2->usWinAscent ? os2->usWinDescent : -face->descender;
    if (winAscent + winDescent <= 0)
        winAscent = upem * 0.8, winDescent = upem * 0.2;
    const double cell = winAscent + winDescent;

    // GDI's sign convention: negative asks for the character height, positive for the cell height.
    const int32_t height = desc.height != 0 ? desc.height : 12;
    // Example: upem 1000, ascent 900 and descent 300 give a cell of 1200. Height 12 gives emY = 12
    // x 1000 / 1200 = 10 px, while height -12 gives emY 12.
    font->emY = height < 0 ? -static_cast<double>(height) : height * upem / cell;
    font->emX = font->emY;
    if (desc.width > 0) {
        const double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
        // A width sets the average character width: with xAvgCharWidth 500 in a 1000-unit em,
        // width 6 gives emX 12. This scales the text horizontally, apart from the height.
        font->emX = desc.width * upem / avg;
    }
    if (FT_IS_SCALABLE(face)) {
        font->SizeFace(face);
    } else if (face->num_fixed_sizes > 0) {
        // A bitmap-only face takes its first strike, whatever size was asked for.
        FT_Select_Size(face, 0);
    }

    TextMetrics& m = font->metrics;
    // With the figures above, height 12 gives ascent round(12 x 900 / 1200) = 9 and descent 3, so
    // the cell is exactly 12. Height -12 gives ascent round(10.8) = 11, descent round(3.6) = 4 and
    // height 15.
    if (height > 0) {
        m.height = height;
        m.ascent = static_cast<int32_t>(std::lround(height * winAscent / cell));
        m.descent = height - m.ascent;
    } else {
        m.ascent = static_cast<int32_t>(std::lround(winAscent * font->emY / upem));
        m.descent = static_cast<int32_t>(std::lround(winDescent * font->emY / upem));
        m.height = m.ascent + m.descent;
    }
    const double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    m.aveCharWidth = static_cast<int32_t>(std::lround(avg * font->emX / upem));
    // max_advance_width is in font units and is scaled by the horizontal em.
    m.maxCharWidth = static_cast<int32_t>(std::lround(face->max_advance_width * font->emX / upem));
    m.externalLeading = 0;
    // The caller owns the font and frees it with DeleteFont.
    return font.release();
}

void platform::DeleteFont(TextFont font)
{
    delete font;
}

bool platform::GetFontDesc(TextFont font, TextFontDesc* desc)
{
    if (!font || !desc)
        return false;
    *desc = font->desc;
    return true;
}

const char* platform::GetFontFile(TextFont font)
{
    return font ? font->file.c_str() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Contexts and bitmaps.

TextDC platform::CreateDC()
{
    // Black text on an opaque white background, with no font or bitmap selected.
    return new TextDCObject;
}

void platform::DeleteDC(TextDC dc)
{
    if (!dc)
        return;
    // Only the default font belongs to the context; a selected font and bitmap stay with their
    // owners.
    platform::DeleteFont(dc->defaultFont);
    delete dc;
}

TextFont platform::SelectFont(TextDC dc, TextFont font)
{
    if (!dc)
        return nullptr;
    TextFont old = dc->font;
    // Selecting null returns the context to its default font.
    dc->font = font;
    return old;
}

TextBitmap platform::SelectBitmap(TextDC dc, TextBitmap bitmap)
{
    if (!dc)
        return nullptr;
    TextBitmap old = dc->bitmap;
    dc->bitmap = bitmap;
    return old;
}

uint32_t platform::SetTextColor(TextDC dc, uint32_t rgb)
{
    if (!dc)
        return 0;
    // Only the low 24 bits are kept; the previous colour is returned.
    return std::exchange(dc->textColor, rgb & 0xFFFFFF);
}
uint32_t platform::GetTextColor(TextDC dc)
{
    return dc ? dc->textColor : 0;
}
uint32_t platform::SetBkColor(TextDC dc, uint32_t rgb)
{
    if (!dc)
        return 0;
    return std::exchange(dc->bkColor, rgb & 0xFFFFFF);
}
uint32_t platform::GetBkColor(TextDC dc)
{
    return dc ? dc->bkColor : 0;
}
int platform::SetBkMode(TextDC dc, int mode)
{
    // An unknown mode is refused with 0, and the current mode is kept.
    if (!dc || (mode != TEXT_BK_TRANSPARENT && mode != TEXT_BK_OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, mode);
}
int platform::GetBkMode(TextDC dc)
{
    return dc ? dc->bkMode : 0;
}
int32_t platform::SetCharacterExtra(TextDC dc, int32_t extra)
{
    if (!dc)
        return 0;
    return std::exchange(dc->extra, extra);
}

TextBitmap platform::CreateBitmap(int32_t width, int32_t height, uint32_t** pixels)
{
    if (pixels)
        *pixels = nullptr;
    constexpr int32_t kMaxSide = 16384;
    // Each side is at most 16384, so the pixel count stays within 2^28; it is computed in size_t.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    auto* bitmap = new TextBitmapObject;
    bitmap->width = width;
    bitmap->height = height;
    // The array form of make_unique value-initialises, so a new bitmap starts all 0, which is
    // black.
    bitmap->pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * height);
    if (pixels)
        *pixels = bitmap->pixels.get();
    return bitmap;
}

void platform::DeleteBitmap(TextBitmap bitmap)
{
    delete bitmap;
}

// ---------------------------------------------------------------------------------------------
// Measuring and drawing.

namespace {

size_t TextLength(const char* text, int32_t length)
{
    if (!text)
        return 0;
    // A negative length means the text is NUL-terminated.
    return length < 0 ? std::strlen(text) : static_cast<size_t>(length);
}

struct Line {
    // A half-open range of decoded characters, with its width in pixels, extra spacing included.
    size_t begin = 0;
    size_t end = 0;
    int32_t width = 0;
};

int32_t RunWidth(TextFontObject& font, const std::u32string& chars, size_t begin, size_t end,
                 int32_t extra)
{
    int32_t w = 0;
    // Example: three 7-pixel glyphs with extra 1 give 24, because extra follows every character.
    for (size_t i = begin; i < end; ++i)
        w += font.GetGlyph(chars[i]).advance + extra;
    return w;
}

// Splits into lines at CR, LF and CR LF (unless single-line), then at blanks to fit `maxWidth`
// (with word breaking). A word wider than the line stays whole, as GDI leaves it.
std::vector<Line> BreakLines(TextFontObject& font, const std::u32string& chars, uint32_t format,
                             int32_t maxWidth, int32_t extra)
{
    std::vector<Line> lines;
    std::vector<std::pair<size_t, size_t>> hard;
    if (format & TEXT_DT_SINGLELINE) {
        hard.emplace_back(0, chars.size());
    } else {
        size_t start = 0;
        // The loop runs one past the end to close the last line, so empty text gives one empty
        // line, and "a\n" gives "a" plus a trailing empty line. CR LF counts as one break.
        for (size_t i = 0; i <= chars.size(); ++i) {
            if (i == chars.size() || chars[i] == '\r' || chars[i] == '\n') {
                hard.emplace_back(start, i);
                if (i < chars.size() && chars[i] == '\r' && i + 1 < chars.size() &&
                    chars[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
    }
    for (auto [begin, end] : hard) {
        if (!(format & TEXT_DT_WORDBREAK)) {
            lines.push_back({begin, end, RunWidth(font, chars, begin, end, extra)});
            continue;
        }
        size_t lineStart = begin;
        while (true) {
            size_t lastBlank = std::string::npos;
            int32_t width = 0;
            size_t i = lineStart;
            for (; i < end; ++i) {
                const int32_t w = font.GetGlyph(chars[i]).advance + extra;
                // Breaks only at a non-blank that overflows after a blank was seen on the line;
                // blanks themselves may hang past the edge. Example with 10-pixel glyphs and
                // maxWidth 35: in "ab cd" the c would reach 40, so the line is "ab" and "cd"
                // follows.
                if (width + w > maxWidth && chars[i] != ' ' && lastBlank != std::string::npos)
                    break;
                if (chars[i] == ' ')
                    lastBlank = i;
                width += w;
            }
            // The rest of the paragraph fits.
            if (i >= end) {
                lines.push_back({lineStart, end, RunWidth(font, chars, lineStart, end, extra)});
                break;
            }
            size_t lineEnd = lastBlank;
            // Blanks before the break are trimmed from the line and from its width.
            while (lineEnd > lineStart && chars[lineEnd - 1] == ' ')
                --lineEnd;
            lines.push_back({lineStart, lineEnd, RunWidth(font, chars, lineStart, lineEnd, extra)});
            lineStart = lastBlank + 1;
            // Leading blanks of the next line are skipped; if only blanks remain, no further line
            // is made.
            while (lineStart < end && chars[lineStart] == ' ')
                ++lineStart;
            if (lineStart >= end)
                break;
        }
    }
    return lines;
}

struct Clip {
    // Half-open: right and bottom are excluded.
    int32_t left, top, right, bottom;
};

inline uint32_t BlendChannel(uint32_t dst, uint32_t src, uint32_t cov)
{
    // A rounded blend: destination 0 and source 255 at coverage 128 give (32640 + 127) / 255 =
    // 128.
    return (dst * (255 - cov) + src * cov + 127) / 255;
}

void FillRect(TextBitmapObject& bm, const Clip& clip, int32_t left, int32_t top, int32_t right,
              int32_t bottom, uint32_t rgb)
{
    left = std::max(left, clip.left);
    top = std::max(top, clip.top);
    right = std::min(right, clip.right);
    bottom = std::min(bottom, clip.bottom);
    // When top is not above bottom, the loop below does not run.
    if (left >= right)
        return;
    for (int32_t y = top; y < bottom; ++y)
        std::fill(&bm.pixels[static_cast<size_t>(y) * bm.width + left],
                  &bm.pixels[static_cast<size_t>(y) * bm.width + right], rgb);
}

void DrawGlyph(TextBitmapObject& bm, const Clip& clip, const Glyph& g, int32_t penX,
               int32_t baseline, uint32_t rgb)
{
    // The glyph's box starts g.left to the right of the pen and g.top above the baseline.
    const int32_t x0 = penX + g.left;
    const int32_t y0 = baseline - g.top;
    const uint32_t sr = rgb >> 16 & 0xFF, sg = rgb >> 8 & 0xFF, sb = rgb & 0xFF;
    // The loops start past the clip's top and left edges and stop at its bottom and right, so no
    // pixel outside the clip is written.
    for (int32_t y = std::max(0, clip.top - y0); y < g.rows && y0 + y < clip.bottom; ++y) {
        uint32_t* row = &bm.pixels[static_cast<size_t>(y0 + y) * bm.width];
        const uint8_t* cov = &g.coverage[static_cast<size_t>(y) * g.width];
        for (int32_t x = std::max(0, clip.left - x0); x < g.width && x0 + x < clip.right; ++x) {
            const uint32_t c = cov[x];
            if (c == 0)
                continue;
            uint32_t& d = row[x0 + x];
            // Full coverage writes the colour as is; partial coverage blends each channel.
            if (c == 255) {
                d = rgb;
            } else {
                d = BlendChannel(d >> 16 & 0xFF, sr, c) << 16 |
                    BlendChannel(d >> 8 & 0xFF, sg, c) << 8 | BlendChannel(d & 0xFF, sb, c);
            }
        }
    }
}

}  // namespace

bool platform::GetTextExtent(TextDC dc, const char* text, int32_t length, TextSize* size)
{
    if (!dc || !size)
        return false;
    TextFont font = dc->Font();
    if (!font) {
        *size = {};
        return false;
    }
    const std::u32string chars = DecodeCp949(text ? text : "", TextLength(text, length));
    // The width includes extra after every character. Line breaks are not applied, and the height
    // is that of one line.
    size->cx = RunWidth(*font, chars, 0, chars.size(), dc->extra);
    size->cy = font->metrics.height;
    return true;
}

bool platform::GetTextMetrics(TextDC dc, TextMetrics* metrics)
{
    if (!dc || !metrics)
        return false;
    TextFont font = dc->Font();
    if (!font)
        return false;
    *metrics = font->metrics;
    return true;
}

int32_t platform::DrawText(TextDC dc, const char* text, int32_t length, TextRect* rect,
                           uint32_t format)
{
    if (!dc || !rect)
        return 0;
    TextFont font = dc->Font();
    if (!font)
        return 0;
    const std::u32string chars = DecodeCp949(text ? text : "", TextLength(text, length));
    const int32_t rectWidth = rect->right - rect->left;
    const int32_t rectHeight = rect->bottom - rect->top;
    const std::vector<Line> lines = BreakLines(*font, chars, format, rectWidth, dc->extra);
    const int32_t lineHeight = font->metrics.height;
    const int32_t total = lineHeight * static_cast<int32_t>(lines.size());

    // Measures only: the rectangle's right and bottom are set from the widest line and the total
    // height, and nothing is drawn.
    if (format & TEXT_DT_CALCRECT) {
        int32_t widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int32_t top = rect->top;
    // Vertical alignment applies only to single-line or TEXT_DT_ALIGN_BLOCK text. Example: in a
    // rectangle 40 high with text 16 high, centring moves the top down 12, and the result is 12 +
    // 16 = 28.
    const bool vertical = (format & (TEXT_DT_SINGLELINE | TEXT_DT_ALIGN_BLOCK)) != 0;
    if (vertical && (format & TEXT_DT_VCENTER))
        top = rect->top + (rectHeight - total) / 2;
    else if (vertical && (format & TEXT_DT_BOTTOM))
        top = rect->bottom - total;
    const int32_t result =
        vertical && (format & (TEXT_DT_VCENTER | TEXT_DT_BOTTOM)) ? top - rect->top + total : total;

    TextBitmapObject* bm = dc->bitmap;
    // Without a selected bitmap, only the result is computed.
    if (!bm)
        return result;
    Clip clip{0, 0, bm->width, bm->height};
    // With TEXT_DT_NOCLIP, drawing is clipped to the bitmap alone.
    if (!(format & TEXT_DT_NOCLIP)) {
        clip.left = std::max(clip.left, rect->left);
        clip.top = std::max(clip.top, rect->top);
        clip.right = std::min(clip.right, rect->right);
        clip.bottom = std::min(clip.bottom, rect->bottom);
    }
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return result;

    int32_t y = top;
    for (const Line& l : lines) {
        int32_t x = rect->left;
        // Alignment is applied per line; a line wider than the rectangle starts left of it.
        if (format & TEXT_DT_CENTER)
            x = rect->left + (rectWidth - l.width) / 2;
        else if (format & TEXT_DT_RIGHT)
            x = rect->right - l.width;
        // The opaque background covers only each line's text extent, not the whole rectangle.
        if (dc->bkMode == TEXT_BK_OPAQUE)
            FillRect(*bm, clip, x, y, x + l.width, y + lineHeight, dc->bkColor);
        const int32_t baseline = y + font->metrics.ascent;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Glyph& g = font->GetGlyph(chars[i]);
            // Empty glyphs draw nothing but still advance the pen.
            if (!g.coverage.empty())
                DrawGlyph(*bm, clip, g, x, baseline, dc->textColor);
            x += g.advance + dc->extra;
        }
        y += lineHeight;
    }
    return result;
}
