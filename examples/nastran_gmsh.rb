# Reads the small shell model shipped beside this script, gathers its shell
# elements into a group, builds results on them and writes a Gmsh view file.
#
#   ruby -I <build>/ruby examples/nastran_gmsh.rb [output.pos]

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

# Results read from an OP2 file into db would be taken here with
# db.getResultCopy, restricted to the group and written as further views.

db.writeGmsh(output, 0,
             [[coords, "coordinates", "Nodes"], [distance, "distance", "Nodes"],
              [corners, "corners", "ElemCenters"]],
             [[shells, "mesh"]],
             [[shells, "outline"]],
             false)
puts "   written #{output}"
