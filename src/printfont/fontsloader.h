#pragma once
#include "printfont/fonts.h"

namespace printfont {

// The font module loaded, and the font configuration read, on a thread of their own from
// the moment the program knows it will print to text: the books are read meanwhile.
// Start() once, early; Get() waits for it and gives the fonts, or null when the module
// could not be loaded (the run is then the printer's).
void StartLoadingFonts();
Fonts* LoadedFonts();

}  // namespace printfont
