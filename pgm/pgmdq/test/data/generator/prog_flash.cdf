# Programs a flash card's memory through the rig board's flash loader.
ChainDescriptionFile 1;
Mode JTAG;

Device "PLTV_RIG" {
    File "<cwd>/pfl proj/pfl.sof";
    Operation 0x00000001;
    Child "CFI_512MB" {
        File "<cwd>/pof_HLCVD410X2/pof_HLCVD410X2.pof";
        Operation 0x00000003;
    }
}

