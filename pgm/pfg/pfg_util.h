// The generator's project services: load a project file into its tree and
// repair it, check a project before it is generated or saved, and save it.
//
// Checks return a bool and fill one error text with the first problem found
// (texts are user-facing); setting_error says the user fixes it in the
// generator window's settings. Only check posts the text, as the error
// message MSG_PFG::E::SETTINGS_CHECK_ERROR, unless told to stay quiet;
// the refusals of its settings check (check_settings) are posted as they
// are found, quiet or not, so that the window names them as the command
// line does.
// Address texts of partitions that are no number are refused with a text
// naming the partition and the value, never by an exception.
//
// No state of its own: every operation works on the tree and texts it is
// given; one thread at a time works on one tree. A broken invariant is an
// internal error of module "PFG_COMMON", which does not return.
#pragma once

#include "pfg_db_types.h"
#include "pfg_file_assistant.h"
#include "pfg_util_partition_info.h"

#include <optional>
#include <string>
#include <vector>

class PGMIO_CCF;

// Option group and value type of a command parameter.
class __attribute__((visibility("default"))) PGM_COMMON_XML_PFG_CMD_UTIL
{
public:
    // PFG_CMD_OPT_MAX for 0 and any value past the last parameter.
    static PGM_COMMON_XML_PFG_CMD_OPT_ENUM get_option_enum_of_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
    // The value type of the parameter's project attribute (PGM_XML_TYPE_NONE
    // for 0 and any value past the last parameter).
    static PGM_XML_TYPE get_type_of_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
};


class __attribute__((visibility("default"))) PFG_UTIL
{
public:
    PFG_UTIL() = delete;

    // ------------------------------------------------------------ loading
    // The project schema: the common programmer folder and "xsd/pfg.xsd".
    static std::string get_xsd_file();
    // Validates the file against the schema, builds its tree into *object
    // (the caller's to delete) and repairs it. A missing file posts
    // FILE_IO_ERROR, an invalid one CORRUPTED_FILE_WITH_REASON; neither
    // builds a tree. A failed repair keeps the tree in *object.
    static bool parse(PGM_COMMON_XML_PFG_PFG** object, const std::string& pfg_file);
    // A secondary file of type QSPI_HELPER_RBF becomes HELPER_RBF; the first
    // FACTORY_IMAGE partition, ending at "auto" with less than 0x40000 bytes
    // of extra space, gets 262144.
    static bool parse_post_process(PGM_COMMON_XML_PFG_PFG* object);
    // The bitstream assembler's integrity test; a fault posts INTEGRITY_CHECK_ERROR.
    static bool check_integrity(const FIO_PATH& file);
    // The family of the project's first bitstream path; DEV_FAMILY_GENERIC
    // without one or when its pre-check fails.
    static DEV_FAMILY_ENUM get_family(PGM_COMMON_XML_PFG_PFG* object);
    // The programming masks of the device (neither 0 nor 867) or else of the
    // family's first device; outputs unchanged when the family has none.
    static void get_family_pcf_info(DEV_FAMILY_ENUM family, DEV_DEVICE_ENUM device, unsigned& prog_mode_mask,
                                    unsigned& virtual_prog_mode_mask, unsigned& pfg_file_mask);
    // "0x" (lower case) and hexadecimal, else decimal, read whole and at
    // most 0xFFFFFFFF: any other text ("0X10", "65536abc", "0x100010000")
    // gives 0 here and false from the checked form.
    static DWORD convert_string_to_dword(const std::string& text);
    static bool convert_string_to_dword(const std::string& text, DWORD& value);

    // ------------------------------------------------------------ project check
    // project_file, when given, is the file the project was loaded from: no
    // output may be written over it either.
    static bool check(PGM_COMMON_XML_PFG_PFG* object, bool& can_save, bool& can_generate, std::string& error,
                      bool& setting_error, bool quiet, const std::string& project_file = {});
    static bool check_output_files(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CONFIG_SCHEME mode, bool& can_save,
                                   bool& can_generate, std::string& error, bool& setting_error);
    static bool check_output_file_and_target(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                                             PFG_FIO_FILE_TYPE_LIST input_types, PFG_DEV_FAMILY_LIST families,
                                             std::string& error, bool& setting_error);
    // The entries of supported that to_be_checked also holds, in the order of supported.
    static PFG_FIO_FILE_TYPE_LIST check_and_merge_input_file_type(const PFG_FIO_FILE_TYPE_LIST& supported,
                                                                  const PFG_FIO_FILE_TYPE_LIST& to_be_checked);
    // As above; an empty list takes the other one.
    static PFG_DEV_FAMILY_LIST check_and_merge_config_device_family(const PFG_DEV_FAMILY_LIST& first,
                                                                    const PFG_DEV_FAMILY_LIST& second);

    // ------------------------------------------------------------ settings
    // Whether a setting may be applied: the device family (when one is
    // known) is one the parameter serves, its settings gate is on, and it
    // depends on nothing or on a parameter that settings sets to a value
    // enabling it. Every way a project is made asks this.
    static bool setting_applies(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, std::optional<DEV_FAMILY_ENUM> family,
                                const PFG_PARAM_LIST& settings);
    // The settings a project holds (a flash device's options, an output's
    // or secondary file's file options, the database folder) that do not
    // shape the outputs asked for: each is posted as FILE_AND_OPT_MISMATCH
    // (19513) naming it, a database folder that is none or a UFM source file
    // that is none is refused by name too; error holds the first text.
    static bool check_settings(PGM_COMMON_XML_PFG_PFG* object, std::string& error);
    // The refusal of a custom database folder that names no folder; empty
    // for an empty text or a folder.
    static std::string custom_db_dir_refusal(const std::string& directory);

    // ------------------------------------------------------------ files read and written
    // Every file the project names for reading (designs, raw files, key,
    // signing and firmware files, UFM sources), as full paths.
    static std::vector<std::string> get_read_files(PGM_COMMON_XML_PFG_PFG* object);
    // Every file its generation writes: the outputs, their secondary files
    // and the key programming files, as full paths.
    static std::vector<std::string> get_written_files(PGM_COMMON_XML_PFG_PFG* object);
    // False, with the refusal in error, when an output is one of the files
    // read or the project file (links followed).
    static bool check_no_input_overwritten(PGM_COMMON_XML_PFG_PFG* object, const std::string& project_file,
                                           std::string& error);
    static std::string overwrite_refusal(const std::string& output, const std::string& input);
    // Whether writing the two names would write one file: links followed,
    // also to a file not made yet, and hard links.
    static bool same_written_file(const std::string& first, const std::string& second);

    // ------------------------------------------------------------ inputs
    static bool check_file_exist(const FIO_PATH& path, std::string& error);
    // Why a programming file cannot be read at all, as a sentence ("The file
    // is a FIFO, not a regular file."): no regular file, not to be opened, or
    // larger than the programming-data reader takes. Empty for a file the
    // reader opens, whose parse then gives the cause.
    static std::string unreadable_file_cause(const FIO_PATH& file);
    // Reads an SRAM object, programmer object, mask settings, partial-masked
    // or JTAG indirect configuration file (and with check_rbf a raw binary
    // file) for its device; other files pass with the device untouched.
    static bool precheck_input_file(const FIO_PATH& file, const PGM_DEVICE** device, std::string& device_text,
                                    std::string& error, bool check_rbf);
    static bool check_bitstream(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream_id,
                                const PFG_FIO_FILE_TYPE_LIST& input_types, std::string& error, bool& setting_error);
    static bool check_raw_file(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id,
                               const PFG_FIO_FILE_TYPE_LIST& input_types, std::string& error, bool& setting_error);
    static bool check_assignment(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_PARTITION* partition,
                                 const PFG_FIO_FILE_TYPE_LIST& input_types, bool& assigned, std::string& error,
                                 bool& setting_error);
    // Several SRAM object files on one flash device need the remote-update layout.
    static bool check_assignment_bitstream_settings(PGM_COMMON_XML_PFG_PFG* object, std::string& error,
                                                    bool& setting_error);
    static bool check_bitstream_signing_settings(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_PATH* path,
                                                 std::string& error);
    static bool check_bitstream_encryption_settings(const PGM_COMMON_XML_PFG_PATH* path, std::string& error);

    // ------------------------------------------------------------ partitions and flash devices
    static PFG_UTIL_PARTITION_INFO_LIST get_reserved_partitions(PGMIO_CONFIG_SCHEME scheme, DEV_FAMILY_ENUM family,
                                                                DEV_DEVICE_ENUM device, bool multi_image,
                                                                FIO_FILE_TYPE input_type);
    static PFG_UTIL_PARTITION_INFO_LIST get_reserved_partitions(PGM_COMMON_XML_PFG_PFG* object, DEV_FAMILY_ENUM family);
    // The flag of the named reserved partition; true for a name the list lacks.
    static bool partition_is_editable(const std::string& name, PGMIO_CONFIG_SCHEME scheme, DEV_FAMILY_ENUM family,
                                      DEV_DEVICE_ENUM device, bool multi_image, FIO_FILE_TYPE input_type);
    static bool partition_has_page(const std::string& name, PGMIO_CONFIG_SCHEME scheme, DEV_FAMILY_ENUM family,
                                   DEV_DEVICE_ENUM device, bool multi_image, FIO_FILE_TYPE input_type);
    static bool partition_has_page(PGM_COMMON_XML_PFG_PFG* object, const std::string& name, DEV_FAMILY_ENUM family);
    // No two partitions with a fixed start of all flash devices share an address.
    static bool check_partitions(PGM_COMMON_XML_PFG_PFG* object, std::string& error, bool& setting_error);
    // end 0 stands for "auto"; checked partitions all have a start address.
    static bool check_partition_address(DWORD start, DWORD end, std::vector<PGM_COMMON_XML_PFG_PARTITION*> checked,
                                        std::string& error, bool& setting_error);
    static bool check_assignment_page_settings(PGM_COMMON_XML_PFG_PFG* object, std::string& error,
                                               bool& setting_error);
    static bool check_flash_loader(PGM_COMMON_XML_PFG_PFG* object, std::string& error, bool& setting_error);
    static bool check_flash_devices(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* flash_device_id,
                                    PFG_FIO_FILE_TYPE_LIST input_types, PFG_DEV_FAMILY_LIST families,
                                    std::string& error, bool& setting_error);
    // Checks nothing: true for any project.
    static bool check_flash_devices(PGM_COMMON_XML_PFG_PFG* object, PFG_DEV_FAMILY_LIST families, std::string& error,
                                    bool& setting_error);

    // ------------------------------------------------------------ raw files
    // Reads a hexadecimal raw file once: true when it reads, and then
    // start_address is its lowest data address (0xFFFFFFFF without data);
    // 0 after a failed read, whose reason the reader posted.
    static bool hex_get_start_address(PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id, const std::string& path,
                                      DWORD& start_address);

    // ------------------------------------------------------------ conversion setup
    // One conversion setup per output file and bitstream index. *setup is
    // set at once, so the caller deletes it (with its file options,
    // delete_ccf) whatever the result; false means the output is not made
    // (the settings errors are posted).
    static bool convert_pfg_to_ccf(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                                   unsigned index, PGMIO_CCF** setup);
    static void delete_ccf(PGMIO_CCF* setup);
    static bool convert_pfg_to_ccf_settings(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup);
    static bool convert_pfg_to_ccf_output_file(PGM_COMMON_XML_PFG_PFG* object,
                                               PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, unsigned index,
                                               PGMIO_CCF* setup);
    static bool convert_pfg_to_ccf_output_file_type(PFG_FILE_TYPE type, FIO_PATH output, FIO_PATH input,
                                                    PGMIO_CCF* setup);
    static bool convert_pfg_to_ccf_output_file_options_properties(PGM_COMMON_XML_PFG_FILE_OPTIONS* options,
                                                                  PFG_FILE_TYPE type, PGMIO_CCF* setup);
    static bool convert_pfg_to_ccf_flash_loader(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup);
    static bool convert_pfg_to_ccf_flash_devices(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                                 PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* flash_device_id);
    static bool convert_pfg_to_ccf_assignments(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                               PGM_COMMON_XML_PFG_PARTITION* partition, bool& found);
    static bool convert_pfg_to_ccf_reserved_partition(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                                      PGM_COMMON_XML_PFG_PARTITION* partition);
    static bool convert_pfg_to_ccf_raw_files(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                             PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id,
                                             PGM_COMMON_XML_PFG_PARTITION* partition);
    // Pages of one bitstream (the partition may be null): each SRAM object,
    // programmer object, JTAG indirect configuration or raw binary file of
    // the bitstream is added on one new page, with its security settings;
    // its file index (the files the page held before it) is its width
    // position there, so each file keeps an element of its own. Other kinds
    // (chain description, key and fuse files) add nothing.
    static bool convert_pfg_to_ccf_bitstreams(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                              PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream_id,
                                              PGM_COMMON_XML_PFG_PARTITION* partition, PFG_FILE_TYPE type);
    static bool convert_pfg_to_ccf_bitstream_properties(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                                        PGM_COMMON_XML_PFG_PATH* path, PFG_FILE_TYPE type,
                                                        unsigned file_index, unsigned page);
    static bool convert_pfg_to_ccf_helper_image(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup, PFG_FILE_TYPE type);
    static bool convert_pfg_to_ccf_setup_cvp(PGMIO_CCF* setup);
    static bool convert_pfg_to_ccf_setup_hps(PGMIO_CCF* setup);

    // ------------------------------------------------------------ generation
    // Every output file in order, stopping at the first that fails.
    static bool generate(PGM_COMMON_XML_PFG_PFG* object);
    // One output, once per bitstream index: fails when any index fails, and
    // a failed output leaves no file of its own behind.
    static bool generate_output_file(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file);

    // ------------------------------------------------------------ saving
    // Writes the project file beside its target and renames it into place;
    // a project whose first output type is made only from the command line
    // is not written (warning, true) unless PFG_ALWAYS_ALLOW_SAVE_FILE is on.
    static bool save(PGM_COMMON_XML_PFG_PFG* object, const std::string& file_name);
};
