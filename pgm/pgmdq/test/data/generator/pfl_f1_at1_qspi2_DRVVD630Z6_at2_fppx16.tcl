# Project script of the rig board's flash-loader design, run by zentrel_sh.
project_new pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16 -overwrite
set_global_assignment -name DEVICE PLTV_RIG
set_global_assignment -name TOP_LEVEL_ENTITY pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16
set_global_assignment -name VERILOG_FILE pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16.v
set_global_assignment -name PFL_FLASH_TYPE QUAD_SPI_FLASH
set_global_assignment -name PFL_FPGA_DATA_WIDTH 16
set_global_assignment -name PFL_FPGA_MSEL 4
set_global_assignment -name PROJECT_OUTPUT_DIRECTORY .
pgmfile_design loader -hub 0x9
execute_flow -compile
project_close

