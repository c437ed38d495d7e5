# A chain description file with every field, written by hand.
ChainDescriptionFile 1;
Mode JTAG;
UserDevice "BOARD_CPLD" IR 8 ID 0x00001234/0x0000FFFF ID 0x00005678/0x0000FFFF;

Device "ZC10A" {
    File "designs/top level.sof";   # a blank in the name
    Operation 0x00000003;
    DisplayName "FPGA \"left\"";
    KeyFile "keys\\root.zky" 0x00000001;
    PrFile "part.rbf" 0x00000001;
    Flags halt background volatile_key second_key init_configuration;
    SoftCpu 2 0x00800000 0x00010000;
    Child "ZS128" {
        File "boot.hex";
        Operation 0x00000081;
        DisplayName "Kelso boot flash";
    }
    Child "CFI_1Gb" {
        Operation 0x8;
    }
}
Device "BOARD_CPLD" {
}