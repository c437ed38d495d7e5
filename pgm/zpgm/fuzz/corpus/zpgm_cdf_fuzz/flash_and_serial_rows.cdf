ChainDescriptionFile 1;
Mode JTAG;
Device "ZT4A016" {
    File "loader.sof";
    Operation 0;
    Child "CFI_2Mb" {
        File "flash.pof";
        Operation 2;
    }
    Child "ZS16" {
        File "loader.sof";
        Operation 1;
    }
}
