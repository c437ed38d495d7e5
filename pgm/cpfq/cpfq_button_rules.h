// The buttons of the converter window's input-file tree for the selected
// row (Add File, Remove, Up, Down, Properties, and whether Add SOF Page goes
// off): one pure function of what the window knows of the row, its kind,
// the output file type, the mode and the features of the families
// involved, decided by one table of rules (cpfq_button_rules.cpp); and the
// files that Add File offers there.
#pragma once

#include "cpfq_choice_types.h"
#include "cpfq_tree_item.h"

// What the window knows of the selected row when it is selected.
struct CPFQ_ROW_FACTS
{
    CPFQ_TREE_TYPES::TREE_TYPE type = CPFQ_TREE_TYPES::NO_TT;
    int file_type = CPFQ_CHOICE_TYPES::POF_PFT;  // the file type box's entry (-1: none)
    CPFQ_CHOICE_TYPES::MODE_TYPE mode = CPFQ_CHOICE_TYPES::PS_X1_MODE;
    int position = 0;    // in display order over the whole tree
    int n_children = 0;
    bool merging = false;  // the output merges MSF or PMSF files

    // A page row (SOF Data).
    bool first_child_cvp = false;               // its first file is set for CvP
    bool child_without_passive_serial = false;  // a file's family has NO_PASSIVE_SERIAL
    bool only_page_0 = false;                   // its pages are "Page_0"
    bool device_editable_pages = false;         // the output device's family has EDITABLE_PAGES

    // A file row (SOF file).
    bool cvp = false;
    bool without_passive_serial = false;  // its family has NO_PASSIVE_SERIAL
    bool passive_serial_chain_allowed = false;  // the setting that lets such a family into an AS chain
    bool requires_cmf = false;   // its family boots from a CMF
    bool has_options = false;    // compression, encryption or CvP to set
    bool no_file_options = false;  // the output type takes no per-file options
    bool under_master = false;   // its parent is a configuration master
    bool above_is_file = false;
    bool below_is_file = false;
};

struct CPFQ_BUTTONS
{
    enum ADD_TEXT
    {
        KEEP_TEXT,
        ADD_FILE_TEXT,    // "Add File..."
        ADD_DEVICE_TEXT,  // "Add Device..."
    };
    bool known = true;  // false: the row kind has no rule (every button off)
    bool add_file = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool properties = false;
    bool add_sof_data_off = false;
    ADD_TEXT add_text = KEEP_TEXT;

    bool operator==(const CPFQ_BUTTONS&) const = default;
};

CPFQ_BUTTONS cpfq_button_rules(const CPFQ_ROW_FACTS& facts);

// The files that Add File offers at a row kind: NONE for a kind that takes
// none from the file dialog. Page and file rows take SRAM object files,
// programmer object files under the types made from one (and at an update
// file's own page, position 0).
enum class CPFQ_INPUT_KIND
{
    NONE,
    HEX,
    HEX_OR_IHX,
    POF,
    SOF,
    MSF,
    PMSF,
};
CPFQ_INPUT_KIND cpfq_add_file_input(CPFQ_TREE_TYPES::TREE_TYPE type, int file_type, int position);
