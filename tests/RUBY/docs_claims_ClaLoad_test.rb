require "docs_claims"

# docs/ruby/ClaLoad.md, statement by statement.
class DocsClaimsClaLoadTest < Minitest::Test
  include DocsClaims
  extend ClaFixtures

  def self.membrane(values, *types)
    ld = ClaLoad.new
    ld.setMembrane(values, *types)
    ld
  end

  # The load of the page's getNeutralLines example.
  def self.tension
    ld = membrane([200.0, 0.0, 0.0])
    ld.Id = "tension"
    ld.setT("noFem", 20.0, 80.0)
    ld
  end

  def self.result_of(order, *rows)
    r = Result.new
    r.TensorOrder = order
    r.Format = 1
    rows.each { |key, values| r.insert(key, [0] + values) }
    r
  end

  SHELL = %w[Forces Moments Strains Curvatures Temperatures Moistures].freeze

  ROWS = [
    ["all values are Floats: an Integer is refused",
     ->(_) { ClaLoad.new.setT("noFem", 20) }, raises('"Tinf" argument must be a Real object.')],
    ["a misspelt type is refused", ->(_) { membrane([1.0, 0.0, 0.0], "fm") }, raises('unknown load type "fm"')],
    ["a refused type leaves the load as it was",
     lambda do |_|
       ld = membrane([1.0, 0.0, 0.0], "SC")
       begin
         ld.setMembrane([5.0, 5.0, 5.0], "FM", "XYZ")
       rescue Exception
       end
       ld.getMembrane
     end, returns([[1.0, 0.0, 0.0], "SC", "FM", "FM"])],
    ["a load with an UNDEF component is refused by the calculations",
     ->(_) { db = cross_ply_db; db.getLaminateCopy(1).calcResponse(db, 0.0, membrane([1.0, 0.0, 0.0], "UNDEF")) },
     raises("all component types of Load must be set.")],
    ["calcResponse refuses the fem types",
     ->(_) { db = cross_ply_db; db.getLaminateCopy(1).calcResponse(db, 0.0, membrane([1.0, 0.0, 0.0], "femFM")) },
     raises("all component types of Load must be set.")],
    # Creation and identity
    ["a new load: no identifier, eight zeros of type FM, no loadings, no shell result, SI",
     lambda do |_|
       ld = ClaLoad.new
       [ld.Id, ld.getMembrane, ld.getFlexural, ld.getOutOfPlane, ld.isTdefined, ld.isHdefined,
        SHELL.map { |k| ld.send("getShell#{k}Copy") }.compact, ld.getUnits["L"]]
     end,
     returns([nil, [[0.0, 0.0, 0.0], "FM", "FM", "FM"], [[0.0, 0.0, 0.0], "FM", "FM", "FM"], [[0.0, 0.0], "FM", "FM"], false, false, [], "m"])],
    ["ClaLoad.new takes no argument", ->(_) { ClaLoad.new(1) }, raises(ArgumentError)],
    ["a clone is independent, shell results included",
     lambda do |_|
       ld = ClaLoad.new
       ld.setShellForces(result_of(2, [[1, 1], [1.0] * 6]))
       c = ld.clone
       ld.clearShellForces
       c.getShellForcesCopy.Size
     end, returns(1)],
    ["Id gives the forms it is set with",
     ->(_) { ld = ClaLoad.new; [3, "tension", [3, "tension"], nil].map { |i| ld.Id = i; ld.Id } },
     returns([3, "tension", [3, "tension"], nil])],
    # Mechanical components
    ["setMembrane without types gives FM",
     ->(_) { membrane([1.0, 2.0, 3.0]).getMembrane }, returns([[1.0, 2.0, 3.0], "FM", "FM", "FM"])],
    ["the types not given are FM",
     ->(_) { membrane([1.0, 2.0, 3.0], "SC").getMembrane }, returns([[1.0, 2.0, 3.0], "SC", "FM", "FM"])],
    ["setMembrane needs exactly 3 values",
     ->(_) { ClaLoad.new.setMembrane([1.0, 2.0]) }, raises("invalid size for argument vector")],
    ["setMembrane with a wrong count fails",
     ->(_) { ClaLoad.new.setMembrane([1.0, 2.0, 3.0], "FM", "FM", "FM", "FM") },
     raises("   invalid number of arguments.")],
    ["setFlexural takes one to three types",
     ->(_) { ld = ClaLoad.new; ld.setFlexural([1.0, 2.0, 3.0], "SC", "SC"); ld.getFlexural },
     returns([[1.0, 2.0, 3.0], "SC", "SC", "FM"])],
    ["setOutOfPlane takes exactly 2 values",
     ->(_) { ClaLoad.new.setOutOfPlane([1.0, 2.0, 3.0]) }, raises("invalid size for argument vector")],
    ["getOutOfPlane gives the values and two types",
     ->(_) { ld = ClaLoad.new; ld.setOutOfPlane([5.0, 6.0], "SC", "NS"); ld.getOutOfPlane },
     returns([[5.0, 6.0], "SC", "NS"])],
    # Thermal and moisture loadings
    ["setT with one value is uniform",
     ->(_) { ld = ClaLoad.new; ld.setT("noFem", 20.0); [ld.getTinf, ld.getTsup, ld.isTdefined] },
     returns([20.0, 20.0, true])],
    ['"" and nil mean noFem',
     ->(_) { ["", nil].map { |t| ld = ClaLoad.new; ld.setT(t, 20.0, 30.0); [ld.isTdefined, ld.getTsup] } },
     returns([[true, 30.0]] * 2)],
    ["fem is taken", ->(_) { ld = ClaLoad.new; ld.setT("fem", 1.0); ld.isTdefined }, returns(true)],
    ["any other loading type fails", ->(_) { ClaLoad.new.setT("FM", 1.0) }, raises("invalid load type")],
    ["setH refuses another type too", ->(_) { ClaLoad.new.setH("bad", 0.1) }, raises("invalid load type")],
    ["unsetT removes the loading and keeps the face values",
     lambda do |_|
       ld = ClaLoad.new
       ld.setT("noFem", 20.0, 80.0)
       ld.unsetT
       [ld.isTdefined, ld.getTinf, ld.getTsup]
     end, returns([false, 20.0, 80.0])],
    ["unsetH removes the moisture loading and keeps the face values",
     lambda do |_|
       ld = ClaLoad.new
       ld.setH("noFem", 0.5, 1.5)
       ld.unsetH
       [ld.isHdefined, ld.getHinf, ld.getHsup]
     end, returns([false, 0.5, 1.5])],
    # Combining loads
    ["setToCombili sums the components and combines temperatures as increments over RefT",
     lambda do |_|
       a = membrane([10.0, 0.0, 0.0])
       a.setT("noFem", 30.0, 40.0)
       c = ClaLoad.new
       c.Id = "C"
       [c.setToCombili(20.0, 0.0, [2.0], [a]), c.getMembrane[0], c.getTinf, c.getTsup, c.Id]
     end, returns([nil, [20.0, 0.0, 0.0], 40.0, 60.0, "C"])],
    ["a load without thermal loading adds nothing to the temperatures",
     lambda do |_|
       a = membrane([10.0, 0.0, 0.0])
       a.setT("noFem", 30.0, 40.0)
       c = ClaLoad.new
       c.setToCombili(20.0, 0.0, [1.35, 1.5], [a, membrane([1.0, 2.0, 0.0])])
       [c.getMembrane[0], c.getTinf, c.getTsup, c.isHdefined]
     end, returns([[15.0, 3.0, 0.0], 33.5, 47.0, false])],
    ["Factors may be a Float and Elems a ClaLoad",
     ->(_) { c = ClaLoad.new; c.setToCombili(0.0, 0.0, 2.0, membrane([10.0, 0.0, 0.0])); c.getMembrane[0] },
     returns([20.0, 0.0, 0.0])],
    ["sizes that differ fail",
     ->(_) { ClaLoad.new.setToCombili(0.0, 0.0, [1.0, 2.0], [ClaLoad.new]) }, raises("incompatible sizes")],
    ["loads whose component types differ fail",
     ->(_) { ClaLoad.new.setToCombili(0.0, 0.0, [1.0, 1.0], [ClaLoad.new, membrane([1.0, 0.0, 0.0], "SC")]) },
     raises("incompatible component types")],
    ["a load with a femFM or femSC component fails",
     ->(_) { ClaLoad.new.setToCombili(0.0, 0.0, [1.0], [membrane([1.0, 0.0, 0.0], "femFM")]) },
     raises("no finite element components are accepted in load object")],
    ["a load with a fem loading fails",
     ->(_) { e = ClaLoad.new; e.setT("fem", 1.0); ClaLoad.new.setToCombili(0.0, 0.0, [1.0], [e]) },
     raises("no finite element components are accepted in load object")],
    ["a failed combination leaves the receiver as it was",
     lambda do |_|
       c = membrane([7.0, 0.0, 0.0])
       begin
         c.setToCombili(0.0, 0.0, [1.0, 1.0], [ClaLoad.new, membrane([1.0, 0.0, 0.0], "SC")])
       rescue Exception
       end
       c.getMembrane[0]
     end, returns([7.0, 0.0, 0.0])],
    ["the loads take the units of the first",
     lambda do |_|
       mm = ClaLoad.new
       mm.setUnits({ "L" => "mm" })
       mm.setMembrane([1.0, 0.0, 0.0])
       c = ClaLoad.new
       c.setToCombili(0.0, 0.0, [1.0, 1.0], [mm, membrane([1000.0, 0.0, 0.0])])
       [c.getUnits["L"], c.getMembrane[0][0]]
     end, returns(["mm", 2.0])],
    ["the receiver may be among the loads; its shell results are released",
     lambda do |_|
       x = membrane([10.0, 0.0, 0.0])
       x.setShellForces(result_of(2))
       x.setToCombili(0.0, 0.0, [1.0, 1.0], [x, membrane([1.0, 0.0, 0.0])])
       [x.getMembrane[0], x.getShellForcesCopy]
     end, returns([[11.0, 0.0, 0.0], nil])],
    ["empty lists give a load of zeros",
     ->(_) { c = membrane([7.0, 0.0, 0.0]); c.setToCombili(0.0, 0.0, [], []); [c.getMembrane[0], c.isTdefined] },
     returns([[0.0, 0.0, 0.0], false])],
    ["setToCombili takes four arguments", ->(_) { ClaLoad.new.setToCombili(0.0, 0.0, []) }, raises(ArgumentError)],
    # Finite-element shell results
    ["each shell result goes in and out as a copy",
     lambda do |_|
       ld = ClaLoad.new
       r = result_of(2, [[1, 1], [1.0] * 6])
       SHELL.each { |k| ld.send("setShell#{k}", r) }
       r.clearData
       SHELL.map { |k| ld.send("getShell#{k}Copy").Size }
     end, returns([1] * 6)],
    ["getShellForcesCopy gives nil when the load holds none", ->(_) { ClaLoad.new.getShellForcesCopy }, returns(nil)],
    ["setShellForces refuses anything but a Result",
     ->(_) { ClaLoad.new.setShellForces(1) }, raises('"res" argument must be a Result object.')],
    ["clearing a result that is absent does nothing",
     ->(_) { ld = ClaLoad.new; ld.clearShellMoistures; ld.getShellMoisturesCopy }, returns(nil)],
    # Units and neutral lines
    ["getUnits gives the default system",
     ->(_) { ClaLoad.new.getUnits },
     returns({"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"})],
    ["setUnits relabels; NONE takes the unit away",
     lambda do |_|
       ld = membrane([200.0, 0.0, 0.0])
       ld.setUnits({ "L" => "NONE" })
       [ld.getUnits["L"], ld.getMembrane[0][0]]
     end, returns(["NONE", 200.0])],
    ["setUnits refuses an unknown unit name", ->(_) { ClaLoad.new.setUnits({ "L" => "mmm" }) },
     raises('unknown unit "mmm" for "L"')],
    ["changeUnits converts 20 degrees Celsius into 293.15 K",
     lambda do |_|
       ld = ClaLoad.new
       ld.setT("noFem", 20.0)
       ld.changeUnits({ "T" => "K" })
       [ld.getUnits["T"], ld.getTinf]
     end, returns(["K", f32(293.15)])],
    ["changeUnits converts the components by their types",
     lambda do |_|
       ld = membrane([200.0, 0.0, 0.0])
       ld.setFlexural([1.0, 0.0, 0.0], "SC")
       ld.changeUnits({ "L" => "mm", "M" => "t" })
       [ld.getMembrane[0][0], ld.getFlexural[0][0]]
     end, returns([f32(0.2), f32(0.001)])],
    ["changeUnits refuses an unknown unit name and NONE, nothing converted",
     lambda do |_|
       ld = ClaLoad.new
       ld.setUnits({ "L" => "mm", "T" => "K" })
       ld.setMembrane([200.0, 0.0, 0.0])
       ld.setT("noFem", 300.0)
       [{ "L" => "mmm" }, { "T" => "NONE" }].map do |target|
         begin
           ld.changeUnits(target)
         rescue Exception
         end
         [ld.getUnits.values_at("L", "T"), ld.getMembrane[0][0], ld.getTinf]
       end.uniq
     end, returns([[%w[mm K], 200.0, 300.0]])],
    ["a category without unit counts as its default unit when converted",
     lambda do |_|
       ld = membrane([200.0, 0.0, 0.0])
       ld.setUnits({ "L" => "NONE" })
       ld.changeUnits({ "L" => "mm" })
       ld.getMembrane[0][0]
     end, returns(f32(0.2))],
    ["a shell result that cannot be converted leaves the load as it was",
     lambda do |_|
       ld = membrane([200.0, 0.0, 0.0])
       ld.setShellTemperatures(result_of(2, [[1, 1], [1.0] * 6]))
       begin
         ld.changeUnits({ "L" => "mm", "T" => "K" })
       rescue Exception
       end
       [ld.getUnits["L"], ld.getMembrane[0][0]]
     end, returns(["m", 200.0])],
    ["a shell result whose values the change leaves is kept, whatever its tensor order",
     lambda do |_|
       ld = membrane([200.0, 0.0, 0.0])
       moistures = Result.new
       moistures.insert([1, "NONE", "Z1"], [0, 0.5])
       ld.setShellMoistures(moistures)
       ld.setShellTemperatures(result_of(2, [[1, 1], [1.0] * 6]))
       ld.changeUnits({ "L" => "mm" })
       [ld.getUnits["L"], ld.getMembrane[0][0], ld.getShellMoisturesCopy.getData,
        ld.getShellTemperaturesCopy.Size]
     end, returns(["mm", f32(0.2), [[1, "NONE", "Z1", "NONE", 0, 0.5]], 1])],
    ["changeUnits converts the shell temperatures a script makes as real scalars, keeping their -1",
     lambda do |_|
       ld = ClaLoad.new
       temperatures = Result.new
       temperatures.insert([1, "NONE", "Z1"], [0, 20.0])
       ld.setShellTemperatures(temperatures)
       ld.changeUnits({ "T" => "K" })
       converted = ld.getShellTemperaturesCopy
       [ld.getUnits["T"], converted.TensorOrder, converted.Format, converted.getData.map(&:last)]
     end, returns(["K", -1, -1, [f32(293.15)]])],
    ["changeUnits: complex shell temperatures cannot be converted, the load as it was",
     lambda do |_|
       ld = ClaLoad.new
       temperatures = Result.new
       temperatures.Format = 2
       temperatures.insert([1, "NONE", "Z1"], [0, 20.0, 0.0])
       ld.setShellTemperatures(temperatures)
       ld.changeUnits({ "T" => "K" })
     ensure
       raise "the load changed" unless ld.getUnits["T"] == "\xB0C".b &&
                                       ld.getShellTemperaturesCopy.getData.map { |e| e.last(2) } == [[20.0, 0.0]]
     end, raises],
    ["changeUnits converts every value of the shell forces a script makes, keeping their -1",
     lambda do |_|
       ld = ClaLoad.new
       forces = Result.new
       forces.insert([1, "NONE", "NONE"], [0, 1000.0, 2000.0, 0.0, 4000.0, 0.0, 0.0])
       ld.setShellForces(forces)
       ld.changeUnits({ "L" => "mm" })
       converted = ld.getShellForcesCopy
       [converted.TensorOrder, converted.Format, converted.getData.map { |e| e.drop(5) }]
     end, returns([-1, -1, [[1.0, 2.0, 0.0, 4.0, 0.0, 0.0]]])],
    ["changeUnits converts all eight forces and moments of a shell given under TensorOrder = 0",
     lambda do |_|
       ld = ClaLoad.new
       ld.setShellForces(result_of(0, [[1, "NONE", "NONE"], [1000.0] * 8]))
       ld.changeUnits({ "F" => "kN" })
       ld.getShellForcesCopy.getData.map { |e| e.drop(5) }
     end, returns([[1.0] * 8])],
    ["changeUnits: of complex shell forces, the magnitudes are converted, not the phases",
     lambda do |_|
       ld = ClaLoad.new
       forces = Result.new
       forces.Format = 3
       forces.insert([1, "NONE", "NONE"], [0] + [1000.0] * 6 + [30.0] * 6)
       ld.setShellForces(forces)
       ld.changeUnits({ "L" => "mm" })
       ld.getShellForcesCopy.getData.map { |e| e.drop(5) }
     end, returns([[1.0] * 6 + [30.0] * 6])],
    ["changeUnits: a shell result of a Format that names no form cannot be converted, the load as it was",
     lambda do |_|
       ld = ClaLoad.new
       forces = Result.new
       forces.Format = 7
       forces.insert([1, "NONE", "NONE"], [0] + [1000.0] * 6)
       ld.setShellForces(forces)
       ld.changeUnits({ "L" => "mm" })
     ensure
       raise "the load changed" unless ld.getUnits["L"] == "m" &&
                                       ld.getShellForcesCopy.getData.map { |e| e.drop(5) } == [[1000.0] * 6]
     end, raises("invalid format for Result argument")],
    ["getNeutralLines gives the block of the load",
     ->(_) { tension.getNeutralLines.values_at(0, 1, 3, 11, 12, -1) },
     returns(["BEGIN Load", "   ID=[\"tension\"]", "   Nxx=2.000000e+002;\"FM\"", "   Tinf=2.000000e+001", "   Tsup=8.000000e+001", "END Load"])],
    ["a loading of type fem is not written",
     ->(_) { ld = tension; ld.setT("fem", 1.0); ld.getNeutralLines.grep(/Tinf|Tsup/) }, returns([])],
    ["femFM and femSC components are written as FM and SC",
     ->(_) { ["femFM", "femSC"].map { |t| membrane([1.0, 0.0, 0.0], t).getNeutralLines.grep(/Nxx/).first } },
     returns(["   Nxx=1.000000e+000;\"FM\"", "   Nxx=1.000000e+000;\"SC\""])],
    ["a component of type UNDEF cannot be written",
     ->(_) { membrane([1.0, 0.0, 0.0], "UNDEF").getNeutralLines }, raises("invalid type of component")],
    ["a component of type noFem cannot be written",
     ->(_) { membrane([1.0, 0.0, 0.0], "noFem").getNeutralLines }, raises("invalid type of component")],
    ["initWithNeutralLines fills the load from a block",
     lambda do |_|
       ld = ClaLoad.new
       ld.initWithNeutralLines(tension.getNeutralLines)
       [ld.Id, ld.getMembrane[0], ld.getTinf, ld.getTsup]
     end, returns(["tension", [200.0, 0.0, 0.0], 20.0, 80.0])],
    ["a block without ID line keeps the identifier; the shell results are released",
     lambda do |_|
       ld = ClaLoad.new
       ld.Id = 9
       ld.setShellForces(result_of(2))
       ld.initWithNeutralLines(tension.getNeutralLines.reject { |l| l.include?("ID=") })
       [ld.Id, ld.getShellForcesCopy]
     end, returns([9, nil])],
    ["a block too small fails",
     ->(_) { ClaLoad.new.initWithNeutralLines(["BEGIN Load", "END Load"]) },
     raises("too small number of lines to defined a Load")],
    ["a block of a type without written form fails, naming its line",
     ->(_) { ClaLoad.new.initWithNeutralLines(["BEGIN Load", "Nxx=1.0;\"XX\"", "END Load"]) },
     raises('line 2: invalid type of component "XX"')],
    ["a failed block leaves the load as it was",
     lambda do |_|
       ld = membrane([5.0, 0.0, 0.0])
       [["a"], ["BEGIN Load", "Nxx=1.0;\"XX\"", "END Load"], ["BEGIN Load", "Tinf=20x", "END Load"]].map do |lines|
         ld.initWithNeutralLines(lines)
       rescue Exception
         ld.getMembrane[0]
       end.uniq
     end, returns([[5.0, 0.0, 0.0]])]
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS)
  end
end
