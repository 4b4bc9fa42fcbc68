#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A CUPS scheduler of the test's own: cupsd in the foreground with its whole
// configuration, spool and logs in a temporary folder, listening on a Unix socket there
// and nowhere else, with one default queue "VozePdf". The queue passes PDF jobs through
// unchanged to a small backend that writes each job's file into JobFolder() (job-N.pdf).
// Point CUPS clients at it with CUPS_SERVER=SocketPath(), CUPS_SERVERROOT=ServerRoot(). The scheduler is stopped by
// Stop() or the destructor, and dies with the test process if that ends first.
class CupsScheduler {
public:
    CupsScheduler();
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // Empty when the scheduler runs with its queue; otherwise what went wrong.
    QString Start();
    // True once no scheduler process is left.
    bool Stop();
    bool Running() const;

    QString SocketPath() const;
    // Its configuration folder. Clients on the same machine read a queue's printer
    // description straight from CUPS_SERVERROOT/ppd, so they need CUPS_SERVERROOT too.
    QString ServerRoot() const;
    QString JobFolder() const;
    static QString QueueName() { return "VozePdf"; }
    // The pass-through printer description of the default queue, for more such queues.
    QString PassThroughPpd() const;
    // The job files written so far, oldest first.
    QStringList Jobs() const;
    QStringList JobsIn(const QString& folder) const;
    // A folder of the scheduler's own temporary folder, made if missing (empty: cannot).
    QString Folder(const QString& name) const;
    // One more queue whose jobs go through the filters of printer description ppd to the
    // same backend, which writes them into folder. Empty when done, else what failed.
    QString AddQueue(const QString& name, const QString& ppd, const QString& folder) const;
    // Runs a CUPS command (lpadmin, cupsreject, lpstat ...) against this scheduler; empty
    // when it succeeded, else its complaint.
    QString Command(const QString& program, const QStringList& args, QString* output = nullptr) const;
    // The scheduler's error log, for failure messages.
    QString Log() const;

private:
    QString Path(const QString& name) const;
    QString Run(const QString& program, const QStringList& args, QString* output = nullptr) const;

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> cupsd_;
};

}  // namespace testsupport
