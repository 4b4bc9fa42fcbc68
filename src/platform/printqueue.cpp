#include "platform/printqueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QFile>

namespace platform {
namespace {

QString LastError() { return QString::fromUtf8(cupsLastErrorString()); }

// A destination exists but the print system says it takes no jobs now.
QString Refusal(const cups_dest_t& dest)
{
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
    if (!accepting || QByteArray(accepting) != "false") return {};
    const char* message = cupsGetOption("printer-state-message", dest.num_options, dest.options);
    QString reason = "it is not accepting jobs";
    if (message && *message) reason += " (" + QString::fromUtf8(message) + ")";
    return reason;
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
    // No destination: either there is none (not found, or no default set) or the
    // scheduler could not be asked.
    const ipp_status_t status = cupsLastError();
    if (status != IPP_STATUS_OK && status != IPP_STATUS_ERROR_NOT_FOUND) out.Unreachable = LastError();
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
        const ipp_status_t status = cupsLastError();
        if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND) return "the printer no longer exists";
        return "the print system does not answer (" + LastError() + ")";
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
