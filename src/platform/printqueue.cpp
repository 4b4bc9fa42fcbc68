#include "platform/printqueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QFile>

namespace platform {
namespace {

QString LastError() { return QString::fromUtf8(cupsLastErrorString()); }

// What the printer's administrator or the printer said last ("Out of paper"), if anything.
QString StateMessage(const char* queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString out;
    if (ipp_attribute_t* a = response ? ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT) : nullptr)
        out = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    ippDelete(response);
    return out;
}

// A destination exists but the print system says it takes no jobs now.
QString Refusal(const cups_dest_t& dest)
{
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
    if (!accepting || QByteArray(accepting) != "false") return {};
    QString reason = "it is not accepting jobs";
    if (const QString message = StateMessage(dest.name); !message.isEmpty()) reason += " (" + message + ")";
    return reason;
}

// Why the scheduler cannot be reached, or empty when it answers. A failed look-up does
// not say which: "no such printer" and "no scheduler" come back alike.
QString SchedulerDown()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (http) {
        httpClose(http);
        return {};
    }
    const QString why = LastError();
    return why.isEmpty() ? QString("no connection to %1").arg(QString::fromUtf8(cupsServer())) : why;
}

}  // namespace

QueueLookup FindQueue(const QString& wanted)
{
    QueueLookup out;
    cups_dest_t* dest = nullptr;
    if (!wanted.isEmpty()) dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, wanted.toUtf8().constData(), nullptr);
    if (!dest) dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest) {
        out.Name = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
        return out;
    }
    // No destination: either there is none or the scheduler could not be asked.
    out.Unreachable = SchedulerDown();
    return out;
}

QString SubmitJob(const QString& queue, const QString& file, const QString& title, const QString& mediaKey)
{
    const QByteArray name = queue.toUtf8();
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr)) {
        const QString refused = Refusal(*dest);
        cupsFreeDests(1, dest);
        if (!refused.isEmpty()) return refused;
    } else {
        if (const QString down = SchedulerDown(); !down.isEmpty()) return "the print system does not answer (" + down + ")";
        return "the printer no longer exists";
    }
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray media = mediaKey.toUtf8();
    if (!media.isEmpty()) count = cupsAddOption("media", media.constData(), count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(file).constData(),
                                   title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0) return LastError();
    // A job the scheduler took may still be dropped at once (its queue's filter or
    // backend missing); one look at its state tells.
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
    QString dropped;
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id != job) continue;
        if (jobs[i].state == IPP_JSTATE_ABORTED) dropped = "the print system stopped the job";
        if (jobs[i].state == IPP_JSTATE_CANCELED) dropped = "the job was cancelled";
    }
    cupsFreeJobs(n, jobs);
    return dropped;
}

}  // namespace platform
