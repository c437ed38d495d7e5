// Board-test design of a DUT on the rig: &PLTV_AUTO_DUT_NAME& (&PLTV_AUTO_DUT_FAMILY&).
// Design type &PLTV_AUTO_DUT_DESIGN_TYPE& (&PLTV_AUTO_DUT_REMOTE_UPDATE&): a remote-update
// design starts the standard design at &PLTV_AUTO_DUT_RU_ADDR&.
module dut&PLTV_AUTO_DUT_DESIGN_TYPE_NAME& (^^
    input  wire osc_clk,
    input  wire [3:0] pb,
    output wire [3:0] led,
    output wire [1:0] status_fb^^
);
    localparam DESIGN_TYPE = &PLTV_AUTO_DUT_DESIGN_TYPE&;
    localparam RU_ADDR = 32'h&PLTV_AUTO_DUT_RU_ADDR&;

    reg [25:0] count = 26'd0;
    always @(posedge osc_clk)
        count <= count + 26'd1;

    assign led = pb ^ count[25:22];
    assign status_fb = {DESIGN_TYPE[0], count[25]};
endmodule
