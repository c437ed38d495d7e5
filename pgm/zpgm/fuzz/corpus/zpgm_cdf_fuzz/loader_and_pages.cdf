ChainDescriptionFile 1;
Mode JTAG;
Device "ZT4A016" {
    File "loader.sof";
    Operation 1;
    Child "CFI_2Mb" {
        File "pages.pof";
        Operation 3;
    }
}
