# Reads an OP2 file of results through the Ruby extension as scripts do
# (NastranDb#readOp2(path, "Results")), in a fresh interpreter: the time of
# the reading call alone, the growth of the process's resident memory at its
# peak, and the entries stored. Beside it, in the same process: the raw read
# of the same bytes, and the time to write as many bytes of fresh memory as
# the reading held at its peak (what the system charges for the pages alone).
# The file is the one bench_nastran_op2_bench writes with
# PELOMARIX_OP2_BENCH_FILE=path, or one of nastran_plate_op2:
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

# The baselines come after the reading, so that they do not raise its peak.
chunk = 1 << 20
buffer = String.new(capacity: chunk)
start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
File.open(path, "rb") { |f| nil while f.read(chunk, buffer) }
raw = Process.clock_gettime(Process::CLOCK_MONOTONIC) - start
report.printf("raw read of the same bytes: %.3f s, %.0f MB/s (reading %.1fx)\n",
              raw, bytes / 1e6 / raw, seconds / raw)

held = (peak_mib * 1048576).to_i
start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
fresh = "\x01".b * held
written = Process.clock_gettime(Process::CLOCK_MONOTONIC) - start
fresh = nil
report.printf("fresh memory, %.0f MiB written once: %.3f s (reading %.1fx)\n",
              peak_mib, written, seconds / written)
