#include "periods/periodcommands.h"

#include "periods/periodrollover.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"

namespace periods {
namespace {

// The frame every period and year command shares. Its questions come first; only then
// does the open window close (it saves what it owns, the transaction editor its period
// table), are the resume positions of the editors forgotten, and does the command run
// busy under the hourglass. A window that refuses to close (an entry it cannot save)
// stops the command.
class Frame {
public:
    explicit Frame(services::MainServices& s) : s_(s) {}

    bool Begin()
    {
        begun_ = true;
        s_.CloseChildForm();
        if (s_.ChildWindow()) return false;
        s_.SetTag(services::Command::ChartOfAcct, QString());
        s_.SetTag(services::Command::Transactions, QString());
        s_.SetBusy(true);
        s_.Prompt().Hourglass(true);
        return true;
    }

    // "Where am I?" only when the command was carried out.
    void End(bool done)
    {
        if (begun_) s_.Prompt().Hourglass(false);
        if (done) s_.ShowWhereAmI();
        s_.Prompt().LetEventsRun();
        s_.SetBusy(false);
    }

private:
    services::MainServices& s_;
    bool begun_ = false;
};

}  // namespace

void NewPeriodCommand(services::MainServices& services)
{
    Frame frame(services);
    const bool done = frame.Begin() && StartNewPeriod(services.Data(), services.Prompt());
    frame.End(done);
}

void PriorPeriodCommand(services::MainServices& services)
{
    Frame frame(services);
    const bool done = frame.Begin() && GoBackPriorPeriod(services.Data(), services.Prompt());
    frame.End(done);
}

void NewYearCommand(services::MainServices& services)
{
    Frame frame(services);
    YearCloseOptions options;
    options.BeforeChange = [&] { return frame.Begin(); };
    // A failed close has left the files and the ledger as they were: nothing to save.
    const bool done = StartNewYear(services.Data(), services.Prompt(), options) == Outcome::Done &&
                      services.SaveAndReload();
    frame.End(done);
}

void PriorYearCommand(services::MainServices& services)
{
    Frame frame(services);
    PriorYearOptions options;
    options.BeforeChange = [&] { return frame.Begin(); };
    options.Fatal = [&](const std::string& message) { services.Fatal(message); };
    // Loading once more lets the main window follow the other year (caption, notices).
    const bool done = GoBackPriorYear(services.Data(), services.Prompt(), options) == Outcome::Done &&
                      services.SaveAndReload();
    frame.End(done);
}

}  // namespace periods
