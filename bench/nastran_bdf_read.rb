# The reading of a bulk data deck as scripts do it (NastranDb#readBdf), timed
# alone in a fresh process, with the peak resident memory of the process.
#
#   ruby -I build/rel/ruby bench/nastran_bdf_read.rb deck.bdf [cards]
#
# The deck comes from examples/nastran_plate_bdf (which prints its number of
# cards, to give as second argument for the rate).

require "Pelomarix"
require_relative "benchSupport"

deck = ARGV[0] or abort("usage: nastran_bdf_read.rb deck.bdf [cards]")
cards = ARGV[1] && ARGV[1].to_i

def peak_kib
  BenchSupport.status_kib("VmHWM")
end

db = Pelomarix::NastranDb.new
before = peak_kib
t0 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
cpu0 = Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)
$stdout.reopen(File::NULL, "w") # the reader's summary lines
db.readBdf(deck)
$stdout.reopen(STDERR)
cpu = Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID) - cpu0
wall = Process.clock_gettime(Process::CLOCK_MONOTONIC) - t0
line = format("%s: %.3f s wall, %.3f s cpu, peak %d MiB (+%d MiB)",
              File.basename(deck), wall, cpu, peak_kib / 1024, (peak_kib - before) / 1024)
line += format(", %.2fM cards/s", cards / wall / 1e6) if cards
puts line
