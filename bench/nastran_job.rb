# The whole job of examples/nastran_gmsh.rb on a large model, as scripts run
# it, each step timed with the peak resident memory of the process at its end:
# read the deck, read the OP2 file, build the group of the shells one id at a
# time, extract the stresses of a load case at both fibres, derive von Mises,
# the Tsai-Wu failure indices of the plies, and write a Gmsh file. The files
# come from the project's generators (same element count):
#
#   nastran_plate_bdf plate.bdf 1010000 && nastran_plate_op2 plate.op2 1010000
#   ruby -I build/rel/ruby bench/nastran_job.rb plate.bdf plate.op2 [out.pos]

bdf, op2 = ARGV.fetch(0), ARGV.fetch(1)
output = ARGV[2] || File::NULL

# The library writes its banner and progress lines on the process's standard
# output; the figures go to the standard output as it was.
report = $stdout.dup
$stdout.reopen(File::NULL)
require "Pelomarix"
require_relative "benchSupport"
include Pelomarix

$steps = []
$report = report
def step(name)
  start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
  value = yield
  seconds = Process.clock_gettime(Process::CLOCK_MONOTONIC) - start
  $steps << [name, seconds]
  peak_mib = BenchSupport.status_kib("VmHWM") / 1024.0
  $report.printf("%-34s %7.3f s   peak %6.0f MiB\n", name, seconds, peak_mib)
  value
end

db = NastranDb.new
step("read deck") { db.readBdf(bdf) }
step("read OP2") { db.readOp2(op2, "Results") }
lc = db.getResultLoadCaseNames.first
sc = db.getResultSubCaseNames.first

shells = step("shell group, id by id") do
  g = Group.new
  g.Name = "shells"
  db.each_elemId { |id| g.addEntitiesByType("Element", id) if db.getElementDim(id) == 2 }
  g += db.getNodesAssociatedToElements(g)
  g
end
fibres = step("extract fibre stresses") do
  db.getResultCopy(lc, sc, "Stress Tensor", "ElemCenters", shells, ["Z1", "Z2"])
end
mises = step("von Mises") { fibres.deriveTensorToOneScal("VonMises") }
criteria = step("Tsai-Wu of the plies") do
  plies = db.getResultCopy(lc, sc, "Stress Tensor", "ElemCenters", shells, [1, 2, 3, 4])
  db.calcFiniteElementCriteria(db.getClaDb, plies, 1.0, [["TsaiWu_FI", "TsaiWu", "FI"]])
end
step("write Gmsh") do
  views = %w[Z1 Z2].map { |f| [mises.extractResultOnLayers(f), "VonMises_#{f}", "ElemCenters"] }
  views << [criteria["TsaiWu_FI"], "TsaiWu_FI", "ElemCenters"]
  db.writeGmsh(output, 0, views, [[shells, "mesh"]], [], false)
end

total = $steps.sum { |_, s| s }
report.printf("%-34s %7.3f s   (%s)\n", "whole job", total,
              $steps.map { |n, s| format("%s %.0f %%", n, 100 * s / total) }.join(", "))
report.printf("%d elements, %d nodes, %d shells in the group, %d von Mises entries, " \
              "%d Tsai-Wu entries\n", db.NbrElements, db.NbrNodes, shells.NbrElements,
              mises.Size, criteria["TsaiWu_FI"].Size)
