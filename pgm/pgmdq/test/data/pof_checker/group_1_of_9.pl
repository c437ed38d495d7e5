system('/tools/cb_emulator/ov1gxa/cb_emulator', '-o', '<dir>/auto_gen_dat1/s101', '-m3', '-img', '<dir>/s101.img');
{ my $f = '<dir>/auto_gen_dat1/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -5) eq '.cram' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat1/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -9) eq '.redfuses' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat1/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -11) eq '.hlc4_debug' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat1/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -10) eq '.hlc4_info' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat1/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -16) eq '.option_bits_out' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat1/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -4) eq '.cff' } readdir($d)); closedir($d); } }
rename('<dir>/auto_gen_dat1/s101.dat', '<dir>/s101.dat');
print "POF CHECKER - DAT CONVERSION DONE";
