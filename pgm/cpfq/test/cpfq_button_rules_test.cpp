// The converter's button rules without a window: the buttons a selected
// row gets from its facts, and the files Add File offers there.
#include "cpfq_button_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TT = CPFQ_TREE_TYPES;
using CT = CPFQ_CHOICE_TYPES;

// The buttons as words, so that a failing case reads as the window would.
std::string shown(const CPFQ_BUTTONS& buttons)
{
    // An unknown row gives this word alone, whatever its other flags hold, so a case expecting
    // "unknown" makes no claim about the buttons.
    if (!buttons.known)
        return "unknown";
    std::string text;
    // The words are joined by single blanks in the fixed order of the calls below, so each
    // expected string must list them in that order: "remove up", never "up remove".
    const auto add = [&text](bool on, const char* word) {
        if (on)
            text += text.empty() ? word : std::string(" ") + word;
    };
    add(buttons.add_file, "add");
    add(buttons.remove, "remove");
    add(buttons.up, "up");
    add(buttons.down, "down");
    add(buttons.properties, "properties");
    add(buttons.add_sof_data_off, "no-page");
    // A known row need not have either caption. The PMSF file row while merging expects just
    // "remove", so its add_text is neither of these two values; a caption that appeared there by
    // mistake would lengthen the string and fail the case.
    add(buttons.add_text == CPFQ_BUTTONS::ADD_FILE_TEXT, "'Add File'");
    add(buttons.add_text == CPFQ_BUTTONS::ADD_DEVICE_TEXT, "'Add Device'");
    return text;
}

// Only the type, the output file type and the mode are set. Every other fact keeps the default of
// CPFQ_ROW_FACTS, so a case spells out just the facts that it is about.
CPFQ_ROW_FACTS row(TT::TREE_TYPE type, int file_type, CT::MODE_TYPE mode)
{
    CPFQ_ROW_FACTS facts;
    facts.type = type;
    facts.file_type = file_type;
    facts.mode = mode;
    return facts;
}

TEST(CpfqButtonRules, RowFactsDecideTheButtons)
{
    // A page starts with default facts, so it has no children and no editable pages until a case
    // says otherwise.
    const auto page = [](int file_type, CT::MODE_TYPE mode) { return row(TT::SOF_DATA_TT, file_type, mode); };
    // A file row starts in the middle of a chain, with options and with a file above and below, so
    // Up and Down are both open. Cases then take something away: clearing below_is_file, for
    // instance, removes "down".
    const auto file = [](int file_type, CT::MODE_TYPE mode) {
        CPFQ_ROW_FACTS facts = row(TT::SOF_FILE_TT, file_type, mode);
        facts.position = 2;
        facts.has_options = facts.above_is_file = facts.below_is_file = true;
        return facts;
    };
    // The facts arrive by value, so a change touches only this case's copy, and the changed copy
    // is returned for use inside the table.
    const auto with = [](CPFQ_ROW_FACTS facts, auto change) {
        change(facts);
        return facts;
    };
    // Neighbouring cases differ in few facts, to show which of them decides. A CvP page with one
    // child expects only the caption, but with two children it also gets "add". A flash FPGA in an
    // active serial chain gains "add" when passive_serial_chain_allowed is set, but still has no
    // "down". For a remote-update output, a file at position 1 loses "add" and "properties", while
    // one at position 2 has both.
    const struct
    {
        // The name is printed when a case fails, as the two button strings do not say which row
        // they belong to.
        const char* name;
        CPFQ_ROW_FACTS facts;
        // The expected string is compared whole, so a button that should be off fails the case
        // just as a missing one does.
        const char* buttons;
    } cases[] = {
        {"empty hex data page", row(TT::HEX_DATA_TT, CT::POF_PFT, CT::PS_X1_MODE), "add remove properties 'Add File'"},
        {"hex data page with its file",
         with(row(TT::MAIN_BLOCK_DATA_TT, CT::HEXOUT_PFT, CT::PS_X1_MODE), [](auto& f) { f.n_children = 1; }),
         "remove properties 'Add File'"},
        {"page of a serial configuration device",
         with(page(CT::POF_PFT, CT::AS_MODE), [](auto& f) { f.device_editable_pages = true; }),
         "add remove properties 'Add File'"},
        {"page of a single-page device", page(CT::POF_PFT, CT::PS_X1_MODE), "add 'Add File'"},
        {"page in four-lane passive serial",
         with(page(CT::POF_PFT, CT::PS_X4_MODE), [](auto& f) { f.device_editable_pages = true; }),
         "remove properties 'Add File'"},
        {"Page_0 in internal configuration",
         with(page(CT::POF_PFT, CT::INT_CONF_MODE), [](auto& f) { f.only_page_0 = f.device_editable_pages = true; }),
         "add 'Add File'"},
        {"second page in internal configuration, with its file",
         with(page(CT::POF_PFT, CT::INT_CONF_MODE), [](auto& f) { f.n_children = 1; }), "remove 'Add File'"},
        {"page whose one file is set for CvP",
         with(page(CT::RBF_PFT, CT::PS_X1_MODE), [](auto& f) { f.n_children = 1; f.first_child_cvp = true; }),
         "'Add File'"},
        {"page of two files set for CvP",
         with(page(CT::RBF_PFT, CT::PS_X1_MODE), [](auto& f) { f.n_children = 2; f.first_child_cvp = true; }),
         "add 'Add File'"},
        {"raw output in active parallel", page(CT::RBF_PFT, CT::AP_MODE), "'Add File'"},
        {"active serial chain of a flash FPGA",
         with(page(CT::POF_PFT, CT::AS_MODE), [](auto& f) { f.n_children = 1; f.child_without_passive_serial = true; }),
         "'Add File'"},
        {"update file's own page, empty", page(CT::RUPOF_PFT, CT::AS_MODE), "add no-page 'Add File'"},
        {"update file's own page, filled",
         with(page(CT::LUPOF_PFT, CT::AS_MODE), [](auto& f) { f.n_children = 1; }), "no-page 'Add File'"},
        {"page after the update file's",
         with(page(CT::RUPOF_PFT, CT::AS_MODE), [](auto& f) { f.position = 3; f.n_children = 1; }),
         "add properties no-page 'Add File'"},
        {"one-file output", with(page(CT::RPD_PFT, CT::AS_MODE), [](auto& f) { f.n_children = 1; }), "'Add File'"},
        {"flash loader page", page(CT::SFL_PFT, CT::PS_X1_MODE), "add remove properties 'Add File'"},
        {"page under a merge output", page(CT::MERGE_MSF_PFT, CT::PS_X1_MODE), "'Add File'"},

        {"file in a chain", file(CT::POF_PFT, CT::PS_X1_MODE), "add remove up down properties 'Add File'"},
        {"last file of a CMF family",
         with(file(CT::TTF_PFT, CT::PS_X1_MODE), [](auto& f) { f.below_is_file = false; f.requires_cmf = true; }),
         "add remove up 'Add File'"},
        {"file set for CvP", with(file(CT::RBF_PFT, CT::PS_X1_MODE), [](auto& f) { f.cvp = true; }),
         "remove up down properties 'Add File'"},
        {"configuration master's file",
         with(file(CT::POF_PFT, CT::PS_X1_MODE), [](auto& f) { f.under_master = true; }),
         "remove up down properties 'Add File'"},
        {"flash FPGA in an active serial chain",
         with(file(CT::POF_PFT, CT::AS_MODE), [](auto& f) { f.without_passive_serial = true; }),
         "remove up properties 'Add File'"},
        {"flash FPGA in an active serial chain, allowed by the setting",
         with(file(CT::POF_PFT, CT::AS_MODE),
              [](auto& f) { f.without_passive_serial = f.passive_serial_chain_allowed = true; }),
         "add remove up properties 'Add File'"},
        {"update file's own row in internal configuration",
         with(file(CT::RUPOF_PFT, CT::INT_CONF_MODE), [](auto& f) { f.position = 1; }),
         "remove up down no-page 'Add File'"},
        {"file after the update file's rows",
         with(file(CT::RUPOF_PFT, CT::PS_X1_MODE), [](auto& f) { f.position = 2; }),
         "add remove up down properties no-page 'Add File'"},
        {"file of a partial-reconfiguration output",
         with(file(CT::PMSF_PFT, CT::PS_X1_MODE), [](auto& f) { f.no_file_options = true; }),
         "remove up down 'Add File'"},

        {"PMSF file while merging", with(row(TT::PMSF_FILE_TT, CT::MERGE_PMSF_PFT, CT::PS_X1_MODE),
                                         [](auto& f) { f.merging = true; }),
         "remove"},
        {"MSF data with a file while merging", with(row(TT::MSF_DATA_TT, CT::MERGE_MSF_PFT, CT::PS_X1_MODE),
                                                    [](auto& f) { f.merging = true; f.n_children = 1; }),
         "add"},
        {"empty flash loader", row(TT::FLASH_LOADER_TT, CT::SFL_PFT, CT::PS_X1_MODE), "add 'Add Device'"},
        {"flash loader with its device",
         with(row(TT::FLASH_LOADER_TT, CT::SFL_PFT, CT::PS_X1_MODE), [](auto& f) { f.n_children = 1; }),
         "'Add Device'"},
        {"options row", row(TT::OPTIONS_TT, CT::POF_PFT, CT::PS_X1_MODE), "unknown"},
        {"top boot data", row(TT::TOP_BOOT_DATA_TT, CT::POF_PFT, CT::PS_X1_MODE), "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(cpfq_button_rules(c.facts)), c.buttons) << c.name;
}

// The kind of input is worked out from three plain values, with no row facts and no window.
TEST(CpfqButtonRules, AddFileOffersTheRowsFiles)
{
    using KIND = CPFQ_INPUT_KIND;
    // The same row type can ask for different files. SOF_DATA_TT at position 0 takes a SOF for a
    // POF output but a POF for a remote-update output, and at position 2 of that output it takes a
    // SOF again.
    const struct
    {
        TT::TREE_TYPE type;
        int file_type;
        // The position matters for the update outputs, where the first page holds the existing POF
        // and the later pages hold new designs.
        int position;
        // NONE also stands for rows without any file to offer, such as NO_TT, so a caller has to
        // expect it.
        KIND kind;
    } cases[] = {
        {TT::MAIN_BLOCK_DATA_TT, CT::HEXOUT_PFT, 0, KIND::HEX},
        {TT::HEX_DATA_TT, CT::POF_PFT, 1, KIND::HEX_OR_IHX},
        {TT::SOF_DATA_TT, CT::POF_PFT, 0, KIND::SOF},
        {TT::SOF_DATA_TT, CT::RUPOF_PFT, 0, KIND::POF},  // the update file's own page
        {TT::SOF_DATA_TT, CT::RUPOF_PFT, 2, KIND::SOF},
        {TT::SOF_FILE_TT, CT::HEXPOF_PFT, 3, KIND::POF},
        {TT::LOW_BYTE_TT, CT::RPD_PFT, 1, KIND::POF},
        {TT::MSF_DATA_TT, CT::MERGE_MSF_PFT, 0, KIND::MSF},
        {TT::PMSF_DATA_TT, CT::PMSF_PFT, 0, KIND::PMSF},
        {TT::FLASH_LOADER_TT, CT::SFL_PFT, 1, KIND::NONE},  // takes a device, not a file
        {TT::NO_TT, CT::POF_PFT, 0, KIND::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cpfq_add_file_input(c.type, c.file_type, c.position), c.kind)
            << "type " << c.type << ", file type " << c.file_type << ", position " << c.position;
}

}  // namespace
