#include "cupsscheduler.h"

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <csignal>

namespace testsupport {
namespace {

bool WriteText(const QString& file, const QString& text, QFile::Permissions perms = {})
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool ok = f.write(text.toUtf8()) == text.toUtf8().size();
    f.close();
    return ok && (perms == QFile::Permissions{} || f.setPermissions(perms));
}

// With no arguments a backend names itself; with a job it writes the job's file (the
// sixth argument, or standard input) to the folder of its device URI "vozepdf:FOLDER",
// as job-N.pdf, or job-N.ps when the queue's filters made PostScript of it.
// Only the owner may run it, so that a scheduler started by root runs it as root too.
const char* const kBackend = R"SH(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct vozepdf "Unknown" "VOZE test PDF queue"'; exit 0; fi
out="${DEVICE_URI#vozepdf:}"
part="$out/.job-$1.part"
if [ $# -ge 6 ]; then cat "$6" > "$part"; else cat > "$part"; fi || exit 1
case "$(head -c 4 "$part")" in %!PS) ext=ps ;; *) ext=pdf ;; esac
mv "$part" "$out/job-$1.$ext"
)SH";

// A PostScript printer description whose only filter takes PDF as it is; the page is
// US Letter with a quarter-inch unprintable margin.
const char* const kPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VOZEPDF.PPD"
*Manufacturer: "VOZE"
*Product: "(VOZE PDF)"
*ModelName: "VOZE PDF"
*ShortNickName: "VOZE PDF"
*NickName: "VOZE PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 18 594 774"
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)PPD";

}  // namespace

CupsScheduler::CupsScheduler() = default;

CupsScheduler::~CupsScheduler() { Stop(); }

QString CupsScheduler::Path(const QString& name) const { return dir_.filePath(name); }
QString CupsScheduler::SocketPath() const { return Path("cups.sock"); }
QString CupsScheduler::ServerRoot() const { return Path("conf"); }
QString CupsScheduler::JobFolder() const { return Path("jobs"); }
QString CupsScheduler::PassThroughPpd() const { return Path("vozepdf.ppd"); }

QString CupsScheduler::Log() const
{
    QFile f(Path("log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString("(no error log)");
}

QStringList CupsScheduler::Jobs() const { return JobsIn(JobFolder()); }

QStringList CupsScheduler::JobsIn(const QString& folder) const
{
    QStringList out;
    auto files = QDir(folder).entryInfoList({"job-*.pdf", "job-*.ps"}, QDir::Files);
    // In the order the scheduler numbered them.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.baseName().mid(4).toInt() < b.baseName().mid(4).toInt();
    });
    for (const QFileInfo& f : files) out << f.absoluteFilePath();
    return out;
}

QString CupsScheduler::Folder(const QString& name) const
{
    const QString path = Path(name);
    return QDir().mkpath(path) ? path : QString();
}

QString CupsScheduler::Command(const QString& program, const QStringList& args, QString* output) const
{
    const QString found = QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    if (found.isEmpty()) return program + " is missing";
    return Run(found, args, output);
}

QString CupsScheduler::AddQueue(const QString& name, const QString& ppd, const QString& folder) const
{
    if (QString e = Command("lpadmin", {"-p", name, "-E", "-v", "vozepdf:" + folder, "-P", ppd}); !e.isEmpty())
        return e + "\n" + Log();
    return {};
}

QString CupsScheduler::Run(const QString& program, const QStringList& args, QString* output) const
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", SocketPath());
    env.insert("CUPS_SERVERROOT", ServerRoot());
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + " " + args.join(' ') + " failed: " + QString::fromLocal8Bit(p.readAllStandardError());
    if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput());
    return {};
}

QString CupsScheduler::Start()
{
    if (!dir_.isValid()) return "no temporary folder";
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    const QString lpadmin = QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/usr/bin"});
    if (cupsd.isEmpty() || lpadmin.isEmpty()) return "cupsd or lpadmin is missing (Debian package cups)";
    const QString serverBin = "/usr/lib/cups";
    QDir root(dir_.path());
    for (const char* sub : {"conf", "bin/backend", "cache", "state", "spool/tmp", "log", "jobs"})
        if (!root.mkpath(sub)) return QString("cannot make ") + sub;
    // A scheduler started by root runs the filters as "lp": they must reach their programs
    // (bin) and the spooled files through the temporary folder, which is the owner's only.
    if (geteuid() == 0 && ::chmod(QFile::encodeName(dir_.path()).constData(), 0755) != 0)
        return "cannot open the temporary folder to the filters";
    // The scheduler's own programs come from the system; the one backend is ours.
    for (const char* sub : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"})
        if (QFileInfo::exists(serverBin + "/" + sub) && !QFile::link(serverBin + "/" + sub, Path(QString("bin/") + sub)))
            return QString("cannot link ") + sub;
    if (!WriteText(Path("bin/backend/vozepdf"), kBackend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        !WriteText(Path("vozepdf.ppd"), kPpd))
        return "cannot write the backend";

    // Run as the current user where it is not root; root's scheduler runs its helpers
    // as "lp" (the default) but our backend, being the owner's only, as root.
    QString files = "ServerRoot " + ServerRoot() + "\nServerBin " + Path("bin") +
                    "\nDataDir /usr/share/cups\nCacheDir " + Path("cache") + "\nStateDir " + Path("state") +
                    "\nRequestRoot " + Path("spool") + "\nTempDir " + Path("spool/tmp") + "\nErrorLog " +
                    Path("log/error_log") + "\nAccessLog " + Path("log/access_log") + "\nPageLog " +
                    Path("log/page_log") + "\nPrintcap /dev/null\nFileDevice No\n";
    if (geteuid() != 0) {
        const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
        files += "User " + user + "\nSystemGroup " + user + "\n";
    } else {
        files += "SystemGroup root\n";
    }
    const QString conf = "Listen " + SocketPath() +
                         "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                         // the paper of the PDF printer, whatever the machine's own default
                         "DefaultPaperSize Letter\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    if (!WriteText(Path("cups-files.conf"), files) || !WriteText(Path("cupsd.conf"), conf))
        return "cannot write the configuration";

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    cupsd_->setStandardOutputFile(Path("log/stdout"));
    // The scheduler ends with the test process, however that ends.
    cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_->start(cupsd, {"-f", "-c", Path("cupsd.conf"), "-s", Path("cups-files.conf")});
    if (!cupsd_->waitForStarted(10000)) return "cupsd did not start: " + cupsd_->errorString();
    // Ready once it answers on its socket; it gives up only if the scheduler has ended.
    QString answer;
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (cupsd_->state() != QProcess::Running) return "cupsd ended at once:\n" + Log();
        QString said;
        answer = Run("lpstat", {"-r"}, &said);
        if (answer.isEmpty() && said.trimmed() == "scheduler is running") break;
        if (answer.isEmpty()) answer = said;
        QThread::msleep(50);
    }
    if (!answer.isEmpty()) return answer + "\n" + Log();
    if (QString e = Run(lpadmin, {"-p", QueueName(), "-E", "-v", "vozepdf:" + JobFolder(), "-P", Path("vozepdf.ppd")});
        !e.isEmpty())
        return e + "\n" + Log();
    if (QString e = Run(lpadmin, {"-d", QueueName()}); !e.isEmpty()) return e + "\n" + Log();
    return {};
}

bool CupsScheduler::Running() const { return cupsd_ && cupsd_->state() != QProcess::NotRunning; }

bool CupsScheduler::Stop()
{
    if (!cupsd_) return true;
    if (cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(15000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }
    const bool stopped = cupsd_->state() == QProcess::NotRunning;
    if (stopped) cupsd_.reset();
    return stopped;
}

}  // namespace testsupport
