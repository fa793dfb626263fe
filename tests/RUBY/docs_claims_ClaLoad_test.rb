require "docs_claims"

# docs/ruby/ClaLoad.md, statement by statement.
class DocsClaimsClaLoadTest < Minitest::Test
  include DocsClaims
  extend DocsClaims::Outcomes

  SETUP = <<~RUBY
    def membrane(values, *types)
      ld = ClaLoad.new
      ld.setMembrane(values, *types)
      ld
    end
    # The load of the page's getNeutralLines example.
    def tension
      ld = membrane([200.0, 0.0, 0.0])
      ld.Id = "tension"
      ld.setT("noFem", 20.0, 80.0)
      ld
    end
    def result_of(order, *rows)
      r = Result.new
      r.TensorOrder = order
      r.Format = 1
      rows.each { |key, values| r.insert(key, [0] + values) }
      r
    end
    SHELL = %w[Forces Moments Strains Curvatures Temperatures Moistures].freeze
  RUBY

  ROWS = [
    ["all values are Floats: an Integer is refused", "ClaLoad.new.setT(\"noFem\", 20)",
     fails("\"Tinf\" argument must be a Real object.")],
    ["a misspelt type is stored as UNDEF", "membrane([1.0, 0.0, 0.0], \"fm\").getMembrane[1]", gives('"UNDEF"')],
    ["a load with an UNDEF component is refused by the calculations",
     "db = cross_ply_db\ndb.getLaminateCopy(1).calcResponse(db, 0.0, membrane([1.0, 0.0, 0.0], \"XYZ\"))",
     fails("all component types of Load must be set.")],
    ["calcResponse refuses the fem types",
     "db = cross_ply_db\ndb.getLaminateCopy(1).calcResponse(db, 0.0, membrane([1.0, 0.0, 0.0], \"femFM\"))",
     fails("all component types of Load must be set.")],
    # Creation and identity
    ["a new load: no identifier, eight zeros of type FM, no loadings, no shell result, SI",
     "ld = ClaLoad.new\n[ld.Id, ld.getMembrane, ld.getFlexural, ld.getOutOfPlane, ld.isTdefined, ld.isHdefined, " \
     "SHELL.map { |k| ld.send(\"getShell\#{k}Copy\") }.compact, ld.getUnits[\"L\"]]",
     gives('[nil, [[0.0, 0.0, 0.0], "FM", "FM", "FM"], [[0.0, 0.0, 0.0], "FM", "FM", "FM"], [[0.0, 0.0], "FM", "FM"], false, false, [], "m"]')],
    ["ClaLoad.new takes no argument", "ClaLoad.new(1)", raises(ArgumentError)],
    ["a clone is independent, shell results included",
     "ld = ClaLoad.new\nld.setShellForces(result_of(2, [[1, 1], [1.0] * 6]))\nc = ld.clone\nld.clearShellForces\nc.getShellForcesCopy.Size",
     gives("1")],
    ["Id gives the forms it is set with",
     "ld = ClaLoad.new\n[3, \"tension\", [3, \"tension\"], nil].map { |i| ld.Id = i; ld.Id }", gives('[3, "tension", [3, "tension"], nil]')],
    # Mechanical components
    ["setMembrane without types gives FM", "membrane([1.0, 2.0, 3.0]).getMembrane", gives('[[1.0, 2.0, 3.0], "FM", "FM", "FM"]')],
    ["the types not given are FM", "membrane([1.0, 2.0, 3.0], \"SC\").getMembrane", gives('[[1.0, 2.0, 3.0], "SC", "FM", "FM"]')],
    ["setMembrane needs exactly 3 values", "ClaLoad.new.setMembrane([1.0, 2.0])", fails("invalid size for argument vector")],
    ["setMembrane with a wrong count fails", "ClaLoad.new.setMembrane([1.0, 2.0, 3.0], \"FM\", \"FM\", \"FM\", \"FM\")",
     fails("   invalid number of arguments.")],
    ["setFlexural takes one to three types",
     "ld = ClaLoad.new\nld.setFlexural([1.0, 2.0, 3.0], \"SC\", \"SC\")\nld.getFlexural", gives('[[1.0, 2.0, 3.0], "SC", "SC", "FM"]')],
    ["setOutOfPlane takes exactly 2 values", "ClaLoad.new.setOutOfPlane([1.0, 2.0, 3.0])", fails("invalid size for argument vector")],
    ["getOutOfPlane gives the values and two types",
     "ld = ClaLoad.new\nld.setOutOfPlane([5.0, 6.0], \"SC\", \"NS\")\nld.getOutOfPlane", gives('[[5.0, 6.0], "SC", "NS"]')],
    # Thermal and moisture loadings
    ["setT with one value is uniform", "ld = ClaLoad.new\nld.setT(\"noFem\", 20.0)\n[ld.getTinf, ld.getTsup, ld.isTdefined]",
     gives("[20.0, 20.0, true]")],
    ["\"\" and nil mean noFem",
     "[\"\", nil].map { |t| ld = ClaLoad.new; ld.setT(t, 20.0, 30.0); [ld.isTdefined, ld.getTsup] }", gives("[[true, 30.0]] * 2")],
    ["fem is taken", "ld = ClaLoad.new\nld.setT(\"fem\", 1.0)\nld.isTdefined", gives("true")],
    ["any other loading type fails", "ClaLoad.new.setT(\"FM\", 1.0)", fails("invalid load type")],
    ["setH refuses another type too", "ClaLoad.new.setH(\"bad\", 0.1)", fails("invalid load type")],
    ["unsetT removes the loading and keeps the face values",
     "ld = ClaLoad.new\nld.setT(\"noFem\", 20.0, 80.0)\nld.unsetT\n[ld.isTdefined, ld.getTinf, ld.getTsup]", gives("[false, 20.0, 80.0]")],
    ["unsetH removes the moisture loading and keeps the face values",
     "ld = ClaLoad.new\nld.setH(\"noFem\", 0.5, 1.5)\nld.unsetH\n[ld.isHdefined, ld.getHinf, ld.getHsup]", gives("[false, 0.5, 1.5]")],
    # Combining loads
    ["setToCombili sums the components and combines temperatures as increments over RefT",
     "a = membrane([10.0, 0.0, 0.0])\na.setT(\"noFem\", 30.0, 40.0)\nc = ClaLoad.new\nc.Id = \"C\"\n" \
     "[c.setToCombili(20.0, 0.0, [2.0], [a]), c.getMembrane[0], c.getTinf, c.getTsup, c.Id]",
     gives('[nil, [20.0, 0.0, 0.0], 40.0, 60.0, "C"]')],
    ["a load without thermal loading adds nothing to the temperatures",
     "a = membrane([10.0, 0.0, 0.0])\na.setT(\"noFem\", 30.0, 40.0)\nc = ClaLoad.new\n" \
     "c.setToCombili(20.0, 0.0, [1.35, 1.5], [a, membrane([1.0, 2.0, 0.0])])\n[c.getMembrane[0], c.getTinf, c.getTsup, c.isHdefined]",
     gives("[[15.0, 3.0, 0.0], 33.5, 47.0, false]")],
    ["Factors may be a Float and Elems a ClaLoad",
     "c = ClaLoad.new\nc.setToCombili(0.0, 0.0, 2.0, membrane([10.0, 0.0, 0.0]))\nc.getMembrane[0]", gives("[20.0, 0.0, 0.0]")],
    ["sizes that differ fail", "ClaLoad.new.setToCombili(0.0, 0.0, [1.0, 2.0], [ClaLoad.new])", fails("incompatible sizes")],
    ["loads whose component types differ fail",
     "ClaLoad.new.setToCombili(0.0, 0.0, [1.0, 1.0], [ClaLoad.new, membrane([1.0, 0.0, 0.0], \"SC\")])",
     fails("incompatible component types")],
    ["a load with a fem loading fails",
     "e = ClaLoad.new\ne.setT(\"fem\", 1.0)\nClaLoad.new.setToCombili(0.0, 0.0, [1.0], [e])",
     fails("no finite element components are accepted in load object")],
    ["a failed combination leaves the receiver as it was",
     "c = membrane([7.0, 0.0, 0.0])\nbegin\n  c.setToCombili(0.0, 0.0, [1.0, 1.0], [ClaLoad.new, membrane([1.0, 0.0, 0.0], \"SC\")])\n" \
     "rescue Exception\nend\nc.getMembrane[0]",
     gives("[7.0, 0.0, 0.0]")],
    ["the loads take the units of the first",
     "mm = ClaLoad.new\nmm.setUnits({ \"L\" => \"mm\" })\nmm.setMembrane([1.0, 0.0, 0.0])\nc = ClaLoad.new\n" \
     "c.setToCombili(0.0, 0.0, [1.0, 1.0], [mm, membrane([1000.0, 0.0, 0.0])])\n[c.getUnits[\"L\"], c.getMembrane[0][0]]",
     gives('["mm", 2.0]')],
    ["the receiver may be among the loads; its shell results are released",
     "x = membrane([10.0, 0.0, 0.0])\nx.setShellForces(result_of(2))\nx.setToCombili(0.0, 0.0, [1.0, 1.0], [x, membrane([1.0, 0.0, 0.0])])\n" \
     "[x.getMembrane[0], x.getShellForcesCopy]",
     gives("[[11.0, 0.0, 0.0], nil]")],
    ["empty lists give a load of zeros",
     "c = membrane([7.0, 0.0, 0.0])\nc.setToCombili(0.0, 0.0, [], [])\n[c.getMembrane[0], c.isTdefined]", gives("[[0.0, 0.0, 0.0], false]")],
    ["setToCombili takes four arguments", "ClaLoad.new.setToCombili(0.0, 0.0, [])", raises(ArgumentError)],
    # Finite-element shell results
    ["each shell result goes in and out as a copy",
     "ld = ClaLoad.new\nr = result_of(2, [[1, 1], [1.0] * 6])\nSHELL.each { |k| ld.send(\"setShell\#{k}\", r) }\nr.clearData\n" \
     "SHELL.map { |k| ld.send(\"getShell\#{k}Copy\").Size }",
     gives("[1] * 6")],
    ["getShellForcesCopy gives nil when the load holds none", "ClaLoad.new.getShellForcesCopy", gives("nil")],
    ["setShellForces refuses anything but a Result", "ClaLoad.new.setShellForces(1)", fails("\"res\" argument must be a Result object.")],
    ["clearing a result that is absent does nothing", "ld = ClaLoad.new\nld.clearShellMoistures\nld.getShellMoisturesCopy", gives("nil")],
    # Units and neutral lines
    ["getUnits gives the default system", "ClaLoad.new.getUnits",
     gives('{"E"=>"J", "F"=>"N", "L"=>"m", "M"=>"kg", "T"=>"\xB0C".b, "W"=>"%w", "t"=>"s"}')],
    ["setUnits relabels; an unknown unit name leaves its category without unit",
     "ld = membrane([200.0, 0.0, 0.0])\nld.setUnits({ \"L\" => \"mmm\" })\n[ld.getUnits[\"L\"], ld.getMembrane[0][0]]", gives('["NONE", 200.0]')],
    ["changeUnits converts 20 degrees Celsius into 293.15 K",
     "ld = ClaLoad.new\nld.setT(\"noFem\", 20.0)\nld.changeUnits({ \"T\" => \"K\" })\n[ld.getUnits[\"T\"], ld.getTinf]", gives('["K", f32(293.15)]')],
    ["changeUnits converts the components by their types",
     "ld = membrane([200.0, 0.0, 0.0])\nld.setFlexural([1.0, 0.0, 0.0], \"SC\")\nld.changeUnits({ \"L\" => \"mm\", \"M\" => \"t\" })\n" \
     "[ld.getMembrane[0][0], ld.getFlexural[0][0]]",
     gives("[f32(0.2), f32(0.001)]")],
    ["changeUnits to an unknown unit name converts as into the default unit, temperatures kept",
     "ld = ClaLoad.new\nld.setUnits({ \"L\" => \"mm\", \"T\" => \"K\" })\nld.setMembrane([200.0, 0.0, 0.0])\nld.setT(\"noFem\", 300.0)\n" \
     "ld.changeUnits({ \"L\" => \"mmm\", \"T\" => \"KK\" })\n[ld.getUnits.values_at(\"L\", \"T\"), ld.getMembrane[0][0], ld.getTinf]",
     holds('v[0] == ["NONE", "NONE"] && (v[1] / 200000.0 - 1).abs < 1e-6 && v[2] == 300.0')],
    ["a shell result that cannot be converted leaves the load as it was",
     "ld = membrane([200.0, 0.0, 0.0])\nld.setShellTemperatures(result_of(2, [[1, 1], [1.0] * 6]))\n" \
     "begin\n  ld.changeUnits({ \"L\" => \"mm\" })\nrescue Exception\nend\n[ld.getUnits[\"L\"], ld.getMembrane[0][0]]",
     gives('["m", 200.0]')],
    ["getNeutralLines gives the block of the load",
     "tension.getNeutralLines.values_at(0, 1, 3, 11, 12, -1)",
     gives('["BEGIN Load", "   ID=[\"tension\"]", "   Nxx=2.000000e+002;\"FM\"", "   Tinf=2.000000e+001", "   Tsup=8.000000e+001", "END Load"]')],
    ["a loading of type fem is not written",
     "ld = tension\nld.setT(\"fem\", 1.0)\nld.getNeutralLines.grep(/Tinf|Tsup/)", gives("[]")],
    ["femFM and femSC components are written as FM and SC",
     "[\"femFM\", \"femSC\"].map { |t| membrane([1.0, 0.0, 0.0], t).getNeutralLines.grep(/Nxx/).first }",
     gives('["   Nxx=1.000000e+000;\"FM\"", "   Nxx=1.000000e+000;\"SC\""]')],
    ["a component of type UNDEF cannot be written", "membrane([1.0, 0.0, 0.0], \"XYZ\").getNeutralLines",
     fails("invalid type of component")],
    ["a component of type noFem cannot be written", "membrane([1.0, 0.0, 0.0], \"noFem\").getNeutralLines",
     fails("invalid type of component")],
    ["initWithNeutralLines fills the load from a block",
     "ld = ClaLoad.new\nld.initWithNeutralLines(tension.getNeutralLines)\n[ld.Id, ld.getMembrane[0], ld.getTinf, ld.getTsup]",
     gives('["tension", [200.0, 0.0, 0.0], 20.0, 80.0]')],
    ["a block without ID line keeps the identifier; the shell results are released",
     "ld = ClaLoad.new\nld.Id = 9\nld.setShellForces(result_of(2))\nld.initWithNeutralLines(tension.getNeutralLines.reject { |l| l.include?(\"ID=\") })\n" \
     "[ld.Id, ld.getShellForcesCopy]",
     gives("[9, nil]")],
    ["a block too small fails", "ClaLoad.new.initWithNeutralLines([\"BEGIN Load\", \"END Load\"])",
     fails("too small number of lines to defined a Load")],
    ["a failed block leaves the load reset",
     "ld = membrane([5.0, 0.0, 0.0])\nbegin\n  ld.initWithNeutralLines([\"a\"])\nrescue Exception\nend\nld.getMembrane[0]",
     gives("[0.0, 0.0, 0.0]")],
  ].freeze

  def test_the_statements_of_the_page_hold
    assert_claims(ROWS, SETUP)
  end
end
