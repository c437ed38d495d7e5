// The project check over project files: one project per failure the check
// reports, each with its exact text and setting_error, and projects that
// pass; what check posts with and without quiet.
#include "pfg_util_test_support.h"

#include <functional>

namespace {

// A project file's parts; each row changes the parts its case is about. The
// default is a remote-update-free JTAG indirect configuration file of one
// SRAM object file on partition P1 of the quad-SPI flash F1.
struct PROJECT
{
    // Holds the whole element, so clearing it leaves the project without any settings and not with
    // an empty mode.
    std::string settings = R"(<settings mode="ASX4"/>)";
    // The id b1 is repeated in the assignment below, as P1 and F1 are between their own parts. A
    // case that renames one must rename the others, or it fails for a reason it did not mean to
    // test.
    std::string bitstreams = R"(<bitstreams><bitstream id="b1"><path>@SOF@</path></bitstream></bitstreams>)";
    // Empty by default. A case that needs raw files gives the whole element.
    std::string raw_files;
    std::string assignments = R"(<assignments><assignment partition_id="P1"><bitstream_id>b1</bitstream_id>)"
                              R"(</assignment></assignments>)";
    // This is the complete loader element, while the device type below is only an attribute value.
    // Clearing the loader therefore removes it and leaves the flash device in place.
    std::string loader = "<flash_loader>ZC10A</flash_loader>";
    std::string device_type = "MT25QU512";
    // BOOT_INFO ends at 0xFFFF and P1 starts at 0x100000, so the two do not touch. P1's end is
    // left as "auto".
    std::string partitions = R"(<partition s_addr="0x00000000" e_addr="0x0000FFFF" id="BOOT_INFO"/>)"
                             R"(<partition s_addr="0x00100000" e_addr="auto" id="P1"/>)";
    // Further complete flash_device elements, placed after F1 inside the same list.
    std::string more_devices;
    // False leaves out the whole flash part: the loader, F1 and any further devices.
    bool flash = true;
    std::string outputs = R"(<output_file name="flash" directory="out" type="JIC">)"
                          R"(<flash_device_id>F1</flash_device_id></output_file>)";

    std::string body() const
    {
        // The parts are joined in one fixed order whichever of them a case has changed, and an
        // empty string simply adds nothing.
        std::string xml = settings + bitstreams + raw_files + assignments;
        if (flash)
            xml += "<flash_devices>" + loader + "<flash_device type=\"" + device_type + "\" id=\"F1\">" + partitions +
                   "</flash_device>" + more_devices + "</flash_devices>";
        // Without outputs the element itself is left out, so the case without an output file has
        // no list at all, not an empty one.
        if (!outputs.empty())
            xml += "<output_files>" + outputs + "</output_files>";
        return xml;
    }
};

// Cases with an RBF output set this mode, because the default Active Serial x4 refuses that type
// before the rule under test is reached.
const std::string AVST = R"(<settings mode="AVSTX8"/>)";
const std::string RBF_OF_B1 =
    R"(<output_file name="image" directory="out" type="RBF"><bitstream_id>b1</bitstream_id></output_file>)";

std::string bitstream(const std::string& id, const std::string& path, const std::string& attributes = "")
{
    // The attributes belong to the path and not to the bitstream. They are pasted straight after
    // the element's name, so a caller's text has to begin with a space.
    return "<bitstream id=\"" + id + "\"><path" + attributes + ">" + path + "</path></bitstream>";
}
std::string bitstreams(const std::string& inside)
{
    return "<bitstreams>" + inside + "</bitstreams>";
}
std::string assign(const std::string& partition, const std::string& page, const std::string& inside)
{
    // An empty page leaves the attribute out altogether, which is not the same as page 0.
    return "<assignment partition_id=\"" + partition + "\"" + (page.empty() ? "" : " page=\"" + page + "\"") + ">" +
           inside + "</assignment>";
}
std::string assignments(const std::string& inside)
{
    return "<assignments>" + inside + "</assignments>";
}
std::string partition(const std::string& id, const std::string& s_addr, const std::string& e_addr)
{
    // Addresses are passed as text and go in unchanged, so that a case can also give "auto" or
    // something that is no number, such as "zzz".
    return "<partition s_addr=\"" + s_addr + "\" e_addr=\"" + e_addr + "\" id=\"" + id + "\"/>";
}
std::string bits_of(const std::string& id)
{
    return "<bitstream_id>" + id + "</bitstream_id>";
}
// An RBF output of b1 in AVST x8, its bitstream's path with these attributes.
PROJECT rbf_of(const std::string& path, const std::string& attributes = "")
{
    // The output names its bitstream directly, so the flash device and the assignments are dropped
    // and no flash rule can get in the way of the bitstream rule being tested.
    PROJECT p;
    p.settings = AVST;
    p.bitstreams = bitstreams(bitstream("b1", path, attributes));
    p.assignments.clear();
    p.flash = false;
    p.outputs = RBF_OF_B1;
    return p;
}
// The same of a Quenby design, in the family's own scheme.
PROJECT quenby_rbf_of(const std::string& attributes)
{
    PROJECT p = rbf_of("@QSOF@", attributes);
    p.settings.clear();
    return p;
}
// Starts with a space because it is pasted behind the element's name, and further options can be
// added after it in the same way.
const std::string SIGNED = R"( signing="ON" signing_pem_file="@PEM@")";
// Two SRAM object files on P1 and P2 with these pages, and the partitions given.
PROJECT two_images(const std::string& page1, const std::string& page2, const std::string& partitions)
{
    // The output stays the default flash file on F1, so the pages are judged together with the
    // partitions: pages 0 and 2 lack page 1, and pages 1 and 2 lack page 0. Pages 1 and 1 lack
    // page 0 as well, yet the text expected is the one about the page used twice.
    PROJECT p;
    p.bitstreams = bitstreams(bitstream("b1", "@SOF@") + bitstream("b2", "@SOF2@"));
    p.assignments = assignments(assign("P1", page1, bits_of("b1")) + assign("P2", page2, bits_of("b2")));
    p.partitions = partitions;
    return p;
}
// P2 starts at 0x200000, one past P1's last address 0x1FFFFF, so the ranges meet without
// overlapping.
const std::string USER_PARTITIONS = partition("P1", "0x00100000", "0x001FFFFF") + partition("P2", "0x00200000", "auto");
// Must stay below USER_PARTITIONS, since constants in one source file are set up in the order they
// are written. The FACTORY_IMAGE partition is what turns remote update on, and it starts at
// 0x20000, right behind BOOT_INFO.
const std::string RSU_PARTITIONS = partition("BOOT_INFO", "0x00000000", "0x0001FFFF") +
                                   partition("FACTORY_IMAGE", "0x00020000", "auto") + USER_PARTITIONS;

template <class EDIT>
PROJECT with(EDIT&& edit)
{
    // Starts from the default project, so a row spells out only what it changes. An edit may also
    // replace the project whole, as those that assign rbf_of or two_images do.
    PROJECT p;
    edit(p);
    return p;
}

struct FAILING
{
    // Also handed to project_file as the name for the case's project, so each row has one of its
    // own.
    const char* name;
    PROJECT project;
    std::string error;  // "@NAME@" for input paths
    // The value check must leave in its setting_error argument. It differs from row to row, so it
    // is part of each expectation.
    bool setting_error;
};

std::vector<FAILING> failing_projects()
{
    // The lambdas below take this by reference, which holds because with() runs them at once,
    // while this function is still active. The device attribute is the helper device, so these
    // cases get past the helper rule.
    const std::string JAM_B1 = R"(<output_file name="prog" directory="out" type="JAM" device="ZE7H50">)" + bits_of("b1") +
                               "</output_file>";
    // check reports a single text, so each project has to satisfy the rules that come before its
    // own. Where a project breaks two, the text shows which one speaks first: clearing both the
    // bitstreams and the assignments is reported as missing input, not as a missing assignment.
    return {
        // The project as a whole.
        {"no_output_file", with([](PROJECT& p) { p.outputs.clear(); }),
         "Missing output file setting. Please select the output file type in Output Files tab.", true},
        {"no_input_file", with([](PROJECT& p) { p.bitstreams.clear(); p.assignments.clear(); }),
         "Missing input file setting. Please add the input file(s) into Input Files tab.", true},
        // Output files against the mode and the tables.
        {"type_not_in_mode", with([](PROJECT& p) { p.outputs = RBF_OF_B1; }),
         "Configuration mode 'Active Serial x4' does not support output file type '.rbf'", false},
        // A value the schema allows for "type" that names no output file type.
        {"type_without_a_row",
         with([](PROJECT& p) {
             // The project loads, and the check itself turns the type down. The text prints the
             // enum's number because there is no name to show.
             p.outputs =
                 R"(<output_file name="x" directory="out" type="QSPI_HELPER_RBF" subtype="QSPI" device="ZE7H50"/>)";
         }),
         "Output file type " + std::to_string(int(PGM_COMMON_XML_ENUM_QSPI_HELPER_RBF)) + " is not supported.", false},
        {"unknown_helper_device",
         with([](PROJECT& p) {
             // The mode accepts an RBF output, which leaves the device name as the only thing
             // wrong.
             p.settings = AVST;
             p.outputs = R"(<output_file name="image" directory="out" type="RBF" device="NOPE">)" + bits_of("b1") +
                         "</output_file>";
         }),
         "Helper device 'NOPE' is not supported.", false},
        {"helper_without_subtype",
         with([](PROJECT& p) { p.outputs = R"(<output_file name="helper" directory="out" type="HELPER_RBF"/>)"; }),
         "Missing 'subtype' option or user have specified an invalid helper image type.", false},
        {"helper_without_device",
         with([](PROJECT& p) {
             // Follows the case above by one step: that output lacks the subtype and the device
             // and is told about the subtype, this one has the subtype and is told about the
             // device.
             p.outputs = R"(<output_file name="helper" directory="out" type="HELPER_RBF" subtype="QSPI"/>)";
         }),
         "Missing 'helper_device' option or user have specified an invalid value.", false},
        {"helper_of_another_family",
         with([](PROJECT& p) {
             // The subtype and the device are both given here, so the case gets as far as the
             // question whether that device can have a helper image.
             p.outputs =
                 R"(<output_file name="helper" directory="out" type="HELPER_RBF" subtype="SDMMC" device="ZD10SX"/>)";
         }),
         "Helper image is not supported on device 'ZD10SX'.", false},
        {"stapl_of_two_inputs",
         with([&](PROJECT& p) {
             // The output names only b1, but the text counts 2: it is the project's bitstreams
             // that count, not those the output refers to.
             p.bitstreams = bitstreams(bitstream("b1", "@SOF@") + bitstream("b2", "@SOF2@"));
             p.outputs = JAM_B1;
         }),
         "Output file type '.jam' takes exactly one input file, but 2 are given.", false},
        {"stapl_of_no_bitstream",
         with([&](PROJECT& p) {
             // The project does have an input, so the general rule about missing input is met. A
             // raw file does not count towards the one input the type takes, hence 0.
             p.bitstreams.clear();
             p.raw_files = R"(<raw_files><raw_file type="HEX" id="r1">@HEX@</raw_file></raw_files>)";
             p.outputs = JAM_B1;
         }),
         "Output file type '.jam' takes exactly one input file, but 0 are given.", false},
        {"stapl_key_without_helper",
         with([](PROJECT& p) {
             // A key file as input and no device attribute on the output. The same project with
             // the attribute is among the passing ones.
             p.bitstreams = bitstreams(bitstream("b1", "@ZKY@"));
             p.outputs = R"(<output_file name="prog" directory="out" type="JAM">)" + bits_of("b1") + "</output_file>";
         }),
         "Missing 'helper_device' option or user have specified an invalid value.", false},
        {"input_types_conflict",
         with([](PROJECT& p) {
             // Either output may use b1 by itself. The conflict arises because the two types in
             // one project do not accept the same input files.
             p.settings = AVST;
             p.outputs = RBF_OF_B1 + R"(<output_file name="pr" directory="out" type="PRRBF">)" + bits_of("b1") +
                         "</output_file>";
         }),
         "Output file conflict due to input file type not match", false},
        // The flash loader.
        {"no_flash_devices", with([](PROJECT& p) { p.flash = false; }),
         "Missing configuration device setting. Please add the device into Configuration Device tab.", true},
        {"no_flash_loader", with([](PROJECT& p) { p.loader.clear(); }),
         "Missing flash loader. Please assign the flash loader in Configuration Device tab.", true},
        {"unknown_flash_loader", with([](PROJECT& p) { p.loader = "<flash_loader>NOPE</flash_loader>"; }),
         "Unrecognized flash loader NOPE", true},
        // The converter's rule and text: the loader's FPGA must be able to run it.
        {"flash_loader_of_a_family_without_one",
         with([](PROJECT& p) { p.loader = "<flash_loader>ZE7H50</flash_loader>"; }),
         "Device ZE7H50 does not support Serial Flash Loader scheme", true},
        // An output file's target.
        {"output_without_input",
         with([](PROJECT& p) {
             // The output refers to neither a bitstream nor a flash device. The three cases after
             // it give the wrong one of the two, or both.
             p.settings = AVST;
             p.outputs = R"(<output_file name="image" directory="out" type="RBF"/>)";
         }),
         "Missing input setting in output element", false},
        {"flash_output_of_bitstream",
         with([](PROJECT& p) {
             // The default project still has its flash device, so it is only the output's
             // reference that does not fit its type.
             p.outputs = R"(<output_file name="flash" directory="out" type="JIC">)" + bits_of("b1") + "</output_file>";
         }),
         "Conflict input setting in output element, bitstream_id is set, however the output file is flash programming "
         "file.",
         false},
        {"bitstream_output_of_flash",
         with([](PROJECT& p) {
             // The reverse of the case above: a plain bitstream file that points to a flash
             // device.
             p.settings = AVST;
             p.outputs = R"(<output_file name="image" directory="out" type="RBF">)"
                         R"(<flash_device_id>F1</flash_device_id></output_file>)";
         }),
         "Conflict input setting in output element, flash_device_id is set, however the output file is not flash "
         "programming file.",
         false},
        {"flash_output_of_both",
         with([](PROJECT& p) {
             p.outputs = R"(<output_file name="flash" directory="out" type="JIC">)"
                         R"(<flash_device_id>F1</flash_device_id>)" +
                         bits_of("b1") + "</output_file>";
         }),
         "Conflict input setting in output element, both flash_device_id and bitstream_id are set in output element",
         false},
        // Bitstreams.
        {"unknown_bitstream_id",
         with([](PROJECT& p) {
             // The bitstream b1 exists and is left alone. Only the output's reference to b9 leads
             // nowhere.
             p = rbf_of("@SOF@");
             p.outputs = R"(<output_file name="image" directory="out" type="RBF">)" + bits_of("b9") + "</output_file>";
         }),
         "Missing settings for bitstream ID b9.", true},
        {"missing_input_file", rbf_of("@MISSING@"),
         "Cannot find '@MISSING@'. Make sure the file is located at the expected location or update the setting.", true},
        {"corrupted_input_file", rbf_of("@BAD@"),
         "Failed to parse @BAD@. The file is corrupted or the targeted device is not supported.", true},
        {"corrupted_raw_binary_input",
         with([](PROJECT& p) { p.bitstreams = bitstreams(bitstream("b1", "@BADRBF@")); }),
         // The page rules read the flash device's images first, and leave the setting flag.
         "Failed to parse @BADRBF@. The file is corrupted or the targeted device is not supported.", false},
        {"unsupported_device", rbf_of("@D10@"), "Device ZD10SX is not supported.", true},
        {"input_type_of_another_output", rbf_of("@RBF@"),
         "Input file type '.rbf' is not supported by the specified output file type.", true},
        {"input_without_device", rbf_of("@TXT@"),
         "Input file '@TXT@' is not a programming file that names its device.", true},
        // Signing and encryption options, each of a design whose family takes
        // them (the family gate refuses them for another).
        {"signing_and_sign_later", rbf_of("@C10@", R"( signing="ON" sign_later="true" signing_pem_file="@PEM@")"),
         "The signing and sign_later options cannot both be enabled at the same time", true},
        {"signing_without_pem", rbf_of("@C10@", R"( signing="ON")"), "Missing pem file", true},
        {"key_input_signing_without_pem",
         with([&](PROJECT& p) {
             // JAM_B1 brings its helper device, so the key file gets past the helper rule and the
             // missing pem file is what remains.
             p.bitstreams = bitstreams(bitstream("b1", "@ZKY@", R"( signing="ON")"));
             p.outputs = JAM_B1;
         }),
         "Missing pem file", true},
        {"encryption_without_key", quenby_rbf_of(R"( encryption="true" key_file1="k.key")"),
         "Missing key_file or key is not set.", true},
        {"finalize_now_and_later",
         rbf_of("@C10@", SIGNED + R"( finalize_encryption="true" finalize_encryption_later="true")"),
         "The finalize_encryption and finalize_encryption_later options cannot both be enabled at the same time", true},
        {"finalize_without_zek", rbf_of("@C10@", SIGNED + R"( finalize_encryption="true")"), "Missing ZEK file", true},
        {"finalize_later_without_sign_later", rbf_of("@C10@", SIGNED + R"( finalize_encryption_later="true")"),
         "Cannot skip encryption finalization if signing is enabled", true},
        // Partition addresses.
        {"overlapping_partitions",
         with([](PROJECT& p) {
             // P0 covers 0 to 0xFFFF and P1 covers 0x8000 to 0x1FFFF, so they share 0x8000 to
             // 0xFFFF. The text names the later partition first and the one it runs into second.
             p.partitions = partition("P0", "0x0", "0xFFFF") + partition("P1", "0x8000", "0x1FFFF");
         }),
         "Flash partition address range [00008000-0001ffff] conflicts with range [00000000-0000ffff]", false},
        {"partition_enclosing_another",
         with([](PROJECT& p) {
             // P1 covers 0 to 0x2FFFF and wraps round P0 at 0x10000 to 0x1FFFF. Neither end of P1
             // lies inside P0, so a test of the end points alone would miss this overlap.
             p.partitions = partition("P0", "0x10000", "0x1FFFF") + partition("P1", "0x0", "0x2FFFF");
         }),
         "Flash partition address range [00000000-0002ffff] conflicts with range [00010000-0001ffff]", false},
        {"same_start_both_auto",
         with([](PROJECT& p) {
             // Two partitions with open ends cannot share a start. In the text the end of the
             // first range prints as 00000000 and that of the second as "auto".
             p.partitions = partition("P0", "0x10000", "auto") + partition("P1", "0x10000", "auto");
         }),
         "Flash partition address range [00010000-00000000] conflicts with range [00010000-auto]", false},
        {"overlap_across_flash_devices",
         with([](PROJECT& p) {
             // Q is on F2 and P1 on F1, and still they conflict: the ranges of all flash devices
             // are compared with one another.
             p.more_devices = R"(<flash_device type="MT25QU512" id="F2">)" + partition("Q", "0x00180000", "auto") +
                              "</flash_device>";
             // P1 needs a fixed end beyond Q's start at 0x180000. An open end followed by a higher
             // start is accepted, as the passing case with a hexadecimal raw file shows.
             p.partitions = partition("P1", "0x00100000", "0x001FFFFF");
         }),
         "Flash partition address range [00180000-00000000] conflicts with range [00100000-001fffff]", false},
        {"address_not_a_number", with([](PROJECT& p) { p.partitions = partition("P1", "zzz", "auto"); }),
         "Flash partition P1 has an invalid address s_addr='zzz'. Please enter a number or 'auto'.", true},
        {"end_address_not_a_number", with([](PROJECT& p) { p.partitions = partition("P1", "0x0", "end"); }),
         "Flash partition P1 has an invalid address e_addr='end'. Please enter a number or 'auto'.", true},
        {"mbr_partitions",
         with([](PROJECT& p) { p.partitions += R"(<mbr e_addr="0xFFFF" type="0x0C" id="M1" s_addr="0x1000"/>)"; }),
         "Flash device F1 has MBR partitions, which are not supported yet.", true},
        // The flash device of a flash output file.
        {"unknown_flash_device_id",
         with([](PROJECT& p) {
             // The flash device F1 is complete and valid, but the output asks for F9.
             p.outputs = R"(<output_file name="flash" directory="out" type="JIC">)"
                         R"(<flash_device_id>F9</flash_device_id></output_file>)";
         }),
         "Unknown configuration device ID F9.", true},
        {"unknown_configuration_device", with([](PROJECT& p) { p.device_type = "NOPE"; }),
         "Unrecognized configuration device NOPE. If this is a custom-defined configuration device, ensure that you "
         "have set the correct custom database directory.",
         true},
        {"unknown_configuration_device_of_pof",
         with([](PROJECT& p) {
             // The same unknown device with a POF output gets a shorter text, without the advice
             // about the custom database directory, so the wording depends on the output type.
             p.device_type = "NOPE";
             p.outputs = R"(<output_file name="flash" directory="out" type="POF">)"
                         R"(<flash_device_id>F1</flash_device_id></output_file>)";
         }),
         "Unrecognized configuration device NOPE.", true},
        {"configuration_device_of_another_family", with([](PROJECT& p) { p.device_type = "ZE7H50"; }),
         "Unrecognized configuration device ZE7H50.", true},
        // Several images on one flash device.
        {"two_images_without_remote_update", two_images("0", "1", USER_PARTITIONS),
         "Multiple SOF files been assigned to the flash device. However, the flash device does not have remote update "
         "feature enabled. Make sure there is only one SOF file been assigned to device flash partition. If you want "
         "to create the programming file for remote update, make sure there are multiple SOF files being added into "
         "Input Files tab, then you remove the existing flash device and add the new flash device again in "
         "Configuration Device tab.",
         true},
        {"pages_without_page_0", two_images("1", "2", RSU_PARTITIONS), "Missing page 0. Page 0 must be presented.",
         true},
        {"pages_out_of_sequence", two_images("0", "2", RSU_PARTITIONS),
         "Missing page 1 when adding SOF file. The page must be presented in sequence: 0,1,2...", true},
        {"page_used_twice", two_images("1", "1", RSU_PARTITIONS),
         "There are more than one SOF files have been assigned to page 1. One page can only has one SOF file.", true},
        {"factory_image_off_page_0",
         with([](PROJECT& p) {
             // Taken for its two bitstreams and the partitions. The pages passed here have no
             // effect, because the next line replaces the assignments. Pages 1 and 0 are then both
             // in use, so the sequence is complete and only the factory image's place is wrong.
             p = two_images("0", "2", RSU_PARTITIONS);
             p.assignments = assignments(assign("FACTORY_IMAGE", "1", bits_of("b1")) + assign("P1", "0", bits_of("b2")));
         }),
         "FACTORY_IMAGE have been assigned to page 1. However, FACTORY_IMAGE must always be assigned to page 0.",
         true},
        {"factory_image_alone",
         with([](PROJECT& p) {
             // Page 0 is present and holds the factory image, so the page rules are met. What
             // fails is that remote update is on with a single page.
             p.partitions = RSU_PARTITIONS;
             p.assignments = assignments(assign("FACTORY_IMAGE", "0", bits_of("b1")));
         }),
         "RSU is enabled (FACTORY_IMAGE exists), but there is only one page. Expects to have multiple images.", false},
        // Partitions and their assignments.
        {"no_partition", with([](PROJECT& p) { p.partitions.clear(); }),
         "Missing flash partition. Please add the partition and assign the input to the partition in Configuration "
         "Device tab.",
         true},
        {"assignment_without_input",
         with([](PROJECT& p) { p.assignments = assignments(R"(<assignment partition_id="P1"/>)"); }),
         "Missing input setting for partition P1", false},
        {"no_assignment", with([](PROJECT& p) { p.assignments.clear(); }),
         "There is no assignment for any flash partition. Please add the partition or assign the input file to the "
         "partition in Configuration Device tab.",
         true},
        {"unknown_raw_file_id",
         with([](PROJECT& p) {
             // The id r9 is looked up among the raw files, and this project has none.
             p.assignments = assignments(assign("P1", "", "<raw_file_id>r9</raw_file_id>"));
         }),
         "Missing raw file setting for raw_file_id r9", false},
        {"raw_file_of_another_output",
         with([](PROJECT& p) {
             // The raw file exists and is properly assigned, unlike r9 above, so the check goes on
             // to its type. The text ends with the enum's number for that type.
             p.raw_files = R"(<raw_files><raw_file type="HEX" id="r1">@HEX@</raw_file></raw_files>)";
             p.assignments = assignments(assign("P1", "", "<raw_file_id>r1</raw_file_id>"));
             p.outputs = R"(<output_file name="flash" directory="out" type="POF">)"
                         R"(<flash_device_id>F1</flash_device_id></output_file>)"
                         R"(<output_file name="data" directory="out" type="RPD">)" +
                         bits_of("b1") + "</output_file>";
             p.device_type = "ZS512";
         }),
         "Unrecognized input file type " + std::to_string(int(PGM_COMMON_XML_ENUM_HEX)), false},
    };
}

// There is no expected text here: a passing project must leave the error empty.
struct PASSING
{
    const char* name;
    PROJECT project;
};

// Several rows are close relatives of failing ones, so that the pair marks where a rule begins to
// apply.
std::vector<PASSING> passing_projects()
{
    return {
        {"one_image_on_a_quad_spi_flash", PROJECT()},
        {"raw_binary_image", with([](PROJECT& p) { p.bitstreams = bitstreams(bitstream("b1", "@RBF@")); })},
        {"hexadecimal_raw_file_beside_the_image",
         with([](PROJECT& p) {
             // P1 starts at 0x100000 and P2 at 0x400000, both with open ends. They pass because
             // their starts differ.
             p.raw_files = R"(<raw_files><raw_file type="HEX" id="r1">@HEX@</raw_file></raw_files>)";
             p.partitions += partition("P2", "0x00400000", "auto");
             p.assignments = assignments(assign("P1", "", bits_of("b1")) +
                                         assign("P2", "", "<raw_file_id>r1</raw_file_id>"));
         })},
        {"remote_update_layout", two_images("0", "1", RSU_PARTITIONS)},
        {"two_images_in_avst", with([](PROJECT& p) {
             // The same pages and partitions as the failing case of two images without remote
             // update. There the mode is Active Serial x4, here it is AVST x8, where they are
             // accepted without a FACTORY_IMAGE partition.
             p = two_images("0", "1", USER_PARTITIONS);
             p.settings = AVST;
             p.device_type = "ZS512";
             p.outputs = R"(<output_file name="flash" directory="out" type="POF">)"
                         R"(<flash_device_id>F1</flash_device_id></output_file>)";
         })},
        {"no_settings_is_avst_x8", with([](PROJECT& p) { p = rbf_of("@SOF@"); p.settings.clear(); })},
        {"flash_device_without_settings", with([](PROJECT& p) {
             // Without settings the mode counts as AVST x8, as in the row above, so the flash
             // device and the output type are those of the AVST case and not the defaults.
             p.settings.clear();
             p.device_type = "ZS512";
             p.outputs = R"(<output_file name="flash" directory="out" type="POF">)"
                         R"(<flash_device_id>F1</flash_device_id></output_file>)";
         })},
        {"signed_with_a_pem_file", rbf_of("@C10@", SIGNED)},
        {"signed_and_finalized", rbf_of("@C10@", SIGNED + R"( finalize_encryption="true" zek_file="@ZEK@")")},
        {"encrypted_with_its_key", quenby_rbf_of(R"( encryption="true" key_file1="k.key" key1="key1")")},
        {"stapl_of_a_key_file_with_its_helper", with([](PROJECT& p) {
             // The failing key file case with one addition, the output's helper device.
             p.bitstreams = bitstreams(bitstream("b1", "@ZKY@"));
             p.outputs = R"(<output_file name="prog" directory="out" type="JAM" device="ZE7H50">)" + bits_of("b1") +
                         "</output_file>";
         })},
    };
}

// Adds to the shared fixture one path from a project's parts to the check's results, so that the
// tests differ only in what they expect.
class PfgUtilCheck : public PFG_UTIL_TEST
{
protected:
    struct OUTCOME
    {
        bool result = false;
        // Both start as true, the opposite of what a failing project must give, so a failure test
        // can pass only if check has cleared them.
        bool can_save = true;
        bool can_generate = true;
        bool setting_error = false;
        std::string error;
    };
    // Writes the project to a file and loads it back, so that what is checked has gone through the
    // loader as a user's project would. By default nothing is posted.
    static OUTCOME check(const std::string& name, const PROJECT& project, bool quiet = true)
    {
        PFG_PROJECT loaded = load(project_file(name, project.body()));
        EXPECT_NE(loaded, nullptr) << project.body();
        OUTCOME o;
        // EXPECT_NE above reports a failed load but does not stop, so the null project is kept
        // away from check here. The result then stays false.
        if (loaded)
            o.result = PFG_UTIL::check(loaded.get(), o.can_save, o.can_generate, o.error, o.setting_error, quiet);
        return o;
    }
};

TEST_F(PfgUtilCheck, EachFailureHasItsTextAndSettingFlag)
{
    for (const FAILING& c : failing_projects())
    {
        // Names the case in the report of any failure inside this pass of the loop.
        SCOPED_TRACE(c.name);
        // Created before the project is loaded, so it covers the loading as well as the check.
        // Neither may post an error when quiet.
        MSG_CAPTURE capture;
        const OUTCOME o = check(c.name, c.project);
        EXPECT_FALSE(o.result);
        // The expected text has its "@NAME@" parts replaced by the real input paths before the
        // comparison.
        EXPECT_EQ(o.error, expand(c.error));
        EXPECT_EQ(o.setting_error, c.setting_error);
        EXPECT_FALSE(o.can_save);
        EXPECT_FALSE(o.can_generate);
        EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
        EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
    }
}

TEST_F(PfgUtilCheck, GoodProjectsMaySaveAndGenerate)
{
    for (const PASSING& c : passing_projects())
    {
        SCOPED_TRACE(c.name);
        const OUTCOME o = check(c.name, c.project);
        // Prints the error text on failure, which tells at once which rule turned down a project
        // that should pass.
        EXPECT_TRUE(o.result) << o.error;
        EXPECT_EQ(o.error, "");
        EXPECT_TRUE(o.can_save);
        EXPECT_TRUE(o.can_generate);
    }
}

// These trees are made by editing a project that has already been loaded, so that the check meets
// states a project file would not bring it.
TEST_F(PfgUtilCheck, TreesNoValidFileHoldsFailWithTheirTexts)
{
    struct CASE
    {
        const char* name;
        // Changes the loaded tree in place. Every case gets a newly loaded project, so one edit
        // does not carry over to the next.
        std::function<void(PGM_COMMON_XML_PFG_PFG*)> edit;
        std::string error;
        bool setting_error;
    };
    const CASE cases[] = {
        {"output_without_directory",
         [](PGM_COMMON_XML_PFG_PFG* p) { p->output_files[0]->output_file[0]->attribute.directory.clear(); },
         "Missing output file directory", false},
        {"output_without_name",
         [](PGM_COMMON_XML_PFG_PFG* p) { p->output_files[0]->output_file[0]->attribute.name.clear(); },
         "Missing output file name", false},
        {"two_flash_loaders",
         [](PGM_COMMON_XML_PFG_PFG* p) {
             // The default project already has the loader ZC10A, so one more makes two. Both name
             // real devices, which leaves their number as the only thing wrong.
             auto* loader = new PGM_COMMON_XML_PFG_FLASH_LOADER();
             loader->value = "ZE7H50";
             p->flash_devices[0]->add_child(loader, p->flash_devices[0]->flash_device[0]);
         },
         "Found multiple flash loaders, however only allow one.", true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        PFG_PROJECT project = load(project_file(c.name, PROJECT().body()));
        // A fatal assertion here, since the edit goes straight into the tree. It ends the whole
        // test and not only this case.
        ASSERT_NE(project, nullptr);
        c.edit(project.get());
        bool can_save = true, can_generate = true, setting_error = false;
        std::string error;
        EXPECT_FALSE(PFG_UTIL::check(project.get(), can_save, can_generate, error, setting_error, true));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(setting_error, c.setting_error);
        // One expectation for both flags: either of them left at true fails it.
        EXPECT_FALSE(can_save || can_generate);
    }
}

TEST_F(PfgUtilCheck, OnlyALoudCheckPostsItsText)
{
    PROJECT project;
    project.assignments.clear();
    const std::string text = "There is no assignment for any flash partition. Please add the partition or assign the "
                             "input file to the partition in Configuration Device tab.";
    // The outcome is dropped on purpose, because only the posted messages matter here. The text
    // itself is compared for a quiet check in the test of the failures.
    EXPECT_TRUE(posted(MSG_KIND_ERROR, [&] { check("quiet", project, true); }).empty());
    // A loud check posts exactly one message, made of its number, a fixed lead-in and the same
    // text that a quiet check only returns.
    EXPECT_EQ(posted(MSG_KIND_ERROR, [&] { check("loud", project, false); }),
              (std::vector<std::pair<unsigned, std::string>>{
                  {19516, "Detected Vavarivurir Ivuz Edavivizi settings error: " + text}}));
    // A loud check of a good project posts no error, so the message above comes from the failure
    // and not from being loud.
    EXPECT_TRUE(posted(MSG_KIND_ERROR, [&] { check("good", PROJECT(), false); }).empty());
}

TEST_F(PfgUtilCheck, MergesKeepTheSharedEntriesInTheFirstListsOrder)
{
    // 82 and 40 are in both lists and 75 is not. The second list has 40 first, but the result
    // keeps the first list's order: 82, then 40.
    EXPECT_EQ(PFG_UTIL::check_and_merge_input_file_type({82, 75, 40}, {40, 82}), (PFG_FIO_FILE_TYPE_LIST{82, 40}));
    // Lists with nothing in common give an empty list.
    EXPECT_EQ(PFG_UTIL::check_and_merge_input_file_type({75}, {85}), PFG_FIO_FILE_TYPE_LIST{});
    const PFG_DEV_FAMILY_LIST asc{DEV_FAMILY_ASC}, both{DEV_FAMILY_QUENBY, DEV_FAMILY_ASC};
    // For families an empty list means no restriction, so the other list comes back whole,
    // whichever side is empty. Two filled lists are cut down to what they share, as the last line
    // shows.
    EXPECT_EQ(PFG_UTIL::check_and_merge_config_device_family({}, both), both);
    EXPECT_EQ(PFG_UTIL::check_and_merge_config_device_family(both, {}), both);
    EXPECT_EQ(PFG_UTIL::check_and_merge_config_device_family(both, asc), asc);
}

}  // namespace
