#include "platform/printqueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QFile>

#include "platform/cupslibrary.h"

namespace platform {
namespace {

QString LastError(const CupsLibrary& cups) { return QString::fromUtf8(cups.LastErrorString()); }

// What the printer's administrator or the printer said last ("Out of paper"), if anything.
QString StateMessage(const CupsLibrary& cups, const char* queue)
{
    char uri[HTTP_MAX_URI];
    cups.AssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue);
    ipp_t* request = cups.NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.AddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.AddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                   "printer-state-message");
    ipp_t* response = cups.DoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString out;
    if (ipp_attribute_t* a = response ? cups.FindAttribute(response, "printer-state-message", IPP_TAG_TEXT) : nullptr)
        out = QString::fromUtf8(cups.GetString(a, 0, nullptr)).trimmed();
    cups.Delete(response);
    return out;
}

// A destination exists but the print system says it takes no jobs now.
QString Refusal(const CupsLibrary& cups, const cups_dest_t& dest)
{
    const char* accepting = cups.GetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
    if (!accepting || QByteArray(accepting) != "false") return {};
    QString reason = "it is not accepting jobs";
    if (const QString message = StateMessage(cups, dest.name); !message.isEmpty()) reason += " (" + message + ")";
    return reason;
}

// Why the scheduler cannot be reached, or empty when it answers. A failed look-up does
// not say which: "no such printer" and "no scheduler" come back alike.
QString SchedulerDown(const CupsLibrary& cups)
{
    http_t* http = cups.Connect2(cups.Server(), cups.Port(), nullptr, AF_UNSPEC, cups.Encryption(), 1, 5000, nullptr);
    if (http) {
        cups.Close(http);
        return {};
    }
    const QString why = LastError(cups);
    return why.isEmpty() ? QString("no connection to %1").arg(QString::fromUtf8(cups.Server())) : why;
}

}  // namespace

QueueLookup FindQueue(const QString& wanted)
{
    QueueLookup out;
    const auto system = PrintSystem();
    if (!system) {
        // Without its library the print system cannot be asked: as if it did not answer.
        out.Unreachable = QString::fromStdString(system.error());
        return out;
    }
    const CupsLibrary& cups = **system;
    cups_dest_t* dest = nullptr;
    if (!wanted.isEmpty()) dest = cups.GetNamedDest(CUPS_HTTP_DEFAULT, wanted.toUtf8().constData(), nullptr);
    if (!dest) dest = cups.GetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest) {
        out.Name = QString::fromUtf8(dest->name);
        cups.FreeDests(1, dest);
        return out;
    }
    // No destination: either there is none or the scheduler could not be asked.
    out.Unreachable = SchedulerDown(cups);
    return out;
}

QString SubmitJob(const QString& queue, const QString& file, const QString& title, const QString& mediaKey)
{
    const auto system = PrintSystem();
    if (!system) return "the print system does not answer (" + QString::fromStdString(system.error()) + ")";
    const CupsLibrary& cups = **system;
    const QByteArray name = queue.toUtf8();
    if (cups_dest_t* dest = cups.GetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr)) {
        const QString refused = Refusal(cups, *dest);
        cups.FreeDests(1, dest);
        if (!refused.isEmpty()) return refused;
    } else {
        if (const QString down = SchedulerDown(cups); !down.isEmpty())
            return "the print system does not answer (" + down + ")";
        return "the printer no longer exists";
    }
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray media = mediaKey.toUtf8();
    if (!media.isEmpty()) count = cups.AddOption("media", media.constData(), count, &options);
    const int job = cups.PrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(file).constData(),
                                    title.toUtf8().constData(), count, options);
    cups.FreeOptions(count, options);
    if (job == 0) return LastError(cups);
    // A job the scheduler took may still be dropped at once (its queue's filter or
    // backend missing); one look at its state tells.
    cups_job_t* jobs = nullptr;
    const int n = cups.GetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
    QString dropped;
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id != job) continue;
        if (jobs[i].state == IPP_JSTATE_ABORTED) dropped = "the print system stopped the job";
        if (jobs[i].state == IPP_JSTATE_CANCELED) dropped = "the job was cancelled";
    }
    cups.FreeJobs(n, jobs);
    return dropped;
}

}  // namespace platform
