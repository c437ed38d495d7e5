// Serial flash loader of &SFL_AUTO_DEVICE_NAME& (&SFL_AUTO_FAMILY_NAME&).
module &SFL_AUTO_PROJECT_NAME& (
    input wire noe_in
);
    sfl_enhanced #(.NCSO_WIDTH(&SFL_AUTO_NCSO_WIDTH&), .ENABLE_QUAD_SPI_SUPPORT(&SFL_AUTO_QUAD&)) loader (
        .noe_in(noe_in)
    );
endmodule
