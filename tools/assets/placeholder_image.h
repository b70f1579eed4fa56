#pragma once
// Placeholder pictures: a filled rectangle with a border, a label and the texts and fields a
// screen needs to show, saved as PNG (or as a BMP for the games that load BMP files).

#include <cstdint>
#include <string>
#include <vector>

// Where a field's name stands.
enum class PlaceholderName {
    Left,   // right-aligned in the space left of the field
    Above,  // over the field, from its left edge
};

// A text field: a dark well with a light edge, for a control that draws only its text, with the
// field's name beside it.
struct PlaceholderField {
    int x, y, width, height;
    std::string name;  // CP949
    PlaceholderName place = PlaceholderName::Left;
    // The well reaches this far beyond the field on its left and right, so that a text set flush
    // against the field's edge stays clear of the frame.
    int pad = 0;
};

struct PlaceholderRect {
    int x, y, width, height;
};

// A text set into a rectangle of the picture, centred, one line, as large as fits.
struct PlaceholderText {
    PlaceholderRect rect;
    std::string text;  // CP949
};

struct PlaceholderImage {
    int width = 0;
    int height = 0;
    uint32_t fill = 0xFF808080;  // ARGB
    // Only the border and, under a label, a band at the top are drawn; the rest stays transparent
    // (frames that lie over a game's picture).
    bool hollow = false;
    bool border = true;
    // CP949; wrapped to the width from the top-left corner. A label of one or two bytes is a glyph
    // that fills the picture.
    std::string label;
    // CP949; what the picture is, in a larger face, centred below the label (pages and dialogs
    // whose content the code does not draw).
    std::string body;
    std::vector<PlaceholderText> texts;
    // Transparent rectangles cut out of the fill (windows a game's picture shows through).
    std::vector<PlaceholderRect> windows;
    // For a game that turns its whole picture a quarter clockwise before it shows it: the label
    // and the texts are set a quarter counter-clockwise, so that they read upright on the screen.
    // Rectangles (texts, windows, fields) stay in the picture's own coordinates; the label starts
    // at the corner that is top-left once turned.
    bool turned = false;
};

// The picture's pixels (ARGB, rows of `width`), the fields drawn over it.
std::vector<uint32_t> PlaceholderPixels(const PlaceholderImage& image,
                                        const std::vector<PlaceholderField>& fields = {});

// Writes the picture, with the text fields drawn over it, to path (folders made as needed). False
// when it cannot be written.
bool WritePlaceholderPNG(const std::string& path, const PlaceholderImage& image,
                         const std::vector<PlaceholderField>& fields = {});
// The same as a 32-bit BMP that keeps the transparency.
bool WritePlaceholderBMP(const std::string& path, const PlaceholderImage& image);
