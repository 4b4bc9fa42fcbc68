#include "periods/periodcommands.h"

#include "periods/periodrollover.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"

namespace periods {
namespace {

// The frame every period and year command shares: the open window closes first (it
// saves what it owns, the transaction editor its period table), the resume positions of
// the editors are forgotten, and the command runs busy under the hourglass.
void Begin(app::MainServices& s)
{
    s.CloseChildForm();
    s.SetTag(app::Command::ChartOfAcct, QString());
    s.SetTag(app::Command::Transactions, QString());
    s.SetBusy(true);
    s.Prompt().Hourglass(true);
}

void End(app::MainServices& s)
{
    s.Prompt().Hourglass(false);
    s.ShowWhereAmI();
    s.Prompt().LetEventsRun();
    s.SetBusy(false);
}

}  // namespace

void NewPeriodCommand(app::MainServices& services)
{
    Begin(services);
    StartNewPeriod(services.Data(), services.Prompt());
    End(services);
}

void PriorPeriodCommand(app::MainServices& services)
{
    Begin(services);
    GoBackPriorPeriod(services.Data(), services.Prompt());
    End(services);
}

void NewYearCommand(app::MainServices& services)
{
    Begin(services);
    // A failed close has left the files and the ledger as they were: nothing to save.
    if (StartNewYear(services.Data(), services.Prompt()) == Outcome::Done) services.SaveAndReload();
    End(services);
}

void PriorYearCommand(app::MainServices& services)
{
    Begin(services);
    // Loading once more lets the main window follow the other year (caption, notices).
    if (GoBackPriorYear(services.Data(), services.Prompt()) == Outcome::Done) services.SaveAndReload();
    End(services);
}

}  // namespace periods
