system('S:/data/regression/converters/ombrelv_img_converter.exe', 'S:/data/mine/s104.sof', 'S:/data/mine/s104.img', '-cbimage', 'OV1GXA');
system('S:/data/regression/converters/ombrelv_img_converter.exe', 'S:/data/mine/s110.sof', 'S:/data/mine/s110.img', '-cbimage', 'OV1GXA');
print "POF CHECKER - IMG CONVERSION DONE\n";
