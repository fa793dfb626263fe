# Writes the Gmsh view file of the whole job (bench/nastran_job.rb) through
# the Ruby extension as scripts do, in a fresh interpreter: the deck and the
# OP2 file are read, the job's views made (the von Mises stress of both
# fibres and the Tsai-Wu failure index of the plies at the element centres,
# and the mesh of the shells), and then the writing call alone is timed, with
# the growth of the process's resident memory at its peak. Beside it, in the
# same process: the raw write of the same bytes from memory to a fresh file.
# The files are those of nastran_plate_bdf and nastran_plate_op2:
#
#   ruby -I build/rel/ruby bench/gmsh_write.rb plate.bdf plate.op2 out.pos

bdf, op2, output = ARGV.fetch(0), ARGV.fetch(1), ARGV.fetch(2)

# The library writes its banner and progress lines on the process's standard
# output; the figures go to the standard output as it was.
report = $stdout.dup
$stdout.reopen(File::NULL)
require "Pelomarix"
require_relative "benchSupport"
include Pelomarix

def now = Process.clock_gettime(Process::CLOCK_MONOTONIC)

db = NastranDb.new
db.readBdf(bdf)
db.readOp2(op2, "Results")
lc = db.getResultLoadCaseNames.first
sc = db.getResultSubCaseNames.first
shells = Group.new
shells.Name = "shells"
db.each_elemId { |id| shells.addEntitiesByType("Element", id) if db.getElementDim(id) == 2 }
shells += db.getNodesAssociatedToElements(shells)
mises = db.getResultCopy(lc, sc, "Stress Tensor", "ElemCenters", shells, ["Z1", "Z2"])
          .deriveTensorToOneScal("VonMises")
plies = db.getResultCopy(lc, sc, "Stress Tensor", "ElemCenters", shells, [1, 2, 3, 4])
criteria = db.calcFiniteElementCriteria(db.getClaDb, plies, 1.0, [["TsaiWu_FI", "TsaiWu", "FI"]])
plies = nil
views = %w[Z1 Z2].map { |f| [mises.extractResultOnLayers(f), "VonMises_#{f}", "ElemCenters"] }
views << [criteria["TsaiWu_FI"], "TsaiWu_FI", "ElemCenters"]
GC.start

# The file replaced is removed first: replacing a file of hundreds of
# megabytes costs its removal, which is not the writing's.
File.delete(output) if File.exist?(output)
before = BenchSupport.status_kib("VmRSS")
# The peak from here on.
File.write("/proc/self/clear_refs", "5")
start = now
times = Process.times
db.writeGmsh(output, 0, views, [[shells, "mesh"]], [], false)
seconds = now - start
cpu = Process.times.utime + Process.times.stime - times.utime - times.stime
peak_mib = (BenchSupport.status_kib("VmHWM") - before) / 1024.0
bytes = File.size(output)
report.printf("writeGmsh through Ruby: %.3f s (processor %.3f s), %.0f MB/s, %.1f MB, " \
              "peak %.0f MiB (%.1f B a shell)\n",
              seconds, cpu, bytes / 1e6 / seconds, bytes / 1e6, peak_mib,
              peak_mib * 1048576 / shells.NbrElements)

# The baseline comes after the writing, so that it does not raise its peak.
data = File.binread(output)
copy = "#{output}.raw"
File.delete(copy) if File.exist?(copy)
start = now
File.binwrite(copy, data)
raw = now - start
File.delete(copy)
report.printf("raw write of the same bytes: %.3f s, %.0f MB/s (writing %.1fx)\n",
              raw, bytes / 1e6 / raw, seconds / raw)
