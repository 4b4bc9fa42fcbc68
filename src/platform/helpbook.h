#pragma once
#include <QString>

namespace platform {

// The folder of the help book: the HTML topics, contents.txt and help.css.
// VOZE_HELP_DIR names it when set (the tests point it at the source tree); otherwise it
// is share/voze/help beside the program's bin folder, where the install puts it and
// where the build copies it next to the built program. Empty when neither holds a book.
QString HelpBookFolder();

}  // namespace platform
