#pragma once
#include <QString>
#include <QStringList>

class OpenFrm;

namespace app {

// True when dir holds a ledger: one of its data files is there.
bool HoldsLedger(const QString& dir);

// The client opened last by the windows (kept in the program's settings), when its
// folder still holds a ledger; empty otherwise.
QString LastClient();
void RememberLastClient(const QString& dir);

// The books a start of the windows opens, and how they were found.
struct StartFolder {
    enum class Kind { Given, Current, Last, FirstStart, Demo, NewClient, Chosen, Quit };
    Kind How = Kind::Given;
    QString Dir;
};

// Where the books are, for a start without a first-start window: the folder on the
// command line; else the current folder when it holds a ledger; else the client used
// last; else FirstStart (the first-start window decides).
StartFolder PickStartFolder(const QStringList& args);

// Picks the folder and makes it current (a folder named that cannot be entered is
// told, and the start goes on as without one); with none, shows the first-start window
// (demo company, new client, a folder, or quit) over the main window. Nothing is ever
// made in the home folder itself. Quit: the program ends without opening any books.
StartFolder EnterStartFolder(const QStringList& args, OpenFrm& main);

}  // namespace app
