// The demo art of the credits ("credit0.lbm" to "credit5.lbm") and of the
// picture sequences ("end1.lbm", "end2.lbm", "introscr.lbm"): full-screen
// evening landscapes with lines of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The full-screen picture of a credits page (0 to 5).
bool build_credit_picture(int page, const std::string& font_folder, std::vector<std::uint8_t>* pixels,
                          std::string* error);

bool write_intro_art(const std::string& pics_folder, std::string* error);
