#!/usr/bin/env python3
"""The firmware-assembler description (h/tools/fbgen_assembler.schema) against
the document's element table: every class with its class type, tags, sub
class types and parents, and the totals of its attributes and text values.
The generator's --check test ties the committed sources to the description;
this test ties the description to the document model."""
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
H_DIR = os.path.dirname(os.path.dirname(HERE))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(H_DIR, "tools"))
import make_pgm_common_xml_auto as generator  # noqa: E402

MAIN = "io_main_section fpga_main_section pr_main_section asic_main_section hpio_main_section dcio_main_section " \
       "hps_main_section test_main_section".split()
DATA = "cram eram cram_hipi bbus io_csr aib_csr morva_csr hip_avmm ehip_avmm avmm2 aibaux_refclk regscan uib_csr " \
       "uib_bbus dib_bbus esram_bbus".split()
ACTION_PARENTS = ["fw_file", "if_action"] + MAIN

# (tags, class, class type, parents) of every element but the root.
TABLE = [
    (["active"], "ACTIVE", 110, ["info"]),
    (["fw_file"], "FW_FILE", 175, ["fbgen"]),
    (["hex_firmware"], "HEX_FIRMWARE", 176, ["fw_file", "if_action"]),
    (["if_action_end"], "IF_ACTION_END", 177, ["fw_file"]),
    (["cnoc_send_action"], "CNOC_SEND_ACTION", 178, ACTION_PARENTS),
    (["ipc_hdr3"], "IPC_HDR3", 179, ["cnoc_send_action"]),
    (["ipc_hdr2"], "IPC_HDR2", 180, ["cnoc_send_action"]),
    (["ipc_hdr1"], "IPC_HDR1", 181, ["cnoc_send_action"]),
    (["command_header"], "COMMAND_HEADER", 182, ["cnoc_send_action"]),
    (["ipc_hdr0"], "IPC_HDR0", 183, ["cnoc_send_action"]),
    (["ipc_data"], "IPC_DATA", 184, ["cnoc_send_action"]),
    (["key_challenge_action"], "KEY_CHALLENGE_ACTION", 185, ACTION_PARENTS),
    (["config_pin_action"], "CONFIG_PIN_ACTION", 186, ACTION_PARENTS),
    (["pin_role"], "PIN_ROLE", 187, ["config_pin_action"]),
    (["pin_state"], "PIN_STATE", 188, ["config_pin_action"]),
    (["timing_sync_action"], "TIMING_SYNC_ACTION", 189, ACTION_PARENTS),
    (["nop"], "NOP", 190, ACTION_PARENTS),
    (["eram_abort"], "ERAM_ABORT", 191, ACTION_PARENTS),
    (["fixed_action"], "FIXED_ACTION", 192, ["fw_file"]),
    (["firmware_version"], "FIRMWARE_VERSION", 193, ["fixed_action"]),
    (["flags"], "FLAGS", 194, ["fixed_action"]),
    (["firmware_id"], "FIRMWARE_ID", 195, ["fixed_action"]),
    (["operation_action"], "OPERATION_ACTION", 196, ACTION_PARENTS),
    (["operation"], "OPERATION", 197, ["operation_action"]),
    (["comment_action"], "COMMENT_ACTION", 198, ACTION_PARENTS),
    (["cnoc_delay_action"], "CNOC_DELAY_ACTION", 199, ACTION_PARENTS),
    (["delay_cycles"], "DELAY_CYCLES", 200, ["cnoc_delay_action"]),
    (["check_cnt_status_action"], "CHECK_CNT_STATUS_ACTION", 201, ACTION_PARENTS),
    (["indexsize_action"], "INDEXSIZE_ACTION", 202, ["fw_file"]),
    (["fuse_filter_action"], "FUSE_FILTER_ACTION", 203, ["fw_file", "if_action"]),
    (["interrupt_wait_action"], "INTERRUPT_WAIT_ACTION", 204, ACTION_PARENTS),
    (["max_wait_time_ms"], "MAX_WAIT_TIME_MS", 205, ["interrupt_wait_action"]),
    (["generic_action"], "GENERIC_ACTION", 206, ACTION_PARENTS),
    (["raw_data"], "RAW_DATA", 207, ["generic_action"]),
    (["if_action"], "IF_ACTION", 208, ["fw_file"]),
    (["multicast_action", "mcast_filter_action"], "CASTING_ACTION", 211, ACTION_PARENTS),
    (["except_address"], "EXCEPT_ADDRESS", 212, ["multicast_action", "mcast_filter_action", "option_bits"]),
    (["address"], "ADDRESS", 213, ["multicast_action", "mcast_filter_action"]),
    (["send_redundancy_action"], "SEND_REDUNDANCY_ACTION", 214, ACTION_PARENTS),
    (["info_type"], "INFO_TYPE", 215, ["send_redundancy_action"]),
    (["hps_download_action"], "HPS_DOWNLOAD_ACTION", 216, ["fw_file"] + MAIN),
    (["hps_data"], "HPS_DATA", 217, ["hps_download_action"]),
    (["sblock_info"], "SBLOCK_INFO", 218, ["fbgen", "ssblock_info"]),
    (["dyn_val"], "DYN_VAL", 219, ["sblock_info"]),
    (["ob_val"], "OB_VAL", 220, ["dyn_val"]),
    (["input_file"], "INPUT_FILE", 221, ["fbgen"]),
    (["pmsf_file"], "PMSF_FILE", 222, ["input_file"]),
    (["sof_operation"], "SOF_OPERATION", 223, ["input_file"]),
    (["sof_file"], "SOF_FILE", 224, ["input_file"]),
    (["dat_directory"], "DAT_DIRECTORY", 225, ["input_file"]),
    (["writeback_file"], "WRITEBACK_FILE", 226, ["input_file"]),
    (["bitstream"], "BITSTREAM", 227, ["fbgen"]),
    (["cmf_section"], "CMF_SECTION", 228, ["bitstream"]),
    (MAIN, "MAIN_SECTION", 237, ["bitstream"]),
    (["test_jtag_action"], "TEST_JTAG_ACTION", 238, MAIN),
    (["argument"], "ARGUMENT", 239, ["test_jtag_action"]),
    (["test_burnin"], "TEST_BURNIN", 240, MAIN),
    (["new_cnt_mcast_filter"], "NEW_CNT_MCAST_FILTER", 241, MAIN),
    (["flush"], "FLUSH", 242, MAIN),
    (["dummy_padding_block"], "DUMMY_PADDING_BLOCK", 243, MAIN),
    (["iossm_param_table", "uibssm_param_table", "dibssm_param_table"], "PARAM_TABLE", 247, MAIN),
    (["iossm_firmware"], "IOSSM_FIRMWARE", 248, MAIN),
    (["main_descriptor"], "MAIN_DESCRIPTOR", 249, MAIN),
    (["power_table"], "POWER_TABLE", 250, ["main_descriptor"]),
    (["qspi_table"], "QSPI_TABLE", 251, ["main_descriptor"]),
    (["device_settings"], "DEVICE_SETTINGS", 252, ["qspi_table"]),
    (["pin_table"], "PIN_TABLE", 253, ["main_descriptor"]),
    (["pin"], "PIN", 254, ["pin_table"]),
    (["firmware"], "FIRMWARE", 255, MAIN),
    (["config_tnm_esram_action"], "CONFIG_TNM_ESRAM_ACTION", 256, MAIN),
    (["pr_firmware"], "PR_FIRMWARE", 257, MAIN),
    (["gpo_setup"], "GPO_SETUP", 258, MAIN),
    (["morva_firmware"], "MORVA_FIRMWARE", 259, MAIN),
    (["pr_cram_workaround"], "PR_CRAM_WORKAROUND", 260, MAIN),
    (DATA, "DATA", 277, MAIN),
    (["info"], "INFO", 278, DATA),
    (["option_bits"], "OPTION_BITS", 279, MAIN),
    (["aib_ignore_morva_fwd_data"], "AIB_IGNORE_MORVA_FWD_DATA", 280, MAIN),
    (["settings"], "SETTINGS", 281, ["fbgen"]),
    (["ssblock_info"], "SSBLOCK_INFO", 282, ["fbgen"]),
    (["developer"], "DEVELOPER", 283, ["fbgen"]),
]

# The sub class types of the tags of the four multi-tag classes.
SUB_CLASS_TYPES = dict(zip(MAIN, range(229, 237)), multicast_action=209, mcast_filter_action=210,
                       iossm_param_table=244, uibssm_param_table=245, dibssm_param_table=246, **dict(zip(DATA, range(261, 277))))


def enum_values():
    """Name to value of PGM_COMMON_XML_ENUM, read from its header."""
    text = open(os.path.join(H_DIR, "pgm_ddb_xml_enum.h"), encoding="utf-8").read()
    names = re.findall(r"X\((\w+)\)", text[text.index("#define PGM_COMMON_XML_ENUM_NAMES"):])
    return {name: value for value, name in enumerate(names)}


class FbgenDescription(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.schema = generator.Schema(os.path.join(H_DIR, "tools", "fbgen_assembler.schema"))
        cls.enum = enum_values()

    def test_totals_of_classes_attributes_and_text_values(self):
        elements = self.schema.order
        self.assertEqual(len(elements), 82)
        attribute_types = {}
        for e in elements:
            for attribute in e.attrs:
                attribute_types[attribute[1]] = attribute_types.get(attribute[1], 0) + 1
        self.assertEqual(attribute_types, {"BOOL": 29, "PGM_XML_BOOL": 3, "DWORD": 143, "STRING": 44, "IDENTIFIER": 3,
                                           "HEX_DATA": 1, "STD_HEX_DATA": 1, "ENUM": 71})
        value_types = {}
        for e in elements:
            key = e.value[0] if e.value else "NONE"
            value_types[key] = value_types.get(key, 0) + 1
        self.assertEqual(value_types, {"NONE": 64, "DWORD": 9, "STRING": 7, "ENUM": 2})
        self.assertTrue(all(not (e.value and e.children) for e in elements), "an element with children and text")

    def test_every_row_of_the_element_table(self):
        self.assertEqual(self.schema.root, "FBGEN")
        self.assertEqual(self.enum["FBGEN"], 284)
        described = {e.name for e in self.schema.order}
        self.assertEqual(described, {row[1] for row in TABLE} | {"FBGEN"})
        for tags, cls, class_type, parents in TABLE:
            with self.subTest(cls=cls):
                self.assertEqual(self.enum[cls], class_type)
                rows = [r for r in self.schema.rules if r[2] == cls]
                self.assertEqual(len(rows), 1, "one row per element kind")
                row_parents, row_tags, _ = rows[0]
                self.assertEqual(row_tags.split("|"), tags)
                self.assertEqual(sorted(row_parents.split("|")), sorted(parents))
                for tag in tags:
                    self.assertEqual(self.enum[tag.upper()], SUB_CLASS_TYPES.get(tag, class_type), tag)

    def test_every_parent_and_child_pair_has_one_row(self):
        pairs = {}
        for parents, tags, cls in self.schema.rules:
            for parent in parents.split("|"):
                for tag in tags.split("|"):
                    pairs.setdefault((parent, tag), []).append(cls)
        self.assertEqual({pair: classes for pair, classes in pairs.items() if len(classes) > 1}, {})

    def test_children_are_grouped_by_class_under_every_parent_tag(self):
        # Each (parent, tag) row names a class that the parent's child table lists.
        tags_of = {"FBGEN": ["fbgen"]}
        for _, tags, cls in self.schema.rules:
            tags_of.setdefault(cls, []).extend(tags.split("|"))
        for e in self.schema.order:
            listed = {child for child, _ in e.children}
            built = {cls for parents, _, cls in self.schema.rules
                     if set(parents.split("|")) & set(tags_of[e.name])}
            self.assertEqual(built, listed, e.name)


if __name__ == "__main__":
    unittest.main()
