# Project script of a serial flash loader image, run by zentrel_sh.
project_new &SFL_AUTO_PROJECT_NAME& -overwrite
set_global_assignment -name FAMILY "&SFL_AUTO_FAMILY_NAME&"
set_global_assignment -name DEVICE &SFL_AUTO_DEVICE_NAME&
set_global_assignment -name ASSEMBLER_FAMILY &SFL_AUTO_FAKE_FAMILY&
set_global_assignment -name TOP_LEVEL_ENTITY &SFL_AUTO_PROJECT_NAME&
set_global_assignment -name VERILOG_FILE &SFL_AUTO_PROJECT_NAME&.v
set_global_assignment -name IO_STANDARD "&SFL_AUTO_IO_VOLTAGE&"
set_global_assignment -name CONFIGURATION_SCHEME "&SFL_AUTO_CONFIG_SCHEME&"
set_global_assignment -name NCSO_WIDTH &SFL_AUTO_NCSO_WIDTH&
set_global_assignment -name INI_VARS "&SFL_AUTO_INI_VAR&&SFL_AUTO_ENABLE_ADVANCED_DEV_INI&"
execute_flow -compile
project_close
