// The module's load-time objects in their fixed order. They all stand in this
// one unit, whose objects are built in definition order and destroyed in
// reverse, so the order below is the module's start-up order: memory tag,
// shared tables, texts, message ids, Qt resources (none yet), and last the
// Tcl package registrar.
#include "cpfq.h"

#include "memtrack.h"

namespace {

const MEM_INITIALIZER mem_initializer("CPFQ");

}  // namespace

// The shared option and setting tables of every deliverable.
#define PGM_DDB_MODULE_TAG "CPFQ"
#include "pgm_ddb_struct_auto_export.h"

#include "cpfq_msgs.h"

const std::string CPFQ_8F_STR = "FFFFFFFF";
const std::string CPFQ_INTERNAL_STR = "Internal";
const std::string CPFQ_EXTERNAL_STR = "External";
const std::string CPFQ_SAVE_STR = "Save";
const std::string CPFQ_OPEN_STR = "Open";
const std::string CPFQ_10MHz_STR = "10 MHz";
const std::string CPFQ_33MHz_STR = "33 MHz";
const std::string CPFQ_50MHz_STR = "50 MHz";
const std::string CPFQ_66MHz_STR = "66 MHz";
const std::string CPFQ_0x0 = "0x0";
const std::string CPFQ_0xFFFFFFFF = "0xFFFFFFFF";
const std::string CPFQ_PROPERTIES_STR = "HEX Data Properties";
const std::string CPFQ_CPF_TOOL_STR = "Convert Programming Files";
const std::string CPFQ_ADD_FILE_STR = "Add &File...";
const std::string CPFQ_OUTPUT_FILE_STR = "output_file";
const std::string CPFQ_SELECT_OUTPUT_FILE_STR = "Select Output File";
const std::string CPFQ_SELECT_INPUT_FILE_STR = "Select Input File";
const std::string CPFQ_SELECT_HEX_FILE_STR = "Select File";
const std::string CPFQ_ADD_DEVICE_STR = "Add Dev&ice...";
const std::string CPFQ__DIFF_STR = "_diff";
const std::string CPFQ_OPTIONS_STR = "Options";
const std::string CPFQ_UFM_STR = "UFM";
const std::string CPFQ_CFM_STR = "CFM";
const std::string CPFQ_QNBY_UFM_LOAD_FILE = DSET_QNBY_UFM_LOAD_FILE_STR;
const std::string CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD = DSET_QNBY_UFM_LOAD_FILE_KEYWORD_STR;
const size_t CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD_SIZE = CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD.size();
const QString CPFQ_SOF_ADDRESS_TYPE[CPFQ_SOF_ADDRESS_TYPE_COUNT] = {"Auto", "Block", "Start"};
const QString CPFQ_BSE_SECURITY_OPT_STRING[CPFQ_BSE_SECURITY_OPT_COUNT] = {
    "Off (unless by the OTP fuse option)",
    "Turns on until the next full configuration",
    "Turns on until the next Power-On-Reset event",
    "Turns on by blowing the corresponding fuses",
};

namespace {

const MSG_ID_REGISTRAR cpfq_msg_id_registrar(CPFQ_REGISTERED_MSG_IDS, CPFQ_REGISTERED_MSG_TYPES,
                                             CPFQ_REGISTERED_MSG_COUNT);

}  // namespace
