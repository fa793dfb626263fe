# Attaches the XDB result file shipped beside the small shell model (written
# by examples/shell_plate_xdb.cpp), lists what it holds, and extracts the
# results of a group of elements only: the displacements of its nodes and the
# stresses of its elements, from which it derives the von Mises stress at
# each fibre. An attached file is read on demand: only the blocks that hold
# the requested entries are read.
#
#   ruby -I <build>/ruby examples/nastran_xdb.rb

$stdout.sync = true # the library prints through C++ streams
require "Pelomarix"
include Pelomarix

here = File.dirname(File.expand_path(__FILE__))
xdb = File.join(here, "shell_plate.xdb")

puts "Nastran XDB attachment example"

db = NastranDb.new
db.readBdf(File.join(here, "shell_plate.bdf"))
puts "   #{db.NbrNodes} nodes, #{db.NbrElements} elements"

db.attachXdb(xdb)
lc_names, sc_names = db.getAttachmentLcScNames(xdb)
puts "   load cases: #{lc_names.join(", ")}; sub-cases: #{sc_names.join(", ")}"
puts "   results: #{db.getAttachmentResNames(xdb).join(", ")}"

# The clamped end of the plate: the elements of its first column, with their
# nodes.
clamped = Group.new
clamped.Name = "clamped end"
clamped.addEntitiesByType("Element", [1, 7, 13])
clamped += db.getNodesAssociatedToElements(clamped)
puts "   group #{clamped.Name}: #{clamped.NbrElements} elements, #{clamped.NbrNodes} nodes"

lc, sc = lc_names.first, "Statics"
disp_name = "Displacements, Translational"
disp = db.getAttachmentResults(xdb, lc, sc, [disp_name], "Nodes", clamped)[[lc, sc, disp_name]]
largest = disp.deriveVectorToOneScal("abs").extractResultMax.getData.first
puts format("   %d displacements; largest %.4e at node %d", disp.Size, largest[5], largest[1])

stress = db.getAttachmentResults(xdb, lc, sc, ["Stress Tensor"], "ElemCenters", clamped)[[lc, sc, "Stress Tensor"]]
mises = stress.deriveTensorToOneScal("VonMises")
puts "   von Mises stress at the element centres:"
%w[Z1 Z2].each do |fibre|
  mises.extractResultOnLayers(fibre).getData.each do |elem, _node, layer, _sub, _cid, value|
    puts format("      element %2d %s %8.2f", elem, layer, value)
  end
end

db.detachXdb(xdb)
