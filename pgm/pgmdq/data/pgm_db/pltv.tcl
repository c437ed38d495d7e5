# Project script of the rig board's flash-loader design, run by zentrel_sh.
project_new &PLTV_AUTO_PFL_PROJ_NAME& -overwrite
set_global_assignment -name DEVICE PLTV_RIG
set_global_assignment -name TOP_LEVEL_ENTITY &PLTV_AUTO_PFL_PROJ_NAME&
set_global_assignment -name VERILOG_FILE &PLTV_AUTO_PFL_PROJ_NAME&.v
set_global_assignment -name PFL_FLASH_TYPE &PLTV_AUTO_FLASH_TYPE&
set_global_assignment -name PFL_FPGA_DATA_WIDTH &PLTV_AUTO_FPGA_DATA_WIDTH&
set_global_assignment -name PFL_FPGA_MSEL ^^
    &PLTV_AUTO_FPGA_MSEL& ^^
set_global_assignment -name PROJECT_OUTPUT_DIRECTORY .
pgmfile_design loader -hub 0x9
execute_flow -compile
project_close
