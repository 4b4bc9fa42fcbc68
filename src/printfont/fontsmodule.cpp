// The font module, voze-printfont.so: fontconfig, FreeType and HarfBuzz, loaded by VOZE
// only for a print run to text, so that no other command pays for loading them.
#include "printfont/fontanswers.h"
#include "printfont/fonts.h"

extern "C" __attribute__((visibility("default"))) printfont::Fonts* VozeOpenFonts()
{
    return printfont::OpenSystemFonts(printfont::AnswersFile()).release();
}
