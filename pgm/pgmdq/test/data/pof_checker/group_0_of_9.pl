system('/tools/cb_emulator/ov1gxa/cb_emulator', '-o', '<dir>/auto_gen_dat0/s100', '-m3', '-img', '<dir>/s100.img');
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -5) eq '.cram' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -9) eq '.redfuses' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -11) eq '.hlc4_debug' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -10) eq '.hlc4_info' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -16) eq '.option_bits_out' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -4) eq '.cff' } readdir($d)); closedir($d); } }
rename('<dir>/auto_gen_dat0/s100.dat', '<dir>/s100.dat');
system('/tools/cb_emulator/ov1gxa/cb_emulator', '-o', '<dir>/auto_gen_dat0/s108', '-m3', '-img', '<dir>/s108.img');
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -5) eq '.cram' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -9) eq '.redfuses' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -11) eq '.hlc4_debug' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -10) eq '.hlc4_info' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -16) eq '.option_bits_out' } readdir($d)); closedir($d); } }
{ my $f = '<dir>/auto_gen_dat0/'; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { substr($_, -4) eq '.cff' } readdir($d)); closedir($d); } }
rename('<dir>/auto_gen_dat0/s108.dat', '<dir>/s108.dat');
print "POF CHECKER - DAT CONVERSION DONE";
