# Reads an OP2 file of results through the Ruby extension as scripts do
# (NastranDb#readOp2(path, "Results")), in a fresh interpreter: the time of
# the reading call alone, the growth of the process's resident memory at its
# peak, and the entries stored. The file is the one bench_nastran_op2_bench
# writes with PELOMARIX_OP2_BENCH_FILE=path:
#
#   ruby -I build/rel/ruby bench/nastran_op2_read.rb path

path = ARGV.fetch(0)

# The library writes its banner and progress lines on the process's standard
# output; the figures go to the standard output as it was.
report = $stdout.dup
$stdout.reopen(File::NULL)
require "Pelomarix"
require_relative "benchSupport"

db = Pelomarix::NastranDb.new
before = BenchSupport.status_kib("VmRSS")
start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
db.readOp2(path, "Results")
seconds = Process.clock_gettime(Process::CLOCK_MONOTONIC) - start
peak_mib = (BenchSupport.status_kib("VmHWM") - before) / 1024.0

entries = 0
db.each_resultKey { |lc, sc, res| entries += db.getResultSize(lc, sc, res) }
bytes = File.size(path)
report.printf("readOp2 through Ruby: %.3f s, %.0f MB/s, %.0f entries, peak %.0f MiB " \
              "(%.1f B an entry)\n",
              seconds, bytes / 1e6 / seconds, entries, peak_mib, peak_mib * 1048576 / entries)
