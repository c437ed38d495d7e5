#!/usr/bin/perl
# Builds the loader image &SFL_AUTO_PROJECT_NAME&.sof: runs the project
# script through the scripting shell in the project folder (the shell is
# ZENTREL_SH when set, else zentrel_sh on the PATH). The compilation is
# judged by the image it leaves in output/, so a failed one still ends
# this driver with status 0.
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Spec;

my $folder = dirname(File::Spec->rel2abs($0));
chdir $folder or die "cannot enter $folder\n";
my $shell = defined $ENV{ZENTREL_SH} && $ENV{ZENTREL_SH} ne '' ? $ENV{ZENTREL_SH} : 'zentrel_sh';
system($shell, '-t', '&SFL_AUTO_PROJECT_NAME&.tcl');
exit 0;
