# Reads the small Samcef plate shipped beside this script with its DES/FAC
# result pair (the same model: written by examples/samcef_plate_desfac.cpp),
# lists what the pair holds, takes the results of a selection of the deck,
# derives the von Mises stress and combines the two load cases.
#
#   ruby -I <build>/ruby examples/samcef_desfac.rb

$stdout.sync = true # the library prints through C++ streams
require "Pelomarix"
include Pelomarix

here = File.dirname(File.expand_path(__FILE__))
des = File.join(here, "samcef_plate.des")
fac = File.join(here, "samcef_plate.fac")

puts "Samcef model and DES/FAC results example"

db = SamcefDb.new
db.readSamcefDat(File.join(here, "samcef_plate.dat"))
puts "   #{db.NbrNodes} nodes, #{db.NbrElements} elements"
alu = db.getElementsAssociatedToMaterials("Alu")
puts "   material Alu: elements #{alu.getEntitiesByType("Element").join(", ")}"

# The selections of the deck become groups of the database.
Ulmek.readGroupsFromSamcefDat(File.join(here, "samcef_plate.dat"), db)
clamped = db.getGroupCopy("clamped")
clamped += db.getNodesAssociatedToElements(clamped)
puts "   group #{clamped.Name}: #{clamped.NbrElements} elements, #{clamped.NbrNodes} nodes"

# The pair is attached: its results are read on demand, by load case.
db.attachDesFac(des, fac)
puts "   load cases: #{db.getAttachmentLcNames(fac).join(", ")}"
puts "   results: #{db.getAttachmentResNames(fac).join(", ")}"

disp_name = "Displacements, Translational"
db.getAttachmentLcNames(fac).each do |lc|
  # Nodal results are taken at the group's nodes, element results at the
  # centres of its elements.
  disp = db.getAttachmentResults(fac, lc, "Statics", [disp_name], "Nodes", clamped)[[lc, "Statics", disp_name]]
  stress = db.getAttachmentResults(fac, lc, "Statics", ["Stress Tensor"], "ElemCenters",
                                   clamped)[[lc, "Statics", "Stress Tensor"]]
  largest = disp.deriveVectorToOneScal("abs").extractResultMax.getData.first
  mises = stress.deriveTensorToOneScal("VonMises").extractResultMax.getData.first
  puts format("   %s on %s: %d displacements, largest %.4e at node %d; " \
              "largest von Mises stress %.2f in element %d",
              lc, clamped.Name, disp.Size, largest[5], largest[1], mises[5], mises[0])
end

# A combination of the load cases, made while reading: 1.5 times the first
# plus the second.
combined = db.getAttachmentResultsCombili("1.5 LC1 + LC2",
                                          [[1.5, fac, "Load Case 1"], [1.0, fac, "Load Case 2"]],
                                          "Statics", ["Stress Tensor"])
stress = combined[["1.5 LC1 + LC2", "Statics", "Stress Tensor"]]
puts "   combined stresses (XX YY XY, MPa):"
stress.each(nil) do |key, values|
  puts format("      element %d  %8.2f %8.2f %8.2f", key[0], values[1], values[2], values[4])
end

db.detachDesFac(fac)
