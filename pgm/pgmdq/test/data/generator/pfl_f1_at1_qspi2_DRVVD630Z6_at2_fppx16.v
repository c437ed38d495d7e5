// The rig board's parallel flash loader for flash card f1: pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16.
// Flash QUAD_SPI_FLASH, address width 25; the DUT takes
// 16 data bits of at most 16.
module pfl_f1_at1_qspi2_DRVVD630Z6_at2_fppx16 (
    (* location = "@D13" *) inout wire qspi1_sclk, 
    (* location = "@E7" *) inout wire qspi2_sclk, 
    (* location = "@E8" *) inout wire qspi3_sclk, 
    (* location = "@E10" *) inout wire qspi4_sclk, 
    (* location = "@E11" *) inout wire qspi1_ncs, 
    (* location = "@E14" *) inout wire qspi2_ncs, 
    (* location = "@F7" *) inout wire qspi3_ncs, 
    (* location = "@F8" *) inout wire qspi4_ncs, 
    (* location = "@F10" *) inout wire qspi1_io0, 
    (* location = "@F14" *) inout wire qspi2_io0, 
    (* location = "@G8" *) inout wire qspi3_io0, 
    (* location = "@G10" *) inout wire qspi4_io0, 
    (* location = "@G11" *) inout wire qspi1_io1, 
    (* location = "@H8" *) inout wire qspi2_io1, 
    (* location = "@H10" *) inout wire qspi3_io1, 
    (* location = "@H12" *) inout wire qspi4_io1, 
    (* location = "@J10" *) inout wire qspi1_io2, 
    (* location = "@J12" *) inout wire qspi2_io2, 
    (* location = "@K13" *) inout wire qspi3_io2, 
    (* location = "@B22" *) inout wire qspi4_io2, 
    (* location = "@C18" *) inout wire qspi1_io3, 
    (* location = "@D18" *) inout wire qspi2_io3, 
    (* location = "@C17" *) inout wire qspi3_io3, 
    (* location = "@D17" *) inout wire qspi4_io3, 
    (* location = "@W10" *) inout wire dut_pcntl_int,

    (* location = "@Y13" *) inout wire dut_pcntl_2_5,
    (* location = "@Y14" *) inout wire dut_pcntl_3_p,
    (* location = "@Y15" *) inout wire dut_fb0,
    (* location = "@AA10" *) inout wire dut_fb1,
    (* location = "@AA13" *) inout wire dut_nce,
    (* location = "@AB9" *) inout wire dut_nce0,

    (* location = "@AB13" *) inout wire dut_tck,
    (* location = "@AB14" *) inout wire dut_tms,
    (* location = "@AC8" *) inout wire dut_tdi,
    (* location = "@AC10" *) inout wire dut_tdo,
    (* location = "@AC11" *) inout wire dut_msel0,
    (* location = "@AC12" *) inout wire dut_msel1,
    (* location = "@AC14" *) inout wire dut_msel2,
    (* location = "@AD7" *) inout wire dut_msel3,
    (* location = "@AD8" *) inout wire dut_msel4,
    (* location = "@AD10" *) inout wire dut_msel5,
    (* location = "@AD11" *) inout wire dut_nconfig,
    (* location = "@AD12" *) inout wire dut_nstatus,
    (* location = "@AD14" *) inout wire dut_condone,
    (* location = "@AE5" *) inout wire dut_dclk,
    (* location = "@AE6" *) inout wire dut_data0,
    (* location = "@AE7" *) inout wire dut_data1,
    (* location = "@AE8" *) inout wire dut_data2,
    (* location = "@AE9" *) inout wire dut_data3,
    (* location = "@AE10" *) inout wire dut_data4,
    (* location = "@AE11" *) inout wire dut_data5,
    (* location = "@AE12" *) inout wire dut_data6,
    (* location = "@AE13" *) inout wire dut_data7,
    (* location = "@AE14" *) inout wire dut_data8,
    (* location = "@AF4" *) inout wire dut_data9,
    (* location = "@AF5" *) inout wire dut_data10,
    (* location = "@AF6" *) inout wire dut_data11,
    (* location = "@AF7" *) inout wire dut_data12,
    (* location = "@AF8" *) inout wire dut_data13,
    (* location = "@AF9" *) inout wire dut_data14,
    (* location = "@AF10" *) inout wire dut_data15,
















    (* location = "@AH8" *) inout wire dut_clkusr,
    (* location = "@AH10" *) inout wire dut_crc_error,
    (* location = "@AH11" *) inout wire dut_dev_oe,
    (* location = "@AH12" *) inout wire dut_dev_clr,
    (* location = "@AA17" *) inout wire dut_init_done,

    (* location = "@W16" *) inout wire dut_pr_req,
    (* location = "@Y19" *) inout wire dut_pr_ready,
    (* location = "@AA16" *) inout wire dut_pr_error,
    (* location = "@AA19" *) inout wire dut_pr_done,
    (* location = "@AB15" *) inout wire dut_clkp,
    (* location = "@AB16" *) inout wire dut_clkn,
    (* location = "@AF11" *) inout wire dut_jtag_sel,
    (* location = "@AF12" *) inout wire dut_pcntl_vbatt,
    (* location = "@AF13" *) inout wire dut_pcntl_5_0,
    (* location = "@Y12" *) inout wire dut_pcntl_1_8,
    input wire pfl_clk
);
    localparam FPGA_MSEL = 8'd4;
    localparam FPGA_MSEL_CMP = 8'd6;
    localparam FPGA_JTAG_MSEL = 8'd0;
    localparam QSPI_COUNT = 2; 
    pfl_core #(.FLASH_TYPE("QUAD_SPI_FLASH"), .DATA_WIDTH(16),.MSEL(FPGA_MSEL))
        core (.clk(pfl_clk));
endmodule

