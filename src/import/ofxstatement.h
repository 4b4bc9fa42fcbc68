#pragma once
#include <filesystem>
#include <string>

#include "ledger/fileerror.h"
#include "statement.h"

// OFX and QFX statements (1.x SGML and 2.x XML), read through libofx, which is loaded
// when the first statement is read (ofxlibrary.h).
namespace bankimport {

// True when the bytes start like an OFX file (an OFXHEADER line or an <?OFX processing
// instruction, or an <OFX> element near the top).
bool LooksLikeOfx(std::string_view bytes);

// The bank transactions of the file, whose bytes the caller has read already (libofx
// reads the file itself). A file that is cut off before its closing </OFX>, or that holds
// no bank statement, is an error naming the file; so is a libofx that cannot be loaded.
ledger::Result<Statement> ReadOfxStatement(const std::filesystem::path& file, std::string_view bytes);

}  // namespace bankimport
