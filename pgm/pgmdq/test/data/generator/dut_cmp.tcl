# Project script of a DUT design, run by zentrel_sh: the image lands in the
# project folder as dut_<DUT>[_cmp].sof, the test design of its page.
project_new dut_HLCVD410X2_cmp -overwrite
set_global_assignment -name FAMILY "Halcor V"
set_global_assignment -name DEVICE HLCVD410X2
set_global_assignment -name FAMILY_ATOM halcorv
set_global_assignment -name ASSEMBLER_FAMILY HALCORV
set_global_assignment -name DEVICE_FAMILY_KEY HALCORV
set_global_assignment -name TOP_LEVEL_ENTITY dut_cmp
set_global_assignment -name VERILOG_FILE dut_HLCVD410X2_cmp.v
set_global_assignment -name PROJECT_OUTPUT_DIRECTORY .
set_global_assignment -name REMOTE_UPDATE_MODE STANDARD
set_location_assignment @AF17 -to osc_clk
set_location_assignment @AV8 -to {pb[0]}
set_location_assignment @AW8 -to {pb[1]}
set_location_assignment @AR9 -to {pb[2]}
set_location_assignment @AT9 -to {pb[3]}
set_location_assignment @AT6 -to {led[0]}
set_location_assignment @AU6 -to {led[1]}
set_location_assignment @AJ7 -to {led[2]}
set_location_assignment @AJ6 -to {led[3]}
set_location_assignment @AK30 -to {status_fb[0]}
set_location_assignment @AL30 -to {status_fb[1]}
pgmfile_design dut_test_page1
execute_flow -compile
project_close

