ChainDescriptionFile 1;
Mode JTAG;
Device "ZT4A016" {
    File "pages.pof";
    Operation 0;
    Child "CFI_2Mb" {
        File "pages.pof";
        Operation 3;
    }
}
