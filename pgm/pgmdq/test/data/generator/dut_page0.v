// Board-test design of a DUT on the rig: OMBVD520Y4 (Ombrel V).
// Design type 0 (REMOTE): a remote-update
// design starts the standard design at 006E0000.
module dut (input  wire osc_clk,input  wire [3:0] pb,output wire [3:0] led,output wire [1:0] status_fb
);
    localparam DESIGN_TYPE = 0;
    localparam RU_ADDR = 32'h006E0000;

    reg [25:0] count = 26'd0;
    always @(posedge osc_clk)
        count <= count + 26'd1;

    assign led = pb ^ count[25:22];
    assign status_fb = {DESIGN_TYPE[0], count[25]};
endmodule

