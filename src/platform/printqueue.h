#pragma once
#include <QString>

namespace platform {

// The system's print queues, asked through libcups at the moment they are needed: each
// print run looks its printer up again, so a default printer switched, a queue added or
// removed or its paper changed applies to the next run.
struct QueueLookup {
    QString Name;  // the queue found; empty when there is none (or no answer)
    // Set when the print system did not answer at all (no scheduler): why, in its words.
    QString Unreachable;
};

// The queue named `wanted`, or the default queue when `wanted` is empty or no longer
// exists. One request to the scheduler.
QueueLookup FindQueue(const QString& wanted);

// Hands a finished PDF file to queue as one job titled `title`, on paper `mediaKey` (a
// page size's key, "Letter", "A4"; empty: the queue's own). Returns why the print system
// refused or dropped it, empty when the job was taken (a stopped queue holds it).
QString SubmitJob(const QString& queue, const QString& file, const QString& title, const QString& mediaKey);

}  // namespace platform
