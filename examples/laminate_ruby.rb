# A laminate built entirely in Ruby, with its units said explicitly:
#   - an orthotropic carbon/epoxy material with its allowables,
#   - a symmetric cross-ply laminate [0/90]s of it,
#   - its ABD matrix, checked against the hand formula of classical laminate
#     theory for A11,
#   - its response to a membrane load, the ply stresses and the failure
#     indices of a few criteria.
# Every object is given the units N, mm and t (so stresses are in MPa): left
# alone, materials, laminates and loads are in SI units (N, m, kg), and a
# modulus typed in MPa would give an ABD matrix 10^6 too large.
#
# Run from the project root after building the extension:
#   ruby -I build/release/ruby examples/laminate_ruby.rb

$stdout.sync = true # the library prints through C++ streams
require "Pelomarix"
include Pelomarix

UNITS = { "F" => "N", "L" => "mm", "M" => "t" }.freeze

def heading(text)
  puts
  puts text
  puts "-" * text.size
end

def row(label, values, fmt = "%12.4e")
  puts format("   %-10s", label) + values.map { |v| format(fmt, v) }.join(" ")
end

# --- the material -------------------------------------------------------------

E1 = 130_000.0 # MPa
E2 = 9_000.0
NU12 = 0.3
G12 = 5_000.0

mat = ClaMat.new
mat.Id = "T300"
mat.Type = "orthotropic"
mat.setUnits(UNITS)
mat.fillModuli({ "E1" => E1, "E2" => E2, "E3" => E2, "nu12" => NU12, "nu23" => 0.4, "nu31" => 0.02,
                 "G12" => G12, "G23" => 3_000.0, "G31" => G12 })
mat.insertAllowables({ "s1t" => 1500.0, "s1c" => 1200.0, "s2t" => 50.0, "s2c" => 250.0,
                       "s12" => 70.0, "ilss" => 80.0 })

db = ClaDb.new
db.setDbUnits(UNITS)
db.insertMaterial(mat)

heading "Material #{mat.Id} (#{mat.TypeName})"
puts "   units: " + mat.getUnits.slice("F", "L", "M").map { |k, v| "#{k}=#{v}" }.join(" ")
mat.getDataModuli.slice("E1", "E2", "nu12", "G12").each { |name, value| row(name, [value]) }

# --- the laminate -------------------------------------------------------------

PLY = 0.125 # mm
lam = ClaLam.new
lam.Id = "cross-ply"
lam.setUnits(UNITS)
[0.0, 90.0, 90.0, 0.0].each_with_index { |angle, i| lam.addPly(i + 1, "T300", PLY, angle, 80.0) }
lam.calcLaminateProperties(db)

heading "ABD matrix (N/mm, N, N.mm) of the laminate #{lam.Id}, #{lam.get_thickness} mm thick"
abbd = lam.get_ABBD
abbd.each_with_index { |r, i| row(%w[Nxx Nyy Nxy Mxx Myy Mxy][i], r) }

# A11 by hand: the sum over the plies of Q11 times the ply thickness, where
# Q11 is E1/(1 - nu12 nu21) in a 0 degree ply and E2/(1 - nu12 nu21) in a
# 90 degree ply (nu21 = nu12 E2/E1).
one_minus = 1.0 - NU12 * NU12 * E2 / E1
a11 = 2.0 * PLY * (E1 + E2) / one_minus
relative = (abbd[0][0] - a11).abs / a11
puts format("   A11 by hand %.6e, computed %.6e: relative difference %.1e", a11, abbd[0][0], relative)
raise "A11 differs from the hand formula" unless relative < 1e-6

heading "Engineering constants (MPa)"
lam.get_engineering.slice("E_xx", "E_yy", "G_xy", "nu_xy").each { |name, value| row(name, [value]) }

# --- response to a membrane load ---------------------------------------------------

load = ClaLoad.new
load.Id = "tension"
load.setUnits(UNITS)
load.setMembrane([100.0, 0.0, 0.0], "FM", "FM", "FM") # Nxx = 100 N/mm, forces given

heading "Response to Nxx = 100 N/mm"
lam.calcResponse(db, 0.0, load, true, false, true)
row("N", lam.getNormalForces)
row("eps0", lam.getNormalStrains)
# Under a membrane load alone, eps_xx is the first term of the inverse of A.
puts format("   eps_xx times E_xx times thickness: %.4f N/mm",
            lam.getNormalStrains[0] * lam.get_engineering["E_xx"] * lam.get_thickness)

puts "   ply stresses in ply axes (s11 s22 s33 s23 s13 s12), MPa:"
(lam.getPliesStresses || []).each { |index, position, *sigma| row("#{index} #{position}", sigma, "%10.2f") }

criteria = %w[MaxStress TsaiHill TsaiWu]
puts "   failure indices:"
names, rows = lam.getFailureIndices(db, criteria)
puts "      ply pos  " + names.map { |c| format("%10s", c) }.join
(rows || []).each do |index, position, *fi|
  puts format("      %3d %-4s", index, position) + fi.map { |v| format("%10.4f", v) }.join
end
puts "   critical plies:"
(lam.getMaxFailureIndices(db, criteria) || []).each do |crit, index, position, fi|
  puts format("      %-10s FI %8.4f at ply %d %s", crit, fi, index, position)
end
