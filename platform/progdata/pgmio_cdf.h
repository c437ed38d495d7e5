// Chain description files and user-defined device files.
//
// A chain description file is a text file of one statement a line; '#'
// begins a comment that runs to the end of the line, blank lines are
// skipped. Texts stand in double quotes, with \" for a quote and \\ for a
// backslash; numbers are decimal or 0x hexadecimal. In order:
//
//   ChainDescriptionFile 1;            first statement, the format version
//   Mode JTAG;                         PS, SD, JTAG, AS or NONE
//   UserDevice "NAME" IR 8 ID 0x00001234/0x0000FFFF;
//                                      a user-defined device the chain uses
//                                      (IR 1 to 255 bits; one or more ID
//                                      value/mask pairs; AllowNone after the
//                                      IR length: a chain position may also
//                                      answer with no ID code, and the pairs
//                                      may then be none)
//   Device "ZC10A" {                   one element, nearest TDI first
//       File "design.sof";             programming file
//       Operation 0x00000003;          operation mask
//       DisplayName "FPGA on the left";
//       KeyFile "keys.zky" 0x00000001; key or fuse file and its mask
//       PrFile "part.rbf" 0x00000001;  partial-reconfiguration file and mask
//       IpsFile "pins.ips";          I/O pin states held during in-system programming
//       EkpFile "key.ekp";           encryption key programming file (checked
//                                      against the device when the files are read)
//       Flags halt background volatile_key second_key init_configuration;
//       SoftCpu 0 0x00000000 0x00010000;   instance, flash base, CSR base
//       Child "ZS128" {                a flash memory behind the device
//           File "boot.jic";
//           Operation 0x00000001;
//           DisplayName "Kelso boot flash";
//       }
//   }
//
// Every statement of an element but its Device line is optional. A chain
// with no Device statement is an empty chain. The writer writes every field
// that differs from an element's default, so a file written and read back
// gives the same chain.
//
// A user-defined device file (extension .zud, file type 107 of the suite's
// catalogue) holds "UserDeviceFile 1;" and UserDevice statements. A device
// read from a BSDL file keeps its boundary-scan description in a block:
//
//   UserDevice "ZB8X" IR 8 ID 0x0123AEFD/0x0FFFFFFF {
//       Instruction "BYPASS" "11111111";
//       Instruction "SAMPLE" "00000001" "10000001";   one or more opcodes
//       Boundary 3;                                    boundary-register length
//       Cell 2 "BC_1" "IO(1)" "OUTPUT3" "X" 1 "0" "Z"; number, cell type,
//                                      port, function, safe value, control
//                                      cell (or none), disable value, result
//   }
//
// Opcodes are written bit 0 last, as in BSDL. Chain description files
// write their user devices the same way.
#pragma once

#include "pgm_chain_element.h"

#include <string>
#include <vector>

// What a device-name callback of PGMIO_CDF::read answers.
enum PGM_UPDATE_DEVICE_CODE : uint32_t
{
    PGM_UPDATE_DEVICE_KEEP = 0,     // use the name as it stands
    PGM_UPDATE_DEVICE_REPLACED = 1, // the callback changed the name
    PGM_UPDATE_DEVICE_REFUSE = 2,   // the file must not be used
};

// Called for every Device and Child statement with the device name (which
// it may change), the file and the display name of that statement.
using PGM_UPDATE_DEVICE_CALLBACK = PGM_UPDATE_DEVICE_CODE (*)(std::string* device_name, std::string* file,
                                                              std::string* display_name);

class PGMIO_CDF
{
public:
    // Reads a chain description file. On success mode and chain receive the
    // file's mode and new elements (the caller owns them; chain is replaced)
    // and every user device it names is in the device index. With
    // read_files each element that names a programming file reads it
    // (PGM_CHAIN_ELEMENT::create_chain_element, which must succeed), and
    // child settings of the file are applied after the children were built.
    // With check_files (a chain a run or a window takes) the files a run
    // reads beside the elements' own are checked at their lines: a KeyFile
    // whose mask asks for it (any, with read_files) must be a readable
    // regular file of a kind the engine programs (.zky, .zek, .fuse,
    // .cert), an IpsFile a readable regular .ips file.
    // A refusal posts a message with the line number (unless quiet), fills
    // error_text and leaves mode and chain as they were.
    static bool read(const std::string& path, PGM_PROGRAMMING_MODE& mode, std::vector<PGM_CHAIN_ELEMENT*>& chain,
                     PGM_UPDATE_DEVICE_CALLBACK callback = nullptr, bool read_files = false,
                     std::string* error_text = nullptr, bool quiet = false, bool check_files = false);
    // Writes mode and chain; the file is replaced whole or not at all.
    static bool write(const std::string& path, PGM_PROGRAMMING_MODE mode,
                      const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::string* error_text = nullptr);

    // Reads user-defined devices into the device index. A device whose name
    // is taken by a record with the same JTAG information is skipped; one
    // that differs is refused. Nothing is added when the file is refused.
    static bool read_usr_parts(const std::string& path, std::string* error_text = nullptr);
    // Writes every user-defined device of the index.
    static bool write_usr_parts(const std::string& path, std::string* error_text = nullptr);
};
