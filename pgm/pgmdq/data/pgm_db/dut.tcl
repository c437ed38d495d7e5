# Project script of a DUT design, run by zentrel_sh: the image lands in the
# project folder as dut_<DUT>[_cmp].sof, the test design of its page.
project_new dut_&PLTV_AUTO_DUT_NAME&&PLTV_AUTO_DUT_DESIGN_TYPE_NAME& -overwrite
set_global_assignment -name FAMILY "&PLTV_AUTO_DUT_FAMILY&"
set_global_assignment -name DEVICE &PLTV_AUTO_DUT_NAME&
set_global_assignment -name FAMILY_ATOM &PLTV_AUTO_DUT_FAMILY_ATOM_NAME&
set_global_assignment -name ASSEMBLER_FAMILY &PLTV_AUTO_FAKE_FAMILY&
set_global_assignment -name DEVICE_FAMILY_KEY &PLTV_AUTO_FAMILY&
set_global_assignment -name TOP_LEVEL_ENTITY dut&PLTV_AUTO_DUT_DESIGN_TYPE_NAME&
set_global_assignment -name VERILOG_FILE dut_&PLTV_AUTO_DUT_NAME&&PLTV_AUTO_DUT_DESIGN_TYPE_NAME&.v
set_global_assignment -name PROJECT_OUTPUT_DIRECTORY .
set_global_assignment -name REMOTE_UPDATE_MODE &PLTV_AUTO_DUT_REMOTE_UPDATE&
set_location_assignment &PLTV_AUTO_OSC_CLK& -to osc_clk
set_location_assignment &PLTV_AUTO_DUT_PB0& -to {pb[0]}
set_location_assignment &PLTV_AUTO_DUT_PB1& -to {pb[1]}
set_location_assignment &PLTV_AUTO_DUT_PB2& -to {pb[2]}
set_location_assignment &PLTV_AUTO_DUT_PB3& -to {pb[3]}
set_location_assignment &PLTV_AUTO_DUT_LED0& -to {led[0]}
set_location_assignment &PLTV_AUTO_DUT_LED1& -to {led[1]}
set_location_assignment &PLTV_AUTO_DUT_LED2& -to {led[2]}
set_location_assignment &PLTV_AUTO_DUT_LED3& -to {led[3]}
set_location_assignment &PLTV_AUTO_DUT_STATUS_FB0& -to {status_fb[0]}
set_location_assignment &PLTV_AUTO_DUT_STATUS_FB1& -to {status_fb[1]}
pgmfile_design dut_test_page&PLTV_AUTO_DUT_DESIGN_TYPE&
execute_flow -compile
project_close
