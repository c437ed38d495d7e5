# Verifies a flash card's memory through the rig board's flash loader.
ChainDescriptionFile 1;
Mode JTAG;

Device "PLTV_RIG" {
    File "&PLTV_AUTO_CDF_SOF_DIR&&PLTV_AUTO_CDF_SOF_FILE&";
    Operation 0x00000001;
    Child "&PLTV_AUTO_CDF_FLASH_DEVICE&" {
        File "&PLTV_AUTO_CDF_POF&";
        Operation 0x00000002;
    }
}
