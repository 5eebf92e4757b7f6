// Rasterises the 256 code page 437 glyphs of the PC pixel fonts into C++ tables, so the game
// carries its character shapes and needs no font file at run time.
//
// Usage: vardeks-fontgen FONT_DIR OUTPUT.cpp

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen/cp437.h"

namespace {

// The outline pixel fonts are drawn on a grid of 100 font units per pixel; any other
// pixel size resamples the grid and loses the exact shapes.
constexpr int kUnitsPerPixel = 100;

struct FontSource {
  const char* file;
  const char* tableName;
  int width;
  int height;
  // The glyph known to have a lone stray pixel outside its cell, cut without a word; a stray
  // pixel anywhere else is cut too, but said, since the font has changed.
  int knownStray = 0;
};

constexpr std::array<FontSource, 4> kFonts = {{
    {"Px_IBM_VGA8.ttf", "kVga8", 8, 16},
    {"Px_IBM_MDA.ttf", "kMda", 9, 14, 'Y'},
    {"Px_IBM_CGA.ttf", "kCga", 8, 8},
    {"Px_IBM_VGA9.ttf", "kVga9", 9, 16},
}};

// The codes whose cell the game treats as empty; code 0 has no glyph of its own.
bool IsBlankCode(int code) {
  return code == 0 || code == 32 || code == 255;
}

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

class FreeType {
 public:
  FreeType() {
    if (FT_Init_FreeType(&library_) != 0) throw FontError("cannot start FreeType");
  }
  ~FreeType() { FT_Done_FreeType(library_); }
  FreeType(const FreeType&) = delete;
  FreeType& operator=(const FreeType&) = delete;
  FT_Library Get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

class Face {
 public:
  Face(FT_Library library, const std::string& path) {
    if (FT_New_Face(library, path.c_str(), 0, &face_) != 0) {
      throw FontError(path + ": cannot open the font");
    }
  }
  ~Face() { FT_Done_Face(face_); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  FT_Face operator->() const { return face_; }
  FT_Face Get() const { return face_; }

 private:
  FT_Face face_ = nullptr;
};

// Renders one font into 256 x height rows. Every glyph must land exactly in its cell: the
// advance is the cell width and the bitmap lies inside the cell. The one tolerated flaw is
// a lone stray pixel outside the cell (the MDA font's 'Y' has one above it), which is cut.
std::vector<std::uint16_t> RenderFont(FT_Library library, const std::string& dir,
                                      const FontSource& source) {
  const std::string path = (std::filesystem::path(dir) / source.file).string();
  const Face face(library, path);
  const std::string where = std::string(source.file) + ": ";

  if (face->units_per_EM % kUnitsPerPixel != 0) {
    throw FontError(where + "units per EM " + std::to_string(face->units_per_EM) +
                    " is not a whole number of pixels");
  }
  const int cellHeight = (face->ascender - face->descender) / kUnitsPerPixel;
  if (cellHeight != source.height) {
    throw FontError(where + "cell height " + std::to_string(cellHeight) + ", expected " +
                    std::to_string(source.height));
  }
  if (FT_Select_Charmap(face.Get(), FT_ENCODING_UNICODE) != 0) {
    throw FontError(where + "no Unicode character map");
  }
  if (FT_Set_Pixel_Sizes(face.Get(), 0, face->units_per_EM / kUnitsPerPixel) != 0) {
    throw FontError(where + "cannot set the pixel size");
  }
  const int baseline = face->ascender / kUnitsPerPixel;

  std::vector<std::uint16_t> rows(256 * source.height, 0);
  for (int code = 1; code < 256; ++code) {
    const std::string glyphName =
        where + "code 0x" + Hex(code, 2) + " (U+" + Hex(vardeks::Cp437ToUnicode(code), 4) + "): ";
    const FT_UInt index = FT_Get_Char_Index(face.Get(), vardeks::Cp437ToUnicode(code));
    if (index == 0) throw FontError(glyphName + "not in the font");
    if (FT_Load_Glyph(face.Get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      throw FontError(glyphName + "cannot be rendered");
    }
    const FT_GlyphSlot slot = face->glyph;
    if (slot->advance.x != source.width * 64) {
      throw FontError(glyphName + "advance " + std::to_string(slot->advance.x / 64.0) +
                      " pixels, expected " + std::to_string(source.width));
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      throw FontError(glyphName + "not rendered as a one-bit bitmap");
    }
    const int left = slot->bitmap_left;
    const int top = baseline - slot->bitmap_top;
    int stray = 0;
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
      const unsigned char* line = bitmap.buffer + y * bitmap.pitch;
      for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
        if (((line[x / 8] >> (7 - x % 8)) & 1) == 0) continue;
        const int cellX = left + x;
        const int cellY = top + y;
        if (cellX < 0 || cellX >= source.width || cellY < 0 || cellY >= source.height) {
          ++stray;
          continue;
        }
        rows[code * source.height + cellY] |= static_cast<std::uint16_t>(0x8000u >> cellX);
      }
    }
    if (stray > 1) {
      throw FontError(glyphName + std::to_string(stray) + " lit pixels outside the " +
                      std::to_string(source.width) + "x" + std::to_string(source.height) +
                      " cell (bitmap " + std::to_string(bitmap.width) + "x" +
                      std::to_string(bitmap.rows) + " at " + std::to_string(left) + "," +
                      std::to_string(top) + ")");
    }
    if (stray == 1 && code != source.knownStray) {
      std::cerr << "vardeks-fontgen: " << glyphName << "cut one stray pixel\n";
    }
    bool lit = false;
    for (int y = 0; y < source.height; ++y) {
      lit = lit || rows[code * source.height + y] != 0;
    }
    if (lit == IsBlankCode(code)) {
      throw FontError(glyphName + (lit ? "should be blank but is not" : "is blank"));
    }
  }
  return rows;
}

void WriteTable(std::ostream& out, const FontSource& source,
                const std::vector<std::uint16_t>& rows) {
  out << "constexpr std::uint16_t " << source.tableName << "Rows[256 * " << source.height
      << "] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "   ";
    for (int y = 0; y < source.height; ++y) {
      out << " 0x" << Hex(rows[code * source.height + y], 4) << ",";
    }
    out << "  // 0x" << Hex(code, 2) << "\n";
  }
  out << "};\n";
  out << "constexpr Font " << source.tableName << "{" << source.width << ", " << source.height
      << ", " << source.tableName << "Rows};\n\n";
}

std::string Generate(const std::string& dir) {
  const FreeType freeType;
  std::ostringstream out;
  out << "// Made by vardeks-fontgen from the fonts in " << dir << "; do not edit.\n\n"
      << "#include <stdexcept>\n#include <string>\n\n#include \"platform/screen/font.h\"\n\n"
      << "namespace vardeks {\n\nnamespace {\n\n"
      // The glyphs are a work of the font pack, whose licence asks for its credit wherever
      // they go: the binary carries it beside them.
      << "[[gnu::used]] constexpr char kFontCredit[] =\n"
      << "    \"Glyphs from Px IBM VGA8, VGA9, MDA and CGA of The Ultimate Oldschool PC Font \"\n"
      << "    \"Pack by VileR, https://int10h.org/oldschool-pc-fonts/, licensed CC BY-SA "
         "4.0\";\n\n";
  for (const FontSource& source : kFonts)
    WriteTable(out, source, RenderFont(freeType.Get(), dir, source));
  out << "}  // namespace\n\n"
      << "const Font& GraphicsFont(int charWidth, int charHeight) {\n"
      << "  if (charWidth == 8 && charHeight == 16) return kVga8;\n"
      << "  if (charWidth == 9 && charHeight == 14) return kMda;\n"
      << "  if (charWidth == 8 && charHeight == 8) return kCga;\n"
      << "  throw std::invalid_argument(\"no graphics font with \" + std::to_string(charWidth) +\n"
      << "                              \"x\" + std::to_string(charHeight) + \" cells\");\n"
      << "}\n\n"
      << "const Font& TextModeFont() { return kVga9; }\n\n"
      << "}  // namespace vardeks\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vardeks-fontgen FONT_DIR OUTPUT.cpp\n";
    return 2;
  }
  try {
    const std::string source = Generate(argv[1]);
    // Written aside and renamed so that a failed run never leaves a half-written table
    // that a later build would take as up to date.
    const std::filesystem::path output = argv[2];
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    {
      std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
      file << source;
      if (!file.flush()) throw FontError(temporary.string() + ": cannot write");
    }
    std::filesystem::rename(temporary, output);
  } catch (const std::exception& error) {
    std::cerr << "vardeks-fontgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
