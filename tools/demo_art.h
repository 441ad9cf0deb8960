// The demo art: the two font sheets rasterised from DejaVu into the glyph cells
// the game cuts its fonts from, and a full-screen test picture, all in the demo
// palette, written as LBM pictures into the game's pictures folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* DEFAULT_FONT_FOLDER = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* TEST_CARD_NAME = "testcard.lbm";

// The glyph colour of a font and of a digit font (the palette entry its ink has).
int demo_font_colour(int font);
int demo_digit_font_colour(int digit_font);

// A 640 x 480 font sheet ("fonts.lbm" or "font5.lbm"); false with the reason
// in "error" when a face cannot be read or a glyph does not fit its cell.
bool build_font_sheet(int sheet, const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error);

// The 640 x 480 test picture: a frame on the outermost pixels, every palette
// entry as a swatch, and a title.
bool build_test_card(const std::string& font_folder, std::vector<std::uint8_t>* pixels, std::string* error);

// A line of text in one colour on a 640-wide picture, centred on x with its
// baseline at the row given, from a face of the font folder at a pixel size;
// false with the reason when the face cannot be read.
bool draw_demo_text(std::vector<std::uint8_t>* pixels, const std::string& font_folder, const char* face_name,
                    int pixel_size, const char* text, int centre_x, int baseline, int colour, std::string* error);

// Writes every demo picture into the folder.
bool write_demo_art(const std::string& pics_folder, const std::string& font_folder, std::string* error);
