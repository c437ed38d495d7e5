// The module's text constants and its memory-accounting tag, once for the
// whole library (every source reads these one copies).
#include "cseq.h"

#include "filepaths.h"
#include "memtrack.h"

namespace {
const MEM_INITIALIZER mem_initializer("CSEQ");
}  // namespace

const QString CSEQ_TRI_STATE_STR = QStringLiteral("Tri-state");
const QString CSEQ_HIGH_STR = QStringLiteral("High");
const QString CSEQ_LOW_STR = QStringLiteral("Low");
const QString CSEQ_SAMPLE_STR = QStringLiteral("Sample and Sustain");
const QString CSEQ_LOCKED_STR = QStringLiteral("locked");
const QString CSEQ_UNTITLE_STR = QStringLiteral("untitled");
const QString CSEQ_UNTITLE_FILE_STR = QStringLiteral("untitled.ips");
const QString CSEQ_SELECT_IPS_FILE_STR = QStringLiteral("Select I/O Pin State File");
const QString CSEQ_SELECT_NEW_IPS_FILE_STR = QStringLiteral("Select New I/O Pin State File");

short cseq_ips_extension_type()
{
    static const FIO_EXTENSION_TYPE type = fio_get_extension_type(".ips");
    return type;
}
