# Classical laminate analysis of a quasi-isotropic carbon/epoxy laminate with
# the Pelomarix extension:
#   - reads the laminate database laminate.ntrl (neutral text format: one
#     material, one laminate, three loads, in N, mm and t);
#   - prints the laminate's ABD matrix and engineering constants;
#   - computes its response to each load and the ply failure indices and
#     reserve factors of a few criteria;
#   - runs the same analysis element by element over small finite-element
#     results: shell forces, and ply stresses.
#
# Run from the project root after building the extension:
#   ruby -I build/release/ruby examples/laminate.rb

$stdout.sync = true # the library prints through C++ streams
require "Pelomarix"
include Pelomarix

CRITERIA = %w[MaxStress TsaiHill TsaiWu Hashin].freeze
FOS = 1.5

def heading(text)
  puts
  puts text
  puts "-" * text.size
end

def row(label, values, fmt = "%12.4e")
  puts format("   %-10s", label) + values.map { |v| format(fmt, v) }.join(" ")
end

def id_text(id)
  Ulmek.convertIdfierToString(id)
end

# --- the database ----------------------------------------------------------

db = ClaDb.new
db.readNeutral(File.join(__dir__, "laminate.ntrl"))

heading "Laminate database #{id_text(db.Id)}"
puts "   units: " + db.getDbUnits.map { |k, v| "#{k}=#{v.dup.force_encoding('ISO-8859-1').encode('UTF-8')}" }.join(" ")
db.each_material do |id, mat|
  moduli = mat.getDataModuli
  puts "   material #{id_text(id)} (#{mat.TypeName}): E1=#{moduli['E1']} E2=#{moduli['E2']} " \
       "G12=#{moduli['G12']} nu12=#{moduli['nu12'].round(3)}"
end
db.each_laminateId { |id| puts "   laminate #{id_text(id)}" }
db.each_loadId { |id| puts "   load #{id_text(id)}" }

lam = db.getLaminateCopy("QI")

heading "Stacking sequence of laminate QI"
lam.each_ply do |index, ply|
  ply_id, mat_id, thickness, angle, = ply
  puts format("   ply %d  id %-4s material %-10s t=%.3f  angle %6.1f", index, id_text(ply_id),
              id_text(mat_id), thickness, angle)
end

# --- stiffness ----------------------------------------------------------------

lam.calcLaminateProperties(db)
heading "ABD matrix (N/mm, N, N.mm) of a laminate #{lam.get_thickness} mm thick"
lam.get_ABBD.each_with_index { |r, i| row(%w[Nxx Nyy Nxy Mxx Myy Mxy][i], r) }

heading "Engineering constants (MPa)"
lam.get_engineering.each { |name, value| row(name, [value]) }

heading "Engineering constants at 45 degrees (MPa)"
lam.get_engineering(45.0).slice("E_xx", "E_yy", "G_xy", "nu_xy").each { |n, v| row(n, [v]) }

# --- response to each load ---------------------------------------------------------

db.each_load do |id, load|
  heading "Response to load #{id_text(id)}"
  lam.calcResponse(db, 0.0, load, true, false, true)
  row("N", lam.getNormalForces)
  row("M", lam.getMoments)
  row("eps0", lam.getNormalStrains)
  row("kappa", lam.getCurvatures)
  if lam.isThermalLoadingDefined
    puts format("   temperature variation %.1f", lam.getDeltaT)
  end

  puts "   ply stresses in ply axes (s11 s22 s33 s23 s13 s12):"
  (lam.getPliesStresses || []).each do |index, position, *sigma|
    row("#{index} #{position}", sigma, "%10.2f")
  end

  puts "   failure indices:"
  names, rows = lam.getFailureIndices(db, CRITERIA)
  puts "      ply pos  " + names.map { |c| format("%10s", c) }.join
  (rows || []).each do |index, position, *fi|
    puts format("      %3d %-4s", index, position) + fi.map { |v| format("%10.4f", v) }.join
  end
  puts "   critical plies (largest failure index, smallest reserve factor with FoS #{FOS}):"
  max_fi = lam.getMaxFailureIndices(db, CRITERIA) || []
  min_rf = lam.getMinReserveFactors(db, CRITERIA, FOS) || []
  max_fi.zip(min_rf).each do |(crit, index, position, fi), (_, rf_index, rf_position, rf)|
    puts format("      %-10s FI %8.4f at ply %d %-4s  RF %9.3f at ply %d %s", crit, fi, index, position,
                rf, rf_index, rf_position)
  end
end

# --- finite-element criteria --------------------------------------------------------
# Ply stress tensors of two elements, keyed by element, node, ply id and
# position in the ply (101 bottom, 103 top), in the laminate's units (MPa):
# element 1 carries the stresses of a 200 N/mm tension, element 2 twice as
# much.

heading "Criteria over a finite-element result of ply stresses"
lam.calcResponse(db, 0.0, db.getLoadCopy("tension"), true, false, true)
stresses = Result.new
stresses.Name = "Stress Tensor"
stresses.TensorOrder = 2
[[1, 1.0], [2, 2.0]].each do |element, factor|
  (lam.getPliesStresses || []).each do |index, position, s11, s22, s33, s23, s13, s12|
    ply_id = lam.getPlyData(index)[0]
    sub_layer = { "Inf" => 101, "Mid" => 102, "Sup" => 103 }[position]
    # Tensor components in the order XX YY ZZ XY YZ ZX.
    tensor = [s11, s22, s33, s12, s23, s13].map { |v| v * factor }
    stresses.insert([element, "NONE", ply_id, sub_layer], ["plyCS"] + tensor)
  end
end
puts "   input: #{stresses.Size} ply stress tensors"

requests = [["TsaiWu FI", "TsaiWu", "FI"], ["TsaiWu RF", "TsaiWu", "RF"],
            ["MaxStress FI", "MaxStress", "FI"], ["Ply TsaiWu FI", "TsaiWu", "FI", false, true]]
outputs = lam.calcFiniteElementCriteria(db, stresses, FOS, requests)
outputs.keys.sort.each do |name|
  puts "   #{name}:"
  outputs[name].each do |key, values|
    elem, _node, layer, sub_layer = key
    puts format("      element %d ply %4s %-6s %10.4f", elem, layer, sub_layer, values[1])
  end
end

# --- finite-element response ----------------------------------------------------------
# Shell forces of three elements (tensor components XX YY ZZ XY YZ ZX, N/mm)
# taken by a load whose membrane components come from them.

heading "Response to finite-element shell forces"
forces = Result.new
forces.Name = "Shell Forces"
forces.TensorOrder = 2
[[1, 100.0, 0.0, 0.0], [2, 200.0, 50.0, 20.0], [3, -150.0, -150.0, 0.0]].each do |element, nxx, nyy, nxy|
  forces.insert([element, "NONE"], ["elemCS", nxx, nyy, 0.0, nxy, 0.0, 0.0])
end
fem_load = ClaLoad.new
fem_load.Id = "fem"
fem_load.setUnits({ "L" => "mm", "M" => "t" }) # the units of the shell forces
fem_load.setMembrane([0.0, 0.0, 0.0], "femFM", "femFM", "femFM")
fem_load.setShellForces(forces)
outputs = lam.calcFiniteElementResponse(db, 0.0, fem_load, [true, false, true], ["Average Strain Tensor"],
                                        [], FOS, [["TsaiWu RF", "TsaiWu", "RF"], ["Hashin FI", "Hashin", "FI"]])
outputs.keys.sort.each do |name|
  puts "   #{name}:"
  outputs[name].each do |key, values|
    elem, _node, layer, sub_layer = key
    puts format("      element %d %-5s %-6s", elem, layer, sub_layer) +
         values[1..].map { |v| format("%12.4e", v) }.join
  end
end
