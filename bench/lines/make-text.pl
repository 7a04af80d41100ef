#!/usr/bin/perl
# Writes a large, repeatable text file for the line-tool benchmark:
#   make-text.pl [--dense] [--crlf] FILE MEGABYTES [MAXLINES [WIDTH]]
# Realistic line lengths (mostly 0 to 120 characters, a few blank), about 2% of lines
# longer than 254 characters, about 10% ended by CR LF, and some lines with the
# characters %, <, > and | as batch files and menus have them. With MAXLINES the file
# stops after that many lines (the 16-bit tools can only reach the first 32,767); with
# WIDTH every line is cut or filled to exactly that many characters. With --dense about
# one character in ten is one of %, <, > and |, as in a list of commands with redirections
# and pipes: the worst case for a filter that marks them. With --crlf every line ends with
# CR LF, as a file written on DOS does.
use strict;
use warnings;

my ($dense, $crlf) = ('', '');
while (@ARGV && $ARGV[0] =~ /^--/) {
  my $flag = shift @ARGV;
  if ($flag eq '--dense') { $dense = 1; }
  elsif ($flag eq '--crlf') { $crlf = 1; }
  else { die "make-text.pl: unknown flag $flag\n"; }
}
my ($file, $mb, $maxlines, $width) = @ARGV;
die "usage: make-text.pl [--dense] [--crlf] FILE MEGABYTES [MAXLINES [WIDTH]]\n" unless defined $mb;
srand(1994);

my @words = qw(echo set if exist goto call copy del rem errorlevel menu pelmora file
  line text path config autoexec batch dir the a to of and for with from is on by
  %PATH% %1 %TEMP% > >> < | nul con prn c:\\dos\\ d:\\work\\ 1.00 2025 users data);
my @pool;
for (1 .. 20000) {
  my $r = rand();
  my $len = $r < 0.02 ? 255 + int(rand(700)) : $r < 0.03 ? 0 : int(rand(rand() < 0.5 ? 60 : 120));
  my $line = '';
  while (length($line) < $len) {
    my $w = $words[int(rand(@words))];
    # most lines are plain prose: keep the special characters to one line in ten
    $w = $words[0] if rand() < 0.9 && $w =~ /[%<>|]/;
    $line .= ($line eq '' ? '' : ' ') . $w;
  }
  $line = substr($line, 0, $len);
  if ($dense) {
    my @special = ('%', '<', '>', '|');
    $line = join '', map { rand() < 0.1 ? $special[int(rand(4))] : $_ } split //, $line;
  }
  push @pool, $line;
}

open(my $out, '>', $file) or die "make-text.pl: cannot write $file: $!\n";
binmode $out;
my $target = $mb * 1024 * 1024;
my ($size, $lines, $chunk) = (0, 0, '');
while ($size < $target && (!defined $maxlines || $lines < $maxlines)) {
  my $text = $pool[int(rand(@pool))];
  if (defined $width) {
    $text .= ' ' . $pool[int(rand(@pool))] while length($text) < $width;
    $text = substr($text, 0, $width);
  }
  my $l = $text . ($crlf || rand() < 0.1 ? "\r\n" : "\n");
  $chunk .= $l;
  $size += length($l);
  ++$lines;
  if (length($chunk) > 1 << 20) { print $out $chunk; $chunk = ''; }
}
print $out $chunk;
close($out) or die "make-text.pl: cannot write $file: $!\n";
