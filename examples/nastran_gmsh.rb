# Reads the small shell model shipped beside this script, gathers its shell
# elements into a group, builds results on them, reads the stresses of a load
# case from its OP2 file, derives the von Mises stress and the failure indices
# of the laminate's plies, and writes a Gmsh view file.
#
#   ruby -I <build>/ruby examples/nastran_gmsh.rb [output.pos]

$stdout.sync = true # the library prints through C++ streams
require "Pelomarix"
include Pelomarix

here = File.dirname(File.expand_path(__FILE__))
output = ARGV[0] || "shell_plate.pos"

puts "Nastran model to Gmsh example"

db = NastranDb.new
db.Name = "shell plate"
db.readBdf(File.join(here, "shell_plate.bdf"))
puts "   #{db.NbrNodes} nodes, #{db.NbrElements} elements"

# The shell elements: every element of the model that is two-dimensional,
# with the nodes they hold.
shells = Group.new
shells.Name = "shells"
db.each_elemId do |id|
  shells.addEntitiesByType("Element", id) if db.getElementDim(id) == 2
end
shells += db.getNodesAssociatedToElements(shells)
db.addGroupCopy(shells)
puts "   group #{shells.Name}: #{shells.NbrElements} elements, #{shells.NbrNodes} nodes"

# Results built from the model: the position of every node of the group in
# the basic coordinate system (a vector per node), and the distance of each
# node from the plate's centre (a scalar per node, derived from the vectors).
coords = Result.new
coords.Name = "Coordinates"
coords.TensorOrder = 1
coords.Format = 1
shells.each_node do |id|
  coords.insert(["NONE", id], [0] + db.getNodeCoords(id, 0))
end
puts "   #{coords.Name}: #{coords.Size} vectors at nodes"
distance = (coords - [125.0, 60.0, 0.0]).deriveVectorToOneScal("abs")
distance.Name = "Distance from centre"

# A value per element: its number of corner nodes, at the element centres.
corners = Result.new
corners.Name = "Corner nodes"
corners.TensorOrder = 0
corners.Format = 1
shells.each_element do |id|
  corners.insert([id], [0, db.getElementNbrCornerNodes(id).to_f])
end
far = distance.extractResultMax.getData.first
puts format("   farthest node %d at %.2f", far[1], far[5])

# Results of the load case read from the OP2 file shipped beside the deck
# (written by examples/shell_plate_op2.cpp): displacements, the stresses of
# the shells at both fibres and the stresses of each ply of the laminate.
db.readOp2(File.join(here, "shell_plate.op2"), "Results")
lc, sc = "TENSION", "Statics"
puts "   results of #{lc}: #{db.getResultTypeNames.join(", ")}"

# The von Mises stress of the group's shells, at the element centres of each
# fibre, and its largest value.
fibres = db.getResultCopy(lc, sc, "Stress Tensor", "ElemCenters", shells, ["Z1", "Z2"])
mises = fibres.deriveTensorToOneScal("VonMises")
mises.Name = "VonMises"
top = mises.extractResultMax.getData.first
puts format("   largest von Mises stress %.1f in element %d at %s", top[5], top[0], top[2])

# The failure indices of the plies (Tsai-Wu and maximum stress): the laminate and its ply material come
# from the deck, the ply stresses from the OP2 file.
plies = db.getResultCopy(lc, sc, "Stress Tensor", "ElemCenters", shells, [1, 2, 3, 4])
criteria = db.calcFiniteElementCriteria(db.getClaDb, plies, 1.0,
                                        [["TsaiWu_FI", "TsaiWu", "FI"], ["MaxStress_FI", "MaxStress", "FI"]])
tsai_wu = criteria["TsaiWu_FI"]
worst = tsai_wu.extractResultMax.getData.first
puts format("   largest Tsai-Wu failure index %.3f in element %d, ply %s", worst[5], worst[0], worst[2])
# Each index is that of the element's critical ply.
index_views = criteria.map { |name, index| [index, name, "ElemCenters"] }
mises_views = %w[Z1 Z2].map { |f| [mises.extractResultOnLayers(f), "VonMises_#{f}", "ElemCenters"] }
displacements = db.getResultCopy(lc, sc, "Displacements, Translational", "Nodes", shells)

db.writeGmsh(output, 0,
             [[coords, "coordinates", "Nodes"], [distance, "distance", "Nodes"],
              [corners, "corners", "ElemCenters"], [displacements, "displacements", "Nodes"]] +
               mises_views + index_views,
             [[shells, "mesh"]],
             [[shells, "outline"]],
             false)
puts "   written #{output}"
