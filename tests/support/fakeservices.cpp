/*
 * Stands in for the application's main window in form tests, with a real ledger behind it. Tests
 * preset command states, tags and the payables flag, and a form under test reads them back through
 * the same calls. Only one child form is tracked at a time.
 */
#include "support/fakeservices.h"

#include <QDir>
#include <stdexcept>

#include "ledger/persistence.h"

namespace testsupport {

FakeServices::FakeServices() : main(std::make_unique<QWidget>())
{
    main->resize(640, 480);
}

// Deletes the form outright, without asking it to close, while the ledger and the other members
// still exist.
FakeServices::~FakeServices()
{
    if (child) delete child.data();
}

void FakeServices::LoadFrom(const std::filesystem::path& dir)
{
    ledger.Dir = dir;
    auto r = ledger::ReadData(ledger, &printer);
    if (!r) throw std::runtime_error(ledger::ReadDataErrorText(r.error()));
}

bool FakeServices::CommandEnabled(services::Command c) const
{
    // A command no test has set counts as enabled.
    auto it = enabledState.find(c);
    return it == enabledState.end() || it->second;
}

QString FakeServices::Tag(services::Command c) const
{
    auto it = tags.find(c);
    return it == tags.end() ? QString() : it->second;
}

void FakeServices::ShowChildForm(QWidget* form)
{
    CloseChildForm();
    // setParent hides the widget, so the form must be shown again afterwards.
    form->setParent(main.get());
    form->setAttribute(Qt::WA_DeleteOnClose);
    child = form;
    main->show();
    form->show();
    form->activateWindow();
    form->setFocus();
    busy = false;
}

void FakeServices::CloseChildForm()
{
    // As the main window: a form that refuses to close stays the open one.
    if (child && child->close()) child = nullptr;
}

bool FakeServices::IsPayablesRunning()
{
    if (!payablesRunning) return false;
    prompter.MsgFn("Cannot perform this operation while DE Rerazire Zezidoz is running.", false, 2);
    return true;
}

bool FakeServices::SaveAndReload()
{
    // Saving comes first, and its failure returns before the reload can replace unsaved data.
    if (auto s = ledger::SaveAll(ledger); !s) {
        Fatal(ledger::SaveCoaErrorText(s.error()));
        return false;
    }
    auto r = ledger::ReadData(ledger, &printer);
    if (!r) {
        Fatal(ledger::ReadDataErrorText(r.error()));
        return false;
    }
    return true;
}

bool FakeServices::SwitchDataDirectory(const QString& dir)
{
    if (auto s = ledger::SaveAll(ledger); !s) {
        Fatal(ledger::SaveCoaErrorText(s.error()));
        return false;
    }
    const bool entered = QDir::setCurrent(dir);
    // Changed only after the save, which thus goes to the old directory. If the switch fails, the
    // old one is reloaded and the result is false.
    if (entered) ledger.Dir = QDir::currentPath().toStdString();
    auto r = ledger::ReadData(ledger, &printer);
    if (!r) {
        Fatal(ledger::ReadDataErrorText(r.error()));
        return false;
    }
    return entered;
}

}  // namespace testsupport
