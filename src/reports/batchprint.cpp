#include "reports/batchprint.h"

namespace reports {
bool IsBatchPrint(const QStringList& args) { return args.contains("--print"); }
int RunBatchPrint(const QStringList&) { return 2; }
}  // namespace reports
